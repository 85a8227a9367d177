/*
 * Lists the quests of a folder in a table, surveys their bytes and acts on chosen rows. ScanFolder
 * starts Scan on a worker thread, which sends LibraryScanPiece results through its promise;
 * watcher_ brings them to TakeResults in the window's thread, where they go into model_, and
 * ScanEnded closes both finished and stopped scans. The worker touches no member of the window, so
 * the promise is the one path between them. The table shows model_ through filter_, which sorts
 * and hides rows, so a row number taken from the view must be mapped to the source before
 * model_.row gets it.
 */
#include "editor/QuestLibraryWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPromise>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

#include "codec/QuestCodec.h"
#include "codec/QuestProblems.h"
#include "document/QuestJson.h"
#include "editor/DialogSeam.h"
#include "editor/FieldCaptions.h"
#include "editor/Messages.h"
#include "editor/ProblemList.h"
#include "quest/QuestFields.h"
#include "storage/FileKind.h"
#include "ui_QuestLibraryWindow.h"

namespace {

// A scan taking longer than this shows its progress bar.
constexpr int kProgressDelayMs = 1000;
// No column fitted to its texts grows wider than this (a broken file's reason is long; its tool tip has it all).
constexpr int kWidestColumn = 260;

// Fits the columns to their contents first and then cuts the wide ones back, so a text of 900
// pixels gives a column of 260 while one of 80 stays at 80.
void FitColumns(QTableView* table) {
  table->resizeColumnsToContents();
  for (int column = 0; column < table->model()->columnCount(); ++column)
    table->setColumnWidth(column, std::min(table->columnWidth(column), kWidestColumn));
}

// True when all bytes are zero. Scan uses it to keep such blocks out of the survey, where they
// would count as quests and add a zero value to the ranges.
bool IsEmptyBlock(const orba::QuestImage& image) {
  return std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; });
}

// Two lower-case digits for a byte with nothing between them: the bytes 10 and 255 give "0aff".
QString Hex(const std::vector<std::uint8_t>& bytes) {
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex());
}

// Pads with zeros to at least four hex digits: 26 gives "0x001a". A larger offset takes as many
// digits as it needs.
QString OffsetText(std::size_t offset) {
  return QStringLiteral("0x%1").arg(static_cast<qulonglong>(offset), 4, 16, QLatin1Char('0'));
}

// The caption with the key behind it in parentheses, so that a field can be told apart even where
// two captions read alike.
QString FieldName(const char* key) { return ControlCaption(key) + QStringLiteral(" (") + QLatin1String(key) + ')'; }

// The worker: the files of the folder one after another, each file's rows
// handed over as it is read, the survey of all the quests at the end.
void Scan(QPromise<LibraryScanPiece>& promise, const std::string& folder) {
  // Carries the errors of listing the folder. It is sent ahead of the files' pieces, and only when
  // there are errors; the files that were found are read all the same.
  LibraryScanPiece listing;
  const std::vector<std::string> files = orba::LibraryFiles({folder}, listing.folderErrors);
  promise.setProgressRange(0, static_cast<int>(files.size()));
  if (!listing.folderErrors.empty()) promise.addResult(std::move(listing));
  orba::QuestSurvey survey;
  // One image and one model serve all the blocks of the scan, which is why PrepareForLoad has to
  // run before each decode.
  orba::QuestImage image{};
  orba::QuestModel model;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Cancelling is looked at between files, so a file already begun is read to its end. Returning
    // here skips the survey piece, and the window then has no survey to show.
    if (promise.isCanceled()) return;
    const orba::LibraryBlocks blocks = orba::ReadLibraryBlocks(files[i]);
    LibraryScanPiece piece;
    // A file that can't be read still gets a row of its own, so the table can say why; it is also
    // what brokenRows_ counts.
    if (blocks.file.Broken()) piece.rows.push_back(blocks.file);
    for (const auto& [slot, block] : blocks.quests) {
      // One decode serves the row and the survey.
      orba::PrepareForLoad(model, image);
      // Must come after PrepareForLoad, which is given the model together with the image of the
      // block before (zeros for the first one). CheckSelected keeps the same order.
      image = block;
      orba::DecodeQuestImage(image, model);
      orba::LibraryRow row = orba::LibraryRowOf(image, model);
      // The row was made from the decoded block alone; where it came from is filled in here. File
      // and slot are what opening, comparing and checking later use to find the quest again.
      row.file = files[i];
      row.slot = slot;
      row.kind = blocks.file.kind;
      row.size = blocks.file.size;
      piece.rows.push_back(std::move(row));
      // An all-zero block keeps its row in the table but stays out of the survey.
      if (!IsEmptyBlock(block)) survey.Add(image, model);
    }
    // One piece for each file, sent even when it has no rows. The progress value is the number of
    // files done, so after the last of 12 files it is 12, the end of the range.
    promise.addResult(std::move(piece));
    promise.setProgressValue(static_cast<int>(i + 1));
  }
  // The survey needs all the quests, so it travels alone in a last piece after the loop.
  LibraryScanPiece last;
  last.survey = survey.Result();
  promise.addResult(std::move(last));
}

}  // namespace

// ---- The table --------------------------------------------------------------

int LibraryTableModel::rowCount(const QModelIndex& parent) const {
  // A table has no tree below its cells: Qt asks with a valid parent for the children of a cell,
  // and the answer has to be 0. columnCount does the same.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LibraryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Takes the most exact reason there is: the read error first, then a kind of file that is refused,
// and the file's size when neither applies. It is meant for rows where Broken() is true.
QString LibraryTableModel::BrokenText(const orba::LibraryRow& row) {
  const QString path = QString::fromStdString(row.file);
  if (row.error) return ErrorText(*row.error);
  if (orba::IsRefusedByKind(row.kind)) return FileKindRefusal(path, orba::FileLook{row.kind, row.size});
  return tr("このファイルは%1").arg(FileSizeText(row.size));
}

// The first switch answers the columns that have something to say even without a quest; the second
// is reached only by rows that hold one, so the numbers of an empty slot show as blanks and not as
// 0. The filter searches these same texts.
QString LibraryTableModel::CellText(const orba::LibraryRow& row, int column) const {
  const bool quest = !row.Broken() && row.holdsQuest;
  switch (column) {
    case File: {
      const QString path = QString::fromStdString(row.file);
      // With the folder "/quests" the file "/quests/a.que" shows as "a.que". Without a folder the
      // path stays whole.
      return folder_.isEmpty() ? path : QDir(folder_).relativeFilePath(path);
    }
    // Slot 0 stands for a file without slots and shows as a dash.
    case Slot: return row.slot == 0 ? QStringLiteral("-") : QString::number(row.slot);
    case Name:
      if (row.Broken()) return tr("読めません：%1").arg(BrokenText(row));
      if (!row.holdsQuest) return tr("（クエストなし）");
      return QString::fromUtf8(row.texts[orba::kQuestNameText]);
    case MainMonsters: return quest ? QString::fromUtf8(row.texts[orba::kMainMonstersText]) : QString();
    // An empty slot shows its count too; a broken file was never checked, so it stays blank.
    case Problems: return row.Broken() ? QString() : QString::number(row.problems);
    default: break;
  }
  if (!quest) return {};
  switch (column) {
    case QuestNumber: return QString::number(row.questNumber);
    case StarLevel: return QString::number(row.starLevel);
    case ContractFee: return QString::number(row.contractFee);
    case TimeLimit: return QString::number(row.timeLimit);
    default: return {};
  }
}

QVariant LibraryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const orba::LibraryRow& r = row(index.row());
  if (role == Qt::DisplayRole) return CellText(r, index.column());
  // Asked before the broken case, so the file column of a broken row gives the path and its other
  // columns give the reason.
  if (role == Qt::ToolTipRole && index.column() == File) return QString::fromStdString(r.file);
  if (role == Qt::ToolTipRole && r.Broken()) return BrokenText(r);
  // The number columns align right; the three text columns fall through and keep the view's
  // default.
  if (role == Qt::TextAlignmentRole && index.column() != File && index.column() != Name &&
      index.column() != MainMonsters)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  // From here on the answer is the sort key. Numbers go out as numbers, since as texts 10 would
  // sort before 9.
  if (role != kSortRole) return {};
  const bool quest = !r.Broken() && r.holdsQuest;
  // Rows without a quest sort before every quest by number.
  switch (index.column()) {
    case Slot: return r.slot;
    case QuestNumber: return quest ? qlonglong(r.questNumber) : -1;
    case StarLevel: return quest ? qlonglong(r.starLevel) : -1;
    case ContractFee: return quest ? qlonglong(r.contractFee) : -1;
    case TimeLimit: return quest ? qlonglong(r.timeLimit) : -1;
    // A broken file sorts as -1, below a row with 0 problems.
    case Problems: return r.Broken() ? -1 : qlonglong(r.problems);
    // The text columns sort by what they show, so files sort by their path inside the folder.
    default: return CellText(r, index.column());
  }
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers and other roles, such as fonts or alignment, are left to Qt's defaults.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case File: return tr("ファイル");
    case Slot: return tr("スロット");
    case QuestNumber: return ControlCaption("questNumber");
    case Name: return TextCaption(orba::kQuestNameText);
    case StarLevel: return ControlCaption("starLevel");
    case ContractFee: return ControlCaption("contractFee");
    case TimeLimit: return ControlCaption("timeLimit");
    case MainMonsters: return TextCaption(orba::kMainMonstersText);
    case Problems: return tr("問題点");
    default: return {};
  }
}

// The folder changes inside the reset because the file column's texts depend on it; views and the
// filter read everything anew afterwards.
void LibraryTableModel::Clear(const QString& folder) {
  beginResetModel();
  rows_.clear();
  folder_ = folder;
  endResetModel();
}

void LibraryTableModel::Append(std::vector<orba::LibraryRow> rows) {
  // An empty insert would give beginInsertRows a last row before its first, which Qt doesn't
  // allow.
  if (rows.empty()) return;
  const int first = rowCount();
  // The last row is inclusive: 3 rows added to 10 are announced as 10 to 12.
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (orba::LibraryRow& r : rows) rows_.push_back(std::move(r));
  endInsertRows();
}

// ---- The filter -------------------------------------------------------------

void LibraryFilterModel::SetFilter(const QString& text, int column) {
  // `column` is a table column or one of the two negative constants. Both values are stored before
  // the filter is run again, so no row is tested against a mix of old and new.
  text_ = text;
  column_ = column;
  invalidateFilter();
}

bool LibraryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  if (text_.isEmpty()) return true;
  // The cast is unchecked: the source model has to be a LibraryTableModel, as the window's
  // constructor sets it.
  const auto* model = static_cast<const LibraryTableModel*>(sourceModel());
  const orba::LibraryRow& row = model->row(sourceRow);
  const auto has = [this](const QString& text) { return text.contains(text_, Qt::CaseInsensitive); };
  const auto inTexts = [&] {
    return std::any_of(row.texts.begin(), row.texts.end(),
                       [&](const std::string& text) { return has(QString::fromUtf8(text)); });
  };
  if (column_ == kTexts) return inTexts();
  if (column_ >= 0) return has(model->CellText(row, column_));
  // What is left is kAnyColumn. The cells are tried as shown, so the reason of a broken file can
  // be found too; the texts come after, since only the name and the main monsters have columns.
  for (int column = 0; column < LibraryTableModel::kColumns; ++column) {
    if (has(model->CellText(row, column))) return true;
  }
  return inTexts();
}

// ---- The window -------------------------------------------------------------

QuestLibraryWindow::QuestLibraryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::QuestLibraryWindow>()) {
  ui_->setupUi(this);
  // The chain is model_, filter_, table. Sorting uses kSortRole, which LibraryTableModel::data
  // answers with numbers for the number columns.
  filter_.setSourceModel(&model_);
  filter_.setSortRole(LibraryTableModel::kSortRole);
  ui_->QuestTable->setModel(&filter_);
  ui_->QuestTable->sortByColumn(LibraryTableModel::File, Qt::AscendingOrder);
  ui_->QuestTable->verticalHeader()->hide();
  ui_->QuestTable->horizontalHeader()->setStretchLastSection(true);

  // Each entry carries its filter column as item data, which ApplyFilter hands to SetFilter, so
  // the order of the entries is free. They are added before the combo's signal is connected, so
  // filling it runs no filter.
  ui_->FilterColumnCombo->addItem(tr("すべての列とテキスト"), LibraryFilterModel::kAnyColumn);
  for (int column = 0; column < LibraryTableModel::kColumns; ++column)
    ui_->FilterColumnCombo->addItem(model_.headerData(column, Qt::Horizontal).toString(), column);
  ui_->FilterColumnCombo->addItem(tr("6 つのテキスト"), LibraryFilterModel::kTexts);

  surveyModel_ = new QStandardItemModel(0, 5, this);
  surveyModel_->setHorizontalHeaderLabels(
      {tr("オフセット"), tr("長さ"), tr("異なるクエスト"), tr("値（クエスト数）"), tr("連動")});
  ui_->SurveyTable->setModel(surveyModel_);
  ui_->SurveyTable->verticalHeader()->hide();
  ui_->SurveyTable->horizontalHeader()->setStretchLastSection(true);

  progressDelay_ = new QTimer(this);
  progressDelay_->setSingleShot(true);
  progressDelay_->setInterval(kProgressDelayMs);
  // The scan may be over when the delay ends, so the bar appears only while one is running.
  connect(progressDelay_, &QTimer::timeout, this, [this] { ui_->ScanProgress->setVisible(IsScanning()); });

  connect(ui_->BrowseButton, &QPushButton::clicked, this, &QuestLibraryWindow::Browse);
  connect(ui_->ScanButton, &QPushButton::clicked, this, &QuestLibraryWindow::StartScanFromEdit);
  connect(ui_->FolderEdit, &QLineEdit::returnPressed, this, &QuestLibraryWindow::StartScanFromEdit);
  connect(ui_->CancelButton, &QPushButton::clicked, this, &QuestLibraryWindow::CancelScan);
  connect(ui_->FilterEdit, &QLineEdit::textChanged, this, &QuestLibraryWindow::ApplyFilter);
  connect(ui_->FilterColumnCombo, &QComboBox::currentIndexChanged, this, &QuestLibraryWindow::ApplyFilter);
  connect(ui_->QuestTable, &QTableView::doubleClicked, this, &QuestLibraryWindow::OpenSelected);
  connect(ui_->OpenButton, &QPushButton::clicked, this, &QuestLibraryWindow::OpenSelected);
  connect(ui_->CompareButton, &QPushButton::clicked, this, &QuestLibraryWindow::CompareSelected);
  connect(ui_->CheckButton, &QPushButton::clicked, this, &QuestLibraryWindow::CheckSelected);
  connect(ui_->ExportButton, &QPushButton::clicked, this, &QuestLibraryWindow::ExportSelected);
  // Connected here, before any future is set, so that no result or progress of a scan is missed.
  connect(&watcher_, &QFutureWatcher<LibraryScanPiece>::resultsReadyAt, this, &QuestLibraryWindow::TakeResults);
  connect(&watcher_, &QFutureWatcher<LibraryScanPiece>::progressRangeChanged, ui_->ScanProgress,
          &QProgressBar::setRange);
  connect(&watcher_, &QFutureWatcher<LibraryScanPiece>::progressValueChanged, ui_->ScanProgress,
          &QProgressBar::setValue);
  connect(&watcher_, &QFutureWatcher<LibraryScanPiece>::finished, this, &QuestLibraryWindow::ScanEnded);
  UpdateStatus();
}

QuestLibraryWindow::~QuestLibraryWindow() {
  // The worker is asked to stop and then waited for, so it doesn't outlive the window. The wait
  // lasts at most about as long as the file being read.
  watcher_.cancel();
  watcher_.waitForFinished();
}

bool QuestLibraryWindow::IsScanning() const { return watcher_.isRunning(); }

void QuestLibraryWindow::ScanFolder(const QString& folder) {
  // The old scan has to end before the lists are emptied. This blocks the window until the worker
  // is through with its current file.
  CancelScan();
  watcher_.waitForFinished();
  folder_ = folder;
  ui_->FolderEdit->setText(folder);
  // The same absolute path goes to Scan below, so the paths in the rows can be shown relative to
  // it.
  model_.Clear(QFileInfo(folder).absoluteFilePath());
  survey_.reset();
  surveyModel_->removeRows(0, surveyModel_->rowCount());
  ui_->SurveySummary->clear();
  brokenRows_ = 0;
  // Reset after CancelScan, which sets it when a scan was running; otherwise the new scan would be
  // reported as stopped.
  cancelled_ = false;
  ui_->ScanProgress->setVisible(false);
  ui_->ScanProgress->setValue(0);
  ui_->CancelButton->setEnabled(true);
  watcher_.setFuture(QtConcurrent::run(Scan, QFileInfo(folder).absoluteFilePath().toStdString()));
  // The bar stays hidden until this delay has passed, so a short scan doesn't make it flicker.
  progressDelay_->start();
  UpdateStatus();
}

void QuestLibraryWindow::CancelScan() {
  // Without a running scan the flag stays as it is, so a finished scan isn't reported as stopped.
  // The call doesn't wait: rows already taken stay, and ScanEnded follows through the finished
  // signal.
  if (!IsScanning()) return;
  cancelled_ = true;
  watcher_.cancel();
}

void QuestLibraryWindow::Browse() {
  const QString folder =
      Dialogs::instance().getExistingDirectory(this, tr("クエストのフォルダ"), ui_->FolderEdit->text());
  if (!folder.isEmpty()) ScanFolder(folder);
}

void QuestLibraryWindow::StartScanFromEdit() {
  const QString folder = ui_->FolderEdit->text().trimmed();
  if (!folder.isEmpty()) ScanFolder(folder);
}

void QuestLibraryWindow::ApplyFilter() {
  // The status is updated afterwards because it tells how many rows the filter leaves.
  filter_.SetFilter(ui_->FilterEdit->text(), ui_->FilterColumnCombo->currentData().toInt());
  UpdateStatus();
}

void QuestLibraryWindow::TakeResults(int begin, int end) {
  for (int i = begin; i < end; ++i) {
    // resultAt gives a copy, so the rows and the survey can be moved out of it.
    LibraryScanPiece piece = watcher_.resultAt(i);
    for (const orba::Error& error : piece.folderErrors) ui_->StatusLabel->setToolTip(ErrorText(error));
    // Counted before Append takes the rows away. An empty slot is not broken and doesn't count.
    brokenRows_ += static_cast<std::size_t>(
        std::count_if(piece.rows.begin(), piece.rows.end(), [](const orba::LibraryRow& r) { return r.Broken(); }));
    model_.Append(std::move(piece.rows));
    if (piece.survey) survey_ = std::move(piece.survey);
    if (!piece.folderErrors.empty())
      Dialogs::instance().warning(this, kErrorCaption, ErrorText(piece.folderErrors.front()));
  }
  UpdateStatus();
}

void QuestLibraryWindow::ScanEnded() {
  // Stopped in case the scan took less than the delay.
  progressDelay_->stop();
  ui_->ScanProgress->setVisible(false);
  ui_->CancelButton->setEnabled(false);
  // Fitted once at the end, since measuring all the cells again for every file would slow a long
  // scan down.
  FitColumns(ui_->QuestTable);
  ShowSurvey();
  UpdateStatus();
  // Sent last, so that a listener finds the survey, the status and the buttons already up to date.
  emit scanFinished();
}

void QuestLibraryWindow::UpdateStatus() {
  QString status;
  // A running scan goes before the stopped flag, and before the first scan the text stays empty.
  if (IsScanning()) {
    status = tr("読込中…（%1 件）").arg(model_.rowCount());
  } else if (cancelled_) {
    status = tr("中止しました（%1 件まで）").arg(model_.rowCount());
  } else if (!folder_.isEmpty()) {
    status = tr("%1 件（読めないファイル %2 件）").arg(model_.rowCount()).arg(brokenRows_);
  }
  // Added only when the filter hides something: with 15 of 120 rows shown it adds 表示 15 件.
  if (filter_.rowCount() != model_.rowCount()) status += tr("、表示 %1 件").arg(filter_.rowCount());
  ui_->StatusLabel->setText(status);
}

void QuestLibraryWindow::ShowSurvey() {
  surveyModel_->removeRows(0, surveyModel_->rowCount());
  // No survey came: the scan was stopped before its last piece, and the summary says so.
  if (!survey_) {
    ui_->SurveySummary->setText(cancelled_ ? tr("読込を中止したため、調べていません。") : QString());
    return;
  }
  ui_->SurveySummary->setText(tr("%1 件のクエストで、どの構造も持たないバイトは %2、そのうち変化するのは %3 です。")
                                  .arg(survey_->quests)
                                  .arg(survey_->unowned)
                                  .arg(survey_->varying));
  for (const orba::SurveyRange& range : survey_->ranges) {
    if (range.differing == 0 && range.values.size() == 1) continue;  // constant: in the summary only
    QStringList values;
    // At most eight values are written out: of 11, eight show with their quest counts and the rest
    // become "ほか 3".
    for (std::size_t v = 0; v < range.values.size() && v < 8; ++v)
      values << QStringLiteral("%1 (%2)").arg(Hex(range.values[v].bytes)).arg(range.values[v].quests);
    if (range.values.size() > 8) values << tr("ほか %1").arg(range.values.size() - 8);
    QStringList partners;
    for (const orba::SurveyPartner& p : range.partners) {
      // A partner is another range of bytes, named by offset and length, or a field, named by
      // caption and key.
      switch (p.kind) {
        case orba::SurveyPartner::Kind::SameQuests:
          partners << tr("%1（%2 バイト）と同じクエストで").arg(OffsetText(p.offset)).arg(p.length);
          break;
        case orba::SurveyPartner::Kind::SameAsField:
          partners << tr("%1 と同じクエストで").arg(FieldName(p.field));
          break;
        case orba::SurveyPartner::Kind::FunctionOfField: partners << tr("%1 で決まる").arg(FieldName(p.field)); break;
      }
    }
    // The items stand in the order of the five header labels set in the constructor; the model
    // takes ownership of them.
    surveyModel_->appendRow(
        {new QStandardItem(OffsetText(range.offset)), new QStandardItem(QString::number(range.length)),
         new QStandardItem(QString::number(range.differing)), new QStandardItem(values.join(QStringLiteral(", "))),
         new QStandardItem(partners.join(QStringLiteral("、")))});
  }
  FitColumns(ui_->SurveyTable);
}

std::vector<int> QuestLibraryWindow::SelectedRows() const {
  std::vector<int> rows;
  const QModelIndexList selected = ui_->QuestTable->selectionModel()->selectedRows();
  // The selection holds rows of the filter, and in no promised order. They are turned into rows of
  // model_ here and sorted below by where the table shows them.
  for (const QModelIndex& index : selected) rows.push_back(filter_.mapToSource(index).row());
  std::sort(rows.begin(), rows.end(), [this](int a, int b) {
    return filter_.mapFromSource(model_.index(a, 0)).row() < filter_.mapFromSource(model_.index(b, 0)).row();
  });
  return rows;
}

// Goes by the current cell, not the selection, so with several rows selected one is taken. No
// current cell gives nullptr without a warning. An empty slot is returned like a quest. The
// pointer leads into model_'s rows and must not be kept past the next Append or Clear.
const orba::LibraryRow* QuestLibraryWindow::CurrentQuestRow() {
  const QModelIndex current = ui_->QuestTable->currentIndex();
  if (!current.isValid()) return nullptr;
  const orba::LibraryRow& row = model_.row(filter_.mapToSource(current).row());
  if (row.Broken()) {
    Dialogs::instance().warning(this, kErrorCaption, LibraryTableModel::BrokenText(row));
    return nullptr;
  }
  return &row;
}

void QuestLibraryWindow::OpenSelected() {
  // The path and slot are handed on by value or as a new string, so a listener doesn't depend on
  // the row staying in place.
  if (const orba::LibraryRow* row = CurrentQuestRow())
    emit questActivated(QString::fromStdString(row->file), row->slot);
}

void QuestLibraryWindow::CompareSelected() {
  if (const orba::LibraryRow* row = CurrentQuestRow())
    emit compareRequested(QString::fromStdString(row->file), row->slot);
}

// What a check finds in each selected quest, read again from its file.
void QuestLibraryWindow::CheckSelected() {
  QStringList lines;
  for (int index : SelectedRows()) {
    const orba::LibraryRow& row = model_.row(index);
    const QString where = row.slot == 0 ? QString::fromStdString(row.file)
                                        : tr("%1 スロット %2").arg(QString::fromStdString(row.file)).arg(row.slot);
    const orba::LibraryBlocks blocks = orba::ReadLibraryBlocks(row.file);
    // The slot is looked up again because the file may have changed since the scan; a slot that is
    // gone is reported as unreadable, like a broken file.
    const auto block = std::find_if(blocks.quests.begin(), blocks.quests.end(),
                                    [&](const auto& slot) { return slot.first == row.slot; });
    if (blocks.file.Broken() || block == blocks.quests.end()) {
      lines << QStringLiteral("%1: %2").arg(where,
                                            tr("読めません：%1").arg(LibraryTableModel::BrokenText(blocks.file)));
      continue;
    }
    // A new image and model for each quest, so nothing of the one before can enter its check.
    orba::QuestImage image{};
    orba::QuestModel model;
    orba::PrepareForLoad(model, image);
    image = block->second;
    orba::DecodeQuestImage(image, model);
    const std::vector<orba::QuestProblem> problems = orba::ListQuestProblems(image, model, model.loadedTexts);
    if (problems.empty()) lines << QStringLiteral("%1: %2").arg(where, tr("問題はありません"));
    for (const orba::QuestProblem& problem : problems)
      lines << QStringLiteral("%1: %2").arg(where, ProblemLine(problem));
  }
  // Each selected row adds at least one line, so an empty list means that nothing was selected.
  if (lines.isEmpty()) lines << tr("クエストを選んでください。");
  ui_->CheckText->setPlainText(lines.join('\n'));
  ui_->Tabs->setCurrentWidget(ui_->CheckTab);
}

// The selected rows (all shown where none is selected) as JSON Lines, with
// the keys of orba2_questtool list --json.
void QuestLibraryWindow::ExportSelected() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    // Walks the filter's rows, so the export keeps the table's order and leaves out what the
    // filter hides.
    for (int r = 0; r < filter_.rowCount(); ++r) rows.push_back(filter_.mapToSource(filter_.index(r, 0)).row());
  }
  if (rows.empty()) return;
  const QString path = Dialogs::instance().getSaveFileName(
      this, tr("書き出し"), QFileInfo(QDir(folder_), QStringLiteral("quests.jsonl")).filePath(),
      tr("JSON Lines (*.jsonl)|*.jsonl|すべてのファイル (*.*)|*.*"), true);
  if (path.isEmpty()) return;
  // A quest file is never written over by an export.
  const orba::FileLook look = orba::LookAtFile(path.toStdString());
  // Decided by the kind found for the file at that path, before it is opened for writing.
  if (look.kind == orba::FileKind::Que || look.kind == orba::FileKind::SaveData) {
    Dialogs::instance().warning(
        this, kErrorCaption, tr("「%1」はクエストのファイルです。一覧は別のファイルに書き出してください。").arg(path));
    return;
  }
  QByteArray lines;
  for (int index : rows) {
    const orba::LibraryRow& row = model_.row(index);
    // A broken row passes its reason along, other rows an empty text. Nothing is put between the
    // lines here, so each has to bring its own line end.
    lines += QByteArray::fromStdString(
        orba::LibraryRowJsonLine(row, row.Broken() ? LibraryTableModel::BrokenText(row).toStdString() : std::string()));
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed open
  // or a short write leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.commit()) {
    Dialogs::instance().warning(this, kErrorCaption, tr("「%1」に書き出せません（%2）").arg(path, file.errorString()));
  }
}
