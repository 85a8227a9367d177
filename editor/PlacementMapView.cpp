#include "editor/PlacementMap.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kWheelStep = 1.2;  // zoom per wheel notch
constexpr double kMaxPixelsPerUnit = 64;
constexpr double kMaxScenePixels = 1e9;  // the view's scroll range is an int
constexpr double kNamedGridStep = 1000;  // units between named grid lines, where they fit
constexpr double kMinNamedSpacing = 80;  // pixels between two named lines
constexpr double kMaxNamedSpacing = 400;

// Text on a pale box, readable over the grid and the marks.
void DrawBoxedText(QPainter* painter, const QRectF& box, const QString& text) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(255, 255, 255, 210));
  painter->drawRect(box);
  painter->setPen(QColor(90, 90, 80));
  painter->drawText(box, Qt::AlignCenter, text);
}

}  // namespace

PlacementMapView::PlacementMapView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
  setDragMode(ScrollHandDrag);
  setRubberBandSelectionMode(Qt::IntersectsItemShape);
  setTransformationAnchor(AnchorUnderMouse);
  setResizeAnchor(AnchorViewCenter);
  // The names of the grid, the scale and the legend stay on the viewport.
  setViewportUpdateMode(FullViewportUpdate);
  setRenderHint(QPainter::Antialiasing);
  viewport()->setMouseTracking(true);
}

void PlacementMapView::ZoomBy(double factor) {
  const double now = transform().m11();
  const QRectF area = sceneRect();
  const double largest = std::max({area.width(), area.height(), 1.0});
  const double wanted = std::clamp(now * factor, 1e-12, std::min(kMaxPixelsPerUnit, kMaxScenePixels / largest));
  scale(wanted / now, wanted / now);
  emit zoomed();
}

void PlacementMapView::SetLegend(std::vector<LegendEntry> legend) {
  legend_ = std::move(legend);
  viewport()->update();
}

void PlacementMapView::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) ZoomBy(std::pow(kWheelStep, notches));
  event->accept();
}

// Tab and Shift+Tab go from mark to mark, not out of the view (unless it has none).
bool PlacementMapView::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !scene()->items().isEmpty()) {
      emit selectNext(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QGraphicsView::event(event);
}

void PlacementMapView::keyPressEvent(QKeyEvent* event) {
  QPoint direction;
  switch (event->key()) {
    case Qt::Key_Left: direction = {-1, 0}; break;
    case Qt::Key_Right: direction = {1, 0}; break;
    case Qt::Key_Up: direction = {0, -1}; break;
    case Qt::Key_Down: direction = {0, 1}; break;
    case Qt::Key_Escape:
      if (auto* mark = dynamic_cast<PlacementMark*>(scene()->mouseGrabberItem()); mark && mark->dragging()) {
        mark->CancelDrag();
        return event->accept();
      }
      return QGraphicsView::keyPressEvent(event);
    default: return QGraphicsView::keyPressEvent(event);
  }
  if (event->modifiers() & Qt::AltModifier) {
    emit selectToward(direction);
    return event->accept();
  }
  if (scene()->selectedItems().isEmpty()) return QGraphicsView::keyPressEvent(event);
  emit arrowMove(direction, event->modifiers() & Qt::ShiftModifier);
  event->accept();
}

// Shift (a new selection) or Ctrl (added to it) on the background: a box.
void PlacementMapView::mousePressEvent(QMouseEvent* event) {
  const bool box = event->button() == Qt::LeftButton &&
                   (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                   !itemAt(event->position().toPoint());
  setDragMode(box ? RubberBandDrag : ScrollHandDrag);
  QGraphicsView::mousePressEvent(event);
}

void PlacementMapView::mouseMoveEvent(QMouseEvent* event) {
  QGraphicsView::mouseMoveEvent(event);
  if (!scene()->mouseGrabberItem()) emit pointerMoved(mapToScene(event->position().toPoint()));
}

void PlacementMapView::mouseReleaseEvent(QMouseEvent* event) {
  QGraphicsView::mouseReleaseEvent(event);
  setDragMode(ScrollHandDrag);
}

void PlacementMapView::leaveEvent(QEvent* event) {
  QGraphicsView::leaveEvent(event);
  emit pointerMoved(std::nullopt);
}

// Lines 40 to 400 pixels apart, at a power of ten of the quest's units.
double PlacementMapView::GridStep() const { return std::pow(10.0, std::ceil(std::log10(40 / transform().m11()))); }

// Every 1,000 units where that leaves room between the names, else a power
// of ten more (zoomed out) or less (zoomed in far, down to the grid's step).
double PlacementMapView::NamedGridStep() const {
  const double pixelsPerUnit = transform().m11();
  double step = kNamedGridStep;
  while (step * pixelsPerUnit < kMinNamedSpacing) step *= 10;
  while (step / 10 >= GridStep() && step * pixelsPerUnit > kMaxNamedSpacing) step /= 10;
  return step;
}

QStringList PlacementMapView::AxisLabels(Qt::Orientation orientation) const {
  const QRectF shown = mapToScene(viewport()->rect()).boundingRect();
  const double step = NamedGridStep();
  const bool across = orientation == Qt::Horizontal;
  const double first = across ? shown.left() : shown.top();
  const double last = across ? shown.right() : shown.bottom();
  QStringList labels;
  for (double at = std::ceil(first / step) * step; at <= last; at += step)
    labels << QString::number(static_cast<qint64>(std::llround(at)));
  return labels;
}

// The light grid, the named lines a little darker and the two axes through 0.
void PlacementMapView::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, QColor(246, 246, 240));
  const auto lines = [&](double step, const QColor& colour) {
    painter->setPen(QPen(colour, 0));
    for (double x = std::floor(rect.left() / step) * step; x <= rect.right(); x += step)
      painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    for (double y = std::floor(rect.top() / step) * step; y <= rect.bottom(); y += step)
      painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
  };
  lines(GridStep(), QColor(226, 226, 216));
  lines(NamedGridStep(), QColor(205, 205, 192));
  painter->setPen(QPen(QColor(160, 160, 150), 0));
  painter->drawLine(QPointF(0, rect.top()), QPointF(0, rect.bottom()));
  painter->drawLine(QPointF(rect.left(), 0), QPointF(rect.right(), 0));
}

// Drawn in the viewport's pixels, so that an image of the view has them too.
void PlacementMapView::drawForeground(QPainter* painter, const QRectF&) {
  painter->save();
  painter->setTransform(viewportTransform().inverted(), true);
  painter->setFont(font());
  DrawAxisLabels(painter);
  DrawScale(painter);
  DrawLegend(painter);
  painter->restore();
}

// X along the top edge, Y along the left one.
void PlacementMapView::DrawAxisLabels(QPainter* painter) const {
  const QFontMetricsF metrics(font());
  const QRectF shown = mapToScene(viewport()->rect()).boundingRect();
  const double step = NamedGridStep();
  const auto box = [&](const QString& text) { return QSizeF(metrics.horizontalAdvance(text) + 6, metrics.height()); };
  for (double x = std::ceil(shown.left() / step) * step; x <= shown.right(); x += step) {
    const QString text = QString::number(static_cast<qint64>(std::llround(x)));
    const double at = mapFromScene(QPointF(x, 0)).x();
    DrawBoxedText(painter, QRectF(QPointF(at + 2, 1), box(text)), text);
  }
  for (double y = std::ceil(shown.top() / step) * step; y <= shown.bottom(); y += step) {
    const QString text = QString::number(static_cast<qint64>(std::llround(y)));
    const double at = mapFromScene(QPointF(0, y)).y();
    DrawBoxedText(painter, QRectF(QPointF(1, at + 1), box(text)), text);
  }
}

// A bar of a round number of units, about 100 pixels long, at the bottom left.
void PlacementMapView::DrawScale(QPainter* painter) const {
  const double pixelsPerUnit = transform().m11();
  const double power = std::pow(10.0, std::floor(std::log10(100 / pixelsPerUnit)));
  double units = power;
  for (const double factor : {1.0, 2.0, 5.0, 10.0})
    if (power * factor * pixelsPerUnit <= 160) units = power * factor;
  const double length = units * pixelsPerUnit;
  const QFontMetricsF metrics(font());
  const double bottom = viewport()->height() - 8;
  const QString text = QString::number(static_cast<qint64>(std::llround(units)));
  DrawBoxedText(painter,
                QRectF(10, bottom - metrics.height() - 10, std::max(length, metrics.horizontalAdvance(text) + 6),
                       metrics.height()),
                text);
  painter->setPen(QPen(QColor(60, 60, 60), 2));
  painter->drawLine(QPointF(10, bottom), QPointF(10 + length, bottom));
  painter->drawLine(QPointF(10, bottom - 5), QPointF(10, bottom));
  painter->drawLine(QPointF(10 + length, bottom - 5), QPointF(10 + length, bottom));
}

// The monsters' colours and the two shapes, at the top right.
void PlacementMapView::DrawLegend(QPainter* painter) const {
  if (legend_.empty()) return;
  const QFontMetricsF metrics(font());
  const double line = metrics.height() + 2;
  double width = 0;
  for (const LegendEntry& entry : legend_) width = std::max(width, metrics.horizontalAdvance(entry.text));
  width += 30;
  const QRectF box(viewport()->width() - width - 8, 8, width, line * static_cast<double>(legend_.size()) + 6);
  painter->setPen(QColor(200, 200, 190));
  painter->setBrush(QColor(255, 255, 255, 215));
  painter->drawRect(box);
  double y = box.top() + 3;
  for (const LegendEntry& entry : legend_) {
    const QPointF centre(box.left() + 12, y + line / 2);
    painter->setPen(QPen(entry.colour.darker(170), 1));
    painter->setBrush(entry.colour);
    if (entry.large)
      PlacementMark::DrawDiamond(painter, centre, 6);
    else
      painter->drawEllipse(centre, 5, 5);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(box.left() + 24, y, width - 26, line), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    y += line;
  }
}
