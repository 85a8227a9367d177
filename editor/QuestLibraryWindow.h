#pragma once
// 「クエスト一覧」: every quest of a folder (each QUE file, each slot of each
// save-data file, and a row for each file that gives no quest) in a table
// that sorts by any column and filters by any column or by the six texts;
// a second tab shows the survey of the bytes no structure owns over the same
// quests (codec/QuestSurvey.h), a third what a check of the selected quests
// finds. The folder is read on a worker thread, the rows appearing as they
// come, with a progress bar once the reading takes more than a second and a
// button that stops it. The window writes nothing into any quest file: a
// double click (or 開く) asks the main window to open the quest, through its
// own open command.

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "codec/QuestSurvey.h"
#include "document/QuestLibrary.h"

class QStandardItemModel;
class QTimer;
namespace Ui {
class QuestLibraryWindow;
}

// The rows of a scan, as the table shows them.
class LibraryTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { File, Slot, QuestNumber, Name, StarLevel, ContractFee, TimeLimit, MainMonsters, Problems, kColumns };
  // The role that sorts: numbers by their value, texts as shown.
  static constexpr int kSortRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Files are shown by their path inside `folder` (the whole path as their tool tip).
  void Clear(const QString& folder = {});
  void Append(std::vector<orba::LibraryRow> rows);
  const orba::LibraryRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

  // What a row shows in `column`.
  QString CellText(const orba::LibraryRow& row, int column) const;
  // Why a file gives no quest, in the window's words.
  static QString BrokenText(const orba::LibraryRow& row);

 private:
  std::vector<orba::LibraryRow> rows_;
  QString folder_;
};

// The filter: the text typed, found (in any case) in the column chosen, in
// any column or in any of the six texts.
class LibraryFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  // Past the table's columns: every column and the six texts, or the six texts only.
  static constexpr int kAnyColumn = -1;
  static constexpr int kTexts = -2;

  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetFilter(const QString& text, int column);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString text_;
  int column_ = kAnyColumn;
};

// What the worker hands over: the rows of one file, or at the end the survey.
struct LibraryScanPiece {
  std::vector<orba::LibraryRow> rows;
  std::vector<orba::Error> folderErrors;
  std::optional<orba::SurveyResult> survey;
};

class QuestLibraryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit QuestLibraryWindow(QWidget* parent = nullptr);
  ~QuestLibraryWindow() override;

  // Reads the quests of `folder` (its files, not its subfolders) in the
  // background; a scan still running is stopped first.
  void ScanFolder(const QString& folder);
  void CancelScan();
  bool IsScanning() const;

  LibraryTableModel& rows() { return model_; }
  LibraryFilterModel& filter() { return filter_; }
  const std::optional<orba::SurveyResult>& survey() const { return survey_; }
  Ui::QuestLibraryWindow& form() { return *ui_; }

  // The rows selected in the table, in the table's order (as indices of rows()).
  std::vector<int> SelectedRows() const;

 signals:
  // The user asked to open this quest (0: a QUE file) in the main window.
  void questActivated(const QString& path, int slot);
  // The user asked to compare the open quest with this one.
  void compareRequested(const QString& path, int slot);
  // The scan ended, all read or stopped.
  void scanFinished();

 private:
  void Browse();
  void StartScanFromEdit();
  void ApplyFilter();
  void TakeResults(int begin, int end);
  void ScanEnded();
  void ShowSurvey();
  void OpenSelected();
  void CompareSelected();
  // The row at the table's current index, or nullptr (a warning said why) where it gives no quest.
  const orba::LibraryRow* CurrentQuestRow();
  void CheckSelected();
  void ExportSelected();
  void UpdateStatus();

  std::unique_ptr<Ui::QuestLibraryWindow> ui_;
  LibraryTableModel model_;
  LibraryFilterModel filter_;
  QStandardItemModel* surveyModel_ = nullptr;
  QFutureWatcher<LibraryScanPiece> watcher_;
  QTimer* progressDelay_ = nullptr;
  std::optional<orba::SurveyResult> survey_;
  QString folder_;
  std::size_t brokenRows_ = 0;
  bool cancelled_ = false;
};
