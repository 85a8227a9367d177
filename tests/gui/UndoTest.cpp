// Undo and redo of the quest's changes, driven with the keys a user presses:
// every kind of change, one step per action, an edit's own typing first,
// across a save, cleared by an open, and the window's unsaved-changes mark.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "editor/AppFont.h"
#include "editor/ORBA_TOOL.h"
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

// The sample quest with a reward probability above 100 % in row 2 of the
// base group.
orba::test::QuestBlueprint UndoQuest() {
  orba::test::QuestBlueprint q = orba::test::SampleQuest();
  q.rewardGroups[0] = std::vector<orba::test::RewardBlueprint>{{40, 10, 1}, {150, 12, 2}, {10, 13, 3}};
  return q;
}

using Change = std::function<void(TForm1&)>;

}  // namespace

Q_DECLARE_METATYPE(Change)

class UndoTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }

  void init() {
    QVERIFY(StartEditor());
    const orba::QuestImage quest = orba::test::BuildQuest(UndoQuest(), 3).image;
    questPath = dir->filePath("a.que");
    QVERIFY(WriteAll(questPath, Bytes(quest)));
    open(questPath);
    QCOMPARE(form->undoStack().index(), (0));
  }

  void cleanup() { StopEditor(); }

  void eachKindOfChangeIsUndoneAndRedone_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("steps");
    QTest::newRow("number edit left") << Change([](TForm1& f) {
      TypeOver(Controls(f).KeiyakuEdit, "777");
      Controls(f).HousyuEdit->setFocus();
    }) << 1;
    QTest::newRow("level picked") << Change([](TForm1& f) { Pick(Controls(f).StarCombo, 6); }) << 1;
    QTest::newRow("supply count typed") << Change([](TForm1& f) {
      Controls(f).PageControl1->setCurrentIndex(1);
      ClickCell(Controls(f).ShikyuGrid, 2, 1);
      TypeOver(Controls(f).ShikyuKosuEdit, "9");
    }) << 1;
    QTest::newRow("supply item picked") << Change([](TForm1& f) {
      Controls(f).PageControl1->setCurrentIndex(1);
      ClickCell(Controls(f).ShikyuGrid, 1, 1);
      Pick(Controls(f).ShikyuCombo, 40);
    }) << 1;
    QTest::newRow("monster coordinate typed") << Change([](TForm1& f) {
      Controls(f).PageControl1->setCurrentIndex(2);
      ClickCell(Controls(f).BossMonsterGrid, 2, 3);
      TypeOver(Controls(f).BossMonsterXEdit, "123456");  // one typed value: one step
    }) << 1;
    QTest::newRow("monster coordinate typed, left, typed again") << Change([](TForm1& f) {
      Controls(f).PageControl1->setCurrentIndex(2);
      ClickCell(Controls(f).BossMonsterGrid, 2, 3);
      TypeOver(Controls(f).BossMonsterXEdit, "12");
      Controls(f).BossMonsterYEdit->setFocus();
      TypeOver(Controls(f).BossMonsterXEdit, "34");
    }) << 2;
    QTest::newRow("two controls typed in turn") << Change([](TForm1& f) {
      Controls(f).PageControl1->setCurrentIndex(1);
      ClickCell(Controls(f).HousyuGrid, 1, 1);
      TypeOver(Controls(f).HousyuKosuEdit, "12");
      TypeOver(Controls(f).HousyuKakuritsuEdit, "34");
    }) << 2;
    QTest::newRow("memo edited and left") << Change([](TForm1& f) {
      TypeOver(Controls(f).IraiNaiyouMemo, "新しい依頼");
      Controls(f).QuestNumEdit->setFocus();
    }) << 1;
    QTest::newRow("name edited, then a button pressed") << Change([](TForm1& f) {
      TypeOver(Controls(f).QuestNameEdit, "別名");
      QTest::mouseClick(Controls(f).BINRadio1, Qt::LeftButton);
    }) << 1;
  }

  void eachKindOfChangeIsUndoneAndRedone() {
    QFETCH(Change, change);
    QFETCH(int, steps);
    const orba::QuestEdits before = form->questDocument().edits();
    change(*form);
    const orba::QuestEdits after = form->questDocument().edits();
    QVERIFY(!(after == before));
    QCOMPARE(form->undoStack().index(), (steps));
    QVERIFY(form->isWindowModified());
    QVERIFY(TitleMarksUnsaved(*form));

    ui().OpenQuestButton->setFocus();  // no typing of its own to undo
    for (int i = 0; i < steps; ++i) Undo();
    QVERIFY(form->questDocument().edits() == before);
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(!form->isWindowModified());
    QVERIFY(!TitleMarksUnsaved(*form));
    for (int i = 0; i < steps; ++i) (i % 2 ? RedoShiftZ() : Redo());
    QVERIFY(form->questDocument().edits() == after);
    QVERIFY(form->isWindowModified());
  }

  // Typing a text marks the title at once; undoing it clears the mark.
  void typedTextMarksTheTitleAtOnce() {
    for (QWidget* edit : {static_cast<QWidget*>(ui().QuestNameEdit), static_cast<QWidget*>(ui().IrainushiMemo)}) {
      TypeOver(edit, "新");
      QVERIFY(form->isWindowModified());
      ui().OpenQuestButton->setFocus();
      Undo();
      QVERIFY(!form->isWindowModified());
    }
  }

  // The mark follows the quest's name; a "[*]" of the name is shown as it is.
  void titleMarksUnsavedChangesAfterTheName() {
    orba::test::QuestBlueprint spec = UndoQuest();
    spec.texts[orba::kQuestNameText] = std::string("a[*]b");
    const QString path = dir->filePath("marked.que");
    QVERIFY(WriteAll(path, Bytes(orba::test::BuildQuest(spec, 5).image)));
    open(path);
    QCOMPARE(ShownTitle(*form), QuestTitle("a[*]b", path));
    Pick(ui().StarCombo, 4);
    QCOMPARE(ShownTitle(*form), QuestTitle("a[*]b", path, 0, true));
  }

  // The pages show the restored state, not only the model.
  void undoRefreshesThePages() {
    ui().PageControl1->setCurrentIndex(1);
    ClickCell(ui().HousyuGrid, 1, 1);
    TypeOver(ui().HousyuKosuEdit, "7");
    QCOMPARE(Cell(ui().HousyuGrid, 1, 2), QString("7"));
    ui().ShikyuGrid->setFocus();
    Undo();
    QCOMPARE(Cell(ui().HousyuGrid, 1, 2), QString("1"));
    QCOMPARE(ui().HousyuKosuEdit->text(), QString("1"));
    QCOMPARE(form->model().rewardRows[0][0].count, 1);

    TypeOver(ui().QuestNameEdit, "別名");
    ui().KeiyakuEdit->setFocus();
    Undo();
    QCOMPARE(ui().QuestNameEdit->text(), QString("森丘の飛竜"));
  }

  // An item search's pick, the move to the next row and its refresh: one step.
  void itemSearchPickIsOneStep() {
    ui().PageControl1->setCurrentIndex(1);
    ClickCell(ui().ShikyuGrid, 1, 1);
    const orba::QuestEdits before = form->questDocument().edits();
    dialogs->itemSearch = [](QDialog& dialog) {
      dialog.show();
      auto* edit = dialog.findChild<QLineEdit*>("SearchEdit");
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, "030");
      QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
      return dialog.result();
    };
    QTest::mouseClick(ui().SearchShikyuItemButton, Qt::LeftButton);
    QCOMPARE(form->model().supplyRows[0].itemId, 30);
    QCOMPARE(form->undoStack().index(), (1));
    Undo();
    QVERIFY(form->questDocument().edits() == before);
  }

  // The probability above 100 % stays as the file holds it when its row
  // becomes current: a row click changes nothing and makes no step.
  void rowClickIsNoStep() {
    ui().PageControl1->setCurrentIndex(1);
    ClickCell(ui().HousyuGrid, 2, 1);
    QCOMPARE(form->model().rewardRows[0][1].probability, 150);
    QCOMPARE(ui().HousyuKakuritsuEdit->text(), QString("150"));
    QCOMPARE(form->undoStack().index(), (0));
    QVERIFY(!form->HasUnsavedChanges());
  }

  // Typing of an edit's own is undone first; once it has none (or it just
  // got the focus) the keys reach the quest's history.
  void editUndoesItsOwnTypingFirst() {
    Pick(ui().StarCombo, 6);  // one quest step
    QCOMPARE(form->undoStack().index(), (1));
    QLineEdit* fee = ui().KeiyakuEdit;
    fee->setFocus();
    fee->end(false);
    QTest::keyClicks(fee, "5");
    QCOMPARE(fee->text(), QString("3005"));
    Undo();
    QCOMPARE(fee->text(), QString("300"));
    QCOMPARE(ui().StarCombo->currentIndex(), 6);  // the quest step is still there
    Undo();
    QCOMPARE(ui().StarCombo->currentIndex(), 2);
    QCOMPARE(form->undoStack().index(), (0));

    // A memo edited and left, focused again: nothing of its own to undo.
    QPlainTextEdit* memo = ui().IrainushiMemo;
    TypeOver(memo, "新");
    ui().QuestNumEdit->setFocus();
    memo->setFocus();
    Undo();
    QCOMPARE(memo->toPlainText(), QString("村長"));
    Redo();
    QCOMPARE(memo->toPlainText(), QString("新"));
  }

  void historySurvivesASaveAndAnOpenClearsIt() {
    TypeOver(ui().GPointEdit, "55");
    ui().TimeEdit->setFocus();
    save(dir->filePath("b.que"));
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(!form->isWindowModified());
    QCOMPARE(form->undoStack().index(), (1));
    Undo();
    QCOMPARE(ui().GPointEdit->text(), QString("120"));
    QVERIFY(form->HasUnsavedChanges());
    QVERIFY(form->isWindowModified());
    Redo();
    QVERIFY(!form->HasUnsavedChanges());

    Pick(ui().PlaceCombo, 3);
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    open(questPath);
    QVERIFY(!form->undoStack().canUndo());
    QVERIFY(!form->undoStack().canRedo());
    Undo();
    QCOMPARE(ui().PlaceCombo->currentIndex(), 1);
  }

  // A failure inside a command is shown and the quest is left as it was
  // before the command, however far the command had come.
  void failedCommandLeavesTheQuestAsItWas() {
    ui().PageControl1->setCurrentIndex(1);
    ClickCell(ui().ShikyuGrid, 2, 1);
    const orba::QuestEdits before = form->questDocument().edits();
    const QString title = form->windowTitle();
    TForm1* window = form.get();
    dialogs->itemSearch = [window](QDialog&) -> int {
      window->editorDocument().SetField("supply[1].itemId", 500);
      Controls(*window).QuestNameEdit->setText("途中");
      throw std::runtime_error("disk on fire");
    };
    QTest::mouseClick(ui().SearchShikyuItemButton, Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), std::size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("critical"));
    QVERIFY(dialogs->messages[0].text.contains("disk on fire"));
    QVERIFY(form->questDocument().edits() == before);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(form->undoStack().index(), (0));
    QVERIFY(form->isVisible());

    // The window goes on working.
    TypeOver(ui().ShikyuKosuEdit, "4");
    QCOMPARE(form->model().supplyRows[1].count, 4);
  }

  // A new change drops what could be redone; the oldest steps go beyond the
  // history's size, which keeps at least 200.
  void historyKeepsItsStepsInOrder() {
    const int kept = form->undoStack().undoLimit();
    QVERIFY(kept >= 200);
    for (int i = 1; i <= kept + 5; ++i) {
      TypeOver(ui().GPointEdit, QString::number(i));
      ui().TimeEdit->setFocus();
    }
    QCOMPARE(form->undoStack().index(), kept);
    ui().OpenQuestButton->setFocus();
    for (int i = 0; i < kept; ++i) Undo();
    QCOMPARE(form->model().gPoint, 5);
    QVERIFY(!form->undoStack().canUndo());
    Redo();
    QCOMPARE(form->model().gPoint, 6);
    TypeOver(ui().GPointEdit, "1");
    ui().TimeEdit->setFocus();
    QVERIFY(!form->undoStack().canRedo());
  }

 private:
  QString questPath;
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
