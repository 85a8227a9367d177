// Renders the main window's three pages, with a sample quest opened, to PNG
// files: orba_screenshot OUTPUT_DIR. Run offscreen by scripts/screenshot.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QPushButton>
#include <cstdio>

#include "FakeDialogs.h"
#include "editor/AppFont.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"
#include "util/QuestBuilder.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orba_screenshot OUTPUT_DIR\n");
    return 2;
  }
  InstallJapaneseFontFallback();
  const QDir out(QString::fromLocal8Bit(argv[1]));

  QTemporaryDir work;
  const QString questPath = work.filePath(QStringLiteral("sample.que"));
  const orba::test::BuiltQuest quest = orba::test::BuildQuest(orba::test::SampleQuest(), 7);
  QFile file(questPath);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(quest.image.data()), quest.image.size()) != qint64(quest.image.size()))
    return 1;
  file.close();

  FakeDialogs dialogs;
  dialogs.fileNames << questPath;
  TForm1 form;
  form.show();
  form.ui->OpenQuestButton->click();

  const char* names[] = {"basic-data.png", "items.png", "monsters.png"};
  for (int page = 0; page < 3; ++page) {
    form.ui->PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    if (!form.grab().save(out.filePath(QString::fromLatin1(names[page])))) return 1;
  }
  return 0;
}
