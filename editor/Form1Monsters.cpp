// The monster page of the main window (editor/MonsterPage): the
// large-monster placements in BossMonsterGrid and the placements of every map
// area in MonsterGrid, each grid with one row editor under it
// (editor/PlacementEditor). The handlers of the wiring table hand each event
// to the grid's editor.

#include <QLineEdit>

#include "editor/MonsterPage.h"
#include "editor/Unit1.h"
#include "ui_MonsterPage.h"
#include "ui_Unit1.h"

namespace {

// The six edits' places in an editor: count, X, Y, Z, angle, special value.
enum Edit : int { kCount, kX, kY, kZ, kAngle, kSpecial };

}  // namespace

MonsterPage& TForm1::monsters() {
  if (!monsterPage) BuildMonsterPage();
  return *monsterPage;
}

void TForm1::BuildMonsterPage() {
  monsterPage = std::make_unique<MonsterPage>(
      ui->TabSheet3, document, [this](QLineEdit* edit, const QString& text) { ShowEditText(edit, text); });
  connectMonsterHandlers();
  FollowPlacementGrids();
  const Ui::MonsterPage& page = monsterPage->form();
  AttachPage(ui->TabSheet3, {page.BossMonsterGrid, page.MonsterGrid});
  if (questShown) ShowMonsterPage();
  ShowBuiltPage(ui->TabSheet3);
}

void TForm1::ShowMonsterPage() {
  RefreshBossMonsterGrid();
  RefreshMonsterGrid();
}

void TForm1::RefreshBossMonsterGrid() { monsters().largeMonsters().ShowGrid(); }
void TForm1::BossMonsterGridClick() { monsters().largeMonsters().ShowCurrentRow(); }
void TForm1::BossMonsterGridDblClick() { monsters().largeMonsters().FocusCurrentCell(); }
void TForm1::BossMonsterComboChange() { monsters().largeMonsters().StoreMonster(); }
void TForm1::BossMapComboChange() { monsters().largeMonsters().StoreArea(); }
void TForm1::BossMonsterSuEditChange() { monsters().largeMonsters().StoreNumber(kCount); }
void TForm1::BossMonsterXEditChange() { monsters().largeMonsters().StoreNumber(kX); }
void TForm1::BossMonsterYEditChange() { monsters().largeMonsters().StoreNumber(kY); }
void TForm1::BossMonsterZEditChange() { monsters().largeMonsters().StoreNumber(kZ); }
void TForm1::BossMonsterAEditChange() { monsters().largeMonsters().StoreNumber(kAngle); }
void TForm1::BossMonsterSpecialEditChange() { monsters().largeMonsters().StoreNumber(kSpecial); }

void TForm1::RefreshMonsterGrid() { monsters().areas().ShowGrid(); }
void TForm1::MonsterGridClick() { monsters().areas().ShowCurrentRow(); }
void TForm1::MonsterGridDblClick() { monsters().areas().FocusCurrentCell(); }
void TForm1::MonsterCombo2Change() { monsters().areas().StoreMonster(); }
void TForm1::MapComboChange() { monsters().areas().StoreArea(); }
void TForm1::MonsterSuEdit2Change() { monsters().areas().StoreNumber(kCount); }
void TForm1::MonsterXEdit2Change() { monsters().areas().StoreNumber(kX); }
void TForm1::MonsterYEdit2Change() { monsters().areas().StoreNumber(kY); }
void TForm1::MonsterZEdit2Change() { monsters().areas().StoreNumber(kZ); }
void TForm1::MonsterAEdit2Change() { monsters().areas().StoreNumber(kAngle); }
void TForm1::MonsterSpecialEditChange() { monsters().areas().StoreNumber(kSpecial); }
