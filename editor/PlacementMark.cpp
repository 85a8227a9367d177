/*
 * Draws one placement as a mark of constant pixel size and turns mouse input on it into a
 * selection, a drag or a turn. Painting, hit tests and bounds share the same helper rectangles,
 * all in pixels around the mark's own point. A press chooses the mode, moves past the drag
 * threshold carry it out, and the release reports the result unless it was cancelled. The window
 * shifts the dragged marks; a turn changes only this mark's angle until the window is told on
 * release.
 */
#include "editor/PlacementMap.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineF>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kMarkRadius = PlacementMark::kDotReach - 1;  // pixels, whatever the zoom
constexpr double kHandleRadius = 5;
constexpr double kLabelGap = 11;
constexpr double kBadgeHeight = 14;
// With Shift, 50 degrees is 3.33 steps, rounds to 3 and gives 45.
constexpr double kTurnSnap = std::numbers::pi / 12;  // Shift while turning: 15 degrees

}  // namespace

void PlacementMark::DrawDiamond(QPainter* painter, QPointF centre, double radius) {
  const QPointF corners[] = {centre + QPointF(0, -radius), centre + QPointF(radius, 0), centre + QPointF(0, radius),
                             centre + QPointF(-radius, 0)};
  painter->drawPolygon(corners, 4);
}

PlacementMark::PlacementMark(PlacementMapWindow* window, PlacementRef ref) : window_(window), ref_(ref) {
  // Not ItemIsMovable: the base class would then move the item itself, beside the window's own
  // DragBy.
  setFlags(ItemIsSelectable | ItemIgnoresTransformations);
  if (large()) setZValue(1);  // over the small monsters of its area
}

void PlacementMark::SetLook(const QColor& colour, const QString& label, double radians, const QFont& font) {
  if (colour == colour_ && label == label_ && radians == radians_ && font == font_) return;
  // Must come before the fields change, as the scene still has to find the item by its old bounds.
  // The setters below keep the same order.
  prepareGeometryChange();
  colour_ = colour;
  label_ = label;
  radians_ = radians;
  font_ = font;
  // Measured once here, since LabelRect needs the size for each paint, hit test and bounds query.
  labelSize_ = QFontMetricsF(font_).size(Qt::TextSingleLine, label_);
}

void PlacementMark::SetLabelSide(LabelSide side) {
  if (side == labelSide_) return;
  prepareGeometryChange();
  labelSide_ = side;
}

void PlacementMark::SetStackCount(int count) {
  if (count == stackCount_) return;
  prepareGeometryChange();
  stackCount_ = count;
}

// Qt's hit tests use this outline, so the label, badge and handle take clicks as well as the dot.
QPainterPath PlacementMark::shape() const {
  QPainterPath path;
  path.addEllipse(QPointF(), kDotReach, kDotReach);
  if (labelSide_ != LabelSide::Hidden) path.addRect(LabelRect());
  if (stackCount_ > 1) path.addRect(BadgeRect());
  if (HasHandle()) path.addEllipse(HandleCentre(), kHandleRadius + 1, kHandleRadius + 1);
  return path;
}

bool PlacementMark::DotContains(QPointF point) const { return QLineF(point, QPointF()).length() <= kDotReach; }

QPointF PlacementMark::HandleCentre() const {
  // Y grows downwards, so angle 0 points right and a quarter turn (pi / 2) points down.
  return QPointF(std::cos(radians_), std::sin(radians_)) * kDirectionLength;
}

bool PlacementMark::HasHandle() const { return isSelected() && movable(); }

bool PlacementMark::HandleContains(QPointF point) const {
  return HasHandle() && QLineF(point, HandleCentre()).length() <= kHandleRadius + 1;
}

QRectF PlacementMark::boundingRect() const {
  // Leaves room for the handle at any angle, selected or not, so neither a turn nor a selection
  // changes the bounds.
  const double reach = kDirectionLength + kHandleRadius + 2;
  QRectF rect(-reach, -reach, 2 * reach, 2 * reach);
  if (labelSide_ != LabelSide::Hidden) rect = rect.united(LabelRect().adjusted(-1, -1, 1, 1));
  if (stackCount_ > 1) rect = rect.united(BadgeRect().adjusted(-1, -1, 1, 1));
  return rect;
}

QString PlacementMark::BadgeText() const { return PlacementMapWindow::tr("重なり %1").arg(stackCount_); }

// Above the dot, to its right: clear of the labels beside it.
QRectF PlacementMark::BadgeRect() const {
  const double width = QFontMetricsF(font_).horizontalAdvance(BadgeText()) + 8;
  return QRectF(4, -kMarkRadius - kBadgeHeight, width, kBadgeHeight);
}

void PlacementMark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QPointF direction(std::cos(radians_), std::sin(radians_));
  painter->setPen(QPen(colour_.darker(170), 2));
  painter->drawLine(QPointF(), direction * kDirectionLength);
  // The highlight goes over the start of the direction line and under the dot, which is painted
  // next.
  if (isSelected()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 200, 0, 160));
    painter->drawEllipse(QPointF(), kMarkRadius + 5, kMarkRadius + 5);
  }
  painter->setPen(QPen(isSelected() ? Qt::black : colour_.darker(170), isSelected() ? 2 : 1));
  painter->setBrush(colour_);
  if (large())
    PlacementMark::DrawDiamond(painter, QPointF(), kMarkRadius + 2);
  else
    painter->drawEllipse(QPointF(), kMarkRadius, kMarkRadius);
  if (HasHandle()) {
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    painter->drawEllipse(HandleCentre(), kHandleRadius, kHandleRadius);
  }
  painter->setFont(font_);
  if (labelSide_ != LabelSide::Hidden) {
    painter->setPen(Qt::black);
    painter->drawText(LabelRect(), Qt::AlignCenter, label_);
  }
  if (stackCount_ > 1) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(60, 60, 70));
    painter->drawRoundedRect(BadgeRect(), 4, 4);
    painter->setPen(Qt::white);
    painter->drawText(BadgeRect(), Qt::AlignCenter, BadgeText());
  }
}

// Ignored, the press goes on to the items below, down to the mark whose dot it is.
bool PlacementMark::AnotherDotAt(const QGraphicsSceneMouseEvent* event) const {
  // The mark's own dot wins, even where another dot overlaps it.
  if (DotContains(event->pos())) return false;
  const QWidget* viewport = event->widget();
  const auto* view = viewport ? qobject_cast<const QGraphicsView*>(viewport->parentWidget()) : nullptr;
  if (!view) return false;
  // Marks are drawn in pixels around their place: their coordinates come
  // from the view's transform.
  const QPointF at = viewport->mapFromGlobal(event->screenPos());
  for (const PlacementMark* mark : window_->marks())
    if (mark != this && mark->isVisible() &&
        mark->DotContains(mark->deviceTransform(view->viewportTransform()).inverted().map(at)))
      return true;
  return false;
}

void PlacementMark::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // Comes before any state is touched, so a press passed on leaves this mark as it was.
  if (AnotherDotAt(event)) return event->ignore();
  moving_ = false;
  cancelled_ = false;
  press_ = Press::None;
  if (event->button() != Qt::LeftButton) return QGraphicsItem::mousePressEvent(event);
  // The handle is tested before the badge and the move. Accepting without the base class leaves
  // the selection alone.
  if (HandleContains(event->pos())) {
    press_ = Press::Turn;
    radiansBefore_ = radians_;
    return event->accept();
  }
  // press_ is still None here, so moves after a press on the badge drag nothing.
  if (stackCount_ > 1 && BadgeRect().contains(event->pos())) {
    event->accept();
    return window_->ShowStackList(this, event->screenPos());
  }
  press_ = Press::Move;
  QGraphicsItem::mousePressEvent(event);
}

void PlacementMark::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (press_ == Press::None || cancelled_) return;
  const QPoint travelled = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
  // Applies only until the drag starts; after that the pointer may come back near its start and
  // still be followed.
  if (!moving_ && travelled.manhattanLength() < QApplication::startDragDistance()) return;
  if (!moving_ && press_ == Press::Move) window_->StartDrag(this);
  moving_ = true;
  if (press_ == Press::Turn) {
    const QPointF towards = event->pos();
    // The exact centre gives no direction, so the last angle stays.
    if (towards.isNull()) return;
    double radians = std::atan2(towards.y(), towards.x());
    if (event->modifiers() & Qt::ShiftModifier) radians = std::round(radians / kTurnSnap) * kTurnSnap;
    radians_ = radians;
    window_->ShowTurn(this);
    return update();
  }
  // The whole offset since the press, not the step since the last move.
  window_->DragBy(this, event->scenePos() - event->buttonDownScenePos(Qt::LeftButton));
}

void PlacementMark::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  // The state is cleared before the window is called, so its handlers find no press in progress
  // here.
  const Press press = std::exchange(press_, Press::None);
  const bool done = moving_ && !cancelled_;
  moving_ = cancelled_ = false;
  if (press == Press::Turn) {
    // A turn that ends at its starting angle is not reported as a change.
    if (done && radians_ != radiansBefore_) window_->MarkTurned(this);
    return event->accept();
  }
  QGraphicsItem::mouseReleaseEvent(event);
  if (press == Press::Move && done) window_->DropDragged();
}

void PlacementMark::CancelDrag() {
  if (!dragging()) return;
  // Stays set while the button is held, so further moves are ignored and the release commits
  // nothing.
  cancelled_ = true;
  if (press_ == Press::Turn) {
    radians_ = radiansBefore_;
    update();
  } else if (moving_) {
    window_->PutDraggedBack();
  }
}

// For a 40 by 12 label, Right starts at (11, -6), Left at (-51, -6), Above at (-20, -23) and Below
// at (-20, 11). Hidden gives an empty rectangle.
QRectF PlacementMark::LabelRect(LabelSide side) const {
  const double width = labelSize_.width();
  const double height = labelSize_.height();
  switch (side) {
    case LabelSide::Right: return QRectF(kLabelGap, -height / 2, width, height);
    case LabelSide::Left: return QRectF(-kLabelGap - width, -height / 2, width, height);
    case LabelSide::Above: return QRectF(-width / 2, -kLabelGap - height, width, height);
    case LabelSide::Below: return QRectF(-width / 2, kLabelGap, width, height);
    case LabelSide::Hidden: break;
  }
  return {};
}
