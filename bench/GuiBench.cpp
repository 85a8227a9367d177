// GUI benchmarks, offscreen:
//   grid_fill_ms      the texts of as many cells as the main window's four
//                     grids hold, set on bare QTableWidgets;
//   open_refresh_ms   the editor's open command on the maximal quest (read,
//                     decode, RefreshAllPages), the file dialog answered
//                     through the dialog seam;
//   search_filter_us  one keystroke in the item search dialog, which filters
//                     the 669 searchable names.
// Prints `name: value` lines, each the median of the repetitions.
// `orba_gui_bench --write-quest PATH` only writes the maximal quest as a QUE file.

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
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"

namespace {

constexpr int kRepetitions = 31;

// Runs `task` once to warm up, then kRepetitions times; the median in ms.
double MedianMs(const std::function<void()>& task, const std::function<void()>& between = {}) {
  task();
  std::vector<double> times;
  for (int i = 0; i < kRepetitions; ++i) {
    if (between) between();
    QElapsedTimer timer;
    timer.start();
    task();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return Median(times);
}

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

double GridFillMs() {
  QWidget window;
  window.setFixedSize(601, 480);
  auto* layout = new QVBoxLayout(&window);
  std::vector<QTableWidget*> grids;
  for (const GridSize& size : kGridSizes) {
    auto* grid = new QTableWidget(size.rows, size.columns, &window);
    layout->addWidget(grid);
    grids.push_back(grid);
  }
  window.show();
  QCoreApplication::processEvents();
  int round = 0;
  return MedianMs(
      [&] {
        // Texts differ from round to round, as they would from quest to quest.
        ++round;
        for (QTableWidget* grid : grids)
          for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) SetCellText(*grid, r, c, QString::number(round * 1000 + r * 10 + c));
      },
      [] { QCoreApplication::processEvents(); });
}

// Answers the open dialog with one path; any message box means the open failed.
class BenchDialogs : public Dialogs {
 public:
  explicit BenchDialogs(QString path) : path(std::move(path)) {}
  QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
  QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void warning(QWidget*, const QString&, const QString& text) override { Fail(text); }
  void critical(QWidget*, const QString&, const QString& text) override { Fail(text); }
  bool question(QWidget*, const QString&, const QString&) override { return true; }
  void about(QWidget*, const QString&, const QString&) override {}
  int execItemSearch(QDialog&) override { return TForm2::kResultCancel; }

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

double OpenRefreshMs(const QString& questPath) {
  BenchDialogs dialogs(questPath);
  Dialogs::setInstance(&dialogs);
  TForm1 form;
  form.show();
  QCoreApplication::processEvents();
  const double ms = MedianMs([&] { form.OpenQuestButtonClick(); }, [] { QCoreApplication::processEvents(); });
  Dialogs::setInstance(nullptr);
  return ms;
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
  const double ms = MedianMs([&] { QTest::keyClick(edit, Qt::Key_1); },
                            [&] {
                              edit->clear();
                              QCoreApplication::processEvents();
                            });
  return ms * 1000;
}

}  // namespace

int main(int argc, char* argv[]) {
  // `--write-quest PATH` only writes the maximal quest (scripts/bench opens it at start-up).
  if (argc == 3 && std::string_view(argv[1]) == "--write-quest") return WriteQuestFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  QApplication app(argc, argv);
  QTemporaryDir folder;
  const QString questPath = QDir(folder.path()).filePath(QStringLiteral("maximal.que"));
  if (!folder.isValid() || !WriteQuestFile(questPath)) {
    std::fprintf(stderr, "cannot write the benchmark quest\n");
    return 1;
  }
  std::printf("grid_fill_ms: %.3f\n", GridFillMs());
  std::printf("open_refresh_ms: %.3f\n", OpenRefreshMs(questPath));
  std::printf("search_filter_us: %.1f\n", SearchFilterUs());
  return 0;
}
