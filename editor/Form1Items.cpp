// The supply and reward pages of the main window.

#include "editor/Unit1.h"
#include "ui_Unit1.h"

void TForm1::RefreshSupplyGrid() {}
void TForm1::RefreshRewardGrid() {}

void TForm1::ShikyuGridClick() {}
void TForm1::ShikyuGridDblClick() {}
void TForm1::ShikyuComboChange() {}
void TForm1::ShikyuKosuEditChange() {}
void TForm1::SearchShikyuItemButtonClick() {}

void TForm1::HousyuSentakuComboChange() {}
void TForm1::HousyuGridClick() {}
void TForm1::HousyuGridDblClick() {}
void TForm1::HousyuComboChange() {}
void TForm1::HousyuKosuEditChange() {}
void TForm1::HousyuKakuritsuEditChange() {}
void TForm1::SearchHousyuItemButtonClick() {}
