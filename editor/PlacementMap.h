#pragma once
// 「配置図」: the placements of one area (or the large monsters) drawn at
// their X/Y, a window of its own beside the main window.
//
// One mark per placement, coloured by monster, labelled with the monster's
// name and count, with a line in the direction of its angle; Z and the 備考
// value are in its tooltip. Marks keep their size on screen while the wheel
// zooms the map; dragging the background pans it. Marks on the same spot
// are spread around it, and the spot shows how many there are.
//
// The window only shows: it reads a copy of the quest (ShowQuest) and tells
// what the user did (placementSelected, placementMoved). The main window
// makes each move an edit of X and Y as typing would, then shows the quest
// again.
//
// Scene coordinates are the quest's: X to the right, Y downwards.

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "quest/QuestModel.h"

class QComboBox;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QPushButton;
class PlacementMapWindow;

// A placement: row `row` of area block `area`, or of the large monsters.
struct PlacementRef {
  static constexpr int kLargeMonsters = -1;
  int area = kLargeMonsters;
  int row = 0;
  bool operator==(const PlacementRef&) const = default;
};

// How the angle field turns: 65,536 units a turn (the default) or 360.
enum class AngleUnit { Units65536, Degrees360 };

// The direction of `angle` in radians, clockwise on screen from +X.
double AngleRadians(std::int32_t angle, AngleUnit unit);

// One mark: a dot, its direction and its label, drawn the same size at any
// zoom. Its position is the placement's X/Y; a mark spread away from a
// shared spot is drawn at an offset from it. A mark the user drops at a new
// place tells the window.
//
// The pointer catches a mark on its dot or on its label's text, and a dot
// wins over any label: a press on a label that lies over another mark's dot
// goes to that mark. A press moves the mark only once the pointer has gone
// the platform's drag distance; Escape puts a mark being dragged back.
class PlacementMark : public QGraphicsItem {
 public:
  PlacementMark(PlacementMapWindow* window, PlacementRef ref);

  PlacementRef ref() const { return ref_; }
  QPointF spread() const { return spread_; }
  const QString& label() const { return label_; }

  void SetLook(const QColor& colour, const QString& label, double radians, const QFont& font);
  void SetSpread(QPointF spread);
  void SetMovable(bool movable) { setFlag(ItemIsMovable, movable); }

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // The dot, in the mark's coordinates: what wins over the labels.
  bool DotContains(QPointF point) const;
  // While the button that pressed the mark is held: back where it was, and
  // nothing is dropped.
  void CancelDrag();
  bool dragging() const { return pressed_ && !cancelled_; }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  QRectF LabelRect() const;
  bool AnotherDotAt(const QGraphicsSceneMouseEvent* event) const;

  PlacementMapWindow* window_;
  PlacementRef ref_;
  QPointF spread_;
  QColor colour_;
  QString label_;
  double radians_ = 0;
  QFont font_;
  QSizeF labelSize_;
  QPointF pressedAt_;
  bool pressed_ = false;
  bool moving_ = false;     // past the drag distance
  bool cancelled_ = false;  // by Escape, until the release
};

// The map's view: the wheel zooms around the pointer, the background pans,
// the arrow keys move the selected mark, Escape cancels a drag.
class PlacementMapView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit PlacementMapView(QGraphicsScene* scene, QWidget* parent = nullptr);
  void ZoomBy(double factor);

 signals:
  // An arrow key with a mark selected: the move in screen pixels.
  void arrowMove(QPointF pixels);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
};

class PlacementMapWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PlacementMapWindow(QWidget* parent = nullptr);
  ~PlacementMapWindow() override;

  // Shows the placements of `model`; the area shown stays where the quest
  // still has it. The marks of an unchanged set of placements move in place.
  void ShowQuest(const orba::QuestModel& model);
  // Shows the large monsters (PlacementRef::kLargeMonsters) or area block `area`.
  void ShowArea(int area);
  int shownArea() const { return area_; }
  // Shows the placement's area and highlights its mark; raises no signal.
  void HighlightPlacement(PlacementRef ref);
  // Small-monster placements from flat row `editableRows` on are shown but
  // cannot be selected in a grid, so they do not move.
  void SetEditableSmallRows(int editableRows) { editableSmallRows_ = editableRows; }

  // 「全体表示」: every mark of the area in view.
  void FitAll();
  // Writes what the map shows: SVG for a path ending in ".svg", else PNG.
  bool SaveImage(const QString& path);

  AngleUnit angleUnit() const { return angleUnit_; }
  void SetAngleUnit(AngleUnit unit);

  // For tests and the benchmark.
  PlacementMapView* view() const { return view_; }
  QGraphicsScene* scene() const { return scene_; }
  const std::vector<PlacementMark*>& marks() const { return marks_; }
  PlacementMark* MarkOf(PlacementRef ref) const;
  // Where the mark is drawn in the view's viewport (its spread included).
  QPoint MarkViewportPoint(PlacementRef ref) const;
  // The "×n" labels of the spots that hold more than one mark.
  QStringList StackLabels() const;

  // Called by a mark the user dropped at a new place.
  void MarkDropped(PlacementMark* mark);

 signals:
  void placementSelected(PlacementRef ref);
  void placementMoved(PlacementRef ref, qint32 x, qint32 y);

 private:
  void FillAreaCombo();
  void Rebuild();
  void UpdateMarks();
  void SpreadStacks();
  void UpdateSceneRect();
  void SceneSelectionChanged();
  void MoveSelectedBy(QPointF pixels);
  void SaveImageButtonClick();
  const orba::MonsterBlock* ShownBlock() const;
  bool Editable(PlacementRef ref) const;

  orba::QuestModel model_{};
  int area_ = PlacementRef::kLargeMonsters;
  int editableSmallRows_ = orba::kAreaBlocks * orba::kSpawnRows;
  AngleUnit angleUnit_ = AngleUnit::Units65536;
  bool highlighting_ = false;

  QComboBox* areaCombo_ = nullptr;
  QComboBox* angleCombo_ = nullptr;
  QPushButton* fitButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  PlacementMapView* view_ = nullptr;
  std::vector<PlacementMark*> marks_;
  std::vector<QGraphicsSimpleTextItem*> stackLabels_;
};
