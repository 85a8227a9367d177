// The monster page on the real main window: both placement grids, their row
// editors driven by clicks, typing, pasting and list picks, and the bytes a
// save writes afterwards, compared with what the core's encoder makes of the
// model as the edits should have left it.

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "sections/SpawnLists.h"
#include "util/QuestBuilder.h"

using namespace editortest;
using orba::test::AreaBlueprint;
using orba::test::QuestBlueprint;
using orba::test::SpawnBlueprint;

namespace {

const QString kNoData = QStringLiteral("ＮＯ　ＤＡＴＡ");

QString MonsterEntry(int position) { return FromCp932(orba::MonsterCatalogue()[position]); }
QString AreaEntry(int position) { return FromCp932(orba::AreaCatalogue()[position]); }

// Large monsters: a plain one, the closing catalogue entry (78) with an area
// beyond the catalogue, and an identifier without a name. Areas: three
// placements, an empty block, two placements whose angles use all 32 bits,
// and a block with monster 0 in an area beyond the catalogue.
QuestBlueprint MonsterQuest() {
  QuestBlueprint q = orba::test::SampleQuest();
  q.largeMonsters = std::vector<SpawnBlueprint>{{1, 0, 1, 3, 1000, 0xFFFFFF38, 50, 90},
                                                {78, 2, 4, 200, 0xFFFFFFFF, 200, 65535, 180},
                                                {0x0150, 9, 2, 8, 300, 400, 0, 0}};
  q.areas = {
      AreaBlueprint{
          3, {{5, 0, 3, 0, 10, 20, 0, 0}, {5, 0, 2, 0, 11, 21, 1, 0x00010005}, {9, 1, 1, 0, 12, 22, 2, 270}}, {}},
      AreaBlueprint{4, {}, {}},
      AreaBlueprint{5, {{9, 0, 4, 0, 0xFFFFFF00, 5, 6, 0xFFFF0005}, {12, 3, 1, 0, 7, 8, 9, 0x80000000}}, {}},
      AreaBlueprint{200, {{0, 7, 5, 0, 1, 2, 3, 4}}, {}}};
  return q;
}

// Six areas of twenty placements: flat rows 100 to 119 lie beyond the grid.
QuestBlueprint CrowdedQuest() {
  QuestBlueprint q = orba::test::SampleQuest();
  q.areas.clear();
  for (int k = 0; k < 6; ++k) {
    AreaBlueprint area{static_cast<std::uint8_t>(10 + k), {}, {}};
    for (int j = 0; j < 20; ++j)
      area.spawns.push_back({static_cast<std::uint16_t>(1 + (k * 20 + j) % 77), static_cast<std::uint8_t>(j), 1, 0,
                             static_cast<std::uint32_t>(k * 1000 + j), static_cast<std::uint32_t>(-j),
                             static_cast<std::uint16_t>(k), 0});
    q.areas.push_back(area);
  }
  return q;
}

orba::QuestImage BuiltImage(const QuestBlueprint& spec) {
  orba::QuestImage image = orba::test::BuildQuest(spec, 41).image;
  // The file-name field as every save writes it, so an unedited save of
  // the file gives back the same bytes.
  orba::WriteQuestFileName(image, spec.questNumber);
  return image;
}

orba::QuestModel Decoded(const orba::QuestImage& image) {
  orba::QuestModel model;
  model = orba::QuestModel{};
  orba::DecodeQuestImage(image, model);
  return model;
}

// What a save of `model` over the opened `image` writes.
QByteArray Encoded(orba::QuestImage image, const orba::QuestModel& model) {
  orba::EncodeQuestImage(image, model, model.loadedTexts);
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

QStringList RowCells(const QTableView* grid, int g) {
  QStringList cells;
  for (int column = 0; column < 8; ++column) cells << Cell(grid, g, column);
  return cells;
}

QStringList AllCells(const QTableView* grid) {
  QStringList cells;
  for (int g = 1; g <= RowCount(grid); ++g) cells << RowCells(grid, g);
  return cells;
}

// Replaces the edit's text key by key; '^' in `keys` stands for the Home key.
void Type(QLineEdit* edit, const QString& keys) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  for (const QChar c : keys) {
    if (c == u'^')
      QTest::keyClick(edit, Qt::Key_Home);
    else
      QTest::keyClick(edit, c.toLatin1());
  }
}

// Pastes `text` over the whole text of the edit.
void Paste(QLineEdit* edit, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The main window with the monster page in front and files in a temporary
// folder; opening and saving go through the window's buttons.
struct Window {
  Window() {
    form.show();
    Controls(form).PageControl1->setCurrentWidget(Controls(form).TabSheet3);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

  void open(const orba::QuestImage& image) {
    opened = image;
    const QString path = dir.filePath(QStringLiteral("in%1.que").arg(++files));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Bytes(image));
    file.close();
    dialogs.fileNames << path;
    dialogs.unsavedChoices.push_back(UnsavedChoice::Discard);  // the edits of the quest before, if asked
    QTest::mouseClick(Controls(form).OpenQuestButton, Qt::LeftButton);
    QCOMPARE(form.openedPath(), path);
  }

  QByteArray save() {
    const QString path = dir.filePath(QStringLiteral("out%1.que").arg(++files));
    dialogs.fileNames << path;
    QTest::mouseClick(Controls(form).SaveQuestButton, Qt::LeftButton);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  FakeDialogs dialogs;
  QTemporaryDir dir;
  TForm1 form;
  const EditorControls ui{form};
  orba::QuestImage opened{};
  int files = 0;
};

}  // namespace

class MonsterPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void gridsListEveryPlacementByFlatRow();
  void clickShowsOrEmptiesTheRowEditor();
  void doubleClickFocusesTheColumnsEditor();
  void typedNumbersAreStoredAndShownCanonically();
  void picksChangeMonsterAndArea();
  void quietRowsIgnoreEveryChange();
  void placementsFromRowHundredOnAreKeptAsRead();
  void uneditedSaveGivesBackTheFile();
  void selectedRowSurvivesAnotherOpen();
};

void MonsterPagesTest::gridsListEveryPlacementByFlatRow() {
  Window w;
  w.open(BuiltImage(MonsterQuest()));
  QTableView* boss = w.ui.BossMonsterGrid;
  QCOMPARE(RowCells(boss, 1), (QStringList{MonsterEntry(0), "1", AreaEntry(3), "1000", "-200", "50", "90", "0"}));
  QCOMPARE(RowCells(boss, 2), (QStringList{kNoData, "4", "200", "-1", "200", "65535", "180", "2"}));
  QCOMPARE(RowCells(boss, 3), (QStringList{"80", "2", AreaEntry(8), "300", "400", "0", "0", "9"}));
  for (int g = 4; g <= 20; ++g) QCOMPARE(RowCells(boss, g), QStringList(8, QString()));

  // Block 1 has no placement and takes no row; block 3's area is beyond the
  // catalogue and its monster 0 has no name.
  QTableView* grid = w.ui.MonsterGrid;
  QCOMPARE(RowCount(grid), 100);
  QCOMPARE(RowCells(grid, 1), (QStringList{MonsterEntry(4), "3", AreaEntry(3), "10", "20", "0", "0", "0"}));
  QCOMPARE(RowCells(grid, 2), (QStringList{MonsterEntry(4), "2", AreaEntry(3), "11", "21", "1", "65541", "0"}));
  QCOMPARE(RowCells(grid, 3), (QStringList{MonsterEntry(8), "1", AreaEntry(3), "12", "22", "2", "270", "1"}));
  QCOMPARE(RowCells(grid, 4), (QStringList{MonsterEntry(8), "4", AreaEntry(5), "-256", "5", "6", "-65531", "0"}));
  QCOMPARE(RowCells(grid, 5), (QStringList{MonsterEntry(11), "1", AreaEntry(5), "7", "8", "9", "-2147483648", "3"}));
  QCOMPARE(RowCells(grid, 6), (QStringList{"0", "5", "200", "1", "2", "3", "4", "7"}));
  for (int g = 7; g <= 100; ++g) QCOMPARE(RowCells(grid, g), QStringList(8, QString()));

  // The row header numbers the rows as listed here; hovering it names a
  // placement by its area's row, as the summary and the problem list do.
  const auto number = [](QTableView* view, int g, int role) {
    return view->model()->headerData(g - 1, Qt::Vertical, role).toString();
  };
  QCOMPARE(number(grid, 4, Qt::DisplayRole), QString("4"));
  QCOMPARE(number(grid, 100, Qt::DisplayRole), QString("100"));
  QCOMPARE(number(grid, 3, Qt::ToolTipRole), QString("小型モンスター エリア 1 の 3 行目"));
  QCOMPARE(number(grid, 4, Qt::ToolTipRole), QString("小型モンスター エリア 3 の 1 行目"));
  QCOMPARE(number(grid, 6, Qt::ToolTipRole), QString("小型モンスター エリア 4 の 1 行目"));
  QCOMPARE(number(grid, 7, Qt::ToolTipRole), QString());
  QCOMPARE(number(boss, 2, Qt::DisplayRole), QString("2"));
  QCOMPARE(number(boss, 2, Qt::ToolTipRole), QString());
}

void MonsterPagesTest::clickShowsOrEmptiesTheRowEditor() {
  Window w;
  w.open(BuiltImage(MonsterQuest()));
  const orba::QuestModel before = w.form.model();

  struct Editor {
    QTableView* grid;
    QComboBox* monster;
    QComboBox* area;
    std::array<QLineEdit*, 6> edits;
  };
  const std::vector<Editor> editors = {{w.ui.BossMonsterGrid,
                                        w.ui.BossMonsterCombo,
                                        w.ui.BossMapCombo,
                                        {w.ui.BossMonsterSuEdit, w.ui.BossMonsterXEdit, w.ui.BossMonsterYEdit,
                                         w.ui.BossMonsterZEdit, w.ui.BossMonsterAEdit, w.ui.BossMonsterSpecialEdit}},
                                       {w.ui.MonsterGrid,
                                        w.ui.MonsterCombo2,
                                        w.ui.MapCombo,
                                        {w.ui.MonsterSuEdit2, w.ui.MonsterXEdit2, w.ui.MonsterYEdit2,
                                         w.ui.MonsterZEdit2, w.ui.MonsterAEdit2, w.ui.MonsterSpecialEdit}}};
  auto texts = [](const Editor& e) {
    QStringList t;
    for (const QLineEdit* edit : e.edits) t << edit->text();
    return t;
  };
  auto enabled = [](const Editor& e) {
    int n = e.monster->isEnabled() + e.area->isEnabled();
    for (const QLineEdit* edit : e.edits) n += edit->isEnabled();
    return n;
  };

  struct Case {
    int editor;
    int row;
    int monsterPosition;  // -1: no selection
    int areaPosition;
    QStringList texts;  // empty: the row holds no placement
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 3, {"1", "1000", "-200", "50", "90", "0"}},
      {0, 2, -1, -1, {"4", "-1", "200", "65535", "180", "2"}},  // monster 78, area 200
      {0, 4, -1, -1, {}},
      {0, 3, -1, 8, {"2", "300", "400", "0", "0", "9"}},  // monster 80
      {1, 4, 8, 5, {"4", "-256", "5", "6", "-65531", "0"}},
      {1, 5, 11, 5, {"1", "7", "8", "9", "-2147483648", "3"}},
      {1, 7, -1, -1, {}},
      {1, 6, -1, -1, {"5", "1", "2", "3", "4", "7"}},  // monster 0, area 200
      {1, 2, 4, 3, {"2", "11", "21", "1", "65541", "0"}},
  };
  for (const Case& c : cases) {
    const Editor& e = editors[c.editor];
    ClickCell(e.grid, c.row, 3);
    const QString where = QStringLiteral("%1 row %2").arg(e.grid->objectName()).arg(c.row);
    QVERIFY2(CurrentRow(e.grid) == c.row - 1, qPrintable(where));
    QVERIFY2(e.monster->currentIndex() == c.monsterPosition, qPrintable(where));
    QVERIFY2(e.area->currentIndex() == c.areaPosition, qPrintable(where));
    QVERIFY2(texts(e) == (c.texts.isEmpty() ? QStringList(6, QString()) : c.texts), qPrintable(where));
    QVERIFY2(enabled(e) == (c.texts.isEmpty() ? 0 : 8), qPrintable(where));
  }
  QVERIFY(w.form.model() == before);
  QCOMPARE(w.save(), Bytes(w.opened));
}

void MonsterPagesTest::doubleClickFocusesTheColumnsEditor() {
  Window w;
  w.open(BuiltImage(MonsterQuest()));
  const std::vector<std::pair<QTableView*, std::vector<QWidget*>>> grids = {
      {w.ui.BossMonsterGrid,
       {w.ui.BossMonsterCombo, w.ui.BossMonsterSuEdit, w.ui.BossMapCombo, w.ui.BossMonsterXEdit, w.ui.BossMonsterYEdit,
        w.ui.BossMonsterZEdit, w.ui.BossMonsterAEdit, w.ui.BossMonsterSpecialEdit}},
      {w.ui.MonsterGrid,
       {w.ui.MonsterCombo2, w.ui.MonsterSuEdit2, w.ui.MapCombo, w.ui.MonsterXEdit2, w.ui.MonsterYEdit2,
        w.ui.MonsterZEdit2, w.ui.MonsterAEdit2, w.ui.MonsterSpecialEdit}}};
  for (const auto& [grid, byColumn] : grids) {
    for (int column = 0; column < 8; ++column) {
      DoubleClickCell(grid, 2, column);
      QVERIFY2(w.form.focusWidget() == byColumn[column],
               qPrintable(QStringLiteral("%1 column %2").arg(grid->objectName()).arg(column)));
    }
    // An empty row: the focus stays on the grid that was double-clicked.
    DoubleClickCell(grid, 9, 4);
    QCOMPARE(w.form.focusWidget(), grid);
  }
}

void MonsterPagesTest::typedNumbersAreStoredAndShownCanonically() {
  using Field = std::function<void(orba::QuestModel&)>;
  struct Case {
    const char* edit;
    int row;       // grid row selected first
    QString keys;  // typed over the whole text ('^' is Home), unless `pasted` is set
    QString pasted;
    QString shown;  // the edit's and the cell's text afterwards
    Field expect;
  };
  auto boss = [](int slot) {
    return [slot](orba::QuestModel& m) -> orba::SpawnRow& { return m.largeMonsters.rows[slot]; };
  };
  auto area = [](int block, int slot) {
    return [block, slot](orba::QuestModel& m) -> orba::SpawnRow& { return m.areaBlocks[block].rows[slot]; };
  };
  const auto b0 = boss(0), b1 = boss(1);
  const auto a00 = area(0, 0), a20 = area(2, 0), a21 = area(2, 1);
  const std::vector<Case> cases = {
      {"BossMonsterSuEdit", 1, "300", {}, "255", [&](auto& m) { b0(m).count = 255; }},
      {"BossMonsterSuEdit", 1, "1^-", {}, "255", [&](auto& m) { b0(m).count = 255; }},  // -1
      {"BossMonsterSuEdit", 2, "abc", {}, "0", [&](auto& m) { b1(m).count = 0; }},
      {"BossMonsterSpecialEdit", 1, "256", {}, "255", [&](auto& m) { b0(m).special = 255; }},
      {"BossMonsterSpecialEdit", 2, "007", {}, "7", [&](auto& m) { b1(m).special = 7; }},
      {"BossMonsterXEdit", 1, "12ab", {}, "12", [&](auto& m) { b0(m).x = 12; }},
      {"BossMonsterXEdit", 2, "2147483648", {}, "-2147483648", [&](auto& m) { b1(m).x = INT32_MIN; }},
      {"BossMonsterXEdit", 1, {}, "  +42 metres", "42", [&](auto& m) { b0(m).x = 42; }},
      // Only the first 15 characters count, with 32-bit wrap-around.
      {"BossMonsterYEdit", 1, {}, "1234567890123456789", "-2045911175", [&](auto& m) { b0(m).y = -2045911175; }},
      {"BossMonsterZEdit", 1, "1^-", {}, "-1", [&](auto& m) { b0(m).z = -1; }},
      {"BossMonsterZEdit", 2, "99999", {}, "99999", [&](auto& m) { b1(m).z = 99999; }},
      {"BossMonsterAEdit", 1, "70000", {}, "70000", [&](auto& m) { b0(m).angle = 70000; }},
      {"MonsterSuEdit2", 1, "999", {}, "255", [&](auto& m) { a00(m).count = 255; }},
      {"MonsterSpecialEdit", 4, "1^-", {}, "255", [&](auto& m) { a20(m).special = 255; }},
      {"MonsterXEdit2", 4, "7^-", {}, "-7", [&](auto& m) { a20(m).x = -7; }},
      {"MonsterYEdit2", 5, {}, "-98765432109876543", "1635828940", [&](auto& m) { a21(m).y = 1635828940; }},
      {"MonsterZEdit2", 5, "x", {}, "0", [&](auto& m) { a21(m).z = 0; }},
      // Saved as the low 16 bits over bytes 28-29; bytes 30-31 stay.
      {"MonsterAEdit2", 4, "70000", {}, "70000", [&](auto& m) { a20(m).angle = 70000; }},
      {"MonsterAEdit2", 5, "12", {}, "12", [&](auto& m) { a21(m).angle = 12; }},
  };
  const std::map<QString, int> columns = {{"SuEdit", 1}, {"XEdit", 3}, {"YEdit", 4},
                                          {"ZEdit", 5},  {"AEdit", 6}, {"SpecialEdit", 7}};
  auto columnOf = [&](const QString& name) {
    for (const auto& [part, column] : columns)
      if (name.contains(part)) return column;
    return -1;
  };

  for (const Case& c : cases) {
    Window w;
    w.open(BuiltImage(MonsterQuest()));
    const QString name = QString::fromLatin1(c.edit);
    QTableView* grid = name.startsWith("Boss") ? w.ui.BossMonsterGrid : w.ui.MonsterGrid;
    auto* edit = w.form.findChild<QLineEdit*>(name);
    QVERIFY(edit);
    ClickCell(grid, c.row, 0);
    if (c.pasted.isEmpty())
      Type(edit, c.keys);
    else
      Paste(edit, c.pasted);

    const QString what = name + " <- " + (c.pasted.isEmpty() ? c.keys : c.pasted);
    // The grid shows the stored value at once; the edit keeps what was
    // typed until the focus leaves it.
    QVERIFY2(Cell(grid, c.row, columnOf(name)) == c.shown, qPrintable(what));
    grid->setFocus();
    QVERIFY2(edit->text() == c.shown, qPrintable(what + ": shows " + edit->text()));
    orba::QuestModel expected = Decoded(w.opened);
    c.expect(expected);
    QVERIFY2(w.form.model() == expected, qPrintable(what));
    QVERIFY2(w.save() == Encoded(w.opened, expected), qPrintable(what));
  }
}

void MonsterPagesTest::picksChangeMonsterAndArea() {
  Window w;
  w.open(BuiltImage(MonsterQuest()));
  orba::QuestModel expected = Decoded(w.opened);

  // Large monsters: each pick rewrites its own cell of the selected row only.
  ClickCell(w.ui.BossMonsterGrid, 2, 0);
  QStringList cells = AllCells(w.ui.BossMonsterGrid);
  Pick(w.ui.BossMonsterCombo, 10);
  expected.largeMonsters.rows[1].monsterId = 11;
  cells[8 + 0] = MonsterEntry(10);
  QCOMPARE(AllCells(w.ui.BossMonsterGrid), cells);
  Pick(w.ui.BossMapCombo, 179);
  expected.largeMonsters.rows[1].areaId = 179;
  cells[8 + 2] = AreaEntry(179);
  QCOMPARE(AllCells(w.ui.BossMonsterGrid), cells);
  QVERIFY(w.form.model() == expected);

  // Map areas: the area belongs to the whole block (rows 4 and 5).
  ClickCell(w.ui.MonsterGrid, 5, 0);
  cells = AllCells(w.ui.MonsterGrid);
  Pick(w.ui.MapCombo, 9);
  expected.areaBlocks[2].areaId = 9;
  cells[3 * 8 + 2] = cells[4 * 8 + 2] = AreaEntry(9);
  QCOMPARE(AllCells(w.ui.MonsterGrid), cells);
  QCOMPARE(w.ui.MapCombo->currentIndex(), 9);
  Pick(w.ui.MonsterCombo2, 76);
  expected.areaBlocks[2].rows[1].monsterId = 77;
  cells[4 * 8 + 0] = MonsterEntry(76);
  QCOMPARE(AllCells(w.ui.MonsterGrid), cells);
  QVERIFY(w.form.model() == expected);

  // Area 0 ends the map table at the block with monster 0.
  ClickCell(w.ui.MonsterGrid, 6, 0);
  Pick(w.ui.MapCombo, 0);
  expected.areaBlocks[3].areaId = 0;
  QCOMPARE(Cell(w.ui.MonsterGrid, 6, 2), AreaEntry(0));
  QVERIFY(w.form.model() == expected);

  const QByteArray saved = w.save();
  QCOMPARE(saved, Encoded(w.opened, expected));
  orba::QuestImage reopened{};
  std::copy(saved.begin(), saved.end(), reopened.begin());
  QCOMPARE(Decoded(reopened).areaCount, 3);
}

// Changes while the selected row holds no placement: on the first row of an
// empty grid, on a row below the last placement, and in a quest without a
// large-monster section and without map areas.
void MonsterPagesTest::quietRowsIgnoreEveryChange() {
  QuestBlueprint bare = orba::test::SampleQuest();
  bare.largeMonsters.reset();
  bare.areas.clear();
  for (const QuestBlueprint& spec : {MonsterQuest(), bare}) {
    Window w;
    w.open(BuiltImage(spec));
    const orba::QuestModel before = w.form.model();
    if (!spec.largeMonsters) {
      // The editors are still enabled and the current first row is empty.
      Type(w.ui.BossMonsterXEdit, "77");
      Type(w.ui.MonsterSuEdit2, "5");
      Pick(w.ui.MonsterCombo2, 3);
      QVERIFY(w.form.model() == before);
    }
    for (QTableView* grid : {w.ui.BossMonsterGrid, w.ui.MonsterGrid}) {
      ClickCell(grid, 1, 0);  // a placement in the first quest only
      ClickCell(grid, 8, 0);
    }
    for (QLineEdit* edit : {w.ui.BossMonsterSuEdit, w.ui.MonsterAEdit2}) {
      QVERIFY(!edit->isEnabled());
      QVERIFY(edit->text().isEmpty());
      Type(edit, "9");
    }
    QCOMPARE(w.ui.MapCombo->currentIndex(), -1);
    QCOMPARE(w.ui.MonsterCombo2->currentIndex(), -1);
    QVERIFY(w.form.model() == before);
    QCOMPARE(w.save(), Bytes(w.opened));
  }
  Window w;
  w.open(BuiltImage(bare));
  QCOMPARE(AllCells(w.ui.BossMonsterGrid), QStringList(20 * 8, QString()));
  QCOMPARE(AllCells(w.ui.MonsterGrid), QStringList(100 * 8, QString()));
  QCOMPARE(w.ui.MapCombo->currentIndex(), -1);
  QCOMPARE(w.ui.MonsterCombo2->currentIndex(), -1);
}

void MonsterPagesTest::placementsFromRowHundredOnAreKeptAsRead() {
  Window w;
  w.open(BuiltImage(CrowdedQuest()));
  QCOMPARE(w.form.model().smallRowTotal, 120);
  QTableView* grid = w.ui.MonsterGrid;
  QCOMPARE(RowCount(grid), 100);
  // Row 100 is flat row 99: block 4, slot 19.
  const orba::SpawnRow& last = w.form.model().areaBlocks[4].rows[19];
  QCOMPARE(RowCells(grid, 100),
           (QStringList{MonsterEntry(last.monsterId - 1), "1", AreaEntry(14), "4019", "-19", "4", "0", "19"}));
  QCOMPARE(Cell(grid, 21, 3), QStringLiteral("1000"));  // block 1 begins at row 21

  ClickCell(grid, 100, 0);
  Type(w.ui.MonsterXEdit2, "5^-");
  Pick(w.ui.MapCombo, 33);
  orba::QuestModel expected = Decoded(w.opened);
  expected.areaBlocks[4].rows[19].x = -5;
  expected.areaBlocks[4].areaId = 33;
  QVERIFY(w.form.model() == expected);
  for (int g = 81; g <= 100; ++g) QCOMPARE(Cell(grid, g, 2), AreaEntry(33));
  QCOMPARE(Cell(grid, 80, 2), AreaEntry(13));
  // Block 5 (flat rows 100 to 119) is saved as it was read.
  QCOMPARE(w.save(), Encoded(w.opened, expected));
}

// Clicking every placement shows each value, also angles whose text is longer
// than the angle edit takes from the keyboard or than a number is read from,
// and changes no byte.
void MonsterPagesTest::uneditedSaveGivesBackTheFile() {
  for (const QuestBlueprint& spec : {MonsterQuest(), CrowdedQuest()}) {
    Window w;
    w.open(BuiltImage(spec));
    QCOMPARE(w.save(), Bytes(w.opened));
    for (int g = 1; g <= 6; ++g) ClickCell(w.ui.BossMonsterGrid, g, 0);
    for (int g = 1; g <= 7; ++g) ClickCell(w.ui.MonsterGrid, g, 0);
    ClickCell(w.ui.MonsterGrid, 5, 0);
    if (w.form.model().smallRowTotal == 6) QCOMPARE(w.ui.MonsterAEdit2->text(), QStringLiteral("-2147483648"));
    ClickCell(w.ui.MonsterGrid, 4, 0);
    if (w.form.model().smallRowTotal == 6) QCOMPARE(w.ui.MonsterAEdit2->text(), QStringLiteral("-65531"));
    QVERIFY(w.form.model() == Decoded(w.opened));
    QCOMPARE(w.save(), Bytes(w.opened));
  }
}

// Opening another quest shows its placement in the selected row and leaves
// the editors enabled or disabled as they were.
void MonsterPagesTest::selectedRowSurvivesAnotherOpen() {
  Window w;
  w.open(BuiltImage(MonsterQuest()));
  ClickCell(w.ui.BossMonsterGrid, 2, 0);
  ClickCell(w.ui.MonsterGrid, 8, 0);  // empty: disables the map-area editor
  w.open(BuiltImage(CrowdedQuest()));
  QCOMPARE(CurrentRow(w.ui.BossMonsterGrid), 1);
  QVERIFY(w.ui.BossMonsterXEdit->isEnabled());
  QCOMPARE(w.ui.BossMonsterXEdit->text(), QStringLiteral("-1"));  // SampleQuest's second large monster
  QCOMPARE(w.ui.BossMonsterCombo->currentIndex(), 6);
  QCOMPARE(w.ui.BossMapCombo->currentIndex(), 5);
  QCOMPARE(CurrentRow(w.ui.MonsterGrid), 7);
  QVERIFY(!w.ui.MonsterXEdit2->isEnabled());
  QCOMPARE(w.ui.MonsterXEdit2->text(), QStringLiteral("7"));  // row 8 now holds block 0, slot 7
  QCOMPARE(w.ui.MonsterCombo2->currentIndex(), 7);
  QCOMPARE(w.ui.MapCombo->currentIndex(), 10);
  QVERIFY(w.form.model() == Decoded(w.opened));
}

QTEST_MAIN(MonsterPagesTest)
#include "MonsterPagesTest.moc"
