#pragma once
// 「配置図」: the placements of one area (or the large monsters) drawn at
// their X/Y, a window of its own beside the main window (what it shows and
// how it is used: docs/EDITOR.md, "The map and the problem list").
//
// The window only shows: it reads a copy of the quest (ShowQuest) and tells
// what the user did (placementSelected, placementsMoved, placementRotated).
// The main window makes each move or turn one edit of the document, then
// shows the quest again.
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
#include <optional>
#include <string>
#include <vector>

#include "quest/QuestModel.h"

class QComboBox;
class QGraphicsScene;
class QMenu;
class QPushButton;
class QStatusBar;
class PlacementMapWindow;

// A placement: row `row` of area block `area`, or of the large monsters.
struct PlacementRef {
  static constexpr int kLargeMonsters = -1;
  int area = kLargeMonsters;
  int row = 0;
  bool operator==(const PlacementRef&) const = default;
};

// A placement's new X and Y.
struct PlacementMove {
  PlacementRef ref;
  qint32 x = 0;
  qint32 y = 0;
  bool operator==(const PlacementMove&) const = default;
};

// The placement's row as the field paths name it: "largeMonsters[2]",
// "areas[1].spawns[0]".
std::string PlacementPath(PlacementRef ref);

// How the angle field turns: 65,536 units a turn (the default) or 360.
enum class AngleUnit { Units65536, Degrees360 };

// The direction of `angle` in radians, clockwise on screen from +X. A turn
// is read from the angle's lower 16 bits, the part every record writes.
double AngleRadians(std::int32_t angle, AngleUnit unit);
// The angle that points in the direction `radians`: the lower 16 bits the
// direction gives, the upper 16 of `was` kept (a small monster's record
// reads them but never writes them).
std::int32_t AngleOfDirection(double radians, AngleUnit unit, std::int32_t was);

// One mark: a dot (a diamond for a large monster), its direction and its
// label, drawn the same size at any zoom. Its position is the placement's
// X/Y.
//
// The pointer catches a mark on its dot or on its label's text, and a dot
// wins over any label. A press moves the mark, and every other selected mark
// with it, only once the pointer has gone the platform's drag distance;
// Escape puts the marks being dragged back. A selected mark has a handle at
// the end of its direction line that turns it; a stack's badge opens the
// list of the marks on its spot.
class PlacementMark : public QGraphicsItem {
 public:
  enum class LabelSide { Right, Left, Above, Below, Hidden };
  // Pixels, whatever the zoom: the dot with its outline, where the pointer
  // catches it, and the direction line.
  static constexpr double kDotReach = 8;
  static constexpr double kDirectionLength = 20;
  // A large monster's shape, in the legend too.
  static void DrawDiamond(QPainter* painter, QPointF centre, double radius);

  PlacementMark(PlacementMapWindow* window, PlacementRef ref);

  PlacementRef ref() const { return ref_; }
  bool large() const { return ref_.area == PlacementRef::kLargeMonsters; }
  const QString& label() const { return label_; }
  LabelSide labelSide() const { return labelSide_; }
  int stackCount() const { return stackCount_; }
  double radians() const { return radians_; }
  bool movable() const { return flags() & ItemIsMovable; }

  void SetLook(const QColor& colour, const QString& label, double radians, const QFont& font);
  void SetLabelSide(LabelSide side);
  // How many marks share this one's spot; it draws a badge from two on.
  void SetStackCount(int count);
  void SetMovable(bool movable) { setFlag(ItemIsMovable, movable); }

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // In the mark's coordinates (pixels around its place).
  QRectF LabelRect(LabelSide side) const;
  QRectF LabelRect() const { return LabelRect(labelSide_); }
  QRectF BadgeRect() const;
  QPointF HandleCentre() const;
  bool DotContains(QPointF point) const;
  bool HandleContains(QPointF point) const;
  bool HasHandle() const;

  // While the button that pressed the mark is held: the marks back where
  // they were (or the angle as it was), and nothing is dropped.
  void CancelDrag();
  bool dragging() const { return press_ != Press::None && !cancelled_; }
  // Where the mark stood when a drag began.
  QPointF dragStart() const { return dragStart_; }
  void RememberDragStart() { dragStart_ = pos(); }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  enum class Press { None, Move, Turn };
  bool AnotherDotAt(const QGraphicsSceneMouseEvent* event) const;
  QString BadgeText() const;

  PlacementMapWindow* window_;
  PlacementRef ref_;
  QColor colour_;
  QString label_;
  double radians_ = 0;
  double radiansBefore_ = 0;  // while the handle turns the mark
  QFont font_;
  QSizeF labelSize_;
  LabelSide labelSide_ = LabelSide::Left;
  int stackCount_ = 1;
  QPointF dragStart_;
  Press press_ = Press::None;
  bool moving_ = false;     // past the drag distance
  bool cancelled_ = false;  // by Escape, until the release
};

// The map's view: the wheel zooms around the pointer, the background pans
// (Shift or Ctrl: selects in a box), the arrow keys move the selected marks,
// Alt+arrow and Tab select another mark, Escape cancels a drag. Over the map
// it names the grid lines and draws a scale and the legend.
class PlacementMapView : public QGraphicsView {
  Q_OBJECT

 public:
  struct LegendEntry {
    QColor colour;
    QString text;
    bool large = false;
  };

  explicit PlacementMapView(QGraphicsScene* scene, QWidget* parent = nullptr);
  void ZoomBy(double factor);
  void SetLegend(std::vector<LegendEntry> legend);
  const std::vector<LegendEntry>& legend() const { return legend_; }

  // The units between two grid lines, and between two named ones, at the
  // zoom now.
  double GridStep() const;
  double NamedGridStep() const;
  // The texts of the named grid lines in view: "1000", "-2000", ...
  QStringList AxisLabels(Qt::Orientation orientation) const;

 signals:
  // An arrow key with a mark selected: the direction, and whether Shift was held.
  void arrowMove(QPoint direction, bool large);
  // Alt+arrow: the mark nearest that way; Tab and Shift+Tab: the next or
  // previous one.
  void selectToward(QPoint direction);
  void selectNext(bool forward);
  void zoomed();
  void pointerMoved(std::optional<QPointF> scenePoint);

 protected:
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  void DrawAxisLabels(QPainter* painter) const;
  void DrawScale(QPainter* painter) const;
  void DrawLegend(QPainter* painter) const;

  std::vector<LegendEntry> legend_;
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
  // Shows the placement's area (unless its mark is shown already) and
  // highlights its mark; raises no signal.
  void HighlightPlacement(PlacementRef ref);
  // Small-monster placements from flat row `editableRows` on are shown but
  // cannot be selected in a grid, so they do not move.
  void SetEditableSmallRows(int editableRows) { editableSmallRows_ = editableRows; }
  // The quest's file and slot (0 = a QUE file): the title names them, and an
  // image is saved beside the file by its name.
  void SetQuestFile(const QString& path, int slot);
  // Sized to the screen of `owner`, beside it where the screen has room.
  void PlaceBeside(const QWidget* owner);

  // 「全体表示」: every mark of the area in view, with its label.
  void FitAll();
  // Writes what the map shows: SVG for a path ending in ".svg", else PNG.
  bool SaveImage(const QString& path);
  // Where 「画像として保存」 starts: the quest's folder and name.
  QString ImageStartPath() const;

  AngleUnit angleUnit() const { return angleUnit_; }
  void SetAngleUnit(AngleUnit unit);
  // The grid step drags and the arrow keys snap to; 0 for none.
  int snapStep() const { return snapStep_; }
  void SetSnapStep(int step);

  // For tests and the benchmark.
  PlacementMapView* view() const { return view_; }
  QGraphicsScene* scene() const { return scene_; }
  const std::vector<PlacementMark*>& marks() const { return marks_; }
  PlacementMark* MarkOf(PlacementRef ref) const;
  // Where the mark is drawn in the view's viewport.
  QPoint MarkViewportPoint(PlacementRef ref) const;
  // The badges of the spots that hold more than one mark, as drawn.
  QStringList StackLabels() const;
  QList<PlacementRef> SelectedPlacements() const;
  QStatusBar* statusBar() const { return statusBar_; }
  static QString IdleHint();

  // Called by the marks.
  void StartDrag(PlacementMark* lead);
  void DragBy(PlacementMark* lead, QPointF sceneDistance);
  void PutDraggedBack();
  void DropDragged();
  void ShowTurn(const PlacementMark* mark);
  void MarkTurned(PlacementMark* mark);
  void ShowStackList(PlacementMark* lead, QPoint screenPoint);

 signals:
  void placementSelected(PlacementRef ref);
  // One or more marks moved at once: one step of the user's.
  void placementsMoved(const QList<PlacementMove>& moves);
  void placementRotated(PlacementRef ref, qint32 angle);
  // The pointer's (or a dragged mark's) coordinates as the status bar shows
  // them, empty off the map: for a status bar beside the window's own.
  void coordinatesShown(const QString& text);

 private:
  void FillAreaCombo();
  void Rebuild();
  void UpdateMarks();
  std::vector<PlacementRef> ShownRefs() const;
  const orba::SpawnRow& RowOf(PlacementRef ref) const;
  QString MarkLabel(const orba::SpawnRow& row) const;
  QString RowName(PlacementRef ref) const;
  void UpdateStacks();
  void LayoutLabels();
  void UpdateLegend();
  void UpdateSceneRect();
  void SceneSelectionChanged();
  void Select(PlacementMark* mark);
  void SelectToward(QPoint direction);
  void SelectNext(bool forward);
  void MoveSelectedBy(QPoint direction, bool large);
  void ShowCursorCoordinates(std::optional<QPointF> scenePoint);
  QPointF Snapped(QPointF point) const;
  std::int32_t TurnedAngle(const PlacementMark* mark) const;
  void SaveImageButtonClick();
  const orba::MonsterBlock* ShownBlock() const;
  bool Editable(PlacementRef ref) const;
  std::vector<PlacementMark*> MovableSelection() const;

  orba::QuestModel model_{};
  int area_ = PlacementRef::kLargeMonsters;
  int editableSmallRows_ = orba::kAreaBlocks * orba::kSpawnRows;
  AngleUnit angleUnit_ = AngleUnit::Units65536;
  int snapStep_ = 0;
  bool highlighting_ = false;
  QString questFile_;
  int questSlot_ = 0;
  // The mark of a stack drawn for it: the one chosen last.
  std::optional<PlacementRef> stackLead_;
  std::vector<PlacementMark*> dragged_;

  QComboBox* areaCombo_ = nullptr;
  QComboBox* angleCombo_ = nullptr;
  QComboBox* snapCombo_ = nullptr;
  QPushButton* fitButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  PlacementMapView* view_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QMenu* stackMenu_ = nullptr;
  std::vector<PlacementMark*> marks_;
};
