// 「比較」 on the real main window: another quest from a file beside the open
// one, the differences marked, a field, a row and a section taken in (each
// one undo step), the window following an edit made on a page, the reward
// odds of both quests, and a conflict of the merge with a common ancestor
// decided.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "EditorTestHelpers.h"
#include "editor/CompareWindow.h"
#include "editor/TextConversion.h"
#include "quest/QuestText.h"
#include "ui_CompareWindow.h"
#include "util/QuestBuilder.h"

using namespace editortest;
using orba::test::QuestBlueprint;

class CompareWindowTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  // The sample with room for new rows, `edit` made to it.
  static QuestBlueprint Quest(const std::function<void(QuestBlueprint&)>& edit = {}) {
    QuestBlueprint quest = orba::test::SampleQuest();
    quest.roomForRows = 3;
    if (edit) edit(quest);
    return quest;
  }

  QString writeQuest(const QString& name, const QuestBlueprint& quest, std::uint32_t seed) {
    WriteAll(file(name), Bytes(orba::test::BuildQuest(quest, seed).image));
    return file(name);
  }

  // The other quest: another contract fee, one more supply row, another client.
  static QuestBlueprint Other() {
    return Quest([](QuestBlueprint& q) {
      q.contractFee = 999;
      q.supply.push_back({40, 6});
      q.texts[5] = "長老";
    });
  }

  CompareWindow* compare() const { return form->compareWindow(); }
  QTreeWidget* tree() const { return compare()->ui->CompareTree; }

  void showCompare(const QString& other) {
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(compare());
    QVERIFY(QTest::qWaitForWindowExposed(compare()));
    dialogs->fileNames << other;
    compare()->ui->OpenFileButton->click();
    QVERIFY(compare()->hasOther());
  }

  // Selects an entry with the mouse, as a user does.
  void select(const std::string& path) {
    QTreeWidgetItem* item = compare()->ItemOf(path);
    QVERIFY2(item, path.c_str());
    QVERIFY(!item->isHidden());
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
    QCOMPARE(tree()->currentItem(), item);
  }

  void take(const std::string& path) {
    select(path);
    compare()->ui->TakeButton->click();
  }

  bool shown(const std::string& path) const {
    const QTreeWidgetItem* item = compare()->ItemOf(path);
    return item && !item->isHidden();
  }

  static void makeActive(QWidget* window) {
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
  }

  void undoInCompare() {
    makeActive(compare());
    QTest::keyClick(compare()->ui->CompareTree, Qt::Key_Z, Qt::ControlModifier);
  }

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  // Only the differences, marked on both sides, with the pages' captions
  // and the rows' catalogue names; everything on demand.
  void theDifferencesAreShownAndMarked() {
    open(writeQuest("open.que", Quest(), 1));
    showCompare(writeQuest("other.que", Other(), 2));
    const QTreeWidgetItem* fee = compare()->ItemOf("contractFee");
    QVERIFY(fee && !fee->isHidden());
    QCOMPARE(fee->text(0), QString("契約金"));
    QCOMPARE(fee->text(1), QString("300"));
    QCOMPARE(fee->text(2), QString("999"));
    QVERIFY(fee->background(1).color() == fee->background(2).color());
    QVERIFY(fee->background(1).style() != Qt::NoBrush);
    const QTreeWidgetItem* row = compare()->ItemOf("supply[5]");
    QVERIFY(row && !row->isHidden());
    QCOMPARE(row->text(0), QString("支給品 6 行目"));
    QCOMPARE(row->text(1), QString("（なし）"));
    QCOMPARE(row->text(2), QString("アイテム040 ×6"));
    QCOMPARE(compare()->ItemOf("texts.client")->text(2), QString("\"長老\""));
    QVERIFY(!shown("penaltyFee"));
    QVERIFY(!shown("#monsters"));
    QCOMPARE(compare()->ui->SummaryLabel->text(), QString("違い: 4 項目"));

    compare()->ui->DifferencesOnlyCheck->click();
    QVERIFY(shown("penaltyFee"));
    QCOMPARE(compare()->ItemOf("penaltyFee")->background(1).style(), Qt::NoBrush);
    QVERIFY(shown("#monsters"));
  }

  // 表示 > 比較 opens the same window as its key.
  void theViewMenuOpensIt() {
    auto* view = form->findChild<QMenu*>("ViewMenu");
    QVERIFY(view);
    auto* action = form->findChild<QAction*>("CompareAction");
    QVERIFY(action && view->actions().contains(action));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    action->trigger();
    QVERIFY(compare() && compare()->isVisible());
  }

  // A field, a row and a section: each one undo step through the
  // document, shown by the pages and by the window.
  void fieldsRowsAndSectionsAreTakenAsOneStepEach() {
    open(writeQuest("open.que", Quest(), 1));
    showCompare(writeQuest("other.que", Other(), 2));
    const int steps = form->undoStack().count();

    take("contractFee");
    QCOMPARE(form->model().contractFee, 999);
    QCOMPARE(ui().KeiyakuEdit->text(), QString("999"));
    QCOMPARE(form->undoStack().count(), steps + 1);
    QVERIFY(!shown("contractFee"));
    QVERIFY(compare()->ui->StatusLabel->text().startsWith("取り込みました"));

    take("supply[5]");
    QCOMPARE(form->model().supplyCount, 6);
    QCOMPARE(form->model().supplyRows[5].itemId, 40);
    QCOMPARE(Cell(ui().ShikyuGrid, 6, 2), QString("6"));
    QCOMPARE(form->undoStack().count(), steps + 2);

    take("#texts");
    QCOMPARE(QString::fromStdString(orba::Cp932ToUtf8(form->questDocument().texts()[orba::kClientText])),
             QString("長老"));
    QCOMPARE(form->undoStack().count(), steps + 3);
    QCOMPARE(compare()->ui->SummaryLabel->text(), QString("違いはありません。"));

    undoInCompare();
    QCOMPARE(form->questDocument().texts()[orba::kClientText], orba::Utf8ToCp932("村長"));
    QVERIFY(shown("texts.client"));
    undoInCompare();
    QCOMPARE(form->model().supplyCount, 5);
    QCOMPARE(form->model().contractFee, 999);
    undoInCompare();
    QCOMPARE(form->model().contractFee, 300);
    QVERIFY(shown("contractFee"));
  }

  // An edit made on a page shows in the window at once.
  void theWindowFollowsAnEditOnThePage() {
    open(writeQuest("open.que", Quest(), 1));
    showCompare(writeQuest("other.que", Other(), 2));
    QVERIFY(shown("contractFee"));
    makeActive(form.get());
    TypeOver(ui().KeiyakuEdit, "999");
    ui().BassokuEdit->setFocus();
    QCOMPARE(form->model().contractFee, 999);
    QVERIFY(!shown("contractFee"));
    QCOMPARE(compare()->ui->SummaryLabel->text(), QString("違い: 3 項目"));
    TypeOver(ui().BassokuEdit, "7");
    ui().KeiyakuEdit->setFocus();
    QVERIFY(shown("penaltyFee"));
    QCOMPARE(compare()->ItemOf("penaltyFee")->text(1), QString("7"));
  }

  // A reward group whose second row's probability differs: each item's
  // chance in one run on both sides, worded as the items page words it,
  // the differing ones marked; an edit of the probability on the page is
  // followed at once. The odds are not counted as differences of their own.
  void theRewardOddsOfBothQuestsAreShown() {
    open(writeQuest("open.que", Quest(), 1));
    // Group 0: 40, 30, 20 and 10 percent here, 40, 20, 20 and 10 there.
    showCompare(writeQuest("other.que", Quest([](QuestBlueprint& q) { (*q.rewardGroups[0])[1].probability = 20; }), 2));
    QCOMPARE(compare()->ui->SummaryLabel->text(), QString("違い: 1 項目"));
    const QTreeWidgetItem* odds = compare()->ItemOf("rewards[0]#odds");
    QVERIFY(odds && !odds->isHidden());
    QCOMPARE(odds->text(0), QString("1回で出る確率"));
    QVERIFY(odds->font(0).bold());
    const QTreeWidgetItem* second = compare()->ItemOf("rewards[0]#odds:11");
    QVERIFY(second && !second->isHidden());
    QCOMPARE(second->text(0), ItemNames()[11]);
    QCOMPARE(second->text(1) + " | " + second->text(2), QString("30% | 20%"));
    QVERIFY(second->background(1).style() != Qt::NoBrush);
    QVERIFY(second->background(1).color() == compare()->ItemOf("rewards[0][1].probability")->background(1).color());
    const QTreeWidgetItem* none = compare()->ItemOf("rewards[0]#odds:none");
    QCOMPARE(none->text(0), QString("なし"));
    QCOMPARE(none->text(1) + " | " + none->text(2), QString("0% | 10%"));
    QVERIFY(!shown("rewards[0]#odds:10"));
    QVERIFY(!shown("rewards[2]#odds"));
    QVERIFY(!compare()->ItemOf("rewards[1]#odds"));  // a group without rows
    compare()->ui->DifferencesOnlyCheck->click();
    QCOMPARE(compare()->ItemOf("rewards[0]#odds:10")->text(1), QString("40%"));
    QCOMPARE(compare()->ItemOf("rewards[0]#odds:10")->background(1).style(), Qt::NoBrush);
    QCOMPARE(compare()->ItemOf("rewards[2]#odds:15")->text(2), QString("100%"));
    compare()->ui->DifferencesOnlyCheck->click();

    makeActive(form.get());
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickCell(ui().HousyuGrid, 2, 1);  // grid rows from 1
    TypeOver(ui().HousyuKakuritsuEdit, "25");
    ui().HousyuKosuEdit->setFocus();
    QCOMPARE(form->model().rewardRows[0][1].probability, 25);
    QCOMPARE(compare()->ItemOf("rewards[0]#odds:11")->text(1), QString("25%"));
    auto* pageOdds = form->findChild<QLabel*>("RewardOddsLabel");
    QVERIFY(pageOdds);
    QCOMPARE(pageOdds->text(), ItemNames()[11] + ": 1回 " + compare()->ItemOf("rewards[0]#odds:11")->text(1));
    QCOMPARE(compare()->ItemOf("rewards[0]#odds:none")->text(1), QString("5%"));
    TypeOver(ui().HousyuKakuritsuEdit, "20");
    ui().HousyuKosuEdit->setFocus();
    QVERIFY(!shown("rewards[0]#odds"));
    QCOMPARE(compare()->ui->SummaryLabel->text(), QString("違いはありません。"));

    // Taking the odds takes the group that gives them.
    compare()->ui->DifferencesOnlyCheck->click();
    makeActive(compare());
    take("rewards[0]#odds:none");
    QCOMPARE(compare()->ui->StatusLabel->text(), QString("取り込む違いはありません。"));
  }

  // The open file as it is on disk, and its newest backup older than both
  // as the ancestor: the edit saved since is no conflict; a file of the
  // other kind is refused with the reason shown.
  void theFileOnDiskAndItsNewestBackup() {
    const QString path = writeQuest("open.que", Quest(), 1);
    open(path);
    TypeOver(ui().KeiyakuEdit, "400");
    ui().BassokuEdit->setFocus();
    save(path);  // the backup holds the quest as first written
    TypeOver(ui().KeiyakuEdit, "450");
    ui().BassokuEdit->setFocus();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(compare());
    compare()->ui->DiskButton->click();
    QVERIFY(compare()->hasOther());
    QCOMPARE(compare()->ItemOf("contractFee")->text(1) + " | " + compare()->ItemOf("contractFee")->text(2),
             QString("450 | 400"));
    compare()->ui->NewestBackupButton->click();
    QVERIFY(compare()->ui->AncestorLabel->text().contains("open.que"));
    QCOMPARE(compare()->conflicts().size(), size_t(1));  // 300 -> 450 here, 300 -> 400 on disk
    QCOMPARE(compare()->conflicts()[0].path, std::string("contractFee"));

    const QByteArray slot = Bytes(orba::test::BuildQuest(Quest(), 4).image);
    QByteArray saveData(orba::kSlotOffsets[3] + orba::kQuestImageSize, '\0');
    saveData.replace(qsizetype(orba::kSlotOffsets[1]), qsizetype(orba::kQuestImageSize), slot);
    WriteAll(file("save.bin"), saveData);
    dialogs->fileNames << file("save.bin");
    compare()->ui->OpenFileButton->click();  // as a QUE file: refused
    QVERIFY(compare()->ui->StatusLabel->text().contains("QUEファイル"));
    QCOMPARE(compare()->ui->OtherLabel->text().contains("save.bin"), false);
    Pick(compare()->ui->SlotCombo, 1);
    dialogs->fileNames << file("save.bin");
    compare()->ui->OpenFileButton->click();
    QVERIFY(compare()->ui->OtherLabel->text().contains("save.bin"));
    QCOMPARE(compare()->ItemOf("contractFee")->text(2), QString("300"));
  }

  // With the ancestor, changes made on one side merge by themselves; the
  // conflict is listed and the side picked for it is taken, in one step.
  void aConflictOfTheMergeIsDecided() {
    const QString base = writeQuest("base.que", Quest(), 3);
    open(writeQuest("open.que", Quest([](QuestBlueprint& q) { q.contractFee = 500; }), 1));
    showCompare(writeQuest("other.que", Other(), 2));
    dialogs->fileNames << base;
    compare()->ui->AncestorFileButton->click();
    QCOMPARE(compare()->conflicts().size(), size_t(1));
    QTreeWidget* conflicts = compare()->ui->ConflictTree;
    QCOMPARE(conflicts->topLevelItemCount(), 1);
    QTreeWidgetItem* entry = conflicts->topLevelItem(0);
    QCOMPARE(entry->text(0), QString("契約金"));
    QCOMPARE(entry->text(1) + " | " + entry->text(2) + " | " + entry->text(3), QString("300 | 500 | 999"));
    auto* side = qobject_cast<QComboBox*>(conflicts->itemWidget(entry, 4));
    QVERIFY(side);
    Pick(side, 1);  // the other quest's
    QTRY_COMPARE(compare()->ui->MergeSummaryLabel->text(),
                 QString("競合 1 件。マージは開いているクエストの 4 項目を変えます。"));

    const int steps = form->undoStack().count();
    compare()->ui->ApplyMergeButton->click();
    QCOMPARE(form->model().contractFee, 999);
    QCOMPARE(form->model().supplyCount, 6);
    QCOMPARE(form->questDocument().texts()[orba::kClientText], orba::Utf8ToCp932("長老"));
    QCOMPARE(form->undoStack().count(), steps + 1);
    undoInCompare();
    QCOMPARE(form->model().contractFee, 500);
    QCOMPARE(form->model().supplyCount, 5);
  }
};

QTEST_MAIN(CompareWindowTest)
#include "CompareWindowTest.moc"
