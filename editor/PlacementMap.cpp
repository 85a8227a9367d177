#include "editor/PlacementMap.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "document/QuestDocument.h"
#include "editor/ChangeCaptions.h"
#include "editor/DialogSeam.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"

namespace {

constexpr double kMarkRadius = 7;              // pixels, whatever the zoom
constexpr double kDotReach = kMarkRadius + 1;  // the dot with its outline, where the pointer catches it
constexpr double kDirectionLength = 20;
constexpr double kHandleRadius = 5;
constexpr double kLabelGap = 11;
constexpr double kBadgeHeight = 14;
constexpr double kWheelStep = 1.2;  // zoom per wheel notch
constexpr double kMaxPixelsPerUnit = 64;
constexpr double kMaxScenePixels = 1e9;  // the view's scroll range is an int
constexpr double kMinFitSize = 200;      // units: a single mark is not blown up
constexpr double kFitMargin = 0.85;      // of the view, for the points; the labels are fitted after
constexpr int kFitRoom = 6;              // pixels between the labels and the view's edge
constexpr double kNamedGridStep = 1000;  // units between named grid lines, where they fit
constexpr double kMinNamedSpacing = 80;  // pixels between two named lines
constexpr double kMaxNamedSpacing = 400;
constexpr int kShiftArrowSteps = 10;
constexpr double kTurnSnap = std::numbers::pi / 12;  // Shift while turning: 15 degrees
constexpr QSize kWindowSize(720, 540);
constexpr QSize kScreenRoom(24, 48);  // the window's frame and the screen's edge

const char kAngleUnitKey[] = "map/anglePerTurn";

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

QColor MonsterColour(int monsterId) { return QColor::fromHsv((monsterId * 67) % 360, 190, 225); }

std::int32_t ToCoordinate(double value) {
  const double rounded = std::round(value);
  return static_cast<std::int32_t>(std::clamp<double>(rounded, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

// The next multiple of `step` from `value` in `direction` (-1, 0 or 1).
double StepOnGrid(double value, int direction, double step) {
  if (direction > 0) return std::floor(value / step) * step + step;
  if (direction < 0) return std::ceil(value / step) * step - step;
  return value;
}

void DrawDiamond(QPainter* painter, QPointF centre, double radius) {
  const QPointF corners[] = {centre + QPointF(0, -radius), centre + QPointF(radius, 0),
                             centre + QPointF(0, radius), centre + QPointF(-radius, 0)};
  painter->drawPolygon(corners, 4);
}

// Text on a pale box, readable over the grid and the marks.
void DrawBoxedText(QPainter* painter, const QRectF& box, const QString& text) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(255, 255, 255, 210));
  painter->drawRect(box);
  painter->setPen(QColor(90, 90, 80));
  painter->drawText(box, Qt::AlignCenter, text);
}

}  // namespace

std::string PlacementPath(PlacementRef ref) {
  if (ref.area == PlacementRef::kLargeMonsters) return orba::RowPath("largeMonsters", {ref.row});
  return orba::RowPath("areas", {ref.area}) + "." + orba::RowPath("spawns", {ref.row});
}

double AngleRadians(std::int32_t angle, AngleUnit unit) {
  const std::uint32_t turn = static_cast<std::uint32_t>(angle) & 0xFFFF;
  if (unit == AngleUnit::Degrees360) return (turn % 360) * std::numbers::pi / 180;
  return turn * 2 * std::numbers::pi / 65536;
}

std::int32_t AngleOfDirection(double radians, AngleUnit unit, std::int32_t was) {
  double turn = std::fmod(radians / (2 * std::numbers::pi), 1.0);
  if (turn < 0) turn += 1;
  const std::uint32_t perTurn = unit == AngleUnit::Degrees360 ? 360 : 65536;
  const auto low = static_cast<std::uint32_t>(std::lround(turn * perTurn)) % perTurn;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(was) & 0xFFFF0000u) | low);
}

// ---------------------------------------------------------------------------
// A mark

PlacementMark::PlacementMark(PlacementMapWindow* window, PlacementRef ref) : window_(window), ref_(ref) {
  setFlags(ItemIsSelectable | ItemIgnoresTransformations);
  if (large()) setZValue(1);  // over the small monsters of its area
}

void PlacementMark::SetLook(const QColor& colour, const QString& label, double radians, const QFont& font) {
  if (colour == colour_ && label == label_ && radians == radians_ && font == font_) return;
  prepareGeometryChange();
  colour_ = colour;
  label_ = label;
  radians_ = radians;
  font_ = font;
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
  return QPointF(std::cos(radians_), std::sin(radians_)) * kDirectionLength;
}

bool PlacementMark::HasHandle() const { return isSelected() && movable(); }

bool PlacementMark::HandleContains(QPointF point) const {
  return HasHandle() && QLineF(point, HandleCentre()).length() <= kHandleRadius + 1;
}

QRectF PlacementMark::boundingRect() const {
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
  if (isSelected()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 200, 0, 160));
    painter->drawEllipse(QPointF(), kMarkRadius + 5, kMarkRadius + 5);
  }
  painter->setPen(QPen(isSelected() ? Qt::black : colour_.darker(170), isSelected() ? 2 : 1));
  painter->setBrush(colour_);
  if (large())
    DrawDiamond(painter, QPointF(), kMarkRadius + 2);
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
  if (AnotherDotAt(event)) return event->ignore();
  moving_ = false;
  cancelled_ = false;
  press_ = Press::None;
  if (event->button() != Qt::LeftButton) return QGraphicsItem::mousePressEvent(event);
  if (HandleContains(event->pos())) {
    press_ = Press::Turn;
    radiansBefore_ = radians_;
    return event->accept();
  }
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
  if (!moving_ && travelled.manhattanLength() < QApplication::startDragDistance()) return;
  if (!moving_ && press_ == Press::Move) window_->StartDrag(this);
  moving_ = true;
  if (press_ == Press::Turn) {
    const QPointF towards = event->pos();
    if (towards.isNull()) return;
    double radians = std::atan2(towards.y(), towards.x());
    if (event->modifiers() & Qt::ShiftModifier) radians = std::round(radians / kTurnSnap) * kTurnSnap;
    radians_ = radians;
    window_->ShowTurn(this);
    return update();
  }
  window_->DragBy(this, event->scenePos() - event->buttonDownScenePos(Qt::LeftButton));
}

void PlacementMark::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const Press press = std::exchange(press_, Press::None);
  const bool done = moving_ && !cancelled_;
  moving_ = cancelled_ = false;
  if (press == Press::Turn) {
    if (done && radians_ != radiansBefore_) window_->MarkTurned(this);
    return event->accept();
  }
  QGraphicsItem::mouseReleaseEvent(event);
  if (press == Press::Move && done) window_->DropDragged();
}

void PlacementMark::CancelDrag() {
  if (!dragging()) return;
  cancelled_ = true;
  if (press_ == Press::Turn) {
    radians_ = radiansBefore_;
    update();
  } else if (moving_) {
    window_->PutDraggedBack();
  }
}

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

// ---------------------------------------------------------------------------
// The view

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

// Tab and Shift+Tab go from mark to mark, not out of the view.
bool PlacementMapView::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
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
                   (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && !itemAt(event->position().toPoint());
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
  DrawBoxedText(painter, QRectF(10, bottom - metrics.height() - 10, std::max(length, metrics.horizontalAdvance(text) + 6),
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
      DrawDiamond(painter, centre, 6);
    else
      painter->drawEllipse(centre, 5, 5);
    painter->setPen(Qt::black);
    painter->drawText(QRectF(box.left() + 24, y, width - 26, line), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
    y += line;
  }
}

// ---------------------------------------------------------------------------
// The window

PlacementMapWindow::PlacementMapWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PlacementMapWindow"));
  setWindowTitle(tr("配置図"));
  resize(kWindowSize);

  areaCombo_ = new QComboBox(this);
  areaCombo_->setObjectName(QStringLiteral("MapAreaCombo"));
  areaCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  angleCombo_ = new QComboBox(this);
  angleCombo_->setObjectName(QStringLiteral("MapAngleCombo"));
  angleCombo_->addItems({tr("65536 / 周"), tr("360 / 周")});
  snapCombo_ = new QComboBox(this);
  snapCombo_->setObjectName(QStringLiteral("MapSnapCombo"));
  snapCombo_->addItem(tr("なし"), 0);
  for (const int step : {10, 50, 100, 250, 500, 1000}) snapCombo_->addItem(QString::number(step), step);
  snapCombo_->setToolTip(tr("ドラッグと矢印キーが配置を合わせるグリッドの間隔。なしなら矢印キーで 1 ずつ（Shift で 10）"));
  fitButton_ = new QPushButton(tr("全体表示"), this);
  fitButton_->setObjectName(QStringLiteral("MapFitButton"));
  saveButton_ = new QPushButton(tr("画像として保存"), this);
  saveButton_->setObjectName(QStringLiteral("MapSaveImageButton"));

  scene_ = new QGraphicsScene(this);
  scene_->setItemIndexMethod(QGraphicsScene::NoIndex);  // a few hundred marks that move
  view_ = new PlacementMapView(scene_, this);
  view_->setObjectName(QStringLiteral("MapView"));
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("MapStatusBar"));
  stackMenu_ = new QMenu(this);
  stackMenu_->setObjectName(QStringLiteral("MapStackMenu"));

  // A tool bar: on a narrow screen what does not fit goes behind its arrow,
  // and no box is squeezed below its texts.
  for (QComboBox* combo : {areaCombo_, angleCombo_, snapCombo_})
    combo->setSizePolicy(QSizePolicy::Minimum, combo->sizePolicy().verticalPolicy());
  // The boxes' own size rounds their texts' widths down at some scales.
  for (QComboBox* combo : {angleCombo_, snapCombo_}) combo->setMinimumWidth(combo->sizeHint().width() + 4);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("MapToolBar"));
  bar->addWidget(new QLabel(tr("エリア"), this));
  bar->addWidget(areaCombo_);
  bar->addWidget(fitButton_);
  bar->addWidget(saveButton_);
  bar->addSeparator();
  bar->addWidget(new QLabel(tr("角度"), this));
  bar->addWidget(angleCombo_);
  bar->addWidget(new QLabel(tr("吸着"), this));
  bar->addWidget(snapCombo_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(2);
  layout->addWidget(bar);
  layout->addWidget(view_, 1);
  layout->addWidget(statusBar_);

  const bool degrees = Settings().value(kAngleUnitKey, 65536).toInt() == 360;
  SetAngleUnit(degrees ? AngleUnit::Degrees360 : AngleUnit::Units65536);
  FillAreaCombo();

  connect(areaCombo_, &QComboBox::activated, this, [this](int index) {
    ShowArea(areaCombo_->itemData(index).toInt());
  });
  connect(angleCombo_, &QComboBox::activated, this, [this](int index) {
    SetAngleUnit(index == 1 ? AngleUnit::Degrees360 : AngleUnit::Units65536);
    Settings().setValue(kAngleUnitKey, index == 1 ? 360 : 65536);
  });
  connect(snapCombo_, &QComboBox::activated, this, [this](int index) { SetSnapStep(snapCombo_->itemData(index).toInt()); });
  connect(fitButton_, &QPushButton::clicked, this, &PlacementMapWindow::FitAll);
  connect(saveButton_, &QPushButton::clicked, this, &PlacementMapWindow::SaveImageButtonClick);
  connect(scene_, &QGraphicsScene::selectionChanged, this, &PlacementMapWindow::SceneSelectionChanged);
  connect(view_, &PlacementMapView::arrowMove, this, &PlacementMapWindow::MoveSelectedBy);
  connect(view_, &PlacementMapView::selectToward, this, &PlacementMapWindow::SelectToward);
  connect(view_, &PlacementMapView::selectNext, this, &PlacementMapWindow::SelectNext);
  connect(view_, &PlacementMapView::zoomed, this, &PlacementMapWindow::LayoutLabels);
  connect(view_, &PlacementMapView::pointerMoved, this, &PlacementMapWindow::ShowCursorCoordinates);
  ShowCursorCoordinates(std::nullopt);
}

// What the status bar says while the pointer is off the map.
QString PlacementMapWindow::IdleHint() {
  return tr("Ctrl+クリック・Shift+ドラッグで複数選択、Tab で次の配置、選択した配置の線の先の丸で向きを変える");
}

// The scene goes with the window's children; its last selection change must
// not reach a window that is no longer one.
PlacementMapWindow::~PlacementMapWindow() { disconnect(scene_, nullptr, this, nullptr); }

void PlacementMapWindow::ShowQuest(const orba::QuestModel& model) {
  model_ = model;
  if (area_ != PlacementRef::kLargeMonsters && area_ >= std::clamp(model_.areaCount, 0, orba::kAreaBlocks))
    area_ = PlacementRef::kLargeMonsters;
  FillAreaCombo();
  UpdateMarks();
}

void PlacementMapWindow::ShowArea(int area) {
  if (area == area_) return;
  area_ = area;
  stackLead_.reset();
  FillAreaCombo();
  Rebuild();
  FitAll();
}

void PlacementMapWindow::HighlightPlacement(PlacementRef ref) {
  // A mark selected already keeps the marks selected with it: moved together, they stay so.
  if (const PlacementMark* mark = MarkOf(ref); mark && mark->isSelected()) return;
  highlighting_ = true;
  if (!MarkOf(ref)) ShowArea(ref.area);
  scene_->clearSelection();
  if (PlacementMark* mark = MarkOf(ref)) Select(mark);
  highlighting_ = false;
}

void PlacementMapWindow::SetQuestFile(const QString& path, int slot) {
  questFile_ = path;
  questSlot_ = slot;
  if (path.isEmpty()) return setWindowTitle(tr("配置図"));
  const QFileInfo file(path);
  const QString name = slot > 0 ? tr("%1（スロット %2）").arg(file.fileName()).arg(slot) : file.fileName();
  setWindowTitle(tr("配置図 — %1 — %2").arg(name, QDir::toNativeSeparators(file.absolutePath())));
}

QString PlacementMapWindow::ImageStartPath() const {
  if (questFile_.isEmpty()) return {};
  const QFileInfo file(questFile_);
  const QString name = questSlot_ > 0 ? QStringLiteral("%1-%2").arg(file.completeBaseName()).arg(questSlot_)
                                      : file.completeBaseName();
  return file.absoluteDir().filePath(name + QStringLiteral(".png"));
}

// The window keeps its size where the screen has room, and goes to the
// right of its owner, else to its left, else to the screen's right edge.
void PlacementMapWindow::PlaceBeside(const QWidget* owner) {
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize size = kWindowSize.boundedTo(room.size() - kScreenRoom).expandedTo(minimumSizeHint());
  resize(size.boundedTo(room.size() - kScreenRoom));
  const QSize frame = this->size() + kScreenRoom / 2;
  const QRect beside = owner ? owner->frameGeometry() : QRect(room.topLeft(), QSize());
  int x = room.right() - frame.width();
  if (beside.right() + frame.width() <= room.right())
    x = beside.right() + 1;
  else if (beside.left() - frame.width() >= room.left())
    x = beside.left() - frame.width();
  const int y = std::clamp(beside.top(), room.top(), std::max(room.top(), room.bottom() - frame.height()));
  move(std::max(x, room.left()), y);
}

void PlacementMapWindow::FillAreaCombo() {
  QStringList entries = {tr("大型モンスター")};
  const int areas = std::clamp(model_.areaCount, 0, orba::kAreaBlocks);
  for (int k = 0; k < areas; ++k) entries << tr("%1: %2").arg(k + 1).arg(AreaText(model_.areaBlocks[k].areaId));
  const int wanted = area_ == PlacementRef::kLargeMonsters ? 0 : area_ + 1;
  bool same = areaCombo_->count() == entries.size();
  for (int i = 0; same && i < entries.size(); ++i) same = areaCombo_->itemText(i) == entries[i];
  if (!same) {
    areaCombo_->clear();
    for (int i = 0; i < entries.size(); ++i) areaCombo_->addItem(entries[i], i - 1);
  }
  areaCombo_->setCurrentIndex(wanted);
}

const orba::MonsterBlock* PlacementMapWindow::ShownBlock() const {
  return area_ == PlacementRef::kLargeMonsters ? &model_.largeMonsters : &model_.areaBlocks[area_];
}

bool PlacementMapWindow::Editable(PlacementRef ref) const {
  if (ref.area == PlacementRef::kLargeMonsters) return true;
  int flatRow = ref.row;
  for (int k = 0; k < ref.area; ++k) flatRow += std::clamp(model_.areaBlocks[k].spawnCount, 0, orba::kSpawnRows);
  return flatRow < editableSmallRows_;
}

// The rows of the block shown; an area's view adds the large monsters
// that stand in it.
std::vector<PlacementRef> PlacementMapWindow::ShownRefs() const {
  std::vector<PlacementRef> refs;
  const int rows = std::clamp(ShownBlock()->spawnCount, 0, orba::kSpawnRows);
  for (int i = 0; i < rows; ++i) refs.push_back({area_, i});
  if (area_ == PlacementRef::kLargeMonsters) return refs;
  const int large = std::clamp(model_.largeMonsters.spawnCount, 0, orba::kSpawnRows);
  for (int i = 0; i < large; ++i)
    if (model_.largeMonsters.rows[i].areaId == model_.areaBlocks[area_].areaId)
      refs.push_back({PlacementRef::kLargeMonsters, i});
  return refs;
}

const orba::SpawnRow& PlacementMapWindow::RowOf(PlacementRef ref) const {
  const orba::MonsterBlock& block = ref.area == PlacementRef::kLargeMonsters ? model_.largeMonsters : model_.areaBlocks[ref.area];
  return block.rows[ref.row];
}

QString PlacementMapWindow::MarkLabel(const orba::SpawnRow& row) const {
  return tr("%1 ×%2").arg(MonsterText(row.monsterId)).arg(row.count);
}

QString PlacementMapWindow::RowName(PlacementRef ref) const { return FieldCaption(PlacementPath(ref)); }

void PlacementMapWindow::Rebuild() {
  // Out of the list before they go: a selected mark's end changes the selection.
  for (PlacementMark* mark : std::exchange(marks_, {})) delete mark;
  dragged_.clear();
  for (const PlacementRef ref : ShownRefs()) {
    auto* mark = new PlacementMark(this, ref);
    scene_->addItem(mark);
    marks_.push_back(mark);
  }
  UpdateMarks();
}

void PlacementMapWindow::UpdateMarks() {
  const std::vector<PlacementRef> refs = ShownRefs();
  bool same = refs.size() == marks_.size();
  for (std::size_t i = 0; same && i < refs.size(); ++i) same = marks_[i]->ref() == refs[i];
  if (!same) return Rebuild();
  for (PlacementMark* mark : marks_) {
    const orba::SpawnRow& row = RowOf(mark->ref());
    mark->SetLook(MonsterColour(row.monsterId), MarkLabel(row), AngleRadians(row.angle, angleUnit_), font());
    mark->setPos(row.x, row.y);
    mark->SetMovable(Editable(mark->ref()));
    QString tip = tr("%1（%2）\nX %3　Y %4　Z %5\n角度 %6\n備考 %7")
                      .arg(MarkLabel(row), RowName(mark->ref()))
                      .arg(row.x)
                      .arg(row.y)
                      .arg(row.z)
                      .arg(row.angle)
                      .arg(row.special);
    if (mark->large()) tip += tr("\n%1 にいる").arg(AreaText(row.areaId));
    mark->setToolTip(tip);
  }
  UpdateStacks();
  UpdateLegend();
  UpdateSceneRect();
  LayoutLabels();
}

// Marks on one spot are drawn as one, the one chosen last or selected, with
// a badge that counts them.
void PlacementMapWindow::UpdateStacks() {
  std::map<std::pair<double, double>, std::vector<PlacementMark*>> spots;
  for (PlacementMark* mark : marks_) spots[{mark->pos().x(), mark->pos().y()}].push_back(mark);
  for (auto& [spot, stacked] : spots) {
    PlacementMark* lead = stacked.front();
    for (PlacementMark* mark : stacked)
      if (stackLead_ && mark->ref() == *stackLead_) lead = mark;
    for (PlacementMark* mark : stacked)
      if (mark->isSelected()) lead = mark;
    for (PlacementMark* mark : stacked) {
      mark->setVisible(mark == lead);
      mark->SetStackCount(mark == lead ? static_cast<int>(stacked.size()) : 1);
    }
  }
}

// Each label beside its dot on the side its direction line leaves free, else
// on another side, else hidden (the tooltip still names the mark): no label
// covers another label, a dot or a badge. Selected marks, then large
// monsters, choose first.
void PlacementMapWindow::LayoutLabels() {
  using Side = PlacementMark::LabelSide;
  std::vector<PlacementMark*> shown;
  for (PlacementMark* mark : marks_)
    if (mark->isVisible()) shown.push_back(mark);
  const QTransform toViewport = view_->viewportTransform();
  const auto anchor = [&](const PlacementMark* mark) { return toViewport.map(mark->pos()); };
  std::vector<QRectF> taken;
  for (const PlacementMark* mark : shown) {
    taken.push_back(QRectF(anchor(mark) - QPointF(kDotReach, kDotReach), QSizeF(2 * kDotReach, 2 * kDotReach)));
    if (mark->stackCount() > 1) taken.push_back(mark->BadgeRect().translated(anchor(mark)));
  }
  std::stable_sort(shown.begin(), shown.end(), [](const PlacementMark* a, const PlacementMark* b) {
    return std::pair(!a->isSelected(), !a->large()) < std::pair(!b->isSelected(), !b->large());
  });
  for (PlacementMark* mark : shown) {
    const QPointF at = anchor(mark);
    const QPointF line(std::cos(mark->radians()), std::sin(mark->radians()));
    const auto crossesLine = [&](const QRectF& rect) {
      for (const double t : {0.6, 1.0})
        if (rect.contains(line * kDirectionLength * t)) return true;
      return false;
    };
    std::vector<Side> sides = {Side::Left, Side::Right, Side::Above, Side::Below};
    std::stable_partition(sides.begin(), sides.end(), [&](Side side) { return !crossesLine(mark->LabelRect(side)); });
    Side chosen = Side::Hidden;
    for (const Side side : sides) {
      const QRectF rect = mark->LabelRect(side).translated(at);
      if (std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(rect); })) {
        chosen = side;
        taken.push_back(rect);
        break;
      }
    }
    mark->SetLabelSide(chosen);
  }
}

// The colour of every monster shown, and the shapes of the two kinds.
void PlacementMapWindow::UpdateLegend() {
  std::vector<PlacementMapView::LegendEntry> legend;
  std::vector<int> monsters;
  bool small = false;
  bool large = false;
  for (const PlacementMark* mark : marks_) {
    const orba::SpawnRow& row = RowOf(mark->ref());
    (mark->large() ? large : small) = true;
    if (std::find(monsters.begin(), monsters.end(), row.monsterId) != monsters.end()) continue;
    monsters.push_back(row.monsterId);
    legend.push_back({MonsterColour(row.monsterId), MonsterText(row.monsterId), mark->large()});
  }
  if (small && large) {
    legend.push_back({Qt::gray, tr("小型モンスター"), false});
    legend.push_back({Qt::gray, tr("大型モンスター"), true});
  }
  view_->SetLegend(std::move(legend));
}

// Room around the marks to pan into, as large again as they spread.
void PlacementMapWindow::UpdateSceneRect() {
  QRectF spread;
  for (const PlacementMark* mark : marks_) spread = spread.united(QRectF(mark->pos(), QSizeF(1, 1)));
  if (spread.isNull()) spread = QRectF(-kMinFitSize, -kMinFitSize, 2 * kMinFitSize, 2 * kMinFitSize);
  const double margin = std::max({spread.width(), spread.height(), kMinFitSize * 5});
  scene_->setSceneRect(spread.adjusted(-margin, -margin, margin, margin));
}

// The places first, then, since the labels keep their size at any zoom,
// out a little at a time until the labels are in view too.
void PlacementMapWindow::FitAll() {
  QRectF all;
  for (const PlacementMark* mark : marks_) all = all.united(QRectF(mark->pos(), QSizeF(1, 1)));
  const QPointF centre = all.isNull() ? QPointF() : all.center();
  const double width = std::max(all.width(), kMinFitSize);
  const double height = std::max(all.height(), kMinFitSize);
  view_->resetTransform();
  view_->fitInView(QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height), Qt::KeepAspectRatio);
  view_->ZoomBy(kFitMargin);
  view_->centerOn(centre);
  LayoutLabels();
  const QRectF room = QRectF(view_->viewport()->rect()).adjusted(kFitRoom, kFitRoom, -kFitRoom, -kFitRoom);
  for (int attempt = 0; attempt < 12 && !marks_.empty(); ++attempt) {
    QRectF drawn;
    for (const PlacementMark* mark : marks_)
      if (mark->isVisible())
        drawn = drawn.united(mark->deviceTransform(view_->viewportTransform()).mapRect(mark->boundingRect()));
    if (room.contains(drawn)) break;
    const double factor = std::min({room.width() / drawn.width(), room.height() / drawn.height(), 1.0});
    const QPointF middle = view_->mapToScene(drawn.center().toPoint());
    if (factor < 1) view_->ZoomBy(std::max(factor, 0.5));
    view_->centerOn(middle);
    LayoutLabels();
  }
}

void PlacementMapWindow::SetAngleUnit(AngleUnit unit) {
  angleUnit_ = unit;
  angleCombo_->setCurrentIndex(unit == AngleUnit::Degrees360 ? 1 : 0);
  UpdateMarks();
}

void PlacementMapWindow::SetSnapStep(int step) {
  snapStep_ = std::max(step, 0);
  const int index = snapCombo_->findData(snapStep_);
  snapCombo_->setCurrentIndex(index >= 0 ? index : 0);
}

QPointF PlacementMapWindow::Snapped(QPointF point) const {
  if (snapStep_ <= 0) return point;
  const double step = snapStep_;
  return QPointF(std::round(point.x() / step) * step, std::round(point.y() / step) * step);
}

PlacementMark* PlacementMapWindow::MarkOf(PlacementRef ref) const {
  for (PlacementMark* mark : marks_)
    if (mark->ref() == ref) return mark;
  return nullptr;
}

QPoint PlacementMapWindow::MarkViewportPoint(PlacementRef ref) const {
  const PlacementMark* mark = MarkOf(ref);
  return mark ? view_->mapFromScene(mark->pos()) : QPoint();
}

QStringList PlacementMapWindow::StackLabels() const {
  QStringList labels;
  for (const PlacementMark* mark : marks_)
    if (mark->isVisible() && mark->stackCount() > 1) labels << tr("重なり %1").arg(mark->stackCount());
  return labels;
}

QList<PlacementRef> PlacementMapWindow::SelectedPlacements() const {
  QList<PlacementRef> refs;
  for (const PlacementMark* mark : marks_)
    if (mark->isSelected()) refs << mark->ref();
  return refs;
}

// One mark selected: its row in the grid. Handles come and go with the
// selection, and the labels of selected marks choose their side first.
void PlacementMapWindow::SceneSelectionChanged() {
  for (PlacementMark* mark : marks_) mark->update();
  LayoutLabels();
  if (highlighting_) return;
  const QList<QGraphicsItem*> selected = scene_->selectedItems();
  if (selected.size() != 1) return;
  if (const auto* mark = dynamic_cast<const PlacementMark*>(selected.front())) emit placementSelected(mark->ref());
}

// The mark alone selected, drawn for its stack.
void PlacementMapWindow::Select(PlacementMark* mark) {
  stackLead_ = mark->ref();
  scene_->clearSelection();
  UpdateStacks();
  mark->setSelected(true);
  // Scrolled only to a mark out of view: a press that selects must not move the map under the pointer.
  if (!view_->viewport()->rect().contains(view_->mapFromScene(mark->pos())))
    view_->ensureVisible(mark->pos().x(), mark->pos().y(), 0, 0);
}

// The nearest mark within 45 degrees of the direction; none selected, the first.
void PlacementMapWindow::SelectToward(QPoint direction) {
  const QList<PlacementRef> selected = SelectedPlacements();
  PlacementMark* from = selected.isEmpty() ? nullptr : MarkOf(selected.back());
  PlacementMark* best = nullptr;
  double bestDistance = std::numeric_limits<double>::max();
  for (PlacementMark* mark : marks_) {
    if (!mark->isVisible() || mark == from) continue;
    if (!from) {
      best = mark;
      break;
    }
    const QPointF offset = mark->pos() - from->pos();
    const double along = offset.x() * direction.x() + offset.y() * direction.y();
    const double across = std::abs(offset.x() * direction.y() - offset.y() * direction.x());
    if (along <= 0 || across > along) continue;
    const double distance = std::hypot(offset.x(), offset.y());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = mark;
    }
  }
  if (best) Select(best);
}

// In row order, stacked marks too, round from the last to the first.
void PlacementMapWindow::SelectNext(bool forward) {
  if (marks_.empty()) return;
  const QList<PlacementRef> selected = SelectedPlacements();
  const auto count = static_cast<int>(marks_.size());
  int index = forward ? 0 : count - 1;
  if (!selected.isEmpty()) {
    const auto at = std::find(marks_.begin(), marks_.end(), MarkOf(forward ? selected.back() : selected.front()));
    index = (static_cast<int>(at - marks_.begin()) + (forward ? 1 : count - 1)) % count;
  }
  Select(marks_[static_cast<std::size_t>(index)]);
}

std::vector<PlacementMark*> PlacementMapWindow::MovableSelection() const {
  std::vector<PlacementMark*> marks;
  for (PlacementMark* mark : marks_)
    if (mark->isSelected() && mark->movable()) marks.push_back(mark);
  return marks;
}

// A whole unit, ten with Shift; with a grid step to snap to, to the next
// line of the grid (ten lines with Shift).
void PlacementMapWindow::MoveSelectedBy(QPoint direction, bool large) {
  const int steps = large ? kShiftArrowSteps : 1;
  QList<PlacementMove> moves;
  for (const PlacementMark* mark : MovableSelection()) {
    QPointF to = mark->pos();
    for (int i = 0; i < steps; ++i) {
      if (snapStep_ > 0)
        to = QPointF(StepOnGrid(to.x(), direction.x(), snapStep_), StepOnGrid(to.y(), direction.y(), snapStep_));
      else
        to += QPointF(direction);
    }
    moves.push_back({mark->ref(), ToCoordinate(to.x()), ToCoordinate(to.y())});
  }
  if (!moves.isEmpty()) emit placementsMoved(moves);
}

// The one function that says where the pointer is (or a mark being
// dragged); the window's own status bar shows it.
void PlacementMapWindow::ShowCursorCoordinates(std::optional<QPointF> scenePoint) {
  if (!scenePoint) return statusBar_->showMessage(IdleHint());
  statusBar_->showMessage(tr("X %1　Y %2").arg(ToCoordinate(scenePoint->x())).arg(ToCoordinate(scenePoint->y())));
}

// The pressed mark and the other selected ones that can move; a stack left
// behind shows its next mark.
void PlacementMapWindow::StartDrag(PlacementMark* lead) {
  dragged_ = MovableSelection();
  if (lead->movable() && std::find(dragged_.begin(), dragged_.end(), lead) == dragged_.end()) dragged_.push_back(lead);
  for (PlacementMark* mark : marks_) mark->RememberDragStart();
  for (PlacementMark* mark : dragged_) {
    if (mark->stackCount() < 2) continue;
    for (PlacementMark* other : marks_)
      if (!other->isVisible() && other->pos() == mark->pos()) {
        other->SetStackCount(mark->stackCount() - 1);
        other->setVisible(true);
        break;
      }
    mark->SetStackCount(1);
  }
}

// All of them by the same distance, the one under the pointer onto the grid.
void PlacementMapWindow::DragBy(PlacementMark* lead, QPointF sceneDistance) {
  if (dragged_.empty()) return;
  const QPointF distance = Snapped(lead->dragStart() + sceneDistance) - lead->dragStart();
  for (PlacementMark* mark : dragged_) mark->setPos(mark->dragStart() + distance);
  ShowCursorCoordinates(lead->dragStart() + distance);
}

void PlacementMapWindow::PutDraggedBack() {
  for (PlacementMark* mark : dragged_) mark->setPos(mark->dragStart());
  dragged_.clear();
  UpdateStacks();
  LayoutLabels();
}

void PlacementMapWindow::DropDragged() {
  QList<PlacementMove> moves;
  for (const PlacementMark* mark : std::exchange(dragged_, {}))
    if (mark->pos() != mark->dragStart())
      moves.push_back({mark->ref(), ToCoordinate(mark->pos().x()), ToCoordinate(mark->pos().y())});
  if (!moves.isEmpty()) emit placementsMoved(moves);
  // What the quest holds now, also where a move changed nothing.
  UpdateMarks();
}

// A large monster's record holds the angle's 16 bits alone; a small
// monster's keeps the upper 16 it was read with.
std::int32_t PlacementMapWindow::TurnedAngle(const PlacementMark* mark) const {
  const std::int32_t was = RowOf(mark->ref()).angle;
  return AngleOfDirection(mark->radians(), angleUnit_, mark->large() ? 0 : was);
}

void PlacementMapWindow::ShowTurn(const PlacementMark* mark) {
  statusBar_->showMessage(tr("角度 %1").arg(TurnedAngle(mark)));
}

void PlacementMapWindow::MarkTurned(PlacementMark* mark) {
  const std::int32_t angle = TurnedAngle(mark);
  if (angle != RowOf(mark->ref()).angle) emit placementRotated(mark->ref(), angle);
  UpdateMarks();  // drawn again as the quest holds it
}

// The marks of the stack by their rows; the one picked is drawn and selected.
void PlacementMapWindow::ShowStackList(PlacementMark* lead, QPoint screenPoint) {
  stackMenu_->clear();
  for (PlacementMark* mark : marks_) {
    if (mark->pos() != lead->pos()) continue;
    QAction* action = stackMenu_->addAction(tr("%1　%2").arg(RowName(mark->ref()), MarkLabel(RowOf(mark->ref()))));
    const PlacementRef ref = mark->ref();
    connect(action, &QAction::triggered, this, [this, ref] {
      if (PlacementMark* chosen = MarkOf(ref)) Select(chosen);
    });
  }
  stackMenu_->popup(screenPoint);
}

bool PlacementMapWindow::SaveImage(const QString& path) {
  const QSize size = view_->viewport()->size();
  if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    view_->render(&painter);
    return painter.end() && QFileInfo(path).size() > 0;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  view_->render(&painter);
  painter.end();
  return image.save(path, "PNG");
}

void PlacementMapWindow::SaveImageButtonClick() {
  const QString path = Dialogs::instance().getSaveFileName(
      this, tr("画像として保存"), ImageStartPath(), tr("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg"), true);
  if (path.isEmpty()) return;
  if (!SaveImage(path)) Dialogs::instance().warning(this, kErrorCaption, tr("画像を保存できませんでした：%1").arg(path));
}
