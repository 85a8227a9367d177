#pragma once
// The supply and rewards page of the main window (its second tab): the
// supply list and the five reward groups, each a grid with a row editor
// under it, and the item search. It shows the document and changes it by
// field path; the main window's handlers of these controls hand their
// events here. Its controls are its form's (ItemsPage.ui), set up into the
// main window's second tab sheet.
//
// The grids show the document through their models (GridModels.h), set by
// the page. Data row r of a grid (1 = the first) is model row r - 1; column 0
// holds the row numbers.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/QuestDocument.h"

class EditorDocument;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class RewardGridModel;
class QWidget;

namespace Ui {
class ItemsPage;
}

class ItemsPage {
 public:
  // Sets an edit's text from the document, unless the user is typing in it.
  using ShowEdit = std::function<void(QLineEdit*, const QString&)>;

  // Sets up the page's form into `sheet`, its tab sheet: the catalogue's
  // items in both item selectors, each grid with its model and the layout's
  // look, the odds of the reward group under its grid. `dialogOwner`: the
  // window the item search dialog belongs to.
  ItemsPage(QWidget* sheet, EditorDocument& document, ShowEdit showEdit, QWidget* dialogOwner);
  ~ItemsPage();

  // The page's controls, by the names of its form.
  const Ui::ItemsPage& form() const { return *form_; }

  // Supply: the row editor as the document holds it; a field the document
  // changed (row from 1); the current row moved; a double click.
  void ShowSupplyGrid();
  void ShowSupplyField(int row, const QString& field);
  void ShowSupplyRow();
  void FocusSupplyCell();
  // What the user picked, typed or searched for.
  void StoreSupplyItem();
  void StoreSupplyCount();
  void SearchSupplyItem();

  // Rewards: the group the selector shows, in the grid and its editor, as
  // for the supply list.
  void ShowRewardGrid();
  void ShowRewardField(int group, int row, const QString& field);
  void ShowRewardRow();
  void FocusRewardCell();
  void StoreRewardItem();
  void StoreRewardCount();
  void StoreRewardProbability();
  void SearchRewardItem();

  // The path of the current row's field `key` ("count"), or of the current
  // cell's field where `key` is nullptr, or of the row in the row-number
  // column: "supply[2].count", "rewards[1][0]"; empty beyond the list.
  std::string SelectedSupplyPath(const char* key = nullptr) const;
  std::string SelectedRewardPath(const char* key = nullptr) const;

 private:
  struct Controls {
    QTableView* supplyGrid;
    QComboBox* supplyItem;
    QLineEdit* supplyCount;
    QPushButton* supplySearch;
    QComboBox* rewardGroup;
    QTableView* rewardGrid;
    QComboBox* rewardItem;
    QLineEdit* rewardCount;
    QLineEdit* rewardProbability;
    QPushButton* rewardSearch;
  };

  orba::FieldOutcome SetField(const std::string& path, std::int64_t value);

  std::unique_ptr<Ui::ItemsPage> form_;
  Controls controls_;
  EditorDocument& document_;
  ShowEdit showEdit_;
  QWidget* dialogOwner_;
  RewardGridModel* rewardModel_;
};
