// GUI benchmarks, offscreen:
//   grid_fill_ms      the texts of as many cells as the main window's four
//                     grids hold, set on bare QTableWidgets;
//   open_refresh_ms   the editor's open command on the maximal quest (read,
//                     decode, RefreshAllPages), the file dialog answered
//                     through the dialog seam;
//   search_filter_us  one keystroke in the item search dialog, which filters
//                     the 669 searchable names;
//   map_redraw_ms     「配置図」 of the maximal quest shown again and painted
//                     for the large monsters and each of its areas in turn,
//                     every placement of the quest;
//   map_drag_ms       one drag of a mark in it, ten mouse moves painted and
//                     the release, which stores X/Y as an edit of the
//                     quest (one undo step) and shows the quest again.
// Prints `name: value` lines, each the median of the repetitions.
// `orba_gui_bench --write-quest PATH` only writes the maximal quest as a QUE
// file; `--repeat N` sets the repetitions (for a profiler).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchMedian.h"
#include "catalogue/Catalogue.h"
#include "editor/DialogSeam.h"
#include "editor/ORBA_TOOL.h"
#include "editor/PlacementMap.h"
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"

namespace {

int repetitions = 31;  // `--repeat N` changes it, e.g. to profile one figure

struct Task {
  std::function<void()> run;
  std::function<void()> before;  // untimed, before every run
};

// Runs each task once to warm up, then repetitions rounds of all of them in
// turn, so that a figure and the floor it is compared with share the same
// machine load. The medians in ms, by task.
std::vector<double> MedianMs(const std::vector<Task>& tasks) {
  std::vector<std::vector<double>> times(tasks.size());
  for (int round = 0; round <= repetitions; ++round) {
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      if (tasks[t].before) tasks[t].before();
      QElapsedTimer timer;
      timer.start();
      tasks[t].run();
      const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      if (round > 0) times[t].push_back(ms);
    }
  }
  std::vector<double> medians;
  for (const auto& series : times) medians.push_back(Median(series));
  return medians;
}

void ProcessEvents() { QCoreApplication::processEvents(); }

// Rows x columns of ShikyuGrid, HousyuGrid, BossMonsterGrid and MonsterGrid.
struct GridSize {
  int rows;
  int columns;
};
constexpr GridSize kGridSizes[] = {{31, 3}, {16, 4}, {21, 8}, {101, 8}};

void SetCellText(QTableWidget& grid, int row, int column, const QString& text) {
  if (QTableWidgetItem* item = grid.item(row, column)) {
    item->setText(text);
  } else {
    grid.setItem(row, column, new QTableWidgetItem(text));
  }
}

// Bare grids of the main window's sizes in a shown window of its size.
class BareGrids {
 public:
  BareGrids() {
    window.setFixedSize(601, 480);
    auto* layout = new QVBoxLayout(&window);
    for (const GridSize& size : kGridSizes) {
      auto* grid = new QTableWidget(size.rows, size.columns, &window);
      layout->addWidget(grid);
      grids.push_back(grid);
    }
    window.show();
  }

  void Fill() {
    // Texts differ from round to round, as they would from quest to quest.
    ++round;
    for (QTableWidget* grid : grids)
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
          SetCellText(*grid, r, c, QString::number(round * 1000 + r * 10 + c));
  }

 private:
  QWidget window;
  std::vector<QTableWidget*> grids;
  int round = 0;
};

// Answers the open dialog with one path; any message box means the open failed.
class BenchDialogs : public Dialogs {
 public:
  explicit BenchDialogs(QString answer) : path(std::move(answer)) {}
  QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
  QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
  void warning(QWidget*, const QString&, const QString& text) override { Fail(text); }
  void critical(QWidget*, const QString&, const QString& text) override { Fail(text); }
  bool question(QWidget*, const QString&, const QString&) override { return true; }
  void about(QWidget*, const QString&, const QString&) override {}
  void information(QWidget*, const QString&, const QString&) override {}
  bool confirm(QWidget*, const QString&, const QString& text, const QString&) override {
    Fail(text);
    return false;
  }
  UnsavedChoice askUnsavedChanges(QWidget*, const QString&, const QString&) override { return UnsavedChoice::Discard; }
  int execItemSearch(QDialog&) override { return TForm2::kResultCancel; }
  int execChangeSummary(ChangeSummaryDialog&) override { return QDialog::Rejected; }

 private:
  static void Fail(const QString& text) {
    std::fprintf(stderr, "open failed: %s\n", qPrintable(text));
    std::exit(1);
  }
  QString path;
};

bool WriteQuestFile(const QString& path) {
  const orba::QuestImage image = orba::test::BuildQuest(orba::test::MaximalQuest(), 1).image;
  std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(out);
}

// Every area of the map shown and painted at once, the large monsters first.
void RedrawMap(TForm1& form, PlacementMapWindow& map) {
  map.ShowQuest(form.model());
  for (int area = PlacementRef::kLargeMonsters; area < form.model().areaCount; ++area) {
    map.ShowArea(area);
    map.view()->viewport()->repaint();
  }
}

// A mark of the first area dragged 100 pixels and back on the next run.
void DragMark(PlacementMapWindow& map, int& direction) {
  QWidget* viewport = map.view()->viewport();
  const QPoint from = map.MarkViewportPoint({0, 0});
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(viewport, from + QPoint(10 * step * direction, 0));
    viewport->repaint();
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(100 * direction, 0));
  viewport->repaint();
  direction = -direction;
}

// grid_fill_ms, open_refresh_ms, map_redraw_ms and map_drag_ms, measured in turn.
std::vector<double> GridOpenAndMapMs(const QString& questPath) {
  BareGrids grids;
  BenchDialogs dialogs(questPath);
  Dialogs::setInstance(&dialogs);
  TForm1 form;
  form.BuildAllPages();  // an open then refreshes all three pages, as it does once a user has seen them
  form.show();
  form.OpenQuestButtonClick();
  form.ShowPlacementMap();
  PlacementMapWindow& map = *form.placementMap();
  int direction = 1;
  const auto medians = MedianMs({{[&] { grids.Fill(); }, ProcessEvents},
                                 {[&] { form.OpenQuestButtonClick(); }, ProcessEvents},
                                 {[&] { RedrawMap(form, map); }, ProcessEvents},
                                 {[&] { DragMark(map, direction); },
                                  [&] {
                                    map.ShowArea(0);
                                    map.FitAll();
                                    ProcessEvents();
                                  }}});
  Dialogs::setInstance(nullptr);
  return medians;
}

// One character typed into the empty search box (emptied between runs,
// untimed): the dialog filters all 669 names and lists the matches.
double SearchFilterUs() {
  int chosen = 0;
  const auto names = orba::ItemCatalogue();
  TForm2 dialog(nullptr, 0, orba::kSearchableItems, names.data(), &chosen, true);
  dialog.show();
  QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
  edit->setFocus();
  const Task keystroke{[&] { QTest::keyClick(edit, Qt::Key_1); },
                       [&] {
                         edit->clear();
                         ProcessEvents();
                       }};
  return MedianMs({keystroke})[0] * 1000;
}

}  // namespace

int main(int argc, char* argv[]) {
  // `--write-quest PATH` only writes the maximal quest (scripts/bench opens it at start-up).
  if (argc == 3 && std::string_view(argv[1]) == "--write-quest")
    return WriteQuestFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  QApplication app(argc, argv);
  // `--repeat N` runs every task N times, for a profiler.
  if (argc == 3 && std::string_view(argv[1]) == "--repeat") repetitions = std::atoi(argv[2]);
  QTemporaryDir folder;
  const QString questPath = QDir(folder.path()).filePath(QStringLiteral("maximal.que"));
  if (!folder.isValid() || !WriteQuestFile(questPath)) {
    std::fprintf(stderr, "cannot write the benchmark quest\n");
    return 1;
  }
  const auto gridOpenAndMap = GridOpenAndMapMs(questPath);
  std::printf("grid_fill_ms: %.3f\n", gridOpenAndMap[0]);
  std::printf("open_refresh_ms: %.3f\n", gridOpenAndMap[1]);
  std::printf("map_redraw_ms: %.3f\n", gridOpenAndMap[2]);
  std::printf("map_drag_ms: %.3f\n", gridOpenAndMap[3]);
  std::printf("search_filter_us: %.1f\n", SearchFilterUs());
  return 0;
}
