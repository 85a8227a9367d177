// The supply and reward page of the main window (editor/ItemsPage): the
// handlers of the wiring table hand each event to it.

#include <QComboBox>

#include "editor/ItemsPage.h"
#include "editor/Unit1.h"
#include "ui_ItemsPage.h"
#include "ui_Unit1.h"

// Builds the supply and reward page on first use and passes its events on. The first call of
// items() creates the page, fills it if a quest is already shown, and keeps it for every later
// call.
ItemsPage& TForm1::items() {
  if (!itemsPage) BuildItemsPage();
  return *itemsPage;
}

void TForm1::BuildItemsPage() {
  // Set before items() is called below, which would otherwise find no page and build again without
  // end.
  itemsPage = std::make_unique<ItemsPage>(
      ui->TabSheet2, document, [this](QLineEdit* edit, const QString& text) { ShowEditText(edit, text); }, this);
  connectItemsHandlers();
  const Ui::ItemsPage& page = items().form();
  AttachPage(ui->TabSheet2, {page.ShikyuGrid, page.HousyuGrid});
  if (questShown) ShowItemsPage();
  ShowBuiltPage(ui->TabSheet2);
}

// As an open shows the quest: the first reward group.
void TForm1::ShowItemsPage() {
  // Setting index 0 when it is already 0 emits no change signal, so the reward grid is refreshed
  // explicitly.
  items().form().HousyuSentakuCombo->setCurrentIndex(0);
  RefreshRewardGrid();
  RefreshSupplyGrid();
}

// This builds a missing page, so ShowRestoredEdits tests itemsPage before calling it.
void TForm1::RefreshSupplyGrid() { items().ShowSupplyGrid(); }
void TForm1::ShikyuGridClick() { items().ShowSupplyRow(); }
void TForm1::ShikyuGridDblClick() { items().FocusSupplyCell(); }
void TForm1::ShikyuComboChange() { items().StoreSupplyItem(); }
void TForm1::ShikyuKosuEditChange() { items().StoreSupplyCount(); }
void TForm1::SearchShikyuItemButtonClick() { items().SearchSupplyItem(); }

void TForm1::RefreshRewardGrid() { items().ShowRewardGrid(); }
// The combo's index is the reward group, so a new choice shows the whole grid again.
void TForm1::HousyuSentakuComboChange() { items().ShowRewardGrid(); }
void TForm1::HousyuGridClick() { items().ShowRewardRow(); }
void TForm1::HousyuGridDblClick() { items().FocusRewardCell(); }
void TForm1::HousyuComboChange() { items().StoreRewardItem(); }
void TForm1::HousyuKosuEditChange() { items().StoreRewardCount(); }
void TForm1::HousyuKakuritsuEditChange() { items().StoreRewardProbability(); }
void TForm1::SearchHousyuItemButtonClick() { items().SearchRewardItem(); }
