// Renders the main window's three pages, with a quest opened, to PNG files:
// orba_screenshot OUTPUT_DIR QUEST.que. Run offscreen by scripts/screenshot
// on the shipped sample.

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

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: orba_screenshot OUTPUT_DIR QUEST.que\n");
    return 2;
  }
  InstallJapaneseFontFallback();
  const QDir out(QString::fromLocal8Bit(argv[1]));

  // The quest (the shipped sample) is opened from a folder of its own.
  QTemporaryDir work;
  const QString questPath = work.filePath(QStringLiteral("sample.que"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[2]), questPath)) return 1;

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
