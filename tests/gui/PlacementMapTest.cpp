// 「配置図」 on the real main window with the sample quest: marks where the
// coordinates say, selection both ways with the grids, a drag and the arrow
// keys storing X/Y as one undo step each, a press taking the dot under the
// pointer, a wobble and Escape storing nothing, stacked marks, zoom, 全体表示
// and the image files.

#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "EditorTestHelpers.h"
#include "editor/PlacementMap.h"
#include "editor/TextConversion.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

namespace {

// The sample's placements: area 3 holds (400, 200) and (0, 600), area 4
// (-300, 100); the large monster stands at (1200, -800).
constexpr PlacementRef kFirstInArea3 = {0, 0};
constexpr PlacementRef kSecondInArea3 = {0, 1};

}  // namespace

class PlacementMapTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  PlacementMapWindow* map = nullptr;

  QString sample() {
    const std::vector<std::uint8_t> bytes = orba::test::StarterQueFile();
    WriteAll(file("sample.que"), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return file("sample.que");
  }

  void showArea(int comboIndex) {
    QComboBox* areas = map->findChild<QComboBox*>("MapAreaCombo");
    Pick(areas, comboIndex);
    QCOMPARE(areas->currentIndex(), comboIndex);
  }

  QPoint pointOf(PlacementRef ref) const { return map->MarkViewportPoint(ref); }

  // A press on the mark, moves with the button held, and the release.
  void drag(PlacementRef ref, QPoint by) {
    QWidget* viewport = map->view()->viewport();
    const QPoint from = pointOf(ref);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(viewport, from + by * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by);
  }

 private slots:
  void init() {
    QVERIFY(StartEditor());
    open(sample());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    map = form->placementMap();
    QVERIFY(map);
    QVERIFY(QTest::qWaitForWindowExposed(map));
  }
  void cleanup() {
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

    showArea(1);
    QCOMPARE(map->marks().size(), size_t(2));
    QCOMPARE(map->MarkOf(kFirstInArea3)->pos(), QPointF(400, 200));
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(0, 600));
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
    ClickCell(ui().BossMonsterGrid, 1, 0);
    QCOMPARE(map->shownArea(), PlacementRef::kLargeMonsters);
    QVERIFY(map->marks()[0]->isSelected());
  }

  void aDragStoresXAndYAsOneUndoStep() {
    showArea(1);
    const int steps = form->undoStack().index();
    const QPointF before = map->MarkOf(kSecondInArea3)->pos();
    const QPoint by(40, -25);
    const QPointF moved = map->view()->mapToScene(pointOf(kSecondInArea3) + by) -
                          map->view()->mapToScene(pointOf(kSecondInArea3));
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
    QVERIFY(dialogs->summaries[0].changes.contains(QString("小型モンスター エリア 1 の 2 行目 Ｙ座標: 600 → %1").arg(y)));

    // Undo from the map's own window: both values at once.
    map->activateWindow();
    QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 0);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 600);
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), QPointF(0, 600));
  }

  void arrowKeysMoveTheSelectedMark() {
    showArea(1);
    QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, pointOf(kFirstInArea3));
    const int steps = form->undoStack().index();
    const double unitsPerPixel = 1 / map->view()->transform().m11();
    const qint32 step = qint32(std::max(1.0, std::round(unitsPerPixel)));
    map->view()->setFocus();
    QTest::keyClick(map->view(), Qt::Key_Right);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 400 + step);
    QTest::keyClick(map->view(), Qt::Key_Up);
    QCOMPARE(form->model().areaBlocks[0].rows[0].y, 200 - step);
    QCOMPARE(form->undoStack().index(), steps + 2);
    QVERIFY(map->MarkOf(kFirstInArea3)->isSelected());
  }

  void marksOnOneSpotAreSpreadAndCounted() {
    ClickCell(ui().MonsterGrid, 2, 3);
    TypeOver(ui().MonsterXEdit2, "400");
    TypeOver(ui().MonsterYEdit2, "200");
    showArea(1);
    QCOMPARE(map->MarkOf(kSecondInArea3)->pos(), map->MarkOf(kFirstInArea3)->pos());
    QVERIFY((pointOf(kFirstInArea3) - pointOf(kSecondInArea3)).manhattanLength() >= 20);
    QCOMPARE(map->StackLabels(), QStringList{"×2"});
  }

  void theWheelZoomsTheBackgroundPansAndFitAllShowsEveryMark() {
    showArea(1);
    PlacementMapView* view = map->view();
    const double scale = view->transform().m11();
    const QPoint at = view->viewport()->rect().center();
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * 8), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    QVERIFY(view->transform().m11() > scale * 4);
    QVERIFY(!view->viewport()->rect().contains(pointOf(kSecondInArea3)) ||
            !view->viewport()->rect().contains(pointOf(kFirstInArea3)));
    // Dragging the background pans, and moves no placement.
    const QPoint corner(8, 8);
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

  // A mark is caught on its dot or its label's text, a dot before any label:
  // row 1's label, drawn over row 0's dot, does not take a press on that dot,
  // and the rows above and below a label are the background.
  void aPressTakesTheDotUnderThePointer() {
    orba::test::QuestBlueprint crowded = orba::test::StarterQuest();
    crowded.areas.resize(1);
    // Angle 0: the direction line points right, the label lies to the left of the dot.
    crowded.areas[0].spawns = {{5, 0, 1, 0, 0, 0, 0, 0}, {6, 0, 1, 0, 30, 0, 0, 0}};
    WriteAll(file("crowded.que"), Bytes(orba::test::BuildQuest(crowded).image));
    open(file("crowded.que"));
    showArea(1);
    const PlacementMark* over = map->MarkOf({0, 1});
    const QPoint underDot = pointOf({0, 0});
    const QPoint overDot = pointOf({0, 1});
    // The upper mark, by its label, is the topmost item at the lower dot.
    QCOMPARE(map->view()->itemAt(underDot), static_cast<const QGraphicsItem*>(over));

    drag({0, 0}, QPoint(0, 40));
    QCOMPARE(form->model().areaBlocks[0].rows[1].x, 30);
    QCOMPARE(form->model().areaBlocks[0].rows[1].y, 0);
    QVERIFY(form->model().areaBlocks[0].rows[0].y > 0);
    QCOMPARE(form->model().areaBlocks[0].rows[0].x, 0);

    // The upper mark's label, away from any dot, takes the press; a press
    // 12 pixels above or below the text is the background's (it pans).
    QWidget* viewport = map->view()->viewport();
    const auto press = [&](QPoint from) {
      QTest::mousePress(viewport, Qt::LeftButton, {}, from);
      QTest::mouseMove(viewport, from + QPoint(15, 15));
      QTest::mouseMove(viewport, from + QPoint(30, 30));
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(30, 30));
    };
    const int steps = form->undoStack().index();
    const QPoint onLabel = overDot - QPoint(16, 0);
    QVERIFY((onLabel - pointOf({0, 0})).manhattanLength() > 20);
    press(onLabel);
    QVERIFY(form->model().areaBlocks[0].rows[1].y > 0);
    QCOMPARE(form->undoStack().index(), steps + 1);
    for (const int off : {-12, 12}) {
      const QPointF seen = map->view()->mapToScene(QPoint(8, 8));
      press(pointOf({0, 1}) - QPoint(16, off));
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
      for (int j = 0; j < 20; ++j) area.spawns.push_back({5, 0, 1, 0, static_cast<std::uint32_t>(j * 50), 0, 0, 0});
      crowded.areas.push_back(area);
    }
    WriteAll(file("crowded.que"), Bytes(orba::test::BuildQuest(crowded).image));
    open(file("crowded.que"));
    showArea(6);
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
    QCOMPARE(AngleRadians(0x00014000, AngleUnit::Units65536), std::numbers::pi / 2);  // the upper half kept by the record
    QCOMPARE(AngleRadians(90, AngleUnit::Degrees360), std::numbers::pi / 2);
    QCOMPARE(AngleRadians(-270, AngleUnit::Degrees360), std::numbers::pi / 2);
    QCOMPARE(map->angleUnit(), AngleUnit::Units65536);
    Pick(map->findChild<QComboBox*>("MapAngleCombo"), 1);
    QCOMPARE(map->angleUnit(), AngleUnit::Degrees360);
    PlacementMapWindow another;
    QCOMPARE(another.angleUnit(), AngleUnit::Degrees360);
  }

  void theImageIsSavedAsPngAndSvg() {
    showArea(1);
    const QSize size = map->view()->viewport()->size();
    dialogs->fileNames << file("map.png") << file("map.svg");
    QPushButton* save = map->findChild<QPushButton*>("MapSaveImageButton");
    QCOMPARE(save->text(), QString("画像として保存"));
    save->click();
    save->click();
    QCOMPARE(dialogs->fileDialogs.back().filter, QString("PNG 画像 (*.png)|*.png|SVG 画像 (*.svg)|*.svg"));
    const QImage png(file("map.png"));
    QCOMPARE(png.size(), size);
    const QByteArray svg = ReadAll(file("map.svg"));
    QVERIFY(svg.startsWith("<?xml"));
    QVERIFY(svg.contains("<svg"));
    QVERIFY(svg.contains(MonsterText(5).toUtf8()));  // the labels are text
    QVERIFY(dialogs->messages.empty());
  }
};

QTEST_MAIN(PlacementMapTest)
#include "PlacementMapTest.moc"
