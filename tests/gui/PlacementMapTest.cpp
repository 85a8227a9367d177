// 「配置図」 on the real main window with the sample quest: marks where the
// coordinates say, a large monster in its area, selection both ways with the
// grids, a drag and the arrow keys storing X/Y as one undo step each, snapping,
// several marks moved as one step, the handle that turns a mark, Tab and
// Alt+arrow selection, a press taking the dot under the pointer, a wobble and
// Escape storing nothing, stacked marks with their badge and list, labels that
// keep apart, zoom, 全体表示, the pointer's coordinates, the grid's names, the
// title and the image files.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "EditorTestHelpers.h"
#include "codec/QuestCodec.h"
#include "editor/PlacementMap.h"
#include "editor/TextConversion.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

namespace {

// The sample's placements: area 3 holds (400, 200) and (0, 600), area 4
// (-300, 100); the large monster stands at (1200, -800) in area 3.
constexpr PlacementRef kFirstInArea3 = {0, 0};
constexpr PlacementRef kSecondInArea3 = {0, 1};
constexpr PlacementRef kLargeMonster = {PlacementRef::kLargeMonsters, 0};

// Where the mark's label is drawn in the view's viewport.
QRect LabelViewportRect(const PlacementMapWindow& map, PlacementRef ref) {
  const PlacementMark* mark = map.MarkOf(ref);
  return mark->deviceTransform(map.view()->viewportTransform()).mapRect(mark->LabelRect()).toAlignedRect();
}

}  // namespace

class PlacementMapTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  PlacementMapWindow* map = nullptr;

  // Writes the starter quest to the fixture's folder and returns its path. QByteArray copies the
  // bytes, so the vector need only live until the call.
  QString sample() {
    const std::vector<std::uint8_t> bytes = orba::test::StarterQueFile();
    WriteAll(file("sample.que"), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return file("sample.que");
  }

  // Entry 0 of the selector is the large monsters, so area blocks start at entry 1: `showArea(2)`
  // shows the marks whose PlacementRef begins with 1.
  void showArea(int comboIndex) {
    QComboBox* areas = map->findChild<QComboBox*>("MapAreaCombo");
    Pick(areas, comboIndex);
    QCOMPARE(areas->currentIndex(), comboIndex);
  }

  // Asked for again at each use, since zooming, panning and spreading stacked marks all change
  // where a mark is drawn.
  QPoint pointOf(PlacementRef ref) const { return map->MarkViewportPoint(ref); }

  // A press on the mark, moves with the button held, and the release.
  void drag(PlacementRef ref, QPoint by) {
    // A graphics view takes its mouse events on the viewport, and the mark's point is in viewport
    // coordinates too.
    QWidget* viewport = map->view()->viewport();
    const QPoint from = pointOf(ref);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Four moves make a gradual drag. The last has step 4, so it covers all of `by` and lands
    // where the button is released.
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(viewport, from + by * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by);
  }

 private slots:
  void init() {
    // The order matters: the shortcut needs a running editor, and the map should open on the
    // loaded quest. The pointer is fetched after Ctrl+M, and the tests wait for exposure because
    // they aim at pixels in the shown view.
    QVERIFY(StartEditor());
    open(sample());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    map = form->placementMap();
    QVERIFY(map);
    QVERIFY(QTest::qWaitForWindowExposed(map));
  }
  void cleanup() {
    // Dropped before the editor stops, so that no stale pointer is left for the next test.
    map = nullptr;
    StopEditor();
  }

  void marksStandWhereTheirCoordinatesSay() {
    QComboBox* areas = map->findChild<QComboBox*>("MapAreaCombo");
    QCOMPARE(areas->count(), 3);
    QCOMPARE(areas->itemText(0), QString("大型モンスター"));
    QCOMPARE(areas->itemText(1), QString("1: ") + AreaText(3));
    QCOMPARE(map->marks().size(), size_t(1));
    QCOMPARE(map->marks()[0]->pos(), QPointF(1200, -800));
    QVERIFY(map->marks()[0]->toolTip().contains("Z 0"));
    QVERIFY(map->marks()[0]->toolTip().contains("備考 0"));

    QVERIFY(map->marks()[0]->large());
    QVERIFY(!map->marks()[0]->toolTip().contains(QString("エリア ") + AreaText(3)));
    QVERIFY(map->marks()[0]->toolTip().contains(AreaText(3)));

    // Area 3 with its small monsters and the large monster that stands in it.
    showArea(1);
    QCOMPARE(map->marks().size(), size_t(3));
    QCOMPARE(map->MarkOf(kFirstInArea3)->pos(), QPointF(400, 200));
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(0, 600));
    QCOMPARE(map->MarkOf(kLargeMonster)->pos(), QPointF(1200, -800));
    QVERIFY(!map->MarkOf(kFirstInArea3)->large());
    QVERIFY(map->MarkOf(kFirstInArea3)->toolTip().contains("小型モンスター エリア 1 の 1 行目"));
    // The legend: each monster shown in its colour, and the two shapes.
    QStringList legend;
    for (const PlacementMapView::LegendEntry& entry : map->view()->legend()) legend << entry.text;
    QCOMPARE(legend,
             (QStringList{MonsterText(5), MonsterText(6), MonsterText(form->model().largeMonsters.rows[0].monsterId),
                          "小型モンスター", "大型モンスター"}));
    QVERIFY(map->view()->legend()[0].colour != map->view()->legend()[1].colour);
    QVERIFY(map->view()->legend()[2].large);
    showArea(2);
    QVERIFY(!map->MarkOf(kLargeMonster));
    QCOMPARE(map->view()->legend().size(), size_t(1));  // one small monster, one shape: no key of shapes
    showArea(1);
    // X to the right, Y downwards, on one scale.
    const QPoint first = pointOf(kFirstInArea3);
    const QPoint second = pointOf(kSecondInArea3);
    QCOMPARE(first, map->view()->mapFromScene(400, 200));
    QVERIFY(second.x() < first.x());
    QVERIFY(second.y() > first.y());
    QVERIFY(std::abs((first.x() - second.x()) - (second.y() - first.y())) <= 1);  // 400 units both ways
    QVERIFY(map->view()->viewport()->rect().contains(first));
    QVERIFY(map->view()->viewport()->rect().contains(second));
  }

  void aClickSelectsTheRowAndARowItsMark() {
    showArea(2);
    QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, pointOf({1, 0}));
    QCOMPARE(ui().PageControl1->currentWidget(), ui().TabSheet3);
    QCOMPARE(CurrentRow(ui().MonsterGrid), 2);  // flat row 2: area 4's first placement
    QCOMPARE(ui().MonsterXEdit2->text(), QString("-300"));

    ClickCell(ui().MonsterGrid, 2, 0);
    QCOMPARE(map->shownArea(), 0);
    QVERIFY(map->MarkOf(kSecondInArea3)->isSelected());
    QVERIFY(!map->MarkOf(kFirstInArea3)->isSelected());
    // The large monster stands in the area shown: the map stays there.
    ClickCell(ui().BossMonsterGrid, 1, 0);
    QCOMPARE(map->shownArea(), 0);
    QVERIFY(map->MarkOf(kLargeMonster)->isSelected());
    QVERIFY(!map->MarkOf(kSecondInArea3)->isSelected());
    showArea(2);
    ClickCell(ui().BossMonsterGrid, 1, 0);
    QCOMPARE(map->shownArea(), PlacementRef::kLargeMonsters);
    QVERIFY(map->marks()[0]->isSelected());
  }

  void aDragStoresXAndYAsOneUndoStep() {
    showArea(1);
    const int steps = form->undoStack().index();
    const QPointF before = map->MarkOf(kSecondInArea3)->pos();
    const QPoint by(40, -25);
    const QPointF moved =
        map->view()->mapToScene(pointOf(kSecondInArea3) + by) - map->view()->mapToScene(pointOf(kSecondInArea3));
    drag(kSecondInArea3, by);
    const qint32 x = qint32(std::lround(before.x() + moved.x()));
    const qint32 y = qint32(std::lround(before.y() + moved.y()));
    QVERIFY(x != 0 && y != 600);
    const orba::SpawnRow& row = form->model().areaBlocks[0].rows[1];
    QCOMPARE(row.x, x);
    QCOMPARE(row.y, y);
    QCOMPARE(CurrentRow(ui().MonsterGrid), 1);
    QCOMPARE(ui().MonsterXEdit2->text(), QString::number(x));
    QCOMPARE(ui().MonsterYEdit2->text(), QString::number(y));
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(x, y));
    QCOMPARE(form->undoStack().index(), steps + 1);

    // The summary lists the move; キャンセル writes nothing.
    dialogs->changeSummary = [](ChangeSummaryDialog&) { return int(QDialog::Rejected); };
    save(file("moved.que"));
    QCOMPARE(dialogs->summaries.size(), size_t(1));
    QVERIFY(dialogs->summaries[0].changes.contains(QString("小型モンスター エリア 1 の 2 行目 Ｘ座標: 0 → %1").arg(x)));
    QVERIFY(
        dialogs->summaries[0].changes.contains(QString("小型モンスター エリア 1 の 2 行目 Ｙ座標: 600 → %1").arg(y)));

    // Undo from the map's own window: both values at once.
    map->activateWindow();
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 0);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 600);
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(0, 600));
  }

  // A whole unit a key, ten with Shift, whatever the zoom; with a grid step
  // picked, to the next line of the grid (ten with Shift).
  void arrowKeysMoveTheSelectedMarkByWholeUnits() {
    showArea(1);
    QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, pointOf(kFirstInArea3));
    const int steps = form->undoStack().index();
    map->view()->setFocus();
    const auto x = [&] { return form->model().areaBlocks[0].rows[0].x; };
    const auto y = [&] { return form->model().areaBlocks[0].rows[0].y; };
    QTest::keyClick(map->view(), Qt::Key_Right);
    QCOMPARE(x(), 401);
    QTest::keyClick(map->view(), Qt::Key_Up);
    QCOMPARE(y(), 199);
    QTest::keyClick(map->view(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(x(), 391);
    QCOMPARE(form->undoStack().index(), steps + 3);
    map->view()->ZoomBy(5);
    QTest::keyClick(map->view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(y(), 209);

    QComboBox* snap = map->findChild<QComboBox*>("MapSnapCombo");
    QCOMPARE(snap->currentIndex(), 0);  // off
    QCOMPARE(map->snapStep(), 0);
    Pick(snap, snap->findText("100"));
    QCOMPARE(map->snapStep(), 100);
    QTest::keyClick(map->view(), Qt::Key_Right);
    QCOMPARE(x(), 400);
    QCOMPARE(y(), 209);
    QTest::keyClick(map->view(), Qt::Key_Right);
    QCOMPARE(x(), 500);
    QTest::keyClick(map->view(), Qt::Key_Up);
    QCOMPARE(y(), 200);
    QTest::keyClick(map->view(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(x(), -500);
    QVERIFY(map->MarkOf(kFirstInArea3)->isSelected());
    QCOMPARE(ui().MonsterXEdit2->text(), QString("-500"));
  }

  // With a step picked, a drag lands on the grid; the same drag without one does not.
  void aDragSnapsToTheGridStepPicked() {
    showArea(1);
    Pick(map->findChild<QComboBox*>("MapSnapCombo"), map->findChild<QComboBox*>("MapSnapCombo")->findText("250"));
    drag(kSecondInArea3, QPoint(37, -23));
    const orba::SpawnRow& row = form->model().areaBlocks[0].rows[1];
    QVERIFY(row.x != 0 || row.y != 600);
    QCOMPARE(row.x % 250, 0);
    QCOMPARE(row.y % 250, 0);
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(row.x, row.y));
    Pick(map->findChild<QComboBox*>("MapSnapCombo"), 0);
    drag(kSecondInArea3, QPoint(37, -23));
    QVERIFY(row.x % 250 != 0 || row.y % 250 != 0);
  }

  // Ctrl+click adds a mark, a drag moves every selected one by the same
  // distance: one undo step, which Ctrl+Z in the map takes back at once.
  // Shift+drag on the background selects what the box touches; the arrow
  // keys move them all, again as one step.
  void severalMarksMoveAsOneStep() {
    showArea(1);
    QWidget* viewport = map->view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(kFirstInArea3));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, pointOf(kLargeMonster));
    QCOMPARE(map->SelectedPlacements(), (QList<PlacementRef>{kFirstInArea3, kLargeMonster}));
    const int steps = form->undoStack().index();
    const QPointF moved = map->view()->mapToScene(pointOf(kFirstInArea3) + QPoint(30, 20)) -
                          map->view()->mapToScene(pointOf(kFirstInArea3));
    drag(kFirstInArea3, QPoint(30, 20));
    const orba::QuestModel& quest = form->model();
    const qint32 dx = quest.areaBlocks[0].rows[0].x - 400;
    const qint32 dy = quest.areaBlocks[0].rows[0].y - 200;
    QVERIFY(std::abs(dx - moved.x()) <= 1 && std::abs(dy - moved.y()) <= 1);
    QCOMPARE(quest.largeMonsters.rows[0].x, 1200 + dx);
    QCOMPARE(quest.largeMonsters.rows[0].y, -800 + dy);
    QCOMPARE(quest.areaBlocks[0].rows[1].x, 0);  // not selected
    QCOMPARE(form->undoStack().index(), steps + 1);
    map->activateWindow();
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 400);
    QCOMPARE(form->model().largeMonsters.rows[0].x, 1200);
    QCOMPARE(form->model().largeMonsters.rows[0].y, -800);

    // A box round the two small monsters, from the background.
    const QRect box = QRect(pointOf(kFirstInArea3), pointOf(kSecondInArea3)).normalized().adjusted(-12, -12, 12, 12);
    QVERIFY(!map->view()->itemAt(box.topLeft()));
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, box.topLeft());
    QTest::mouseMove(viewport, box.center());
    QTest::mouseMove(viewport, box.bottomRight());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, box.bottomRight());
    QCOMPARE(map->SelectedPlacements(), (QList<PlacementRef>{kFirstInArea3, kSecondInArea3}));
    QCOMPARE(map->view()->dragMode(), QGraphicsView::ScrollHandDrag);  // a plain drag pans again
    const int before = form->undoStack().index();
    map->view()->setFocus();
    QTest::keyClick(map->view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(form->model().areaBlocks[0].rows[0].y, 210);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 610);
    QCOMPARE(form->undoStack().index(), before + 1);
    QCOMPARE(map->SelectedPlacements(), (QList<PlacementRef>{kFirstInArea3, kSecondInArea3}));  // still both
    QTest::keyClick(map->view(), Qt::Key_Right);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 401);
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 1);
    Undo();
    Undo();
    QCOMPARE(form->model().areaBlocks[0].rows[0].y, 200);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 600);
  }

  // Tab and Shift+Tab go through the marks in row order; Alt+arrow to the
  // nearest mark that way. Each selects its row in the grid.
  void tabAndAltArrowsSelectMarks() {
    showArea(1);
    map->view()->setFocus();
    QTest::keyClick(map->view(), Qt::Key_Tab);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kFirstInArea3});
    QTest::keyClick(map->view(), Qt::Key_Tab);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kSecondInArea3});
    QCOMPARE(CurrentRow(ui().MonsterGrid), 1);
    QVERIFY(map->view()->hasFocus());
    QTest::keyClick(map->view(), Qt::Key_Tab);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kLargeMonster});
    QTest::keyClick(map->view(), Qt::Key_Tab);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kFirstInArea3});
    QTest::keyClick(map->view(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kLargeMonster});
    // (1200, -800): down and to the left lie (400, 200), then (0, 600).
    QTest::keyClick(map->view(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kFirstInArea3});
    QTest::keyClick(map->view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kSecondInArea3});
    QTest::keyClick(map->view(), Qt::Key_Left, Qt::AltModifier);  // nothing further left
    QCOMPARE(map->SelectedPlacements(), QList<PlacementRef>{kSecondInArea3});
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 0);  // selecting moves nothing
  }

  // Two placements on one spot: one mark with a badge ("重なり 2", not the
  // "×n" of a placement's count), whose list names both and draws the one
  // picked; zooming in does not part them.
  void marksOnOneSpotAreOneMarkWithABadgeAndAList() {
    ClickCell(ui().MonsterGrid, 2, 3);
    TypeOver(ui().MonsterXEdit2, "400");
    TypeOver(ui().MonsterYEdit2, "200");
    showArea(1);
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), map->MarkOf(kFirstInArea3)->pos());
    QCOMPARE(map->StackLabels(), QStringList{"重なり 2"});
    // The row selected in the grid is the one drawn.
    QVERIFY(map->MarkOf(kSecondInArea3)->isVisible());
    QVERIFY(!map->MarkOf(kFirstInArea3)->isVisible());
    QCOMPARE(map->MarkOf(kSecondInArea3)->stackCount(), 2);
    QCOMPARE(map->MarkOf(kSecondInArea3)->label(), MonsterText(6) + " ×2");  // two monsters, not the two marks
    map->view()->ZoomBy(20);
    QCOMPARE(map->StackLabels(), QStringList{"重なり 2"});

    // A click on the badge opens the list of the two.
    const PlacementMark* lead = map->MarkOf(kSecondInArea3);
    const QPoint badge =
        lead->deviceTransform(map->view()->viewportTransform()).map(lead->BadgeRect().center()).toPoint();
    QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, badge);
    auto* list = map->findChild<QMenu*>("MapStackMenu");
    QVERIFY(list && list->isVisible());
    const QList<QAction*> entries = list->actions();
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0]->text().startsWith("小型モンスター エリア 1 の 1 行目"));
    QVERIFY(entries[1]->text().startsWith("小型モンスター エリア 1 の 2 行目"));
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 400);  // the press on the badge moved nothing
    entries[0]->trigger();
    list->close();
    QVERIFY(map->MarkOf(kFirstInArea3)->isVisible());
    QVERIFY(!map->MarkOf(kSecondInArea3)->isVisible());
    QVERIFY(map->MarkOf(kFirstInArea3)->isSelected());
    QCOMPARE(map->MarkOf(kFirstInArea3)->stackCount(), 2);
    QCOMPARE(CurrentRow(ui().MonsterGrid), 0);

    // Dragged away, each is a mark of its own again.
    drag(kFirstInArea3, QPoint(40, 40));
    QVERIFY(map->StackLabels().isEmpty());
    QVERIFY(map->MarkOf(kSecondInArea3)->isVisible());
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 400);
    QVERIFY(form->model().areaBlocks[0].rows[0].x > 400);
  }

  // Labels that would cover another mark's dot or label step to another side
  // of their dot or hide, at any zoom; 全体表示 keeps every label in view.
  void labelsKeepApartAndStayInTheFittedView() {
    orba::test::QuestBlueprint crowded = orba::test::StarterQuest();
    crowded.areas.resize(1);
    crowded.areas[0].spawns.clear();
    for (std::uint32_t j = 0; j < 8; ++j) crowded.areas[0].spawns.push_back({5, 0, 1, 0, j * 12, j * 7, 0, 0});
    crowded.areas[0].spawns.push_back({6, 0, 1, 0, static_cast<std::uint32_t>(-3000), 2000, 0, 0});
    WriteAll(file("crowded.que"), Bytes(orba::test::BuildQuest(crowded).image));
    open(file("crowded.que"));
    showArea(1);
    for (const double zoom : {1.0, 0.3, 4.0}) {
      map->view()->ZoomBy(zoom);
      std::vector<QRect> labels, dots;
      for (const PlacementMark* mark : map->marks()) {
        dots.push_back(QRect(map->MarkViewportPoint(mark->ref()) - QPoint(7, 7), QSize(15, 15)));
        if (mark->labelSide() != PlacementMark::LabelSide::Hidden)
          labels.push_back(LabelViewportRect(*map, mark->ref()));
      }
      QVERIFY(!labels.empty());
      for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) QVERIFY(!labels[i].intersects(labels[j]));
        for (const QRect& dot : dots) QVERIFY(!labels[i].adjusted(1, 1, -1, -1).intersects(dot.adjusted(1, 1, -1, -1)));
      }
    }
    map->findChild<QPushButton*>("MapFitButton")->click();
    const QRect viewport = map->view()->viewport()->rect();
    for (const PlacementMark* mark : map->marks())
      if (mark->labelSide() != PlacementMark::LabelSide::Hidden)
        QVERIFY2(viewport.contains(LabelViewportRect(*map, mark->ref())), qPrintable(mark->label()));
    QVERIFY(map->MarkOf({0, 8})->labelSide() != PlacementMark::LabelSide::Hidden);
  }

  // The handle at the end of a selected mark's direction line turns it: the
  // angle is stored as typed (one undo step), its upper half kept, and the
  // save writes the two bytes the angle's turn takes and no other.
  void theHandleTurnsAMark() {
    orba::test::QuestBlueprint quest = orba::test::StarterQuest();
    quest.areas.resize(1);
    quest.areas[0].spawns = {{5, 0, 1, 0, 0, 0, 0, 0x00020005}};
    orba::QuestImage image = orba::test::BuildQuest(quest).image;
    orba::WriteQuestFileName(image, quest.questNumber);  // as every save writes it
    const QByteArray original = Bytes(image);
    WriteAll(file("turn.que"), original);
    open(file("turn.que"));
    showArea(1);
    PlacementMark* mark = map->MarkOf({0, 0});
    QVERIFY(!mark->HasHandle());
    QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, pointOf({0, 0}));
    QVERIFY(mark->HasHandle());
    const int steps = form->undoStack().index();
    QWidget* viewport = map->view()->viewport();
    const QPoint dot = pointOf({0, 0});
    const QPoint handle = dot + mark->HandleCentre().toPoint();
    // A quarter turn clockwise: the handle straight below the dot.
    QTest::mousePress(viewport, Qt::LeftButton, {}, handle);
    QTest::mouseMove(viewport, dot + QPoint(20, 20));
    QTest::mouseMove(viewport, dot + QPoint(0, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, dot + QPoint(0, 30));
    QCOMPARE(form->model().areaBlocks[0].rows[0].angle, 0x00020000 + 16384);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 0);  // turned, not moved
    QCOMPARE(form->undoStack().index(), steps + 1);
    QCOMPARE(ui().MonsterAEdit2->text(), QString::number(0x00020000 + 16384));
    QCOMPARE(map->MarkOf({0, 0})->radians(), std::numbers::pi / 2);

    save(file("turned.que"));
    const QByteArray saved = ReadAll(file("turned.que"));
    QCOMPARE(saved.size(), original.size());
    std::vector<qsizetype> changed;
    for (qsizetype i = 0; i < saved.size(); ++i)
      if (saved[i] != original[i]) changed.push_back(i);
    QCOMPARE(changed.size(), size_t(2));
    const qsizetype at = changed[0];
    QCOMPARE(changed[1], at + 1);
    QCOMPARE(saved.mid(at, 4), QByteArray::fromHex("00400200"));
    QCOMPARE(original.mid(at, 4), QByteArray::fromHex("05000200"));

    // In degrees, Escape while turning puts it back; a turn to the left is 180.
    Pick(map->findChild<QComboBox*>("MapAngleCombo"), 1);
    open(file("turn.que"));
    showArea(1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf({0, 0}));
    const QPoint handleNow = pointOf({0, 0}) + map->MarkOf({0, 0})->HandleCentre().toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, {}, handleNow);
    QTest::mouseMove(viewport, pointOf({0, 0}) + QPoint(10, 25));
    QTest::mouseMove(viewport, pointOf({0, 0}) + QPoint(0, 30));
    QTest::keyClick(map->view(), Qt::Key_Escape);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointOf({0, 0}) + QPoint(0, 30));
    QCOMPARE(form->model().areaBlocks[0].rows[0].angle, 0x00020005);
    QTest::mousePress(viewport, Qt::LeftButton, {}, handleNow);
    QTest::mouseMove(viewport, pointOf({0, 0}) + QPoint(-10, -15));
    QTest::mouseMove(viewport, pointOf({0, 0}) + QPoint(-30, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointOf({0, 0}) + QPoint(-30, 0));
    QCOMPARE(form->model().areaBlocks[0].rows[0].angle, 0x00020000 + 180);
    QCOMPARE(map->statusBar()->currentMessage(), QString("角度 %1").arg(0x00020000 + 180));
    QCOMPARE(AngleOfDirection(std::numbers::pi, AngleUnit::Degrees360, 0x00020005), 0x00020000 + 180);
    QCOMPARE(AngleOfDirection(-std::numbers::pi / 2, AngleUnit::Units65536, 0), 49152);
    QCOMPARE(AngleOfDirection(std::numbers::pi / 2, AngleUnit::Units65536, -1), -65536 + 16384);
    QCOMPARE(AngleOfDirection(2 * std::numbers::pi - 1e-9, AngleUnit::Units65536, 7), 0);
  }

  void theWheelZoomsTheBackgroundPansAndFitAllShowsEveryMark() {
    showArea(1);
    PlacementMapView* view = map->view();
    const double scale = view->transform().m11();
    const QPoint at = view->viewport()->rect().center();
    // A wheel notch is 120, so this is eight notches in one event, enough to push at least one of
    // the two marks out of view. The fit button then has something to bring back.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    QVERIFY(view->transform().m11() > scale * 4);
    QVERIFY(!view->viewport()->rect().contains(pointOf(kSecondInArea3)) ||
            !view->viewport()->rect().contains(pointOf(kFirstInArea3)));
    // Dragging the background pans, and moves no placement.
    const QPoint corner(8, 8);
    // Remembers the scene point under the corner; after a pan another point lies there.
    const QPointF seen = view->mapToScene(corner);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(view->viewport(), corner + QPoint(60, 40));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, corner + QPoint(60, 40));
    QVERIFY(view->mapToScene(corner) != seen);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 400);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 600);
    map->findChild<QPushButton*>("MapFitButton")->click();
    QVERIFY(view->viewport()->rect().contains(pointOf(kFirstInArea3)));
    QVERIFY(view->viewport()->rect().contains(pointOf(kSecondInArea3)));
  }

  // A mark is caught on its dot or its label's text: a press on the lower
  // dot, which the upper mark's label would have covered, moves the lower
  // mark; the label takes a press away from any dot, and the rows above and
  // below a label are the background.
  void aPressTakesTheDotUnderThePointer() {
    orba::test::QuestBlueprint crowded = orba::test::StarterQuest();
    crowded.areas.resize(1);
    // Angle 0: the direction line points right, the label goes to the left of the dot.
    crowded.areas[0].spawns = {{5, 0, 1, 0, 0, 0, 0, 0}, {6, 0, 1, 0, 30, 0, 0, 0}};
    WriteAll(file("crowded.que"), Bytes(orba::test::BuildQuest(crowded).image));
    open(file("crowded.que"));
    showArea(1);
    const QPoint underDot = pointOf({0, 0});
    QVERIFY(!LabelViewportRect(*map, {0, 1}).contains(underDot));
    QCOMPARE(map->view()->itemAt(underDot), static_cast<const QGraphicsItem*>(map->MarkOf({0, 0})));

    drag({0, 0}, QPoint(0, 40));
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 30);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 0);
    QVERIFY(form->model().areaBlocks[0].rows[0].y > 0);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 0);

    QWidget* viewport = map->view()->viewport();
    const auto press = [&](QPoint from) {
      QTest::mousePress(viewport, Qt::LeftButton, {}, from);
      QTest::mouseMove(viewport, from + QPoint(15, 15));
      QTest::mouseMove(viewport, from + QPoint(30, 30));
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 30));
    };
    const int steps = form->undoStack().index();
    const QRect label = LabelViewportRect(*map, {0, 1});
    QVERIFY((label.center() - pointOf({0, 0})).manhattanLength() > 20);
    press(label.center());
    QVERIFY(form->model().areaBlocks[0].rows[1].y > 0);
    QCOMPARE(form->undoStack().index(), steps + 1);
    for (const int off : {-12, 12}) {
      const QRect now = LabelViewportRect(*map, {0, 1});
      // Over or under the label, away from both dots and their lines.
      QPoint beside;
      for (const int x : {now.left() + 4, now.center().x(), now.right() - 4}) {
        const QPoint point(x, off < 0 ? now.top() + off : now.bottom() + off);
        if ((point - pointOf({0, 0})).manhattanLength() > 40 && (point - pointOf({0, 1})).manhattanLength() > 40) {
          beside = point;
          break;
        }
      }
      QVERIFY(!beside.isNull());
      QVERIFY(!map->view()->itemAt(beside));
      const QPointF seen = map->view()->mapToScene(QPoint(8, 8));
      press(beside);
      QVERIFY(map->view()->mapToScene(QPoint(8, 8)) != seen);  // panned
    }
    QCOMPARE(form->undoStack().index(), steps + 1);
  }

  // A press and a wobble of a pixel, or a move short of the drag distance,
  // store nothing: no undo step, no "*".
  void aWobbleIsNoMove() {
    showArea(1);
    const int steps = form->undoStack().index();
    QWidget* viewport = map->view()->viewport();
    for (const int by : {1, QApplication::startDragDistance() - 1}) {
      const QPoint from = pointOf(kFirstInArea3);
      QTest::mousePress(viewport, Qt::LeftButton, {}, from);
      QTest::mouseMove(viewport, from + QPoint(by, 0));
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(by, 0));
      QCOMPARE(form->model().areaBlocks[0].rows[0].x, 400);
      QCOMPARE(form->model().areaBlocks[0].rows[0].y, 200);
      QCOMPARE(map->MarkOf(kFirstInArea3)->pos(), QPointF(400, 200));
    }
    QCOMPARE(form->undoStack().index(), steps);
    QVERIFY(!form->isWindowModified());
    QVERIFY(map->MarkOf(kFirstInArea3)->isSelected());  // a click still selects
  }

  // Escape during a drag puts the mark back; the release stores nothing.
  void escapeCancelsADrag() {
    showArea(1);
    const int steps = form->undoStack().index();
    QWidget* viewport = map->view()->viewport();
    const QPoint from = pointOf(kFirstInArea3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(20, 10));
    QTest::mouseMove(viewport, from + QPoint(40, 20));
    QVERIFY(map->MarkOf(kFirstInArea3)->pos() != QPointF(400, 200));
    QTest::keyClick(map->view(), Qt::Key_Escape);
    QCOMPARE(map->MarkOf(kFirstInArea3)->pos(), QPointF(400, 200));
    QTest::mouseMove(viewport, from + QPoint(60, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(60, 30));
    QCOMPARE(map->MarkOf(kFirstInArea3)->pos(), QPointF(400, 200));
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 400);
    QCOMPARE(form->model().areaBlocks[0].rows[0].y, 200);
    QCOMPARE(form->undoStack().index(), steps);
    QVERIFY(!form->isWindowModified());

    // The next drag moves the mark as far as the pointer goes.
    drag(kFirstInArea3, QPoint(30, 0));
    QVERIFY(form->model().areaBlocks[0].rows[0].x > 400);
    QCOMPARE(form->model().areaBlocks[0].rows[0].y, 200);
    QCOMPARE(form->undoStack().index(), steps + 1);
  }

  // Six areas of twenty: the last area's placements (flat rows 100 to 119)
  // are not in the grid, so their marks do not move.
  void placementsBeyondTheGridStay() {
    orba::test::QuestBlueprint crowded = orba::test::StarterQuest();
    crowded.areas.clear();
    for (int k = 0; k < 6; ++k) {
      orba::test::AreaBlueprint area{static_cast<std::uint8_t>(10 + k), {}, {}};
      // Row j gets X = 50 * j and Y = 0, so row 3 stands at 150, the value checked after the
      // attempted drag.
      for (int j = 0; j < 20; ++j) area.spawns.push_back({5, 0, 1, 0, static_cast<std::uint32_t>(j * 50), 0, 0, 0});
      crowded.areas.push_back(area);
    }
    WriteAll(file("crowded.que"), Bytes(orba::test::BuildQuest(crowded).image));
    open(file("crowded.que"));
    showArea(6);
    // Block 5, row 3 is flat row 5 * 20 + 3 = 103, past the grid's last row, 99.
    QVERIFY(!(map->MarkOf({5, 3})->flags() & QGraphicsItem::ItemIsMovable));
    drag({5, 3}, QPoint(30, 30));
    QCOMPARE(form->model().areaBlocks[5].rows[3].x, 150);
    QCOMPARE(map->MarkOf({5, 3})->pos(), QPointF(150, 0));
    showArea(5);
    QVERIFY(map->MarkOf({4, 19})->flags() & QGraphicsItem::ItemIsMovable);  // flat row 99, the grid's last
  }

  // 65,536 units a turn by default; 360 as the setting, kept for next time.
  void theAngleUnitIsASetting() {
    QCOMPARE(AngleRadians(16384, AngleUnit::Units65536), std::numbers::pi / 2);
    QCOMPARE(AngleRadians(0x00014000, AngleUnit::Units65536),
             std::numbers::pi / 2);  // the upper half kept by the record
    QCOMPARE(AngleRadians(90, AngleUnit::Degrees360), std::numbers::pi / 2);
    QCOMPARE(AngleRadians(0x00010000 + 90, AngleUnit::Degrees360), std::numbers::pi / 2);  // the upper half too
    QCOMPARE(map->angleUnit(), AngleUnit::Units65536);
    Pick(map->findChild<QComboBox*>("MapAngleCombo"), 1);
    QCOMPARE(map->angleUnit(), AngleUnit::Degrees360);
    PlacementMapWindow another;
    QCOMPARE(another.angleUnit(), AngleUnit::Degrees360);
  }

  // A large monster's angle is the 16 bits its record holds: a value typed
  // past them is not kept by a turn.
  void aTurnOfALargeMonsterStoresSixteenBits() {
    ClickCell(ui().BossMonsterGrid, 1, 6);
    TypeOver(ui().BossMonsterAEdit, "70000");
    QCOMPARE(form->model().largeMonsters.rows[0].angle, 70000);
    showArea(PlacementRef::kLargeMonsters + 1);
    QVERIFY(map->MarkOf(kLargeMonster)->isSelected());
    QWidget* viewport = map->view()->viewport();
    const QPoint dot = pointOf(kLargeMonster);
    const QPoint handle = dot + map->MarkOf(kLargeMonster)->HandleCentre().toPoint();
    QTest::mousePress(viewport, Qt::LeftButton, {}, handle);
    QTest::mouseMove(viewport, dot + QPoint(-20, -20));
    QTest::mouseMove(viewport, dot + QPoint(0, -30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, dot + QPoint(0, -30));
    QCOMPARE(form->model().largeMonsters.rows[0].angle, 49152);
    QCOMPARE(ui().BossMonsterAEdit->text(), QString("49152"));
  }

  // The image starts in the quest's folder with its name; the title names
  // the file and its folder, so that two maps are told apart.
  void theImageIsSavedAsPngAndSvg() {
    showArea(1);
    const QSize size = map->view()->viewport()->size();
    dialogs->fileNames << file("map.png") << file("map.svg");
    QPushButton* save = map->findChild<QPushButton*>("MapSaveImageButton");
    QCOMPARE(save->text(), QString("画像として保存"));
    save->click();
    QCOMPARE(dialogs->fileDialogs.back().fileName, QDir(dir->path()).filePath("sample.png"));
    save->click();
    QCOMPARE(dialogs->fileDialogs.back().filter, QString("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg"));
    const QImage png(file("map.png"));
    QCOMPARE(png.size(), size);
    const QByteArray svg = ReadAll(file("map.svg"));
    QVERIFY(svg.startsWith("<?xml"));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains(MonsterText(5).toUtf8()));  // the labels are text
    QVERIFY(svg.contains("1000"));                   // and the grid's names
    QVERIFY(dialogs->messages.empty());
  }

  void theTitleNamesTheFile() {
    const QString folder = QDir::toNativeSeparators(dir->path());
    QCOMPARE(map->windowTitle(), QString("配置図 — sample.que — ") + folder);
    orba::test::QuestBlueprint other = orba::test::StarterQuest();
    WriteAll(file("other.que"), Bytes(orba::test::BuildQuest(other).image));
    open(file("other.que"));
    QCOMPARE(map->windowTitle(), QString("配置図 — other.que — ") + folder);
    // A second window of its own, as a second editor would have it.
    PlacementMapWindow second;
    second.SetQuestFile(file("save.bin"), 2);
    QCOMPARE(second.windowTitle(), QString("配置図 — save.bin（スロット 2） — ") + folder);
    QCOMPARE(second.ImageStartPath(), QDir(dir->path()).filePath("save-2.png"));
  }

  // The pointer's X and Y in the status bar; the grid lines named every 1,000 units.
  void thePointerAndTheGridAreNamed() {
    showArea(1);
    PlacementMapView* view = map->view();
    const QSize sizeBefore = form->size();
    QCOMPARE(map->statusBar()->currentMessage(), PlacementMapWindow::IdleHint());  // how to select and turn
    QVERIFY(PlacementMapWindow::IdleHint().contains("Shift+"));
    const QPoint at = view->mapFromScene(QPointF(400, 200)) + QPoint(0, 40);
    const QPointF scene = view->mapToScene(at);
    QSignalSpy told(map, &PlacementMapWindow::coordinatesShown);
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    const QString coordinates = QString("X %1　Y %2").arg(std::lround(scene.x())).arg(std::lround(scene.y()));
    QCOMPARE(map->statusBar()->currentMessage(), coordinates);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.back().at(0).toString(), coordinates);
    // The main window's status bar shows them too, and keeps its size.
    auto* shown = form->findChild<QLabel*>("MapCoordinates");
    QVERIFY(shown && shown->isVisible());
    QCOMPARE(shown->text(), coordinates);
    QVERIFY(form->statusBar()->isAncestorOf(shown));
    QApplication::processEvents();
    QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(coordinates));  // not cut
    QCOMPARE(form->size(), sizeBefore);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(map->statusBar()->currentMessage(), PlacementMapWindow::IdleHint());
    QCOMPARE(told.back().at(0).toString(), QString());
    QCOMPARE(shown->text(), QString());
    QCOMPARE(view->NamedGridStep(), 1000.0);
    QVERIFY(view->AxisLabels(Qt::Horizontal).contains("0"));
    QVERIFY(view->AxisLabels(Qt::Horizontal).contains("1000"));
    QVERIFY(view->AxisLabels(Qt::Vertical).contains("0"));
    view->ZoomBy(0.05);
    QVERIFY(view->NamedGridStep() >= 10000);
    QVERIFY(view->NamedGridStep() * view->transform().m11() >= 80);
  }
};

QTEST_MAIN(PlacementMapTest)
#include "PlacementMapTest.moc"
