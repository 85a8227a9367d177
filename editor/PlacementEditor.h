#pragma once
// The row editor under each placement grid of the monster page, one class
// for both lists: the large monsters' placements (BossMonsterGrid) and the
// placements of every map area in one list (MonsterGrid: an area's rows come
// after the rows of the areas before it). A grid row shows one placement; the
// editor shows the current row's and stores what the user types or picks
// through the document, by the field's path. The lists differ in where a
// row's placement lies and whose its area is: a large monster has an area of
// its own, an area's placements share their block's.
//
// The grid shows the document through its model (GridModels.h), set by the
// editor. Data row g of a grid (1 = the first) is model row g - 1.

#include <QString>
#include <array>
#include <functional>
#include <string>

#include "editor/GridModels.h"
#include "quest/QuestModel.h"

class EditorDocument;
class QComboBox;
class QLineEdit;
class QTableView;

class PlacementEditor {
 public:
  using List = PlacementGridModel::List;
  // Rows of the areas' grid: flat rows from 100 on are not shown.
  static constexpr int kAreaGridRows = PlacementGridModel::kAreaGridRows;

  struct Controls {
    QTableView* grid;
    QComboBox* monster;
    QComboBox* area;
    std::array<QLineEdit*, 6> edits;  // count, X, Y, Z, angle, special value
  };

  using RowTexts = PlacementGridModel::RowTexts;
  // Sets an edit's text from the document, unless the user is typing in it.
  using ShowEdit = std::function<void(QLineEdit*, const QString&)>;

  // Gives the grid its model.
  PlacementEditor(List list, const Controls& controls, EditorDocument& document, ShowEdit showEdit);

  // The placement of the grid's current row; nullptr when it holds none.
  const orba::SpawnRow* SelectedPlacement() const;
  // Its field path ("largeMonsters[2].", "areas[1].spawns[0].").
  std::string SelectedPlacementPath() const;
  // The path of the current row's field `key` ("x", "areaId": the area's
  // own for an area's placement), or of the current cell's field where `key`
  // is nullptr, or of the row where the cell is none; empty when the row
  // holds no placement.
  std::string SelectedFieldPath(const char* key = nullptr) const;

  // The editor as the document holds it; its monster and area selectors alone.
  void ShowGrid();
  void ShowSelectors();
  // A field of placement `row` of the large monsters, or of `area` (`row`
  // its placement, -1 for the block's own field), that the document changed
  // (the grid's model shows it).
  void ShowField(int area, int row, const QString& field);
  // The current row moved (or was clicked): the editor shows it, enabled
  // when it holds a placement.
  void ShowCurrentRow();
  // A double click: the control of the current cell's field takes the focus.
  void FocusCurrentCell();

  // What the user picked or typed.
  void StoreMonster();
  void StoreArea();
  void StoreNumber(int edit);  // by its place in Controls::edits

 private:
  RowTexts Texts(int g) const;
  int GridRows() const;
  int CurrentRow() const;
  const orba::MonsterBlock* SelectedBlock() const;  // Areas: the current row's block
  // The path of the area the current row's placement stands in.
  std::string SelectedAreaPath() const;
  void ShowRowInEdits(int g);

  List list_;
  Controls controls_;
  EditorDocument& document_;
  ShowEdit showEdit_;
};
