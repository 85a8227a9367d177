// The supply and reward page: the two item grids, their row editors and the
// item search that picks an item by part of its name.
//
// The editors keep no state of their own: which row is edited is read from
// the grid's current row (and, for rewards, the group from the group
// selector) each time a handler runs. A value the user types or picks goes
// into the document through its field path, with the layout's limits; the
// document's signal shows it (ShowSupplyField, ShowRewardField). Moving a
// grid's current row raises its click handler.
#include "editor/ItemsPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTableView>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "document/QuestDocument.h"
#include "editor/DialogSeam.h"
#include "editor/EditorDocument.h"
#include "editor/FieldCaptions.h"
#include "editor/GridModels.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/ORBA_TOOL.h"
#include "editor/RewardOddsView.h"
#include "editor/TextConversion.h"
#include "ui_ItemsPage.h"

namespace {

// Characters of a count or probability edit that are read.
constexpr int kNumberChars = 9;

// Grid columns (column 0 holds the row numbers).
constexpr int kItemColumn = 1;
constexpr int kCountColumn = 2;
constexpr int kProbabilityColumn = 3;

constexpr int kNoGroup = RewardGridModel::kNoGroup;

// The column widths of each grid, as the layout has them; its columns are
// its model's (GridModels.h).
const std::vector<int> kSupplyGridWidths = {28, 121, 28};
const std::vector<int> kRewardGridWidths = {28, 120, 41, 42};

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

int CurrentColumn(const QTableView* grid) {
  const int column = grid->currentIndex().column();
  return column < 0 ? kItemColumn : column;
}

// The key of the field in `column` (itemId, count, probability); nullptr
// for the row-number column.
const char* ColumnKey(int column) {
  switch (column) {
    case kItemColumn: return "itemId";
    case kCountColumn: return "count";
    case kProbabilityColumn: return "probability";
    default: return nullptr;
  }
}

// The row's field `key`, or that of the grid's current column, or the row itself.
std::string CellPath(std::string rowPath, const QTableView* grid, const char* key) {
  if (!key) key = ColumnKey(grid->currentIndex().column());
  return key ? rowPath + "." + key : rowPath;
}

// Moving the current row raises the grid's click handler for the new row.
void MoveToRow(QTableView* grid, int row) { SetCurrentCell(grid, row - 1, CurrentColumn(grid)); }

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

ItemsPage::ItemsPage(QWidget* sheet, EditorDocument& document, ShowEdit showEdit, QWidget* dialogOwner)
    : form_(std::make_unique<Ui::ItemsPage>()),
      document_(document),
      showEdit_(std::move(showEdit)),
      dialogOwner_(dialogOwner) {
  form_->setupUi(sheet);
  const Ui::ItemsPage& f = *form_;
  controls_ = {f.ShikyuGrid, f.ShikyuCombo, f.ShikyuKosuEdit, f.SearchShikyuItemButton, f.HousyuSentakuCombo,
               f.HousyuGrid, f.HousyuCombo, f.HousyuKosuEdit, f.HousyuKakuritsuEdit,    f.SearchHousyuItemButton};
  // No selector has a selection until a quest is shown.
  f.HousyuSentakuCombo->setCurrentIndex(-1);
  ShareSelectorList(sheet, f.ShikyuCombo, f.HousyuCombo, ItemNames());
  controls_.supplyGrid->setModel(new SupplyGridModel(document, controls_.supplyGrid));
  rewardModel_ = new RewardGridModel(document, controls_.rewardGrid);
  controls_.rewardGrid->setModel(rewardModel_);
  // Under the reward group: what one run gives, and what N runs give.
  auto* odds = new RewardOddsView(document, f.HousyuSentakuCombo, f.HousyuGrid, sheet);
  odds->setGeometry(272, 350, 289, 24);
  ShapeGrid(f.ShikyuGrid, kSupplyGridWidths);
  ShapeGrid(f.HousyuGrid, kRewardGridWidths);
  // The reward groups go by the caption table's names, as in the summary and the problem list.
  for (int group = 0; group < f.HousyuSentakuCombo->count(); ++group)
    f.HousyuSentakuCombo->setItemText(group, RewardGroupCaption(group));
}

ItemsPage::~ItemsPage() = default;

// As the layout does, a value the block cannot hold is taken; the summary
// before a save warns about it. A row the quest does not hold takes nothing.
orba::FieldOutcome ItemsPage::SetField(const std::string& path, std::int64_t value) {
  return document_.SetField(path, value, orba::StoredValueRule::Keep);
}

// ---- Supply list ----------------------------------------------------------

void ItemsPage::ShowSupplyGrid() {
  const orba::QuestModel& quest = document_.quest().model();
  const int current = CurrentGridRow(controls_.supplyGrid);
  const std::int32_t itemId = quest.supplyRows[current - 1].itemId;
  if (itemId != 0) {
    ShowPosition(controls_.supplyItem, itemId);
    controls_.supplySearch->setEnabled(true);
  } else {
    controls_.supplyItem->setCurrentIndex(-1);
    controls_.supplySearch->setEnabled(false);
  }
  showEdit_(controls_.supplyCount, SupplyCountText(quest, current));
}

// A supply field the document changed, which the grid's model shows: the
// row editor shows it as well, unless it is the item its selector names
// already (the one the user picked there; item 0 stays picked, not blank).
void ItemsPage::ShowSupplyField(int, const QString& field) {
  const orba::QuestModel& quest = document_.quest().model();
  const int current = CurrentGridRow(controls_.supplyGrid);
  const bool named = controls_.supplyItem->currentIndex() == quest.supplyRows[current - 1].itemId;
  if (field != QLatin1String("itemId") || !named) ShowSupplyGrid();
}

void ItemsPage::ShowSupplyRow() {
  const orba::QuestModel& quest = document_.quest().model();
  const int current = CurrentGridRow(controls_.supplyGrid);
  if (current <= quest.supplyCount) {
    controls_.supplyItem->setEnabled(true);
    controls_.supplyCount->setEnabled(true);
    ShowPosition(controls_.supplyItem, quest.supplyRows[current - 1].itemId);
    showEdit_(controls_.supplyCount, SupplyCountText(quest, current));
    controls_.supplySearch->setEnabled(true);
  } else {
    controls_.supplyItem->setCurrentIndex(-1);
    showEdit_(controls_.supplyCount, QString());
    controls_.supplyItem->setEnabled(false);
    controls_.supplyCount->setEnabled(false);
    controls_.supplySearch->setEnabled(false);
  }
}

void ItemsPage::FocusSupplyCell() {
  const orba::QuestModel& quest = document_.quest().model();
  if (CurrentGridRow(controls_.supplyGrid) > quest.supplyCount) return;
  if (CurrentColumn(controls_.supplyGrid) == kCountColumn) {
    controls_.supplyCount->setFocus();
  } else {
    controls_.supplyItem->setFocus();
  }
}

void ItemsPage::StoreSupplyItem() {
  const int current = CurrentGridRow(controls_.supplyGrid);
  const int itemId = controls_.supplyItem->currentIndex();
  // A row beyond the list shows as empty again.
  if (!Taken(SetField(SupplyPath(current, "itemId"), itemId))) ShowSupplyGrid();
}

void ItemsPage::StoreSupplyCount() {
  const int current = CurrentGridRow(controls_.supplyGrid);
  // The page shows the row as the document holds it, changed or not.
  if (!SetField(SupplyPath(current, "count"), ParseLeadingInt(controls_.supplyCount->text(), kNumberChars)).changed)
    ShowSupplyGrid();
}

void ItemsPage::SearchSupplyItem() {
  const orba::QuestModel& quest = document_.quest().model();
  const int current = CurrentGridRow(controls_.supplyGrid);
  const bool lastRow = current == quest.supplyCount;
  const SearchOutcome outcome = RunItemSearch(dialogOwner_, quest.supplyRows[current - 1].itemId, !lastRow);
  if (IsChoice(outcome)) {
    SetField(SupplyPath(current, "itemId"), outcome.chosenIndex);
    // The grid has no row after its last one.
    if (!lastRow && current < orba::kSupplyRows) MoveToRow(controls_.supplyGrid, current + 1);
    // The row editor follows the row moved to (no search on item 0).
    ShowSupplyGrid();
  }
  if (outcome.result == TForm2::kResultContinue) PostClick(controls_.supplySearch);
}

// ---- Reward lists ---------------------------------------------------------

void ItemsPage::ShowRewardGrid() {
  const orba::QuestModel& quest = document_.quest().model();
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  rewardModel_->ShowGroup(group);
  const auto& rows = quest.rewardRows[group];
  const std::int32_t rowCount = quest.rewardCount[group];

  const int current = CurrentGridRow(controls_.rewardGrid);
  showEdit_(controls_.rewardCount, RewardText(quest, group, current, &orba::RewardRow::count));
  showEdit_(controls_.rewardProbability, RewardText(quest, group, current, &orba::RewardRow::probability));

  // The group decides, not the current row: a row beyond a non-empty group
  // leaves the editor enabled until it is clicked.
  const bool hasRows = rowCount > 0;
  controls_.rewardItem->setEnabled(hasRows);
  controls_.rewardCount->setEnabled(hasRows);
  controls_.rewardProbability->setEnabled(hasRows);
  if (hasRows) {
    ShowPosition(controls_.rewardItem, rows[current - 1].itemId);
  } else {
    controls_.rewardItem->setCurrentIndex(-1);
  }
  controls_.rewardSearch->setEnabled(hasRows);
}

// A reward field the document changed, which the grid's model shows: a
// field of the group shown shows in the row editor as well, unless it is the
// item its selector names already (the one the user picked there).
void ItemsPage::ShowRewardField(int group, int, const QString& field) {
  if (group != SelectedGroup(controls_.rewardGroup)) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const bool named =
      controls_.rewardItem->currentIndex() == document_.quest().model().rewardRows[group][current - 1].itemId;
  if (field != QLatin1String("itemId") || !named) ShowRewardGrid();
}

void ItemsPage::ShowRewardRow() {
  const orba::QuestModel& quest = document_.quest().model();
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const bool listed = current <= quest.rewardCount[group];
  if (listed) {
    controls_.rewardItem->setEnabled(true);
    controls_.rewardCount->setEnabled(true);
    controls_.rewardProbability->setEnabled(true);
    controls_.rewardSearch->setEnabled(true);
    ShowPosition(controls_.rewardItem, quest.rewardRows[group][current - 1].itemId);
    showEdit_(controls_.rewardCount, RewardText(quest, group, current, &orba::RewardRow::count));
    showEdit_(controls_.rewardProbability, RewardText(quest, group, current, &orba::RewardRow::probability));
  } else {
    controls_.rewardItem->setCurrentIndex(-1);
    showEdit_(controls_.rewardCount, QString());
    showEdit_(controls_.rewardProbability, QString());
    controls_.rewardItem->setEnabled(false);
    controls_.rewardCount->setEnabled(false);
    controls_.rewardProbability->setEnabled(false);
    controls_.rewardSearch->setEnabled(false);
  }
}

void ItemsPage::FocusRewardCell() {
  const orba::QuestModel& quest = document_.quest().model();
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  if (CurrentGridRow(controls_.rewardGrid) > quest.rewardCount[group]) return;
  switch (CurrentColumn(controls_.rewardGrid)) {
    case kProbabilityColumn: controls_.rewardProbability->setFocus(); break;
    case kCountColumn: controls_.rewardCount->setFocus(); break;
    default: controls_.rewardItem->setFocus(); break;
  }
}

void ItemsPage::StoreRewardItem() {
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const int itemId = controls_.rewardItem->currentIndex();
  if (!Taken(SetField(RewardPath(group, current, "itemId"), itemId))) ShowRewardGrid();
}

void ItemsPage::StoreRewardCount() {
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const std::int32_t value = ParseLeadingInt(controls_.rewardCount->text(), kNumberChars);
  if (!SetField(RewardPath(group, current, "count"), ByteEntry(value)).changed) ShowRewardGrid();
}

void ItemsPage::StoreRewardProbability() {
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const std::int32_t value = ParseLeadingInt(controls_.rewardProbability->text(), kNumberChars);
  if (!SetField(RewardPath(group, current, "probability"), ProbabilityValue(value)).changed) ShowRewardGrid();
}

void ItemsPage::SearchRewardItem() {
  const orba::QuestModel& quest = document_.quest().model();
  const int group = SelectedGroup(controls_.rewardGroup);
  if (group == kNoGroup) return;
  const int current = CurrentGridRow(controls_.rewardGrid);
  const bool lastRow = current == quest.rewardCount[group];
  const SearchOutcome outcome = RunItemSearch(dialogOwner_, quest.rewardRows[group][current - 1].itemId, !lastRow);
  if (IsChoice(outcome)) {
    SetField(RewardPath(group, current, "itemId"), outcome.chosenIndex);
    if (!lastRow && current < orba::kRewardRows) MoveToRow(controls_.rewardGrid, current + 1);
    // The row editor follows the row moved to.
    ShowRewardGrid();
  }
  if (outcome.result == TForm2::kResultContinue) PostClick(controls_.rewardSearch);
}

std::string ItemsPage::SelectedSupplyPath(const char* key) const {
  const int row = CurrentGridRow(controls_.supplyGrid);
  if (row > document_.quest().model().supplyCount) return {};
  return CellPath(orba::RowPath("supply", {row - 1}), controls_.supplyGrid, key);
}

std::string ItemsPage::SelectedRewardPath(const char* key) const {
  const int group = SelectedGroup(controls_.rewardGroup);
  const int row = CurrentGridRow(controls_.rewardGrid);
  if (group == kNoGroup || row > document_.quest().model().rewardCount[group]) return {};
  return CellPath(orba::RowPath("rewards", {group, row - 1}), controls_.rewardGrid, key);
}
