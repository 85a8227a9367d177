/*
 * Fills the supply, reward and placement grids with text read from the open quest. The models keep
 * no copy of the values: the view asks data(), which answers the number column itself and leaves
 * other cells to the subclass's CellText. A change in the document reaches ShowAgain, which makes
 * the view ask again. Row counts are fixed by each model's shape, so rows the quest does not fill
 * stay blank. The order of paths in a shape must match the columns CellText answers. ShapeGrid
 * needs a grid that already has one of these models set.
 */
#include "editor/GridModels.h"

#include <QHeaderView>
#include <QTableView>

#include "catalogue/Catalogue.h"
#include "document/QuestDocument.h"
#include "editor/ChangeCaptions.h"
#include "editor/EditorDocument.h"
#include "editor/FieldCaptions.h"
#include "editor/GridTable.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"
#include "sections/SpawnLists.h"

namespace {

// Item grid columns (column 0 holds the row numbers).
constexpr int kItemColumn = 1;
constexpr int kCountColumn = 2;
constexpr int kProbabilityColumn = 3;

// The area id comes separately because a large monster's row carries its own, while a small
// monster's belongs to the whole area block. The texts are indexed by column, so their order must
// match the paths in PlacementShape.
PlacementGridModel::RowTexts PlacementTexts(const orba::SpawnRow& row, std::uint8_t areaId) {
  return {MonsterText(row.monsterId), NumberText(row.count), AreaText(areaId),      NumberText(row.x),
          NumberText(row.y),          NumberText(row.z),     NumberText(row.angle), NumberText(row.special)};
}

GridModel::Shape PlacementShape(PlacementGridModel::List list) {
  if (list == PlacementGridModel::List::LargeMonsters)
    return {orba::kSpawnRows,
            {"largeMonsters[].monsterId", "largeMonsters[].count", "largeMonsters[].areaId", "largeMonsters[].x",
             "largeMonsters[].y", "largeMonsters[].z", "largeMonsters[].angle", "largeMonsters[].special"}};
  // All areas share this one list of rows, so placements beyond kAreaGridRows have no row here.
  // The third path names the area's field, not the spawn's.
  return {PlacementGridModel::kAreaGridRows,
          {"areas[].spawns[].monsterId", "areas[].spawns[].count", "areas[].areaId", "areas[].spawns[].x",
           "areas[].spawns[].y", "areas[].spawns[].z", "areas[].spawns[].angle", "areas[].spawns[].special"}};
}

}  // namespace

// The document is held by reference and must outlive any reading of the model.
GridModel::GridModel(const EditorDocument& document, Shape shape, QObject* parent)
    : QAbstractTableModel(parent), document_(document), shape_(std::move(shape)) {
  // Any change may show in a row: the grids are small, and a view repaints
  // only the cells it shows.
  connect(&document, &EditorDocument::fieldChanged, this, &GridModel::ShowAgain);
  connect(&document, &EditorDocument::rowsInserted, this, &GridModel::ShowAgain);
  connect(&document, &EditorDocument::rowsRemoved, this, &GridModel::ShowAgain);
  connect(&document, &EditorDocument::editsReplaced, this, &GridModel::ShowAgain);
}

const orba::QuestModel& GridModel::quest() const { return document_.quest().model(); }

// The count never follows the quest, so inserting or removing a quest row needs no row signals
// from the model. A valid parent gets 0 because table cells have no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shape_.rows; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shape_.columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool number = numbered() && index.column() == 0;
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return number ? QString::number(index.row() + 1) : CellText(index.row(), index.column());
  if (role == Qt::BackgroundRole && number) return numberBackground_;
  return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (section < 0 || section >= rowCount()) return {};
    // Rows are numbered from 1, as the problem list counts them.
    if (role == Qt::DisplayRole) return section + 1;
    if (role == Qt::ToolTipRole) {
      // An invalid QVariant tells the view there is no tip to show.
      const QString tip = RowToolTip(section);
      return tip.isEmpty() ? QVariant() : tip;
    }
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  if (section < 0 || section >= columnCount()) return {};
  return ControlCaption(shape_.columns[static_cast<std::size_t>(section)]);
}

// The row numbers stand in a fixed column: never selected with the row.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // No cell is given ItemIsEditable, so the view never opens an editor in place.
  if (!index.isValid()) return Qt::NoItemFlags;
  if (numbered() && index.column() == 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Announcing changed data rather than resetting the model lets the view keep its current cell and
// selection. One range from first to last cell is enough because the grid's size is fixed.
void GridModel::ShowAgain() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

// ---- Supply ---------------------------------------------------------------

SupplyGridModel::SupplyGridModel(const EditorDocument& document, QObject* parent)
    : GridModel(document, {orba::kSupplyRows, {"", "supply[].itemId", "supply[].count"}}, parent) {}

QString SupplyGridModel::CellText(int row, int column) const {
  // With a supplyCount of 3, rows 0 to 2 show values and row 3 onward is blank.
  if (row >= quest().supplyCount) return {};
  const orba::SupplyRow& supply = quest().supplyRows[static_cast<std::size_t>(row)];
  // Any column but the item's gives the count, which relies on data() having answered the number
  // column already.
  return column == kItemColumn ? ItemText(supply.itemId) : NumberText(supply.count);
}

// ---- Rewards --------------------------------------------------------------

RewardGridModel::RewardGridModel(const EditorDocument& document, QObject* parent)
    : GridModel(document,
                {orba::kRewardRows, {"", "rewards[][].itemId", "rewards[][].count", "rewards[][].probability"}},
                parent) {}

// Picking the group already shown repaints nothing. The group is stored unchecked; CellText shows
// blank rows for one out of range.
void RewardGridModel::ShowGroup(int group) {
  if (group == group_) return;
  group_ = group;
  ShowAgain();
}

QString RewardGridModel::CellText(int row, int column) const {
  // The group must be checked first, since it indexes both the counts and the rows below.
  if (group_ < 0 || group_ >= orba::kRewardGroups) return {};
  const auto g = static_cast<std::size_t>(group_);
  if (row >= quest().rewardCount[g]) return {};
  const orba::RewardRow& reward = quest().rewardRows[g][static_cast<std::size_t>(row)];
  switch (column) {
    case kItemColumn: return ItemText(reward.itemId);
    case kCountColumn: return NumberText(reward.count);
    case kProbabilityColumn: return NumberText(reward.probability);
    default: return {};
  }
}

// ---- Placements -----------------------------------------------------------

PlacementGridModel::PlacementGridModel(List list, const EditorDocument& document, QObject* parent)
    : GridModel(document, PlacementShape(list), parent), list_(list) {}

// Here g counts from 1, and CellText passes row + 1. A number past the last placement gives empty
// texts.
PlacementGridModel::RowTexts PlacementGridModel::Texts(const orba::QuestModel& quest, List list, int g) {
  if (list == List::LargeMonsters) {
    const orba::MonsterBlock& block = quest.largeMonsters;
    return g >= 1 && g <= block.spawnCount ? PlacementTexts(block.rows[g - 1], block.rows[g - 1].areaId) : RowTexts{};
  }
  // n is the number of placements in the areas already passed. With spawn counts 2, 0 and 3, g = 4
  // is flat row 3: it passes the first area (n = 2) and the empty second, then 3 < 5 picks row 1
  // of the third.
  int n = 0;
  for (int k = 0; k < quest.areaCount; ++k) {
    const orba::MonsterBlock& block = quest.areaBlocks[k];
    if (g - 1 < n + block.spawnCount) return PlacementTexts(block.rows[g - 1 - n], block.areaId);
    n += block.spawnCount;
  }
  return RowTexts{};
}

QString PlacementGridModel::CellText(int row, int column) const {
  return Texts(quest(), list_, row + 1)[static_cast<std::size_t>(column)];
}

// Only the area list needs a tip, as a flat row number does not tell which area holds the
// placement or its place there. The row is checked against smallRowTotal before it is split into
// those two.
QString PlacementGridModel::RowToolTip(int row) const {
  if (list_ != List::Areas || row >= quest().smallRowTotal) return {};
  return FieldCaption(orba::RowPath("areas", {orba::AreaOfFlatRow(quest(), row)}) + "." +
                      orba::RowPath("spawns", {orba::RowOfFlatRow(quest(), row)}));
}

// ---- The grids' look ------------------------------------------------------

void ShapeGrid(QTableView* grid, const std::vector<int>& columnWidths) {
  // The columns must exist by now, because their widths are set below by index.
  QHeaderView* header = grid->horizontalHeader();  // of a fixed height already
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  // Like the layout's grids, cells and captions too wide are cut, not elided.
  header->setTextElideMode(Qt::ElideNone);
  grid->setTextElideMode(Qt::ElideNone);
  auto* model = static_cast<GridModel*>(grid->model());
  QHeaderView* rows = grid->verticalHeader();
  // The style's own minimum can be taller than the wanted row, so the minimum is set before the
  // default height.
  rows->setMinimumSectionSize(GridTable::kRowHeight);
  rows->setDefaultSectionSize(GridTable::kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setSectionsMovable(false);
  // Rows are numbered: by the row header, where no column holds the numbers.
  // Like the numbers' column, it takes no click.
  rows->setSectionsClickable(false);
  rows->setHighlightSections(false);
  rows->setTextElideMode(Qt::ElideNone);
  rows->setVisible(!model->numbered());
  for (int column = 0; column < static_cast<int>(columnWidths.size()); ++column)
    grid->setColumnWidth(column, columnWidths[column]);
  // The numbers stand on the colour of a fixed cell.
  model->SetNumberBackground(grid->palette().button());
  // A numbered grid starts in column 1, since flags() makes its column 0 unselectable.
  SetCurrentCell(grid, 0, model->numbered() ? 1 : 0);
}
