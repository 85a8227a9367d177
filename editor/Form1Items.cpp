// The supply and reward pages: the two item grids, their row editors and the
// item search that picks an item by part of its name.
//
// The editors keep no state of their own: which row is edited is read from
// the grid's current row (and, for rewards, the group from
// HousyuSentakuCombo) each time a handler runs. A value the user types or
// picks goes into the document through its field path, with the layout's
// limits; a refresh shows the document's values as they are. Moving a grid's
// current row raises its click handler.

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "catalogue/Catalogue.h"
#include "editor/DialogSeam.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/ORBA_TOOL.h"
#include "editor/TextConversion.h"
#include "document/QuestDocument.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

// Characters of a count or probability edit that are read.
constexpr int kNumberChars = 9;

// Grid columns (column 0 holds the row numbers).
constexpr int kItemColumn = 1;
constexpr int kCountColumn = 2;
constexpr int kProbabilityColumn = 3;

constexpr int kNoGroup = -1;

// The catalogue name, or the identifier in decimal for one the catalogue does
// not have (only a QuestImage can hold those).
QString ItemText(std::int32_t itemId) {
  const QStringList& names = ItemNames();
  return itemId >= 0 && itemId < names.size() ? names[itemId] : NumberText(itemId);
}

std::string SupplyPath(int row, const char* key) { return orba::RowPath("supply", {row - 1}) + "." + key; }
std::string RewardPath(int group, int row, const char* key) {
  return orba::RowPath("rewards", {group, row - 1}) + "." + key;
}

bool Taken(const orba::FieldOutcome& outcome) { return outcome.refusal == orba::FieldRefusal::None; }

// What the count edit shows for data row `row`: nothing beyond the list.
QString SupplyCountText(const orba::QuestModel& quest, int row) {
  return row - 1 < quest.supplyCount ? NumberText(quest.supplyRows[row - 1].count) : QString();
}

template <typename Field>
QString RewardText(const orba::QuestModel& quest, int group, int row, Field orba::RewardRow::*field) {
  return row - 1 < quest.rewardCount[group] ? NumberText(quest.rewardRows[group][row - 1].*field) : QString();
}

int CurrentColumn(const QTableWidget* grid) {
  const int column = grid->currentColumn();
  return column < 0 ? kItemColumn : column;
}

// Moving the current row raises the grid's click handler for the new row.
void MoveToRow(QTableWidget* grid, int row) { grid->setCurrentCell(row - 1, CurrentColumn(grid)); }

// The reward group HousyuSentakuCombo selects, or kNoGroup before a quest is
// opened or a group picked.
int SelectedGroup(const QComboBox* groupCombo) {
  const int group = groupCombo->currentIndex();
  return group >= 0 && group < orba::kRewardGroups ? group : kNoGroup;
}

// Probabilities are in percent: held at 100 from above, no lower limit.
std::int32_t ProbabilityValue(std::int32_t value) { return value >= 101 ? 100 : value; }

struct SearchOutcome {
  int result = TForm2::kResultCancel;
  int chosenIndex = -1;
};

// A fresh dialog for each search over the searchable part of the catalogue,
// shown modally and freed when it has closed.
SearchOutcome RunItemSearch(QWidget* owner, std::int32_t initialIndex, bool allowContinuous) {
  SearchOutcome outcome;
  auto dialog = std::make_unique<TForm2>(owner, initialIndex, orba::kSearchableItems, orba::ItemCatalogue().data(),
                                         &outcome.chosenIndex, allowContinuous);
  outcome.result = Dialogs::instance().execItemSearch(*dialog);
  return outcome;
}

bool IsChoice(const SearchOutcome& outcome) {
  return (outcome.result == TForm2::kResultOk || outcome.result == TForm2::kResultContinue) &&
         outcome.chosenIndex != -1;
}

// The next dialog opens once the current handler has returned, for the row
// the cursor moved to; a click on a button disabled by then does nothing.
void PostClick(QPushButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

}  // namespace

// ---- Supply list ----------------------------------------------------------

void TForm1::RefreshSupplyGrid() {
  const orba::QuestModel& quest = document.quest().model();
  QTableWidget* grid = ui->ShikyuGrid;
  for (int r = 1; r <= orba::kSupplyRows; ++r) {
    const orba::SupplyRow& row = quest.supplyRows[r - 1];
    const bool listed = r - 1 < quest.supplyCount;
    SetCellText(grid, kItemColumn, r, listed ? ItemText(row.itemId) : QString());
    SetCellText(grid, kCountColumn, r, listed ? NumberText(row.count) : QString());
  }

  const int current = CurrentGridRow(grid);
  const std::int32_t itemId = quest.supplyRows[current - 1].itemId;
  if (itemId != 0) {
    ShowPosition(ui->ShikyuCombo, itemId);
    ui->SearchShikyuItemButton->setEnabled(true);
  } else {
    ui->ShikyuCombo->setCurrentIndex(-1);
    ui->SearchShikyuItemButton->setEnabled(false);
  }
  ShowEditText(ui->ShikyuKosuEdit, SupplyCountText(quest, current));
}

// A supply field the document changed: an item shows in its cell, a count
// in the whole page.
void TForm1::ShowSupplyField(int row, const QString& field) {
  if (field == QLatin1String("itemId")) {
    SetCellText(ui->ShikyuGrid, kItemColumn, row, ItemText(document.quest().model().supplyRows[row - 1].itemId));
  } else {
    RefreshSupplyGrid();
  }
}

void TForm1::ShikyuGridClick() {
  const orba::QuestModel& quest = document.quest().model();
  const int current = CurrentGridRow(ui->ShikyuGrid);
  if (current <= quest.supplyCount) {
    ui->ShikyuCombo->setEnabled(true);
    ui->ShikyuKosuEdit->setEnabled(true);
    ShowPosition(ui->ShikyuCombo, quest.supplyRows[current - 1].itemId);
    ShowEditText(ui->ShikyuKosuEdit, SupplyCountText(quest, current));
    ui->SearchShikyuItemButton->setEnabled(true);
  } else {
    ui->ShikyuCombo->setCurrentIndex(-1);
    ShowEditText(ui->ShikyuKosuEdit, QString());
    ui->ShikyuCombo->setEnabled(false);
    ui->ShikyuKosuEdit->setEnabled(false);
    ui->SearchShikyuItemButton->setEnabled(false);
  }
}

void TForm1::ShikyuGridDblClick() {
  const orba::QuestModel& quest = document.quest().model();
  if (CurrentGridRow(ui->ShikyuGrid) > quest.supplyCount) return;
  if (CurrentColumn(ui->ShikyuGrid) == kCountColumn) {
    ui->ShikyuKosuEdit->setFocus();
  } else {
    ui->ShikyuCombo->setFocus();
  }
}

void TForm1::ShikyuComboChange() {
  const int current = CurrentGridRow(ui->ShikyuGrid);
  const int itemId = ui->ShikyuCombo->currentIndex();
  // A row beyond the list shows as empty again.
  if (!Taken(SetQuestField(SupplyPath(current, "itemId"), itemId))) RefreshSupplyGrid();
}

void TForm1::ShikyuKosuEditChange() {
  const int current = CurrentGridRow(ui->ShikyuGrid);
  // The page shows the row as the document holds it, changed or not.
  if (!SetQuestField(SupplyPath(current, "count"), ParseLeadingInt(ui->ShikyuKosuEdit->text(), kNumberChars)).changed)
    RefreshSupplyGrid();
}

void TForm1::SearchShikyuItemButtonClick() {
  const orba::QuestModel& quest = document.quest().model();
  const int current = CurrentGridRow(ui->ShikyuGrid);
  const bool lastRow = current == quest.supplyCount;
  const SearchOutcome outcome = RunItemSearch(this, quest.supplyRows[current - 1].itemId, !lastRow);
  if (IsChoice(outcome)) {
    SetQuestField(SupplyPath(current, "itemId"), outcome.chosenIndex);
    // The grid has no row after its last one.
    if (!lastRow && current < orba::kSupplyRows) MoveToRow(ui->ShikyuGrid, current + 1);
    // The row editor follows the row moved to (no search on item 0).
    RefreshSupplyGrid();
  }
  if (outcome.result == TForm2::kResultContinue) PostClick(ui->SearchShikyuItemButton);
}

// ---- Reward lists ---------------------------------------------------------

void TForm1::RefreshRewardGrid() {
  const orba::QuestModel& quest = document.quest().model();
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  QTableWidget* grid = ui->HousyuGrid;
  const auto& rows = quest.rewardRows[group];
  const std::int32_t rowCount = quest.rewardCount[group];
  for (int r = 1; r <= orba::kRewardRows; ++r) {
    const orba::RewardRow& row = rows[r - 1];
    const bool listed = r - 1 < rowCount;
    SetCellText(grid, kItemColumn, r, listed ? ItemText(row.itemId) : QString());
    SetCellText(grid, kCountColumn, r, listed ? NumberText(row.count) : QString());
    SetCellText(grid, kProbabilityColumn, r, listed ? NumberText(row.probability) : QString());
  }

  const int current = CurrentGridRow(grid);
  ShowEditText(ui->HousyuKosuEdit, RewardText(quest, group, current, &orba::RewardRow::count));
  ShowEditText(ui->HousyuKakuritsuEdit, RewardText(quest, group, current, &orba::RewardRow::probability));

  // The group decides, not the current row: a row beyond a non-empty group
  // leaves the editor enabled until it is clicked.
  const bool hasRows = rowCount > 0;
  ui->HousyuCombo->setEnabled(hasRows);
  ui->HousyuKosuEdit->setEnabled(hasRows);
  ui->HousyuKakuritsuEdit->setEnabled(hasRows);
  if (hasRows) {
    ShowPosition(ui->HousyuCombo, rows[current - 1].itemId);
  } else {
    ui->HousyuCombo->setCurrentIndex(-1);
  }
  ui->SearchHousyuItemButton->setEnabled(hasRows);
}

// A reward field the document changed, shown when its group is: an item in
// its cell, a count or probability in the whole page.
void TForm1::ShowRewardField(int group, int row, const QString& field) {
  if (group != SelectedGroup(ui->HousyuSentakuCombo)) return;
  if (field == QLatin1String("itemId")) {
    SetCellText(ui->HousyuGrid, kItemColumn, row,
                ItemText(document.quest().model().rewardRows[group][row - 1].itemId));
  } else {
    RefreshRewardGrid();
  }
}

void TForm1::HousyuSentakuComboChange() { RefreshRewardGrid(); }

void TForm1::HousyuGridClick() {
  const orba::QuestModel& quest = document.quest().model();
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  QTableWidget* grid = ui->HousyuGrid;
  const int current = CurrentGridRow(grid);
  const bool listed = current <= quest.rewardCount[group];
  if (listed) {
    ui->HousyuCombo->setEnabled(true);
    ui->HousyuKosuEdit->setEnabled(true);
    ui->HousyuKakuritsuEdit->setEnabled(true);
    ui->SearchHousyuItemButton->setEnabled(true);
    ShowPosition(ui->HousyuCombo, quest.rewardRows[group][current - 1].itemId);
    ShowEditText(ui->HousyuKosuEdit, RewardText(quest, group, current, &orba::RewardRow::count));
    ShowEditText(ui->HousyuKakuritsuEdit, RewardText(quest, group, current, &orba::RewardRow::probability));
  } else {
    ui->HousyuCombo->setCurrentIndex(-1);
    ShowEditText(ui->HousyuKosuEdit, QString());
    ShowEditText(ui->HousyuKakuritsuEdit, QString());
    ui->HousyuCombo->setEnabled(false);
    ui->HousyuKosuEdit->setEnabled(false);
    ui->HousyuKakuritsuEdit->setEnabled(false);
    ui->SearchHousyuItemButton->setEnabled(false);
  }
}

void TForm1::HousyuGridDblClick() {
  const orba::QuestModel& quest = document.quest().model();
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  if (CurrentGridRow(ui->HousyuGrid) > quest.rewardCount[group]) return;
  switch (CurrentColumn(ui->HousyuGrid)) {
    case kProbabilityColumn:
      ui->HousyuKakuritsuEdit->setFocus();
      break;
    case kCountColumn:
      ui->HousyuKosuEdit->setFocus();
      break;
    default:
      ui->HousyuCombo->setFocus();
      break;
  }
}

void TForm1::HousyuComboChange() {
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(ui->HousyuGrid);
  const int itemId = ui->HousyuCombo->currentIndex();
  if (!Taken(SetQuestField(RewardPath(group, current, "itemId"), itemId))) RefreshRewardGrid();
}

void TForm1::HousyuKosuEditChange() {
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(ui->HousyuGrid);
  const std::int32_t value = ParseLeadingInt(ui->HousyuKosuEdit->text(), kNumberChars);
  if (!SetQuestField(RewardPath(group, current, "count"), ByteEntry(value)).changed) RefreshRewardGrid();
}

void TForm1::HousyuKakuritsuEditChange() {
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(ui->HousyuGrid);
  const std::int32_t value = ParseLeadingInt(ui->HousyuKakuritsuEdit->text(), kNumberChars);
  if (!SetQuestField(RewardPath(group, current, "probability"), ProbabilityValue(value)).changed) RefreshRewardGrid();
}

void TForm1::SearchHousyuItemButtonClick() {
  const orba::QuestModel& quest = document.quest().model();
  const int group = SelectedGroup(ui->HousyuSentakuCombo);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(ui->HousyuGrid);
  const bool lastRow = current == quest.rewardCount[group];
  const SearchOutcome outcome = RunItemSearch(this, quest.rewardRows[group][current - 1].itemId, !lastRow);
  if (IsChoice(outcome)) {
    SetQuestField(RewardPath(group, current, "itemId"), outcome.chosenIndex);
    if (!lastRow && current < orba::kRewardRows) MoveToRow(ui->HousyuGrid, current + 1);
    // The row editor follows the row moved to.
    RefreshRewardGrid();
  }
  if (outcome.result == TForm2::kResultContinue) PostClick(ui->SearchHousyuItemButton);
}
