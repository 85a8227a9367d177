// The editor's document as the views see it: on the real main window, each
// user action is told by the signal that names what changed, a view that
// knows nothing but the document follows every change, and a change made
// through the document alone reaches the page, the map and the problem list.

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTreeWidget>
#include <stdexcept>

#include "EditorTestHelpers.h"
#include "editor/EditorDocument.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

using Replacement = EditorDocument::Replacement;

QString QuestFile(const QString& path, std::uint16_t contractFee) {
  orba::test::QuestBlueprint quest = orba::test::SampleQuest();
  quest.contractFee = contractFee;
  WriteAll(path, Bytes(orba::test::BuildQuest(quest, 5).image));
  return path;
}

// A view beside the window's, made of the document alone: the contract fee.
class FeeView : public QLabel {
 public:
  explicit FeeView(EditorDocument& document) : document_(document) {
    connect(&document, &EditorDocument::fieldChanged, this, [this](const QString& path) {
      if (path == QLatin1String("contractFee")) Show();
    });
    connect(&document, &EditorDocument::editsReplaced, this, [this] { Show(); });
  }

 private:
  void Show() { setText(QString::number(document_.quest().model().contractFee)); }
  EditorDocument& document_;
};

}  // namespace

class EditorDocumentTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void eachChangeIsToldByWhatItChanged() {
    EditorDocument& document = form->editorDocument();
    QSignalSpy fields(&document, &EditorDocument::fieldChanged);
    QSignalSpy texts(&document, &EditorDocument::textChanged);
    QSignalSpy replaced(&document, &EditorDocument::editsReplaced);
    QSignalSpy saves(&document, &EditorDocument::saved);

    open(QuestFile(file("a.que"), 300));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced[0][0].value<Replacement>(), Replacement::Opened);
    QCOMPARE(fields.size(), 0);

    TypeOver(ui().KeiyakuEdit, "123");
    ui().QuestNumEdit->setFocus();  // the fee is stored when its edit loses the focus
    QCOMPARE(fields.size(), 1);
    QCOMPARE(fields[0][0].toString(), QString("contractFee"));
    // The same value again is no change.
    TypeOver(ui().KeiyakuEdit, "0123");
    ui().QuestNumEdit->setFocus();
    QCOMPARE(fields.size(), 1);

    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickCell(ui().ShikyuGrid, 2, 1);
    Pick(ui().ShikyuCombo, 40);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields[1][0].toString(), QString("supply[1].itemId"));
    ui().PageControl1->setCurrentWidget(ui().TabSheet3);
    ClickCell(ui().MonsterGrid, 1, 3);
    TypeOver(ui().MonsterXEdit2, "7");
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[2][0].toString(), QString("areas[0].spawns[0].x"));

    ui().PageControl1->setCurrentWidget(ui().TabSheet1);
    TypeOver(ui().QuestNameEdit, "名");
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts[0][0].toInt(), orba::kQuestNameText);

    ui().QuestNumEdit->setFocus();  // past the edit's own typing
    Undo();
    QCOMPARE(replaced.size(), 2);
    QCOMPARE(replaced[1][0].value<Replacement>(), Replacement::History);
    QCOMPARE(saves.size(), 0);
    save(file("b.que"));
    QCOMPARE(saves.size(), 1);
    QCOMPARE(fields.size(), 3);  // neither undo nor save tells a field
  }

  // Edits in the tool's JSON tell the rows a list lost or gained, then each
  // field that holds another value; refused ones tell nothing.
  void jsonEditsTellTheirRowsAndFields() {
    open(QuestFile(file("a.que"), 300));
    EditorDocument& document = form->editorDocument();
    QSignalSpy fields(&document, &EditorDocument::fieldChanged);
    QSignalSpy removed(&document, &EditorDocument::rowsRemoved);
    QSignalSpy replaced(&document, &EditorDocument::editsReplaced);
    const orba::SupplyRow first = document.quest().model().supplyRows[0];
    const auto edit = orba::Json::parse(R"({"supply": [{"itemId": 20, "count": 10}, {"itemId": 35, "count": 1}]})");
    QVERIFY(!document.ApplyEdits(edit));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0][0].toString(), QString("supply"));
    QCOMPARE(removed[0][1].toInt(), 2);
    QCOMPARE(removed[0][2].toInt(), 3);
    QVERIFY(first.itemId != 20);
    QVERIFY(fields.contains({QString("supply[0].itemId")}));
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(Cell(ui().ShikyuGrid, 1, 1), ui().ShikyuCombo->itemText(20));

    fields.clear();
    const auto error = document.ApplyEdits(orba::Json::parse(R"({"supply": [{"itemId": 5, "count": 70000}]})"));
    QVERIFY(error);
    QCOMPARE(error->path, std::string("supply[0].count"));
    QCOMPARE(fields.size(), 0);
    QCOMPARE(document.quest().model().supplyCount, 2);
  }

  // The view follows the window's edits, undo and redo, and another quest
  // opened, and the window needs no word of it.
  void aViewOfTheDocumentAloneFollowsEveryChange() {
    FeeView view(form->editorDocument());
    open(QuestFile(file("a.que"), 300));
    QCOMPARE(view.text(), QString("300"));
    TypeOver(ui().KeiyakuEdit, "450");
    ui().QuestNumEdit->setFocus();
    QCOMPARE(view.text(), QString("450"));
    Undo();
    QCOMPARE(view.text(), QString("300"));
    Redo();
    QCOMPARE(view.text(), QString("450"));
    dialogs->unsavedChoices.push_back(UnsavedChoice::Discard);
    open(QuestFile(file("b.que"), 75));
    QCOMPARE(view.text(), QString("75"));
  }

  // A change made through the document alone, as a new view would make it,
  // is shown by the page, the map and the problem list.
  void aChangeOfTheDocumentReachesEveryView() {
    open(QuestFile(file("a.que"), 300));
    form->ShowPlacementMap();
    form->ShowProblemList();
    const PlacementRef first = {PlacementRef::kLargeMonsters, 0};
    const QPoint before = form->placementMap()->MarkViewportPoint(first);
    const int problems = form->problemList()->list()->topLevelItemCount();

    EditorDocument& document = form->editorDocument();
    document.SetField("largeMonsters[0].x", form->model().largeMonsters.rows[0].x + 500);
    QCOMPARE(Cell(ui().BossMonsterGrid, 1, 3), QString::number(form->model().largeMonsters.rows[0].x));
    QVERIFY(form->placementMap()->MarkViewportPoint(first) != before);

    document.SetField("supply[0].itemId", 0);  // a listed row of item 0 ends the list for the game
    QCOMPARE(Cell(ui().ShikyuGrid, 1, 1), ui().ShikyuCombo->itemText(0));
    QCOMPARE(form->problemList()->list()->topLevelItemCount(), problems + 1);

    // Every grid is a view of the document through its model: no page sets a cell.
    document.SetField("rewards[0][0].count", 9);
    QCOMPARE(Cell(ui().HousyuGrid, 1, 2), QString("9"));
    document.SetField("areas[0].spawns[0].y", -77);
    QCOMPARE(Cell(ui().MonsterGrid, 1, 4), QString("-77"));
  }

  // A selector of a row editor names what the document holds for the current
  // row, also when the change comes from elsewhere (a compare, a paste, the
  // byte view): the item, the monster, the large monster's area.
  void aChangeThroughTheDocumentReachesTheRowEditorsSelector() {
    open(QuestFile(file("a.que"), 300));
    EditorDocument& document = form->editorDocument();
    struct Case {
      QWidget* page;
      QTableView* grid;
      const char* path;
      int value;
      QComboBox* selector;
      int position;
    };
    const Case cases[] = {
        {ui().TabSheet2, ui().ShikyuGrid, "supply[0].itemId", 35, ui().ShikyuCombo, 35},
        {ui().TabSheet2, ui().HousyuGrid, "rewards[0][0].itemId", 36, ui().HousyuCombo, 36},
        {ui().TabSheet3, ui().BossMonsterGrid, "largeMonsters[0].monsterId", 5, ui().BossMonsterCombo, 4},
        {ui().TabSheet3, ui().BossMonsterGrid, "largeMonsters[0].areaId", 2, ui().BossMapCombo, 2},
        {ui().TabSheet3, ui().MonsterGrid, "areas[0].spawns[0].monsterId", 7, ui().MonsterCombo2, 6},
    };
    for (const Case& c : cases) {
      ui().PageControl1->setCurrentWidget(c.page);
      ClickCell(c.grid, 1, 1);
      QVERIFY2(document.SetField(c.path, c.value).changed, c.path);
      QVERIFY2(c.selector->currentIndex() == c.position, c.path);
    }
  }

  // A window other than the main one (a compare, a paste) changes several
  // fields as one undo step; a failure on the way puts the quest back; a
  // step started inside a user action of the window is part of it.
  void aStepFromAnotherWindowIsOneUndoStep() {
    open(QuestFile(file("a.que"), 300));
    EditorDocument& document = form->editorDocument();
    const orba::QuestEdits opened = document.quest().edits();

    QVERIFY(document.RunAsOneStep(QStringLiteral("take"), [&] {
      document.SetField("contractFee", 900);
      document.SetField("supply[0].count", 7);
    }));
    QCOMPARE(ui().KeiyakuEdit->text(), QString("900"));
    QVERIFY(form->isWindowModified());
    QCOMPARE(document.history().undoText(), QString("take"));
    Undo();
    QVERIFY(document.quest().edits() == opened);
    QCOMPARE(ui().KeiyakuEdit->text(), QString("300"));
    QVERIFY(!form->isWindowModified());
    Redo();
    QCOMPARE(form->model().contractFee, 900);
    QCOMPARE(form->model().supplyRows[0].count, 7);

    const int steps = document.history().count();
    bool thrown = false;
    try {
      document.RunAsOneStep(QStringLiteral("broken"), [&] {
        document.SetField("contractFee", 50);
        throw std::runtime_error("on the way");
      });
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(form->model().contractFee, 900);
    QCOMPARE(ui().KeiyakuEdit->text(), QString("900"));
    QCOMPARE(document.history().count(), steps);
    QVERIFY(!document.RunAsOneStep(QStringLiteral("nothing"), [] {}));
    QCOMPARE(document.history().count(), steps);

    // Nested: the outer step takes in the inner one.
    QVERIFY(document.RunAsOneStep(QStringLiteral("outer"), [&] {
      document.SetField("contractFee", 10);
      QVERIFY(!document.RunAsOneStep(QStringLiteral("inner"), [&] { document.SetField("contractFee", 20); }));
    }));
    QCOMPARE(document.history().count(), steps + 1);
    Undo();
    QCOMPARE(form->model().contractFee, 900);
  }
};

QTEST_MAIN(EditorDocumentTest)
#include "EditorDocumentTest.moc"
