// Renders the main window's three pages, with a quest opened, to PNG files:
// orba_screenshot OUTPUT_DIR QUEST.que. Run offscreen by scripts/screenshot
// on the shipped sample. Then 「配置図」 of the quest's first area and
// 「問題点」 after a few edits that look wrong.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QPushButton>
#include <cstdio>

#include "FakeDialogs.h"
#include "editor/AppFont.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

bool SaveWindow(QWidget* window, const QDir& out, const char* name) {
  QApplication::processEvents();
  return window->grab().save(out.filePath(QString::fromLatin1(name)));
}

// The first area's placements with the first one selected.
bool SaveMap(TForm1& form, const QDir& out) {
  form.ShowPlacementMap();
  PlacementMapWindow* map = form.placementMap();
  map->ShowArea(0);
  map->FitAll();
  map->HighlightPlacement({0, 0});
  return SaveWindow(map, out, "map.png");
}

// A supply count of 0 and a reward probability that leaves its group at 60,
// typed as a user would.
bool SaveProblems(TForm1& form, const QDir& out) {
  form.ui->PageControl1->setCurrentWidget(form.ui->TabSheet2);
  form.ui->ShikyuGrid->setCurrentCell(1, 2);
  TypeOver(form.ui->ShikyuKosuEdit, QStringLiteral("0"));
  form.ui->HousyuGrid->setCurrentCell(0, 3);
  TypeOver(form.ui->HousyuKakuritsuEdit, QStringLiteral("10"));
  form.ShowProblemList();
  return SaveWindow(form.problemList(), out, "problems.png");
}

}  // namespace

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
  return SaveMap(form, out) && SaveProblems(form, out) ? 0 : 1;
}
