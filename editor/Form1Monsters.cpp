// The monster page of the main window: the large-monster placements in
// BossMonsterGrid and the placements of every map area in MonsterGrid, each
// grid with one row editor under it. Every change in an editor goes at once
// into the QuestModel; the grids and editors hold nothing but texts.
//
// Data row g of a grid is table row g - 1.

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QVariant>
#include <algorithm>
#include <array>

#include "catalogue/Catalogue.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "sections/SpawnLists.h"
#include "ui_Unit1.h"

namespace {

constexpr int kBossGridRows = orba::kSpawnRows;
constexpr int kMonsterGridRows = 100;  // flat rows from 100 on are not shown
constexpr int kColumns = 8;

// Characters of an edit's text that the number is read from.
constexpr int kCoordinateChars = 15;  // X and Y
constexpr int kValueChars = 7;        // count, Z, angle, special value

enum Column : int {
  kMonsterColumn = 0,
  kCountColumn = 1,
  kAreaColumn = 2,
  kXColumn = 3,
  kYColumn = 4,
  kZColumn = 5,
  kAngleColumn = 6,
  kSpecialColumn = 7,
};

// The columns shown in the six edits of a row editor, in the editor's order
// (count, X, Y, Z, angle, special value).
constexpr std::array<int, 6> kEditColumns = {kCountColumn, kXColumn, kYColumn, kZColumn, kAngleColumn, kSpecialColumn};

using RowTexts = std::array<QString, kColumns>;

RowTexts PlacementTexts(const orba::SpawnRow& row, std::uint8_t areaId) {
  return {MonsterText(row.monsterId), NumberText(row.count), AreaText(areaId), NumberText(row.x),
          NumberText(row.y),          NumberText(row.z),     NumberText(row.angle), NumberText(row.special)};
}

void SetRowTexts(QTableWidget* grid, int g, const RowTexts& texts) {
  for (int column = 0; column < kColumns; ++column) SetCellText(grid, column, g, texts[column]);
}

int MonsterPosition(int monsterId) { return monsterId - 1; }

void ShowCellsInEdits(const QTableWidget* grid, int g, const std::array<QLineEdit*, 6>& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) SetEditText(edits[i], CellText(grid, kEditColumns[i], g));
}

void ClearEdits(const std::array<QLineEdit*, 6>& edits) {
  for (QLineEdit* edit : edits) SetEditText(edit, QString());
}

// An edit that shows its field's own text leaves the field alone: its text
// may hold more characters than a number is read from (an angle of
// -2147483648), and reading it back would change the value.
bool StoreNumber(const QLineEdit* edit, int chars, std::int32_t& field) {
  if (edit->text() == NumberText(field)) return false;
  field = ParseLeadingInt(edit->text(), chars);
  return true;
}

bool StoreByte(const QLineEdit* edit, std::uint8_t& field) {
  if (edit->text() == NumberText(field)) return false;
  field = ByteEntry(ParseLeadingInt(edit->text(), kValueChars));
  return true;
}

template <std::size_t N>
void SetEnabled(const std::array<QWidget*, N>& controls, bool enabled) {
  for (QWidget* control : controls) control->setEnabled(enabled);
}

}  // namespace

// ---------------------------------------------------------------------------
// Large monsters

std::array<QLineEdit*, 6> TForm1::BossEdits() const {
  return {ui->BossMonsterSuEdit, ui->BossMonsterXEdit, ui->BossMonsterYEdit,
          ui->BossMonsterZEdit,  ui->BossMonsterAEdit, ui->BossMonsterSpecialEdit};
}

orba::SpawnRow* TForm1::SelectedBossPlacement() {
  const int g = CurrentGridRow(ui->BossMonsterGrid);
  if (g < 1 || g > questModel.largeMonsters.spawnCount) return nullptr;
  return &questModel.largeMonsters.rows[g - 1];
}

void TForm1::RefreshBossMonsterGrid() {
  const orba::MonsterBlock& block = questModel.largeMonsters;
  for (int g = 1; g <= kBossGridRows; ++g)
    SetRowTexts(ui->BossMonsterGrid, g, g <= block.spawnCount ? PlacementTexts(block.rows[g - 1], block.rows[g - 1].areaId) : RowTexts{});
  const int g = CurrentGridRow(ui->BossMonsterGrid);
  ShowCellsInEdits(ui->BossMonsterGrid, g, BossEdits());
  // A row without a placement has an all-zero slot: no monster, area 0.
  const orba::SpawnRow slot = g >= 1 && g <= kBossGridRows ? block.rows[g - 1] : orba::SpawnRow{};
  ShowPosition(ui->BossMonsterCombo, MonsterPosition(slot.monsterId));
  ShowPosition(ui->BossMapCombo, slot.areaId);
}

void TForm1::BossMonsterGridClick() {
  const std::array<QWidget*, 8> editor = {ui->BossMonsterCombo, ui->BossMonsterSuEdit, ui->BossMapCombo,
                                          ui->BossMonsterXEdit, ui->BossMonsterYEdit,  ui->BossMonsterZEdit,
                                          ui->BossMonsterAEdit, ui->BossMonsterSpecialEdit};
  const int g = CurrentGridRow(ui->BossMonsterGrid);
  const orba::SpawnRow* row = SelectedBossPlacement();
  if (!row) {
    ShowPosition(ui->BossMonsterCombo, -1);
    SetEditText(ui->BossMonsterSuEdit, QString());
    ShowPosition(ui->BossMapCombo, -1);
    ClearEdits(BossEdits());
    SetEnabled(editor, false);
    return;
  }
  SetEnabled(editor, true);
  const orba::SpawnRow shown = *row;
  ShowPosition(ui->BossMonsterCombo, MonsterPosition(shown.monsterId));
  SetEditText(ui->BossMonsterSuEdit, CellText(ui->BossMonsterGrid, kCountColumn, g));
  ShowPosition(ui->BossMapCombo, shown.areaId);
  ShowCellsInEdits(ui->BossMonsterGrid, g, BossEdits());
}

void TForm1::BossMonsterGridDblClick() {
  if (!SelectedBossPlacement()) return;
  switch (ui->BossMonsterGrid->currentColumn()) {
    case kCountColumn: ui->BossMonsterSuEdit->setFocus(); break;
    case kAreaColumn: ui->BossMapCombo->setFocus(); break;
    case kXColumn: ui->BossMonsterXEdit->setFocus(); break;
    case kYColumn: ui->BossMonsterYEdit->setFocus(); break;
    case kZColumn: ui->BossMonsterZEdit->setFocus(); break;
    case kAngleColumn: ui->BossMonsterAEdit->setFocus(); break;
    case kSpecialColumn: ui->BossMonsterSpecialEdit->setFocus(); break;
    default: ui->BossMonsterCombo->setFocus(); break;
  }
}

void TForm1::BossMonsterComboChange() {
  orba::SpawnRow* row = SelectedBossPlacement();
  if (!row) return;
  row->monsterId = static_cast<std::uint8_t>(ui->BossMonsterCombo->currentIndex() + 1);
  SetCellText(ui->BossMonsterGrid, kMonsterColumn, CurrentGridRow(ui->BossMonsterGrid), MonsterText(row->monsterId));
}

void TForm1::BossMapComboChange() {
  orba::SpawnRow* row = SelectedBossPlacement();
  if (!row) return;
  row->areaId = static_cast<std::uint8_t>(ui->BossMapCombo->currentIndex());
  SetCellText(ui->BossMonsterGrid, kAreaColumn, CurrentGridRow(ui->BossMonsterGrid), AreaText(row->areaId));
}

void TForm1::BossMonsterSuEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreByte(ui->BossMonsterSuEdit, row->count))
    RefreshBossMonsterGrid();
}

void TForm1::BossMonsterXEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreNumber(ui->BossMonsterXEdit, kCoordinateChars, row->x))
    RefreshBossMonsterGrid();
}

void TForm1::BossMonsterYEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreNumber(ui->BossMonsterYEdit, kCoordinateChars, row->y))
    RefreshBossMonsterGrid();
}

void TForm1::BossMonsterZEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreNumber(ui->BossMonsterZEdit, kValueChars, row->z))
    RefreshBossMonsterGrid();
}

void TForm1::BossMonsterAEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreNumber(ui->BossMonsterAEdit, kValueChars, row->angle))
    RefreshBossMonsterGrid();
}

void TForm1::BossMonsterSpecialEditChange() {
  if (orba::SpawnRow* row = SelectedBossPlacement(); row && StoreByte(ui->BossMonsterSpecialEdit, row->special))
    RefreshBossMonsterGrid();
}

// ---------------------------------------------------------------------------
// Monsters of the map areas

std::array<QLineEdit*, 6> TForm1::MonsterEdits() const {
  return {ui->MonsterSuEdit2, ui->MonsterXEdit2, ui->MonsterYEdit2,
          ui->MonsterZEdit2,  ui->MonsterAEdit2, ui->MonsterSpecialEdit};
}

// The area block of the selected row, or nullptr when the row holds no
// placement.
orba::MonsterBlock* TForm1::SelectedAreaBlock() {
  const int g = CurrentGridRow(ui->MonsterGrid);
  if (g < 1 || g > std::min(questModel.smallRowTotal, kMonsterGridRows)) return nullptr;
  return &questModel.areaBlocks[orba::AreaOfFlatRow(questModel, g - 1)];
}

orba::SpawnRow* TForm1::SelectedAreaPlacement() {
  orba::MonsterBlock* block = SelectedAreaBlock();
  if (!block) return nullptr;
  return &block->rows[orba::RowOfFlatRow(questModel, CurrentGridRow(ui->MonsterGrid) - 1)];
}

void TForm1::RefreshMonsterGrid() {
  int n = 0;
  for (int k = 0; k < questModel.areaCount; ++k) {
    const orba::MonsterBlock& block = questModel.areaBlocks[k];
    for (int j = 0; j < block.spawnCount; ++j, ++n)
      if (n < kMonsterGridRows) SetRowTexts(ui->MonsterGrid, n + 1, PlacementTexts(block.rows[j], block.areaId));
  }
  for (int g = n + 1; g <= kMonsterGridRows; ++g) SetRowTexts(ui->MonsterGrid, g, RowTexts{});
  ShowCellsInEdits(ui->MonsterGrid, CurrentGridRow(ui->MonsterGrid), MonsterEdits());
  const orba::MonsterBlock* block = SelectedAreaBlock();
  const orba::SpawnRow* row = SelectedAreaPlacement();
  ShowPosition(ui->MonsterCombo2, row ? MonsterPosition(row->monsterId) : -1);
  ShowPosition(ui->MapCombo, block ? block->areaId : -1);
}

void TForm1::MonsterGridClick() {
  const std::array<QWidget*, 8> editor = {ui->MapCombo,      ui->MonsterCombo2, ui->MonsterSuEdit2, ui->MonsterXEdit2,
                                          ui->MonsterYEdit2, ui->MonsterZEdit2, ui->MonsterAEdit2,  ui->MonsterSpecialEdit};
  const orba::MonsterBlock* block = SelectedAreaBlock();
  const orba::SpawnRow* row = SelectedAreaPlacement();
  if (!row) {
    ShowPosition(ui->MapCombo, -1);
    ShowPosition(ui->MonsterCombo2, -1);
    ClearEdits(MonsterEdits());
    SetEnabled(editor, false);
    return;
  }
  SetEnabled(editor, true);
  ShowPosition(ui->MonsterCombo2, MonsterPosition(row->monsterId));
  ShowPosition(ui->MapCombo, block->areaId);
  ShowCellsInEdits(ui->MonsterGrid, CurrentGridRow(ui->MonsterGrid), MonsterEdits());
}

void TForm1::MonsterGridDblClick() {
  if (!SelectedAreaPlacement()) return;
  switch (ui->MonsterGrid->currentColumn()) {
    case kCountColumn: ui->MonsterSuEdit2->setFocus(); break;
    case kAreaColumn: ui->MapCombo->setFocus(); break;
    case kXColumn: ui->MonsterXEdit2->setFocus(); break;
    case kYColumn: ui->MonsterYEdit2->setFocus(); break;
    case kZColumn: ui->MonsterZEdit2->setFocus(); break;
    case kAngleColumn: ui->MonsterAEdit2->setFocus(); break;
    case kSpecialColumn: ui->MonsterSpecialEdit->setFocus(); break;
    default: ui->MonsterCombo2->setFocus(); break;
  }
}

void TForm1::MonsterCombo2Change() {
  orba::SpawnRow* row = SelectedAreaPlacement();
  if (!row) return;
  row->monsterId = static_cast<std::uint8_t>(ui->MonsterCombo2->currentIndex() + 1);
  SetCellText(ui->MonsterGrid, kMonsterColumn, CurrentGridRow(ui->MonsterGrid), MonsterText(row->monsterId));
}

// The area belongs to the whole block: the refresh rewrites column 2 of
// every row of it.
void TForm1::MapComboChange() {
  orba::MonsterBlock* block = SelectedAreaBlock();
  if (!block) return;
  block->areaId = static_cast<std::uint8_t>(ui->MapCombo->currentIndex());
  RefreshMonsterGrid();
}

void TForm1::MonsterSuEdit2Change() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreByte(ui->MonsterSuEdit2, row->count)) RefreshMonsterGrid();
}

void TForm1::MonsterXEdit2Change() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreNumber(ui->MonsterXEdit2, kCoordinateChars, row->x))
    RefreshMonsterGrid();
}

void TForm1::MonsterYEdit2Change() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreNumber(ui->MonsterYEdit2, kCoordinateChars, row->y))
    RefreshMonsterGrid();
}

void TForm1::MonsterZEdit2Change() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreNumber(ui->MonsterZEdit2, kValueChars, row->z))
    RefreshMonsterGrid();
}

void TForm1::MonsterAEdit2Change() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreNumber(ui->MonsterAEdit2, kValueChars, row->angle))
    RefreshMonsterGrid();
}

void TForm1::MonsterSpecialEditChange() {
  if (orba::SpawnRow* row = SelectedAreaPlacement(); row && StoreByte(ui->MonsterSpecialEdit, row->special))
    RefreshMonsterGrid();
}
