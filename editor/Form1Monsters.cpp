// The monster page of the main window.

#include "editor/Unit1.h"
#include "ui_Unit1.h"

void TForm1::RefreshBossMonsterGrid() {}
void TForm1::RefreshMonsterGrid() {}

void TForm1::BossMonsterGridClick() {}
void TForm1::BossMonsterGridDblClick() {}
void TForm1::BossMonsterComboChange() {}
void TForm1::BossMonsterSuEditChange() {}
void TForm1::BossMapComboChange() {}
void TForm1::BossMonsterXEditChange() {}
void TForm1::BossMonsterYEditChange() {}
void TForm1::BossMonsterZEditChange() {}
void TForm1::BossMonsterAEditChange() {}
void TForm1::BossMonsterSpecialEditChange() {}

void TForm1::MonsterGridClick() {}
void TForm1::MonsterGridDblClick() {}
void TForm1::MonsterCombo2Change() {}
void TForm1::MonsterSuEdit2Change() {}
void TForm1::MapComboChange() {}
void TForm1::MonsterXEdit2Change() {}
void TForm1::MonsterYEdit2Change() {}
void TForm1::MonsterZEdit2Change() {}
void TForm1::MonsterAEdit2Change() {}
void TForm1::MonsterSpecialEditChange() {}
