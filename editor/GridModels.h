#pragma once
// The table models of the four grids, views of the document: the supply
// list (ShikyuGrid), the reward group the page shows (HousyuGrid), the large
// monsters' placements (BossMonsterGrid) and the placements of every map area
// in one list (MonsterGrid). Each has the grid's fixed number of rows, the
// rows beyond a list empty, and shows the document again whenever it says
// something changed; no page sets a cell.
//
// Row r of a model (0 = the first) is data row r + 1 of its grid, the
// number its row header shows. In the item grids column 0 holds the row
// numbers instead, a fixed column that is never selected.

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "quest/QuestModel.h"

class EditorDocument;
class QTableView;

// Gives a grid whose model is one of these the look of the layout's grids:
// fixed rows and columns of the given widths, captions and cells cut rather
// than elided, row numbers on the colour of a fixed cell, and the first data
// row current (as in every grid of the layout, before any handler is
// connected).
void ShapeGrid(QTableView* grid, const std::vector<int>& columnWidths);

class GridModel : public QAbstractTableModel {
 public:
  struct Shape {
    int rows;
    // The field shown in each column (FieldCaptions.h), "" for the row numbers.
    std::vector<std::string_view> columns;
  };

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Whether column 0 holds the row numbers, and the brush they stand on.
  bool numbered() const { return !shape_.columns.empty() && shape_.columns.front().empty(); }
  void SetNumberBackground(const QBrush& brush) { numberBackground_ = brush; }

 protected:
  GridModel(const EditorDocument& document, Shape shape, QObject* parent);
  const orba::QuestModel& quest() const;
  // The text of a cell that is not a row number.
  virtual QString CellText(int row, int column) const = 0;
  // What the row header of `row` tells on hovering; nothing unless a model says.
  virtual QString RowToolTip(int) const { return {}; }
  // Every cell as the document now holds it.
  void ShowAgain();

 private:
  const EditorDocument& document_;
  Shape shape_;
  QBrush numberBackground_;
};

class SupplyGridModel : public GridModel {
 public:
  SupplyGridModel(const EditorDocument& document, QObject* parent);

 private:
  QString CellText(int row, int column) const override;
};

// The rows of one reward group, the one the page's group selector shows;
// none before a group is shown.
class RewardGridModel : public GridModel {
 public:
  static constexpr int kNoGroup = -1;
  RewardGridModel(const EditorDocument& document, QObject* parent);
  void ShowGroup(int group);

 private:
  QString CellText(int row, int column) const override;
  int group_ = kNoGroup;
};

class PlacementGridModel : public GridModel {
 public:
  enum class List { LargeMonsters, Areas };
  // Rows of the areas' grid: flat rows from 100 on are not shown.
  static constexpr int kAreaGridRows = 100;
  // The eight cells of a row: monster, count, area, X, Y, Z, angle, special
  // value.
  using RowTexts = std::array<QString, 8>;

  PlacementGridModel(List list, const EditorDocument& document, QObject* parent);
  // Data row g (1 = the first) of `list` in `quest`; empty beyond the list.
  static RowTexts Texts(const orba::QuestModel& quest, List list, int g);

 private:
  QString CellText(int row, int column) const override;
  // A placement of an area by its place in the area, as the summary and
  // the problem list name it: 「小型モンスター エリア 2 の 1 行目」.
  QString RowToolTip(int row) const override;
  List list_;
};
