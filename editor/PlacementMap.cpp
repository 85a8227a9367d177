#include "editor/PlacementMap.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>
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

constexpr double kMinFitSize = 200;  // units: a single mark is not blown up
constexpr double kFitMargin = 0.85;  // of the view, for the points; the labels are fitted after
constexpr int kFitRoom = 6;          // pixels between the labels and the view's edge
constexpr int kShiftArrowSteps = 10;
constexpr QSize kWindowSize(720, 540);
constexpr QSize kScreenRoom(24, 48);  // the window's frame and the screen's edge

const char kAngleUnitKey[] = "map/anglePerTurn";

// Makes a new object for each use; a changed value is written out at the latest when that
// temporary is destroyed.
QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

// 67 and 360 share no factor, so ids 0 to 359 all get different hues, and neighbouring ids lie 67
// degrees apart: id 1 gives hue 67, id 6 gives 402 % 360 = 42.
QColor MonsterColour(int monsterId) { return QColor::fromHsv((monsterId * 67) % 360, 190, 225); }

std::int32_t ToCoordinate(double value) {
  const double rounded = std::round(value);
  return static_cast<std::int32_t>(
      std::clamp<double>(rounded, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The next multiple of `step` from `value` in `direction` (-1, 0 or 1).
double StepOnGrid(double value, int direction, double step) {
  if (direction > 0) return std::floor(value / step) * step + step;
  if (direction < 0) return std::ceil(value / step) * step - step;
  return value;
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
  snapCombo_->setToolTip(
      tr("ドラッグと矢印キーが配置を合わせるグリッドの間隔。なしなら矢印キーで 1 ずつ（Shift で 10）"));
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

  connect(areaCombo_, &QComboBox::activated, this,
          [this](int index) { ShowArea(areaCombo_->itemData(index).toInt()); });
  connect(angleCombo_, &QComboBox::activated, this, [this](int index) {
    SetAngleUnit(index == 1 ? AngleUnit::Degrees360 : AngleUnit::Units65536);
    Settings().setValue(kAngleUnitKey, index == 1 ? 360 : 65536);
  });
  connect(snapCombo_, &QComboBox::activated, this,
          [this](int index) { SetSnapStep(snapCombo_->itemData(index).toInt()); });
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
  // Falls back to the large monsters when the shown area no longer exists: with 3 areas, only
  // indexes 0 to 2 remain.
  if (area_ != PlacementRef::kLargeMonsters && area_ >= std::clamp(model_.areaCount, 0, orba::kAreaBlocks))
    area_ = PlacementRef::kLargeMonsters;
  FillAreaCombo();
  // No FitAll here, so the user's zoom survives every edit of the quest.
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
  const QString name =
      questSlot_ > 0 ? QStringLiteral("%1-%2").arg(file.completeBaseName()).arg(questSlot_) : file.completeBaseName();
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
  // The large monsters come first, so area index k sits at position k + 1. The entry's data undoes
  // this shift with i - 1, so position 3 carries area index 2.
  const int wanted = area_ == PlacementRef::kLargeMonsters ? 0 : area_ + 1;
  bool same = areaCombo_->count() == entries.size();
  // The list is refilled only when a text differs, as this also runs when the user has just picked
  // from it.
  for (int i = 0; same && i < entries.size(); ++i) same = areaCombo_->itemText(i) == entries[i];
  if (!same) {
    areaCombo_->clear();
    for (int i = 0; i < entries.size(); ++i) areaCombo_->addItem(entries[i], i - 1);
  }
  areaCombo_->setCurrentIndex(wanted);
}

// The pointer leads into the window's own copy of the quest. area_ must be the large monsters or a
// valid block index.
const orba::MonsterBlock* PlacementMapWindow::ShownBlock() const {
  return area_ == PlacementRef::kLargeMonsters ? &model_.largeMonsters : &model_.areaBlocks[area_];
}

bool PlacementMapWindow::Editable(PlacementRef ref) const {
  if (ref.area == PlacementRef::kLargeMonsters) return true;
  int flatRow = ref.row;
  // The limit counts small monsters through all areas in one sequence, so the rows of the earlier
  // areas are added first. With 5 and 3 rows before it, row 2 of the third area is number 10 and
  // can be edited when the limit is 11 or more.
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
  const orba::MonsterBlock& block =
      ref.area == PlacementRef::kLargeMonsters ? model_.largeMonsters : model_.areaBlocks[ref.area];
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
    taken.push_back(QRectF(anchor(mark) - QPointF(PlacementMark::kDotReach, PlacementMark::kDotReach),
                           QSizeF(2 * PlacementMark::kDotReach, 2 * PlacementMark::kDotReach)));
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
        if (rect.contains(line * PlacementMark::kDirectionLength * t)) return true;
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
  // Each mark counts as one unit square, because united() ignores a rectangle without width and
  // height.
  for (const PlacementMark* mark : marks_) spread = spread.united(QRectF(mark->pos(), QSizeF(1, 1)));
  if (spread.isNull()) spread = QRectF(-kMinFitSize, -kMinFitSize, 2 * kMinFitSize, 2 * kMinFitSize);
  // At least 1000 units on each side, so even a single mark leaves room to pan and to drag.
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
// dragged): the window's own status bar shows it, and coordinatesShown
// takes it to the main window's.
void PlacementMapWindow::ShowCursorCoordinates(std::optional<QPointF> scenePoint) {
  const QString text =
      scenePoint ? tr("X %1　Y %2").arg(ToCoordinate(scenePoint->x())).arg(ToCoordinate(scenePoint->y())) : QString();
  statusBar_->showMessage(scenePoint ? text : IdleHint());
  emit coordinatesShown(text);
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

// Saves what the view shows at this moment, in its present size and zoom, not the whole scene. The
// ending svg, in any case, gives a vector file; every other name gets PNG data.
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
    // Ending the painter completes the file, so its size is looked at only afterwards; an empty
    // file counts as a failure.
    return painter.end() && QFileInfo(path).size() > 0;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::white);
  QPainter painter(&image);
  view_->render(&painter);
  painter.end();
  return image.save(path, "PNG");
}

void PlacementMapWindow::SaveImageButtonClick() {
  const QString path = Dialogs::instance().getSaveFileName(this, tr("画像として保存"), ImageStartPath(),
                                                           tr("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg"), true);
  if (path.isEmpty()) return;
  if (!SaveImage(path))
    Dialogs::instance().warning(this, kErrorCaption, tr("画像を保存できませんでした：%1").arg(path));
}
