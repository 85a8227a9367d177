// Copy and paste of rows and whole quests between editor windows, with the
// real grids and keys: the saved bytes against what orba2_questtool apply
// makes of the same rows, a paste over a full list refused, Delete and Ctrl+D,
// and each change one undo step.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "EditorTestHelpers.h"
#include "editor/AppFont.h"
#include "editor/RowClipboard.h"
#include "util/QuestBuilder.h"

using namespace editortest;
using orba::test::QuestBlueprint;

namespace {

// The sample, with room after every list for the rows the tests add.
QuestBlueprint Roomy(QuestBlueprint quest) {
  quest.roomForRows = 8;
  quest.roomForIdentifiers = 8;
  return quest;
}

QuestBlueprint OtherQuest() {
  QuestBlueprint quest = Roomy(orba::test::SampleQuest());
  quest.contractFee = 999;
  quest.supply = {{2, 1}, {3, 4}};
  quest.rewardGroups[0] = std::vector<orba::test::RewardBlueprint>{{70, 40, 2}};
  return quest;
}

std::vector<int> RewardItems(const orba::QuestModel& model, int group) {
  std::vector<int> items;
  for (int r = 0; r < model.rewardCount[group]; ++r) items.push_back(model.rewardRows[group][r].itemId);
  return items;
}

// The row of `grid` clicked, with `modifiers` held.
void ClickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, CellCentre(grid, row, 1));
}

}  // namespace

class RowClipboardTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { QVERIFY(StartEditor()); }
  void cleanup() {
    other.reset();
    StopEditor();
  }

  // Rows 2 and 3 of one window's supply go to the end of another's: the
  // saved quest is the one the tool writes for those rows.
  void rowsCopiedFromOneWindowPasteIntoAnother() {
    open(Quest("a.que", Roomy(orba::test::SampleQuest())));
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickRow(ui().ShikyuGrid, 2);
    ClickRow(ui().ShikyuGrid, 3, Qt::ShiftModifier);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat(RowClipboard::kRowsMimeType));
    const QJsonArray rows = QJsonDocument::fromJson(copied->text().toUtf8()).array();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toObject()["itemId"].toInt(), 20);
    QCOMPARE(rows[1].toObject()["itemId"].toInt(), 35);

    const QString target = Quest("b.que", OtherQuest());
    EditorControls b = OpenOther(target);
    b.PageControl1->setCurrentWidget(b.TabSheet2);
    ClickRow(b.ShikyuGrid, 5);  // below the list: the rows go to its end
    const int steps = other->undoStack().index();
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(other->model().supplyCount, 4);
    QCOMPARE(Cell(b.ShikyuGrid, 4, 2), QString("1"));
    QCOMPARE(other->undoStack().index(), steps + 1);

    const QString saved = SaveOther("editor");
    QCOMPARE(ReadAll(saved), ToolApplied(target, R"({"supply": [{"itemId": 2, "count": 1}, {"itemId": 3, "count": 4},
                                                    {"itemId": 20, "count": 10}, {"itemId": 35, "count": 1}]})"));
    Undo();
    QCOMPARE(other->model().supplyCount, 2);
  }

  // Pasted over selected rows, rows are written over them from the first on.
  void rowsPasteOverTheSelectedRows() {
    open(Quest("a.que", Roomy(orba::test::SampleQuest())));
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickRow(ui().HousyuGrid, 4);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    ClickRow(ui().HousyuGrid, 1);
    // 編集 > 貼り付け acts on the grid with the focus, as its key does.
    const QList<QAction*> entries = form->findChild<QMenu*>("EditMenu")->actions();
    const auto paste = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
      return entry->isVisible() && entry->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_V);
    });
    QVERIFY(paste != entries.end());
    (*paste)->trigger();
    QCOMPARE(RewardItems(form->model(), 0), (std::vector<int>{200, 11, 12, 200}));
    QCOMPARE(form->model().rewardRows[0][0].probability, 10);
  }

  void pasteOverAFullListIsRefused() {
    open(Quest("a.que", Roomy(orba::test::SampleQuest())));
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickRow(ui().ShikyuGrid, 1);
    ClickRow(ui().ShikyuGrid, 2, Qt::ShiftModifier);
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);

    EditorControls b = OpenOther(Quest("full.que", orba::test::MaximalQuest()));
    b.PageControl1->setCurrentWidget(b.TabSheet2);
    ClickRow(b.ShikyuGrid, 30);
    const orba::QuestEdits before = other->editorDocument().quest().edits();
    const int steps = other->undoStack().index();
    dialogs->messages.clear();
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialogs->messages.size(), std::size_t{1});
    QCOMPARE(dialogs->messages[0].kind, QString("warning"));
    QVERIFY2(dialogs->messages[0].text.contains("30") && dialogs->messages[0].text.contains("31"),
             qPrintable(dialogs->messages[0].text));
    QVERIFY(other->editorDocument().quest().edits() == before);
    QCOMPARE(other->undoStack().index(), steps);
    QVERIFY(!other->isWindowModified());
  }

  // Ctrl+D puts a copy of the selected rows after them, Delete removes
  // them; each is one undo step.
  void duplicateAndDeleteAreOneUndoStepEach() {
    open(Quest("a.que", Roomy(orba::test::SampleQuest())));
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    const std::vector<int> sample = {10, 11, 12, 200};
    ClickRow(ui().HousyuGrid, 1);
    ClickRow(ui().HousyuGrid, 2, Qt::ShiftModifier);
    const int steps = form->undoStack().index();
    KeyToFocus(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(RewardItems(form->model(), 0), (std::vector<int>{10, 11, 10, 11, 12, 200}));
    QCOMPARE(Cell(ui().HousyuGrid, 3, 1), Cell(ui().HousyuGrid, 1, 1));
    QCOMPARE(form->undoStack().index(), steps + 1);
    Undo();
    QCOMPARE(RewardItems(form->model(), 0), sample);

    ClickRow(ui().HousyuGrid, 2);
    KeyToFocus(Qt::Key_Delete, Qt::NoModifier);
    QCOMPARE(RewardItems(form->model(), 0), (std::vector<int>{10, 12, 200}));
    QCOMPARE(form->undoStack().index(), steps + 1);
    Undo();
    QCOMPARE(RewardItems(form->model(), 0), sample);
    Redo();
    QCOMPARE(RewardItems(form->model(), 0), (std::vector<int>{10, 12, 200}));

    // The small monsters: the second placement of area 3 (the grid's row
    // 5) twice; the first holds an angle its record would not store as read
    // back (the tool refuses it alike), and is refused with the reason.
    ui().PageControl1->setCurrentWidget(ui().TabSheet3);
    ClickRow(ui().MonsterGrid, 5);
    KeyToFocus(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(form->model().areaBlocks[2].spawnCount, 3);
    QCOMPARE(form->model().areaBlocks[2].rows[2].x, 7);
    QCOMPARE(Cell(ui().MonsterGrid, 6, 3), QString("7"));
    QCOMPARE(form->model().areaBlocks[0].spawnCount, 3);
    const orba::QuestEdits before = form->editorDocument().quest().edits();
    dialogs->messages.clear();
    ClickRow(ui().MonsterGrid, 4);
    KeyToFocus(Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(dialogs->messages.size(), std::size_t{1});
    QVERIFY(dialogs->messages[0].text.contains("areas[2].spawns[1].angle"));
    QVERIFY(form->editorDocument().quest().edits() == before);
  }

  // A whole quest copied with the focus outside the grids pastes into
  // another window as one step, and gives the bytes orba2_questtool apply
  // gives for the same text.
  void aWholeQuestPastesAndAppliesWithTheTool() {
    open(Quest("a.que", Roomy(orba::test::SampleQuest())));
    ui().StarCombo->setFocus();
    KeyToFocus(Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    QVERIFY(RowClipboard::HoldsQuest(*QApplication::clipboard()->mimeData()));

    const QString target = Quest("b.que", OtherQuest());
    EditorControls b = OpenOther(target);
    b.StarCombo->setFocus();
    const int steps = other->undoStack().index();
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(other->undoStack().index(), steps + 1);
    QCOMPARE(other->model().contractFee, 300);
    QCOMPARE(other->model().supplyCount, 5);
    QCOMPARE(b.KeiyakuEdit->text(), QString("300"));

    QCOMPARE(ReadAll(SaveOther("editor")), ToolApplied(target, text));
    Undo();
    QCOMPARE(other->model().contractFee, 999);
  }

 private:
  QString Quest(const QString& name, const QuestBlueprint& quest) {
    const QString path = file(name);
    WriteAll(path, Bytes(orba::test::BuildQuest(quest).image));
    return path;
  }

  // A second window beside the fixture's, active, with `path` open.
  EditorControls OpenOther(const QString& path) {
    other = std::make_unique<TForm1>();
    other->show();
    QApplication::setActiveWindow(other.get());
    [&] { QVERIFY(QTest::qWaitForWindowActive(other.get())); }();
    dialogs->fileNames << path;
    Controls(*other).OpenQuestButton->click();
    return Controls(*other);
  }

  // The other window's quest saved into the folder `folder` under its name.
  QString SaveOther(const QString& folder) {
    QDir(dir->path()).mkpath(folder);
    const QString path = dir->filePath(folder + "/b.que");
    dialogs->fileNames << path;
    Controls(*other).SaveQuestButton->click();
    return path;
  }

  // What `orba2_questtool apply` writes for `edits` (given on standard
  // input) over the quest at `path`, under the same file name.
  QByteArray ToolApplied(const QString& path, const QString& edits) {
    QDir(dir->path()).mkpath("tool");
    const QString output = dir->filePath("tool/b.que");
    QProcess tool;
    tool.start(ORBA_QUESTTOOL_BINARY, {"apply", "--no-backup", path, "-", "--output", output});
    tool.write(edits.toUtf8());
    tool.closeWriteChannel();
    [&] {
      QVERIFY(tool.waitForFinished(60000));
      QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    }();
    return ReadAll(output);
  }

  std::unique_ptr<TForm1> other;
};

QTEST_MAIN(RowClipboardTest)
#include "RowClipboardTest.moc"
