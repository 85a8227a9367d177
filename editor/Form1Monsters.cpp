// The monster page of the main window: the large-monster placements in
// BossMonsterGrid and the placements of every map area in MonsterGrid, each
// grid with one row editor under it (editor/PlacementEditor). The handlers of
// the wiring table hand each event to the grid's editor.

#include <QLineEdit>

#include "editor/PlacementEditor.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

// The six edits' places in an editor: count, X, Y, Z, angle, special value.
enum Edit : int { kCount, kX, kY, kZ, kAngle, kSpecial };

}  // namespace

void TForm1::SetUpPlacementEditors() {
  const auto showEdit = [this](QLineEdit* edit, const QString& text) { ShowEditText(edit, text); };
  largeMonsterEditor = std::make_unique<PlacementEditor>(
      PlacementEditor::List::LargeMonsters,
      PlacementEditor::Controls{ui->BossMonsterGrid,
                                ui->BossMonsterCombo,
                                ui->BossMapCombo,
                                {ui->BossMonsterSuEdit, ui->BossMonsterXEdit, ui->BossMonsterYEdit,
                                 ui->BossMonsterZEdit, ui->BossMonsterAEdit, ui->BossMonsterSpecialEdit}},
      document, showEdit);
  areaEditor = std::make_unique<PlacementEditor>(
      PlacementEditor::List::Areas,
      PlacementEditor::Controls{ui->MonsterGrid,
                                ui->MonsterCombo2,
                                ui->MapCombo,
                                {ui->MonsterSuEdit2, ui->MonsterXEdit2, ui->MonsterYEdit2, ui->MonsterZEdit2,
                                 ui->MonsterAEdit2, ui->MonsterSpecialEdit}},
      document, showEdit);
}

void TForm1::RefreshBossMonsterGrid() { largeMonsterEditor->ShowGrid(); }
void TForm1::BossMonsterGridClick() { largeMonsterEditor->ShowCurrentRow(); }
void TForm1::BossMonsterGridDblClick() { largeMonsterEditor->FocusCurrentCell(); }
void TForm1::BossMonsterComboChange() { largeMonsterEditor->StoreMonster(); }
void TForm1::BossMapComboChange() { largeMonsterEditor->StoreArea(); }
void TForm1::BossMonsterSuEditChange() { largeMonsterEditor->StoreNumber(kCount); }
void TForm1::BossMonsterXEditChange() { largeMonsterEditor->StoreNumber(kX); }
void TForm1::BossMonsterYEditChange() { largeMonsterEditor->StoreNumber(kY); }
void TForm1::BossMonsterZEditChange() { largeMonsterEditor->StoreNumber(kZ); }
void TForm1::BossMonsterAEditChange() { largeMonsterEditor->StoreNumber(kAngle); }
void TForm1::BossMonsterSpecialEditChange() { largeMonsterEditor->StoreNumber(kSpecial); }

void TForm1::RefreshMonsterGrid() { areaEditor->ShowGrid(); }
void TForm1::MonsterGridClick() { areaEditor->ShowCurrentRow(); }
void TForm1::MonsterGridDblClick() { areaEditor->FocusCurrentCell(); }
void TForm1::MonsterCombo2Change() { areaEditor->StoreMonster(); }
void TForm1::MapComboChange() { areaEditor->StoreArea(); }
void TForm1::MonsterSuEdit2Change() { areaEditor->StoreNumber(kCount); }
void TForm1::MonsterXEdit2Change() { areaEditor->StoreNumber(kX); }
void TForm1::MonsterYEdit2Change() { areaEditor->StoreNumber(kY); }
void TForm1::MonsterZEdit2Change() { areaEditor->StoreNumber(kZ); }
void TForm1::MonsterAEdit2Change() { areaEditor->StoreNumber(kAngle); }
void TForm1::MonsterSpecialEditChange() { areaEditor->StoreNumber(kSpecial); }
