/*
 * Lists the backups of the open quest's file and shows how each differs from the quest as edited.
 * ShowBackups reads the backups into backups_, adds one row for each in the same order, and has
 * ShowDifferences fill the last column. The row number is thus the index into backups_, and the
 * compare and restore signals carry that index. The window restores nothing itself: whoever
 * receives the signals acts on them.
 */
#include "editor/BackupsWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include "codec/QuestChanges.h"
#include "editor/ChangeCaptions.h"
#include "editor/TextConversion.h"
#include "ui_BackupsWindow.h"

namespace {

enum Column { kTimeColumn, kSizeColumn, kQuestColumn, kDifferenceColumn };
constexpr int kNamedChanges = 3;  // fields a line names before "ほか N 件"
constexpr int kChangesInTooltip = 30;

// When a backup was made, in the user's time zone, to the second.
QString BackupTime(const orba::QuestBackup& backup) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(backup.seconds).toLocalTime();
  return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// An unreadable file is told apart from one that was read but has no quest in this slot. The
// quest's name is filled in last, so a "%1" inside it is not taken for a placeholder.
QString QuestText(const orba::QuestBackup& backup, int slot) {
  if (backup.error) return BackupsWindow::tr("読めません");
  if (!backup.holdsQuest) return BackupsWindow::tr("スロット %1 がありません").arg(slot);
  return BackupsWindow::tr("%1 「%2」")
      .arg(backup.model.questNumber)
      .arg(FromCp932(backup.model.loadedTexts[orba::kQuestNameText]));
}

// The result is empty both for a backup without the quest and for one that equals the open quest,
// so callers have to test holdsQuest to tell them apart.
std::vector<orba::QuestChange> ChangesFrom(const orba::QuestEdits& open, const orba::QuestBackup& backup) {
  if (!backup.holdsQuest) return {};
  return orba::DescribeQuestChanges(open.model, open.texts, backup.model, backup.model.loadedTexts);
}

}  // namespace

// With five changes the line names the first three and ends in "ほか 2 件"; with three or fewer there
// is no such ending.
QString BackupDifference(const std::vector<orba::QuestChange>& changes) {
  if (changes.empty()) return BackupsWindow::tr("違いなし");
  QStringList named;
  for (const orba::QuestChange& change : changes) {
    if (named.size() == kNamedChanges) break;
    named << FieldCaption(change.path);
  }
  QString line = named.join(BackupsWindow::tr("、"));
  const int others = static_cast<int>(changes.size()) - static_cast<int>(named.size());
  if (others > 0) line += BackupsWindow::tr(" ほか %1 件").arg(others);
  return line;
}

BackupsWindow::BackupsWindow(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::BackupsWindow>()) {
  ui->setupUi(this);
  ui->BackupList->header()->setStretchLastSection(true);
  connect(ui->BackupList, &QTreeWidget::currentItemChanged, this, [this] {
    const int index = SelectedBackup();
    // SelectedBackup gives -1 when no row is current, so the index is tested before backups_ is
    // read.
    const bool holdsQuest = index >= 0 && backups_[static_cast<std::size_t>(index)].holdsQuest;
    ui->RestoreBackupButton->setEnabled(holdsQuest);
    ui->CompareBackupButton->setEnabled(holdsQuest);
  });
  connect(ui->CompareBackupButton, &QPushButton::clicked, this, [this] {
    if (const int index = SelectedBackup(); index >= 0) emit compareRequested(index);
  });
  connect(ui->RestoreBackupButton, &QPushButton::clicked, this, [this] {
    if (const int index = SelectedBackup(); index >= 0) emit restoreRequested(index);
  });
  connect(ui->RefreshBackupsButton, &QPushButton::clicked, this, &BackupsWindow::refreshRequested);
  connect(ui->CloseBackupsButton, &QPushButton::clicked, this, &QWidget::close);
}

BackupsWindow::~BackupsWindow() = default;

QTreeWidget* BackupsWindow::list() const { return ui->BackupList; }

// Holds only while the rows keep the order of backups_: sorting the list or adding child items
// would make a row point at another backup.
int BackupsWindow::SelectedBackup() const {
  const QModelIndex current = ui->BackupList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void BackupsWindow::ShowBackups(const orba::QuestLocation& file, const orba::QuestEdits& open) {
  backups_ = file.path.empty() ? std::vector<orba::QuestBackup>{} : orba::ListQuestBackups(file);
  // The file by its name; its whole path in the tooltip.
  const QString path = QDir::toNativeSeparators(FromLocalPath(file.path));
  const QString name = QFileInfo(path).fileName();
  const QString where = file.slot == 0 ? name : tr("%1（スロット %2）").arg(name).arg(file.slot);
  ui->BackupFileLabel->setToolTip(path);
  if (file.path.empty()) {
    ui->BackupFileLabel->setText(tr("このクエストはまだ保存していないため、バックアップはありません。"));
  } else if (backups_.empty()) {
    ui->BackupFileLabel->setText(tr("%1 のバックアップはありません。").arg(where));
  } else {
    ui->BackupFileLabel->setText(tr("%1 のバックアップ（新しい順）").arg(where));
  }
  ui->BackupList->clear();
  for (const orba::QuestBackup& backup : backups_) {
    // The list owns the item through its parent argument, and the clear() of the next call deletes
    // it.
    auto* item = new QTreeWidgetItem(ui->BackupList);
    item->setText(kTimeColumn, BackupTime(backup));
    item->setText(kSizeColumn, tr("%L1 バイト").arg(backup.size));
    item->setText(kQuestColumn, QuestText(backup, file.slot));
    item->setToolTip(kTimeColumn, QDir::toNativeSeparators(FromLocalPath(backup.path)));
  }
  // Needs the rows made above. The difference column is not resized below, as the last section
  // stretches.
  ShowDifferences(open);
  for (int column : {kTimeColumn, kSizeColumn, kQuestColumn}) ui->BackupList->resizeColumnToContents(column);
  ui->RestoreBackupButton->setEnabled(false);
  ui->CompareBackupButton->setEnabled(false);
  // Making the newest row current runs the currentItemChanged handler, which turns the buttons on
  // if that backup holds the quest. With no backups they stay off.
  if (!backups_.empty()) ui->BackupList->setCurrentItem(ui->BackupList->topLevelItem(0));
}

// Compares with the backups already in memory, so it can run again after an edit without reading
// files or losing the selected row.
void BackupsWindow::ShowDifferences(const orba::QuestEdits& open) {
  for (std::size_t i = 0; i < backups_.size(); ++i) {
    QTreeWidgetItem* item = ui->BackupList->topLevelItem(static_cast<int>(i));
    if (!item) continue;
    const std::vector<orba::QuestChange> changes = ChangesFrom(open, backups_[i]);
    // Without the test, a backup that lacks the quest would have no changes and read "違いなし".
    item->setText(kDifferenceColumn, backups_[i].holdsQuest ? BackupDifference(changes) : QString());
    QStringList lines;
    for (std::size_t k = 0; k < changes.size() && k < static_cast<std::size_t>(kChangesInTooltip); ++k)
      lines << ChangeLine(changes[k]);
    item->setToolTip(kDifferenceColumn, lines.join(u'\n'));
  }
}
