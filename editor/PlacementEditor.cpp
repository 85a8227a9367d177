#include "editor/PlacementEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "editor/EditorDocument.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"
#include "sections/SpawnLists.h"

namespace {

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

// The columns shown in the six edits, in the editor's order, and their fields.
constexpr std::array<int, 6> kEditColumns = {kCountColumn, kXColumn, kYColumn, kZColumn, kAngleColumn, kSpecialColumn};
constexpr std::array<const char*, 6> kEditKeys = {"count", "x", "y", "z", "angle", "special"};

// Characters of an edit's text that the number is read from.
constexpr int kCoordinateChars = 15;  // X and Y
constexpr int kValueChars = 7;        // count, Z, angle, special value

int MonsterPosition(int monsterId) { return monsterId - 1; }

// The characters a field's edit is read from; count and special value are
// bytes, held by ByteEntry.
int CharsOf(std::string_view key) { return key == "x" || key == "y" ? kCoordinateChars : kValueChars; }
bool IsByte(std::string_view key) { return key == "count" || key == "special"; }

// The value the layout takes from an edit's text for the field `key`.
std::int32_t EditValue(const QLineEdit* edit, std::string_view key) {
  const std::int32_t value = ParseLeadingInt(edit->text(), CharsOf(key));
  return IsByte(key) ? ByteEntry(value) : value;
}

}  // namespace

PlacementEditor::PlacementEditor(List list, const Controls& controls, EditorDocument& document, ShowEdit showEdit)
    : list_(list), controls_(controls), document_(document), showEdit_(std::move(showEdit)) {
  controls_.grid->setModel(new PlacementGridModel(list, document, controls_.grid));
}

int PlacementEditor::GridRows() const { return list_ == List::LargeMonsters ? orba::kSpawnRows : kAreaGridRows; }

int PlacementEditor::CurrentRow() const { return CurrentGridRow(controls_.grid); }

PlacementEditor::RowTexts PlacementEditor::Texts(int g) const {
  return PlacementGridModel::Texts(document_.quest().model(), list_, g);
}

const orba::MonsterBlock* PlacementEditor::SelectedBlock() const {
  const orba::QuestModel& quest = document_.quest().model();
  const int g = CurrentRow();
  if (g < 1 || g > std::min(quest.smallRowTotal, kAreaGridRows)) return nullptr;
  return &quest.areaBlocks[orba::AreaOfFlatRow(quest, g - 1)];
}

const orba::SpawnRow* PlacementEditor::SelectedPlacement() const {
  const orba::QuestModel& quest = document_.quest().model();
  const int g = CurrentRow();
  if (list_ == List::LargeMonsters) {
    if (g < 1 || g > quest.largeMonsters.spawnCount) return nullptr;
    return &quest.largeMonsters.rows[g - 1];
  }
  const orba::MonsterBlock* block = SelectedBlock();
  return block ? &block->rows[orba::RowOfFlatRow(quest, g - 1)] : nullptr;
}

std::string PlacementEditor::SelectedAreaPath() const {
  if (list_ == List::LargeMonsters) return SelectedPlacementPath();
  return orba::RowPath("areas", {orba::AreaOfFlatRow(document_.quest().model(), CurrentRow() - 1)}) + ".";
}

std::string PlacementEditor::SelectedPlacementPath() const {
  const int flat = CurrentRow() - 1;
  if (list_ == List::LargeMonsters) return orba::RowPath("largeMonsters", {flat}) + ".";
  return SelectedAreaPath() + orba::RowPath("spawns", {orba::RowOfFlatRow(document_.quest().model(), flat)}) + ".";
}

std::string PlacementEditor::SelectedFieldPath(const char* key) const {
  // By Column.
  static constexpr std::array<const char*, 8> kColumnKeys = {"monsterId", "count", "areaId", "x",
                                                             "y",         "z",     "angle",  "special"};
  if (!SelectedPlacement()) return {};
  const int column = controls_.grid->currentIndex().column();
  if (!key && column >= 0 && column < static_cast<int>(kColumnKeys.size()))
    key = kColumnKeys[static_cast<std::size_t>(column)];
  const std::string row = SelectedPlacementPath();
  if (!key) return row.substr(0, row.size() - 1);
  return (std::string_view(key) == "areaId" ? SelectedAreaPath() : row) + key;
}

void PlacementEditor::ShowRowInEdits(int g) {
  const RowTexts texts = Texts(g);
  for (std::size_t i = 0; i < controls_.edits.size(); ++i)
    showEdit_(controls_.edits[i], texts[static_cast<std::size_t>(kEditColumns[i])]);
}

void PlacementEditor::ShowGrid() {
  ShowRowInEdits(CurrentRow());
  ShowSelectors();
}

void PlacementEditor::ShowSelectors() {
  const int g = CurrentRow();
  if (list_ == List::LargeMonsters) {
    // A row without a placement has an all-zero slot: no monster, area 0.
    const orba::MonsterBlock& block = document_.quest().model().largeMonsters;
    const orba::SpawnRow slot = g >= 1 && g <= GridRows() ? block.rows[g - 1] : orba::SpawnRow{};
    ShowPosition(controls_.monster, MonsterPosition(slot.monsterId));
    ShowPosition(controls_.area, slot.areaId);
  } else {
    const orba::MonsterBlock* block = SelectedBlock();
    const orba::SpawnRow* row = SelectedPlacement();
    ShowPosition(controls_.monster, row ? MonsterPosition(row->monsterId) : -1);
    ShowPosition(controls_.area, block ? block->areaId : -1);
  }
}

// A monster, or a large monster's area, shows in its cell and its selector
// (it may come from another window, a paste or the map); anything else (an
// area block's area is in every row of it) in the whole editor.
void PlacementEditor::ShowField(int, int row, const QString& field) {
  const bool large = list_ == List::LargeMonsters;
  const bool selected =
      (field == QLatin1String("monsterId") && row >= 0) || (field == QLatin1String("areaId") && large);
  selected ? ShowSelectors() : ShowGrid();
}

void PlacementEditor::ShowCurrentRow() {
  const std::array<QWidget*, 8> editor = {controls_.monster,  controls_.area,     controls_.edits[0],
                                          controls_.edits[1], controls_.edits[2], controls_.edits[3],
                                          controls_.edits[4], controls_.edits[5]};
  const orba::SpawnRow* row = SelectedPlacement();
  if (!row) {
    ShowPosition(controls_.monster, -1);
    ShowPosition(controls_.area, -1);
    for (QLineEdit* edit : controls_.edits) SetEditText(edit, QString());
    for (QWidget* control : editor) control->setEnabled(false);
    return;
  }
  for (QWidget* control : editor) control->setEnabled(true);
  ShowPosition(controls_.monster, MonsterPosition(row->monsterId));
  ShowPosition(controls_.area, list_ == List::LargeMonsters ? row->areaId : SelectedBlock()->areaId);
  ShowRowInEdits(CurrentRow());
}

void PlacementEditor::FocusCurrentCell() {
  if (!SelectedPlacement()) return;
  const auto& edits = controls_.edits;
  switch (controls_.grid->currentIndex().column()) {
    case kCountColumn: edits[0]->setFocus(); break;
    case kAreaColumn: controls_.area->setFocus(); break;
    case kXColumn: edits[1]->setFocus(); break;
    case kYColumn: edits[2]->setFocus(); break;
    case kZColumn: edits[3]->setFocus(); break;
    case kAngleColumn: edits[4]->setFocus(); break;
    case kSpecialColumn: edits[5]->setFocus(); break;
    default: controls_.monster->setFocus(); break;
  }
}

void PlacementEditor::StoreMonster() {
  if (!SelectedPlacement()) return;
  document_.SetField(SelectedPlacementPath() + "monsterId",
                     static_cast<std::uint8_t>(controls_.monster->currentIndex() + 1), orba::StoredValueRule::Keep);
}

void PlacementEditor::StoreArea() {
  if (!SelectedPlacement()) return;
  const auto area = static_cast<std::uint8_t>(controls_.area->currentIndex());
  if (!document_.SetField(SelectedAreaPath() + "areaId", area, orba::StoredValueRule::Keep).changed) ShowGrid();
}

// An edit that shows its field's own text leaves the field alone: its text
// may hold more characters than a number is read from (an angle of
// -2147483648), and reading it back would change the value.
void PlacementEditor::StoreNumber(int edit) {
  if (!SelectedPlacement()) return;
  const char* key = kEditKeys[static_cast<std::size_t>(edit)];
  QLineEdit* control = controls_.edits[static_cast<std::size_t>(edit)];
  const std::string path = SelectedPlacementPath() + key;
  const std::optional<std::int64_t> field = document_.quest().Field(path);
  if (!field || control->text() == NumberText(*field)) return;
  // The grid shows the row as the document holds it, changed or not.
  if (!document_.SetField(path, EditValue(control, key), orba::StoredValueRule::Keep).changed) ShowGrid();
}
