// The monster page of the main window: the large-monster placements in
// BossMonsterGrid and the placements of every map area in MonsterGrid, each
// grid with one row editor under it. Every change in an editor goes at once
// into the document, by its field path; the grids and editors hold nothing
// but texts.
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
#include "document/QuestDocument.h"
#include "editor/Unit1.h"
#include "sections/SpawnLists.h"
#include "ui_Unit1.h"

namespace {

constexpr int kBossGridRows = orba::kSpawnRows;
constexpr int kColumns = 8;
using RowTexts = PlacementRowTexts;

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

RowTexts PlacementTexts(const orba::SpawnRow& row, std::uint8_t areaId) {
  return {MonsterText(row.monsterId), NumberText(row.count), AreaText(areaId), NumberText(row.x),
          NumberText(row.y),          NumberText(row.z),     NumberText(row.angle), NumberText(row.special)};
}

void SetRowTexts(QTableWidget* grid, int g, const RowTexts& texts) {
  for (int column = 0; column < kColumns; ++column) SetCellText(grid, column, g, texts[column]);
}

int MonsterPosition(int monsterId) { return monsterId - 1; }

void ClearEdits(const std::array<QLineEdit*, 6>& edits) {
  for (QLineEdit* edit : edits) SetEditText(edit, QString());
}

// The characters a field's edit is read from; count and special value are
// bytes, held by ByteEntry.
int CharsOf(std::string_view key) { return key == "x" || key == "y" ? kCoordinateChars : kValueChars; }
bool IsByte(std::string_view key) { return key == "count" || key == "special"; }

// The value the layout takes from an edit's text for the field `key`.
std::int32_t EditValue(const QLineEdit* edit, std::string_view key) {
  const std::int32_t value = ParseLeadingInt(edit->text(), CharsOf(key));
  return IsByte(key) ? ByteEntry(value) : value;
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

const orba::SpawnRow* TForm1::SelectedBossPlacement() const {
  const int g = CurrentGridRow(ui->BossMonsterGrid);
  if (g < 1 || g > document.quest().model().largeMonsters.spawnCount) return nullptr;
  return &document.quest().model().largeMonsters.rows[g - 1];
}

std::string TForm1::SelectedBossPath() const {
  return orba::RowPath("largeMonsters", {CurrentGridRow(ui->BossMonsterGrid) - 1}) + ".";
}

void TForm1::ShowRowInEdits(const RowTexts& texts, const std::array<QLineEdit*, 6>& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) ShowEditText(edits[i], texts[static_cast<std::size_t>(kEditColumns[i])]);
}

// What the grid shows in data row g.
RowTexts TForm1::BossRowTexts(int g) const {
  const orba::MonsterBlock& block = document.quest().model().largeMonsters;
  return g >= 1 && g <= block.spawnCount ? PlacementTexts(block.rows[g - 1], block.rows[g - 1].areaId) : RowTexts{};
}

RowTexts TForm1::MonsterRowTexts(int g) const {
  const orba::QuestModel& quest = document.quest().model();
  int n = 0;
  for (int k = 0; k < quest.areaCount; ++k) {
    const orba::MonsterBlock& block = quest.areaBlocks[k];
    if (g - 1 < n + block.spawnCount) return PlacementTexts(block.rows[g - 1 - n], block.areaId);
    n += block.spawnCount;
  }
  return RowTexts{};
}

// A large monster's field the document changed: a monster or an area shows
// in its cell, a number in the whole grid and its row editor.
void TForm1::ShowLargeMonsterField(int index, const QString& field) {
  const orba::SpawnRow& row = document.quest().model().largeMonsters.rows[index];
  if (field == QLatin1String("monsterId")) {
    SetCellText(ui->BossMonsterGrid, kMonsterColumn, index + 1, MonsterText(row.monsterId));
  } else if (field == QLatin1String("areaId")) {
    SetCellText(ui->BossMonsterGrid, kAreaColumn, index + 1, AreaText(row.areaId));
  } else {
    RefreshBossMonsterGrid();
  }
}

// An area's field the document changed: a placement's monster shows in its
// cell, anything else (a block's area is in every row of it) in the whole grid.
void TForm1::ShowAreaField(int area, int spawn, const QString& field) {
  const orba::QuestModel& quest = document.quest().model();
  if (spawn < 0 || field != QLatin1String("monsterId")) return RefreshMonsterGrid();
  int g = spawn + 1;
  for (int k = 0; k < area; ++k) g += quest.areaBlocks[k].spawnCount;
  if (area < quest.areaCount && g <= TForm1::kMonsterGridRows)
    SetCellText(ui->MonsterGrid, kMonsterColumn, g, MonsterText(quest.areaBlocks[area].rows[spawn].monsterId));
}

// An edit that shows its field's own text leaves the field alone: its text
// may hold more characters than a number is read from (an angle of
// -2147483648), and reading it back would change the value.
void TForm1::StoreBossNumber(QLineEdit* edit, const char* key) {
  const std::string path = SelectedBossPath() + key;
  const std::optional<std::int64_t> field = document.quest().Field(path);
  if (!SelectedBossPlacement() || !field || edit->text() == NumberText(*field)) return;
  // The grid shows the row as the document holds it, changed or not.
  if (!SetQuestField(path, EditValue(edit, key)).changed) RefreshBossMonsterGrid();
}

void TForm1::StoreAreaNumber(QLineEdit* edit, const char* key) {
  if (!SelectedAreaPlacement()) return;
  const std::string path = SelectedAreaSpawnPath() + key;
  const std::optional<std::int64_t> field = document.quest().Field(path);
  if (!field || edit->text() == NumberText(*field)) return;
  if (!SetQuestField(path, EditValue(edit, key)).changed) RefreshMonsterGrid();
}

void TForm1::RefreshBossMonsterGrid() {
  const orba::MonsterBlock& block = document.quest().model().largeMonsters;
  for (int g = 1; g <= kBossGridRows; ++g)
    SetRowTexts(ui->BossMonsterGrid, g, g <= block.spawnCount ? PlacementTexts(block.rows[g - 1], block.rows[g - 1].areaId) : RowTexts{});
  const int g = CurrentGridRow(ui->BossMonsterGrid);
  ShowRowInEdits(BossRowTexts(g), BossEdits());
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
    ShowEditText(ui->BossMonsterSuEdit, QString());
    ShowPosition(ui->BossMapCombo, -1);
    ClearEdits(BossEdits());
    SetEnabled(editor, false);
    return;
  }
  SetEnabled(editor, true);
  const orba::SpawnRow shown = *row;
  ShowPosition(ui->BossMonsterCombo, MonsterPosition(shown.monsterId));
  ShowEditText(ui->BossMonsterSuEdit, NumberText(shown.count));
  ShowPosition(ui->BossMapCombo, shown.areaId);
  ShowRowInEdits(BossRowTexts(g), BossEdits());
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
  if (!SelectedBossPlacement()) return;
  SetQuestField(SelectedBossPath() + "monsterId", static_cast<std::uint8_t>(ui->BossMonsterCombo->currentIndex() + 1));
}

void TForm1::BossMapComboChange() {
  if (!SelectedBossPlacement()) return;
  SetQuestField(SelectedBossPath() + "areaId", static_cast<std::uint8_t>(ui->BossMapCombo->currentIndex()));
}

void TForm1::BossMonsterSuEditChange() { StoreBossNumber(ui->BossMonsterSuEdit, "count"); }
void TForm1::BossMonsterXEditChange() { StoreBossNumber(ui->BossMonsterXEdit, "x"); }
void TForm1::BossMonsterYEditChange() { StoreBossNumber(ui->BossMonsterYEdit, "y"); }
void TForm1::BossMonsterZEditChange() { StoreBossNumber(ui->BossMonsterZEdit, "z"); }
void TForm1::BossMonsterAEditChange() { StoreBossNumber(ui->BossMonsterAEdit, "angle"); }
void TForm1::BossMonsterSpecialEditChange() { StoreBossNumber(ui->BossMonsterSpecialEdit, "special"); }

// ---------------------------------------------------------------------------
// Monsters of the map areas

std::array<QLineEdit*, 6> TForm1::MonsterEdits() const {
  return {ui->MonsterSuEdit2, ui->MonsterXEdit2, ui->MonsterYEdit2,
          ui->MonsterZEdit2,  ui->MonsterAEdit2, ui->MonsterSpecialEdit};
}

// The area block of the selected row, or nullptr when the row holds no
// placement.
const orba::MonsterBlock* TForm1::SelectedAreaBlock() const {
  const orba::QuestModel& quest = document.quest().model();
  const int g = CurrentGridRow(ui->MonsterGrid);
  if (g < 1 || g > std::min(quest.smallRowTotal, TForm1::kMonsterGridRows)) return nullptr;
  return &quest.areaBlocks[orba::AreaOfFlatRow(quest, g - 1)];
}

const orba::SpawnRow* TForm1::SelectedAreaPlacement() const {
  const orba::MonsterBlock* block = SelectedAreaBlock();
  if (!block) return nullptr;
  return &block->rows[orba::RowOfFlatRow(document.quest().model(), CurrentGridRow(ui->MonsterGrid) - 1)];
}

std::string TForm1::SelectedAreaPath() const {
  return orba::RowPath("areas", {orba::AreaOfFlatRow(document.quest().model(), CurrentGridRow(ui->MonsterGrid) - 1)}) + ".";
}

std::string TForm1::SelectedAreaSpawnPath() const {
  const int flat = CurrentGridRow(ui->MonsterGrid) - 1;
  return SelectedAreaPath() + orba::RowPath("spawns", {orba::RowOfFlatRow(document.quest().model(), flat)}) + ".";
}

void TForm1::RefreshMonsterGrid() {
  const orba::QuestModel& quest = document.quest().model();
  int n = 0;
  for (int k = 0; k < quest.areaCount; ++k) {
    const orba::MonsterBlock& block = quest.areaBlocks[k];
    for (int j = 0; j < block.spawnCount; ++j, ++n)
      if (n < TForm1::kMonsterGridRows) SetRowTexts(ui->MonsterGrid, n + 1, PlacementTexts(block.rows[j], block.areaId));
  }
  for (int g = n + 1; g <= TForm1::kMonsterGridRows; ++g) SetRowTexts(ui->MonsterGrid, g, RowTexts{});
  ShowRowInEdits(MonsterRowTexts(CurrentGridRow(ui->MonsterGrid)), MonsterEdits());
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
  ShowRowInEdits(MonsterRowTexts(CurrentGridRow(ui->MonsterGrid)), MonsterEdits());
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
  if (!SelectedAreaPlacement()) return;
  SetQuestField(SelectedAreaSpawnPath() + "monsterId", static_cast<std::uint8_t>(ui->MonsterCombo2->currentIndex() + 1));
}

// The area belongs to the whole block: the grid shows column 2 of every row
// of it again.
void TForm1::MapComboChange() {
  if (!SelectedAreaBlock()) return;
  if (!SetQuestField(SelectedAreaPath() + "areaId", static_cast<std::uint8_t>(ui->MapCombo->currentIndex())).changed)
    RefreshMonsterGrid();
}

void TForm1::MonsterSuEdit2Change() { StoreAreaNumber(ui->MonsterSuEdit2, "count"); }
void TForm1::MonsterXEdit2Change() { StoreAreaNumber(ui->MonsterXEdit2, "x"); }
void TForm1::MonsterYEdit2Change() { StoreAreaNumber(ui->MonsterYEdit2, "y"); }
void TForm1::MonsterZEdit2Change() { StoreAreaNumber(ui->MonsterZEdit2, "z"); }
void TForm1::MonsterAEdit2Change() { StoreAreaNumber(ui->MonsterAEdit2, "angle"); }
void TForm1::MonsterSpecialEditChange() { StoreAreaNumber(ui->MonsterSpecialEdit, "special"); }
