// Renders the main window's three pages, with a quest opened, to PNG files:
// orba_screenshot OUTPUT_DIR QUEST.que [ja|en]. Run offscreen by
// scripts/screenshot on the shipped sample. Then 「配置図」 of the quest's
// first area, 「問題点」 after a few edits that look wrong, 「バイト表示」
// with those edits marked and 「比較」 of the edited quest with the sample as
// shipped. In English the files are named *-en.png.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "EditorTestHelpers.h"
#include "editor/GridText.h"
#include "FakeDialogs.h"
#include "editor/AppFont.h"
#include "editor/ByteView.h"
#include "editor/CompareWindow.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/NameLists.h"
#include "editor/Translation.h"
#include "editor/Unit1.h"

using editortest::Controls;

namespace {

void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

bool SaveWindow(QWidget* window, const QDir& out, const QString& name) {
  QApplication::processEvents();
  return window->grab().save(out.filePath(name));
}

// The first area's placements with the first one selected.
bool SaveMap(TForm1& form, const QDir& out, const QString& suffix) {
  form.ShowPlacementMap();
  PlacementMapWindow* map = form.placementMap();
  map->ShowArea(0);
  map->FitAll();
  map->HighlightPlacement({0, 0});
  return SaveWindow(map, out, QStringLiteral("map") + suffix);
}

// A supply count of 0 and a reward probability that leaves its group at 60,
// typed as a user would.
bool SaveProblems(TForm1& form, const QDir& out, const QString& suffix) {
  Controls(form).PageControl1->setCurrentWidget(Controls(form).TabSheet2);
  SetCurrentCell(Controls(form).ShikyuGrid, 1, 2);
  TypeOver(Controls(form).ShikyuKosuEdit, QStringLiteral("0"));
  SetCurrentCell(Controls(form).HousyuGrid, 0, 3);
  TypeOver(Controls(form).HousyuKakuritsuEdit, QStringLiteral("10"));
  form.ShowProblemList();
  return SaveWindow(form.problemList(), out, QStringLiteral("problems") + suffix);
}

// 「バイト表示」 after those edits: the supply row's bytes selected, the
// changed count marked.
bool SaveByteView(TForm1& form, const QDir& out, const QString& suffix) {
  form.ShowByteView();
  ByteViewWindow* view = form.byteView();
  view->SelectField(QStringLiteral("supply[1]"));
  return SaveWindow(view, out, QStringLiteral("byte-view") + suffix);
}

// The edited quest beside the sample as shipped: the differences the edits
// above made, marked on both sides.
bool SaveCompare(TForm1& form, const QString& samplePath, const QDir& out, const QString& suffix) {
  QFile sample(samplePath);
  if (!sample.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = sample.readAll();
  orba::QuestImage image{};
  std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), orba::kQuestImageSize), image.begin());
  CompareWindow* compare = form.ShowCompareWindow();
  compare->CompareWithQuest(image, QStringLiteral("sample.que"));
  compare->resize(760, 620);
  return SaveWindow(compare, out, QStringLiteral("compare") + suffix);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const std::optional<UiLanguage> language = UiLanguageNamed(argc == 4 ? QString::fromLatin1(argv[3]) : "ja");
  if ((argc != 3 && argc != 4) || !language) {
    std::fprintf(stderr, "usage: orba_screenshot OUTPUT_DIR QUEST.que [ja|en]\n");
    return 2;
  }
  InstallTranslations(app, *language);
  InstallJapaneseFontFallback();
  LoadNameLists(nullptr, NameLanguageOf(*language));
  const QDir out(QString::fromLocal8Bit(argv[1]));

  // The quest (the shipped sample) is opened from a folder of its own.
  QTemporaryDir work;
  const QString questPath = work.filePath(QStringLiteral("sample.que"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[2]), questPath)) return 1;

  FakeDialogs dialogs;
  dialogs.fileNames << questPath;
  TForm1 form;
  form.show();
  Controls(form).OpenQuestButton->click();

  const char* names[] = {"basic-data", "items", "monsters"};
  const QString suffix = *language == UiLanguage::English ? QStringLiteral("-en.png") : QStringLiteral(".png");
  for (int page = 0; page < 3; ++page) {
    Controls(form).PageControl1->setCurrentIndex(page);
    if (!SaveWindow(&form, out, QString::fromLatin1(names[page]) + suffix)) return 1;
  }
  return SaveMap(form, out, suffix) && SaveProblems(form, out, suffix) && SaveByteView(form, out, suffix) &&
                 SaveCompare(form, questPath, out, suffix)
             ? 0
             : 1;
}
