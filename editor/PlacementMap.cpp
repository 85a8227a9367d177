#include "editor/PlacementMap.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include "editor/DialogSeam.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"

namespace {

constexpr double kMarkRadius = 7;       // pixels, whatever the zoom
constexpr double kDotReach = kMarkRadius + 1;  // the dot with its outline, where the pointer catches it
constexpr double kDirectionLength = 20;
constexpr double kSpreadRadius = 16;    // marks on one spot sit at least this far around it
constexpr double kLabelGap = 11;
constexpr double kWheelStep = 1.2;      // zoom per wheel notch
constexpr double kMaxPixelsPerUnit = 64;
constexpr double kMaxScenePixels = 1e9;  // the view's scroll range is an int
constexpr double kMinFitSize = 200;      // units: a single mark is not blown up
constexpr double kFitMargin = 0.7;       // of the view, room for the labels
constexpr int kArrowPixels = 1;          // an arrow key moves a mark this far on screen
constexpr int kShiftArrowPixels = 10;

const char kAngleUnitKey[] = "map/anglePerTurn";

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

QColor MonsterColour(int monsterId) { return QColor::fromHsv((monsterId * 67) % 360, 190, 225); }

std::int32_t ToCoordinate(double value) {
  const double rounded = std::round(value);
  return static_cast<std::int32_t>(std::clamp<double>(rounded, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

double AngleRadians(std::int32_t angle, AngleUnit unit) {
  if (unit == AngleUnit::Degrees360) {
    const int degrees = ((angle % 360) + 360) % 360;
    return degrees * std::numbers::pi / 180;
  }
  // A small monster's angle is read as 32 bits; a turn is its lower 16.
  return (static_cast<std::uint32_t>(angle) & 0xFFFF) * 2 * std::numbers::pi / 65536;
}

// ---------------------------------------------------------------------------
// A mark

PlacementMark::PlacementMark(PlacementMapWindow* window, PlacementRef ref) : window_(window), ref_(ref) {
  setFlags(ItemIsSelectable | ItemIgnoresTransformations);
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

void PlacementMark::SetSpread(QPointF spread) {
  if (spread == spread_) return;
  prepareGeometryChange();
  spread_ = spread;
}

QPainterPath PlacementMark::shape() const {
  QPainterPath path;
  path.addEllipse(spread_, kDotReach, kDotReach);
  path.addRect(LabelRect());
  return path;
}

bool PlacementMark::DotContains(QPointF point) const {
  return QLineF(point, spread_).length() <= kDotReach;
}

QRectF PlacementMark::boundingRect() const {
  const double reach = kDirectionLength + 2;
  QRectF rect(spread_.x() - reach, spread_.y() - reach, 2 * reach, 2 * reach);
  return rect.united(LabelRect().adjusted(-1, -1, 1, 1));
}

void PlacementMark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QPointF direction(std::cos(radians_), std::sin(radians_));
  painter->setPen(QPen(colour_.darker(170), 2));
  painter->drawLine(spread_, spread_ + direction * kDirectionLength);
  if (isSelected()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 200, 0, 160));
    painter->drawEllipse(spread_, kMarkRadius + 5, kMarkRadius + 5);
  }
  painter->setPen(QPen(isSelected() ? Qt::black : colour_.darker(170), isSelected() ? 2 : 1));
  painter->setBrush(colour_);
  painter->drawEllipse(spread_, kMarkRadius, kMarkRadius);
  painter->setFont(font_);
  painter->setPen(Qt::black);
  painter->drawText(LabelRect(), Qt::AlignLeft | Qt::AlignVCenter, label_);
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
    if (mark != this && mark->DotContains(mark->deviceTransform(view->viewportTransform()).inverted().map(at)))
      return true;
  return false;
}

void PlacementMark::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (AnotherDotAt(event)) return event->ignore();
  pressedAt_ = pos();
  pressed_ = event->button() == Qt::LeftButton;
  moving_ = false;
  cancelled_ = false;
  QGraphicsItem::mousePressEvent(event);
}

void PlacementMark::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (!pressed_ || cancelled_) return;
  const QPoint travelled = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
  if (!moving_ && travelled.manhattanLength() < QApplication::startDragDistance()) return;
  moving_ = true;
  QGraphicsItem::mouseMoveEvent(event);
}

void PlacementMark::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  QGraphicsItem::mouseReleaseEvent(event);
  const bool dropped = pressed_ && moving_ && !cancelled_ && pos() != pressedAt_;
  pressed_ = moving_ = cancelled_ = false;
  if (dropped) window_->MarkDropped(this);
}

void PlacementMark::CancelDrag() {
  if (!dragging()) return;
  cancelled_ = true;
  setPos(pressedAt_);
}

// On the side the direction line does not take.
QRectF PlacementMark::LabelRect() const {
  const bool lineToTheRight = std::cos(radians_) > 0.1;
  const double left = lineToTheRight ? spread_.x() - kLabelGap - labelSize_.width() : spread_.x() + kLabelGap;
  return QRectF(QPointF(left, spread_.y() - labelSize_.height() / 2), labelSize_);
}

// ---------------------------------------------------------------------------
// The view

PlacementMapView::PlacementMapView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
  setDragMode(ScrollHandDrag);
  setTransformationAnchor(AnchorUnderMouse);
  setResizeAnchor(AnchorViewCenter);
  setViewportUpdateMode(SmartViewportUpdate);
  setRenderHint(QPainter::Antialiasing);
}

void PlacementMapView::ZoomBy(double factor) {
  const double now = transform().m11();
  const QRectF area = sceneRect();
  const double largest = std::max({area.width(), area.height(), 1.0});
  const double wanted = std::clamp(now * factor, 1e-12, std::min(kMaxPixelsPerUnit, kMaxScenePixels / largest));
  scale(wanted / now, wanted / now);
}

void PlacementMapView::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) ZoomBy(std::pow(kWheelStep, notches));
  event->accept();
}

void PlacementMapView::keyPressEvent(QKeyEvent* event) {
  const int step = event->modifiers() & Qt::ShiftModifier ? kShiftArrowPixels : kArrowPixels;
  QPointF move;
  switch (event->key()) {
    case Qt::Key_Left: move = {-1.0 * step, 0}; break;
    case Qt::Key_Right: move = {1.0 * step, 0}; break;
    case Qt::Key_Up: move = {0, -1.0 * step}; break;
    case Qt::Key_Down: move = {0, 1.0 * step}; break;
    case Qt::Key_Escape:
      if (auto* mark = dynamic_cast<PlacementMark*>(scene()->mouseGrabberItem()); mark && mark->dragging()) {
        mark->CancelDrag();
        return event->accept();
      }
      return QGraphicsView::keyPressEvent(event);
    default: return QGraphicsView::keyPressEvent(event);
  }
  if (scene()->selectedItems().isEmpty()) return QGraphicsView::keyPressEvent(event);
  emit arrowMove(move);
  event->accept();
}

// A light grid whose lines lie 40 to 400 pixels apart, at a power of ten
// of the quest's units, and the two axes through 0.
void PlacementMapView::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, QColor(246, 246, 240));
  const double pixelsPerUnit = transform().m11();
  const double step = std::pow(10.0, std::ceil(std::log10(40 / pixelsPerUnit)));
  painter->setPen(QPen(QColor(222, 222, 212), 0));
  for (double x = std::floor(rect.left() / step) * step; x <= rect.right(); x += step)
    painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
  for (double y = std::floor(rect.top() / step) * step; y <= rect.bottom(); y += step)
    painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
  painter->setPen(QPen(QColor(170, 170, 160), 0));
  painter->drawLine(QPointF(0, rect.top()), QPointF(0, rect.bottom()));
  painter->drawLine(QPointF(rect.left(), 0), QPointF(rect.right(), 0));
}

// ---------------------------------------------------------------------------
// The window

PlacementMapWindow::PlacementMapWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PlacementMapWindow"));
  setWindowTitle(tr("配置図"));
  resize(720, 540);

  areaCombo_ = new QComboBox(this);
  areaCombo_->setObjectName(QStringLiteral("MapAreaCombo"));
  angleCombo_ = new QComboBox(this);
  angleCombo_->setObjectName(QStringLiteral("MapAngleCombo"));
  angleCombo_->addItems({tr("65536 / 周"), tr("360 / 周")});
  fitButton_ = new QPushButton(tr("全体表示"), this);
  fitButton_->setObjectName(QStringLiteral("MapFitButton"));
  saveButton_ = new QPushButton(tr("画像として保存"), this);
  saveButton_->setObjectName(QStringLiteral("MapSaveImageButton"));

  scene_ = new QGraphicsScene(this);
  scene_->setItemIndexMethod(QGraphicsScene::NoIndex);  // a few hundred marks that move
  view_ = new PlacementMapView(scene_, this);
  view_->setObjectName(QStringLiteral("MapView"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(tr("エリア"), this));
  bar->addWidget(areaCombo_, 1);
  bar->addWidget(new QLabel(tr("角度"), this));
  bar->addWidget(angleCombo_);
  bar->addWidget(fitButton_);
  bar->addWidget(saveButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);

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
  connect(fitButton_, &QPushButton::clicked, this, &PlacementMapWindow::FitAll);
  connect(saveButton_, &QPushButton::clicked, this, &PlacementMapWindow::SaveImageButtonClick);
  connect(scene_, &QGraphicsScene::selectionChanged, this, &PlacementMapWindow::SceneSelectionChanged);
  connect(view_, &PlacementMapView::arrowMove, this, &PlacementMapWindow::MoveSelectedBy);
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
  FillAreaCombo();
  Rebuild();
  FitAll();
}

void PlacementMapWindow::HighlightPlacement(PlacementRef ref) {
  highlighting_ = true;
  if (ref.area != area_) ShowArea(ref.area);
  scene_->clearSelection();
  if (PlacementMark* mark = MarkOf(ref)) {
    mark->setSelected(true);
    view_->ensureVisible(mark->pos().x(), mark->pos().y(), 0, 0);
  }
  highlighting_ = false;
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

void PlacementMapWindow::Rebuild() {
  for (PlacementMark* mark : marks_) delete mark;
  marks_.clear();
  const int rows = std::clamp(ShownBlock()->spawnCount, 0, orba::kSpawnRows);
  for (int i = 0; i < rows; ++i) {
    auto* mark = new PlacementMark(this, {area_, i});
    scene_->addItem(mark);
    marks_.push_back(mark);
  }
  UpdateMarks();
}

void PlacementMapWindow::UpdateMarks() {
  const orba::MonsterBlock& block = *ShownBlock();
  const int rows = std::clamp(block.spawnCount, 0, orba::kSpawnRows);
  if (static_cast<int>(marks_.size()) != rows) return Rebuild();
  for (int i = 0; i < rows; ++i) {
    const orba::SpawnRow& row = block.rows[i];
    PlacementMark* mark = marks_[i];
    const QString name = MonsterText(row.monsterId);
    mark->SetLook(MonsterColour(row.monsterId), tr("%1 ×%2").arg(name).arg(row.count),
                  AngleRadians(row.angle, angleUnit_), font());
    mark->setPos(row.x, row.y);
    mark->SetMovable(Editable(mark->ref()));
    QString tip = tr("%1 ×%2\nX %3　Y %4　Z %5\n角度 %6\n備考 %7")
                      .arg(name)
                      .arg(row.count)
                      .arg(row.x)
                      .arg(row.y)
                      .arg(row.z)
                      .arg(row.angle)
                      .arg(row.special);
    if (area_ == PlacementRef::kLargeMonsters) tip += tr("\nエリア %1").arg(AreaText(row.areaId));
    mark->setToolTip(tip);
  }
  SpreadStacks();
  UpdateSceneRect();
}

// Marks on one spot go round it, the first one above; the spot says how many.
void PlacementMapWindow::SpreadStacks() {
  for (QGraphicsSimpleTextItem* label : stackLabels_) delete label;
  stackLabels_.clear();
  std::map<std::pair<double, double>, std::vector<PlacementMark*>> spots;
  for (PlacementMark* mark : marks_) spots[{mark->pos().x(), mark->pos().y()}].push_back(mark);
  for (auto& [spot, stacked] : spots) {
    const auto n = static_cast<double>(stacked.size());
    // The circle grows with the marks, so that neighbours stay apart.
    const double radius = std::max(kSpreadRadius, n * kSpreadRadius / 4);
    for (std::size_t i = 0; i < stacked.size(); ++i) {
      const double turn = 2 * std::numbers::pi * static_cast<double>(i) / n - std::numbers::pi / 2;
      stacked[i]->SetSpread(n > 1 ? QPointF(std::cos(turn), std::sin(turn)) * radius : QPointF());
    }
    if (stacked.size() < 2) continue;
    auto* label = scene_->addSimpleText(tr("×%1").arg(stacked.size()));
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
    label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    label->setPos(spot.first, spot.second);
    label->setZValue(-1);
    stackLabels_.push_back(label);
  }
}

// Room around the marks to pan into, as large again as they spread.
void PlacementMapWindow::UpdateSceneRect() {
  QRectF spread;
  for (const PlacementMark* mark : marks_) spread = spread.united(QRectF(mark->pos(), QSizeF(1, 1)));
  if (spread.isNull()) spread = QRectF(-kMinFitSize, -kMinFitSize, 2 * kMinFitSize, 2 * kMinFitSize);
  const double margin = std::max({spread.width(), spread.height(), kMinFitSize * 5});
  scene_->setSceneRect(spread.adjusted(-margin, -margin, margin, margin));
}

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
}

void PlacementMapWindow::SetAngleUnit(AngleUnit unit) {
  angleUnit_ = unit;
  angleCombo_->setCurrentIndex(unit == AngleUnit::Degrees360 ? 1 : 0);
  UpdateMarks();
}

PlacementMark* PlacementMapWindow::MarkOf(PlacementRef ref) const {
  for (PlacementMark* mark : marks_)
    if (mark->ref() == ref) return mark;
  return nullptr;
}

QPoint PlacementMapWindow::MarkViewportPoint(PlacementRef ref) const {
  const PlacementMark* mark = MarkOf(ref);
  if (!mark) return {};
  return view_->mapFromScene(mark->pos()) + mark->spread().toPoint();
}

QStringList PlacementMapWindow::StackLabels() const {
  QStringList labels;
  for (const QGraphicsSimpleTextItem* label : stackLabels_) labels << label->text();
  return labels;
}

void PlacementMapWindow::SceneSelectionChanged() {
  if (highlighting_) return;
  const QList<QGraphicsItem*> selected = scene_->selectedItems();
  if (selected.size() != 1) return;
  if (const auto* mark = dynamic_cast<const PlacementMark*>(selected.front())) emit placementSelected(mark->ref());
}

void PlacementMapWindow::MarkDropped(PlacementMark* mark) {
  emit placementMoved(mark->ref(), ToCoordinate(mark->pos().x()), ToCoordinate(mark->pos().y()));
}

// At least one unit, else the distance the pixels cover at this zoom.
void PlacementMapWindow::MoveSelectedBy(QPointF pixels) {
  const QList<QGraphicsItem*> selected = scene_->selectedItems();
  const auto* mark = selected.size() == 1 ? dynamic_cast<const PlacementMark*>(selected.front()) : nullptr;
  if (!mark || !(mark->flags() & QGraphicsItem::ItemIsMovable)) return;
  const double unitsPerPixel = 1 / view_->transform().m11();
  const auto units = [&](double p) { return p == 0 ? 0.0 : std::copysign(std::max(1.0, std::round(std::abs(p) * unitsPerPixel)), p); };
  emit placementMoved(mark->ref(), ToCoordinate(mark->pos().x() + units(pixels.x())),
                      ToCoordinate(mark->pos().y() + units(pixels.y())));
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
      this, tr("画像として保存"), QString(), tr("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg"), true);
  if (path.isEmpty()) return;
  if (!SaveImage(path)) Dialogs::instance().warning(this, kErrorCaption, tr("画像を保存できませんでした：%1").arg(path));
}
