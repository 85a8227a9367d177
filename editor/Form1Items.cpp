// The supply and reward page of the main window (editor/ItemsPage): the
// handlers of the wiring table hand each event to it.

#include "editor/ItemsPage.h"
#include "editor/RewardOddsView.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

void TForm1::SetUpItemsPage() {
  itemsPage = std::make_unique<ItemsPage>(
      ItemsPage::Controls{ui->ShikyuGrid, ui->ShikyuCombo, ui->ShikyuKosuEdit, ui->SearchShikyuItemButton,
                          ui->HousyuSentakuCombo, ui->HousyuGrid, ui->HousyuCombo, ui->HousyuKosuEdit,
                          ui->HousyuKakuritsuEdit, ui->SearchHousyuItemButton},
      document, [this](QLineEdit* edit, const QString& text) { ShowEditText(edit, text); }, this);
  // Under the reward group: what one run gives, and what N runs give.
  auto* odds = new RewardOddsView(document, ui->HousyuSentakuCombo, ui->HousyuGrid, ui->TabSheet2);
  odds->setGeometry(272, 350, 289, 24);
}

void TForm1::RefreshSupplyGrid() { itemsPage->ShowSupplyGrid(); }
void TForm1::ShikyuGridClick() { itemsPage->ShowSupplyRow(); }
void TForm1::ShikyuGridDblClick() { itemsPage->FocusSupplyCell(); }
void TForm1::ShikyuComboChange() { itemsPage->StoreSupplyItem(); }
void TForm1::ShikyuKosuEditChange() { itemsPage->StoreSupplyCount(); }
void TForm1::SearchShikyuItemButtonClick() { itemsPage->SearchSupplyItem(); }

void TForm1::RefreshRewardGrid() { itemsPage->ShowRewardGrid(); }
void TForm1::HousyuSentakuComboChange() { itemsPage->ShowRewardGrid(); }
void TForm1::HousyuGridClick() { itemsPage->ShowRewardRow(); }
void TForm1::HousyuGridDblClick() { itemsPage->FocusRewardCell(); }
void TForm1::HousyuComboChange() { itemsPage->StoreRewardItem(); }
void TForm1::HousyuKosuEditChange() { itemsPage->StoreRewardCount(); }
void TForm1::HousyuKakuritsuEditChange() { itemsPage->StoreRewardProbability(); }
void TForm1::SearchHousyuItemButtonClick() { itemsPage->SearchRewardItem(); }
