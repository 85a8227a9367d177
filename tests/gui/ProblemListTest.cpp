// 「問題点」 on the real main window: the quests a new user made without a
// word of warning, the list following the edits (and the window showing the
// rows that are left), a double click going to the row, and the change
// summary naming what a save brings in.

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "EditorTestHelpers.h"
#include "editor/FieldCaptions.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

using namespace editortest;
using orba::test::QuestBlueprint;

// Drives the editor's main window and checks the problem list against quests built from a known
// clean blueprint. A test edits the blueprint, writes and opens it through openQuest, then calls
// showList before reading entries or double-clicking, because the list is reached through the
// window that Ctrl+P brings up. The metatype declaration lets the data-driven test carry its
// blueprint edits as a table column.
Q_DECLARE_METATYPE(std::function<void(QuestBlueprint&)>)

class ProblemListTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  QTreeWidget* list() const { return form->problemList()->list(); }

  // Joins an entry's three columns into one string, so a single comparison covers severity, place
  // and message as well as the order of entries.
  QStringList entries() const {
    QStringList shown;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list()->topLevelItem(i);
      shown << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
    }
    return shown;
  }

  void openQuest(const QuestBlueprint& blueprint) {
    const orba::QuestImage image = orba::test::BuildQuest(blueprint).image;
    WriteAll(file("quest.que"), Bytes(image));
    open(file("quest.que"));
  }

  void doubleClick(int entry) {
    form->problemList()->activateWindow();
    // visualItemRect gives viewport coordinates, so the clicks below go to the viewport and not to
    // the tree widget itself.
    const QPoint at = list()->visualItemRect(list()->topLevelItem(entry)).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
  }

  // Types into the main window's focused control, as a user does after a double click.
  void typeIntoFocus(const QString& text) {
    QWidget* target = form->focusWidget();
    QVERIFY(target);
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  QString summaryLabel() const { return form->problemList()->findChild<QLabel*>("ProblemSummaryLabel")->text(); }

  void showList() {
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(form->problemList());
    QVERIFY(QTest::qWaitForWindowExposed(form->problemList()));
  }

  // A count of 0 on the first row of reward group 1, of the large monsters
  // and of area 1's placements, with the list shown.
  void openWithACountOfZeroInEachList() {
    QuestBlueprint quest = orba::test::StarterQuest();
    (*quest.rewardGroups[1])[0].count = 0;
    (*quest.largeMonsters)[0].count = 0;
    quest.areas[1].spawns[0].count = 0;
    openQuest(quest);
    showList();
  }

 private slots:
  // Qt Test runs init and cleanup around each data row too, so a row starts with a fresh editor.
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void theSampleHasNone() {
    openQuest(orba::test::StarterQuest());
    showList();
    QCOMPARE(entries(), QStringList());
    QCOMPARE(form->problemList()->findChild<QLabel*>("ProblemSummaryLabel")->text(), QString("問題点はありません。"));
  }

  void eachQuestGivesItsWarning_data() {
    QTest::addColumn<std::function<void(QuestBlueprint&)>>("edit");
    QTest::addColumn<QString>("entry");
    QTest::newRow("probabilities adding up to 30") << std::function<void(QuestBlueprint&)>([](QuestBlueprint& q) {
      for (auto& reward : *q.rewardGroups[0]) reward.probability = 10;
    }) << "警告 | 報酬 基本報酬 (rewards[0]) | 確率の合計が 30 で、100 になりません";
    QTest::newRow("item 5000") << std::function<void(QuestBlueprint&)>([](QuestBlueprint& q) {
      q.supply[1].first = 5000;
    }) << "警告 | 支給品 2 行目 アイテム (supply[1].itemId) | アイテム 5000 は名前の一覧（0〜959）にありません";
    QTest::newRow("monster 200") << std::function<void(QuestBlueprint&)>([](QuestBlueprint& q) {
      q.areas[1].spawns[0].monsterId = 200;
    }) << "警告 | 小型モンスター エリア 2 の 1 行目 出現モンスター (areas[1].spawns[0].monsterId) | モンスター 200 は名前の一覧（1〜78）にありません";
    QTest::newRow("area 250") << std::function<void(QuestBlueprint&)>([](QuestBlueprint& q) {
      q.areas[1].areaId = 250;
    }) << "警告 | 小型モンスター エリア 2 の 出現マップ (areas[1].areaId) | エリア 250 は名前の一覧（0〜179）にありません";
    QTest::newRow("star level 99") << std::function<void(QuestBlueprint&)>([](QuestBlueprint& q) { q.starLevel = 99; })
                                   << "警告 | クエストLv (starLevel) | クエストLv 99 は選択肢（1〜8）にありません";
  }

  void eachQuestGivesItsWarning() {
    QFETCH(std::function<void(QuestBlueprint&)>, edit);
    QFETCH(QString, entry);
    QuestBlueprint quest = orba::test::StarterQuest();
    edit(quest);
    openQuest(quest);
    showList();
    // Compares the whole list, so an edit that raised a second warning would fail too. This relies
    // on the unedited quest having none.
    QCOMPARE(entries(), QStringList{entry});
  }

  // The list follows each edit; a double click goes to the row; the summary
  // names the problem the save brings in and the one it clears.
  void theListFollowsTheEdits() {
    QuestBlueprint quest = orba::test::StarterQuest();
    quest.starLevel = 99;
    openQuest(quest);
    showList();
    QCOMPARE(list()->topLevelItemCount(), 1);
    doubleClick(0);
    QCOMPARE(ui().PageControl1->currentWidget(), ui().TabSheet1);
    QCOMPARE(form->focusWidget(), ui().StarCombo);

    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickCell(ui().ShikyuGrid, 2, 2);
    TypeOver(ui().ShikyuKosuEdit, "0");
    QCOMPARE(entries().size(), 2);
    QCOMPARE(entries()[1], QString("警告 | 支給品 2 行目 個数 (supply[1].count) | 数が 0 です"));
    ui().PageControl1->setCurrentWidget(ui().TabSheet1);
    Pick(ui().StarCombo, 2);
    QCOMPARE(entries().size(), 1);

    doubleClick(0);
    QCOMPARE(ui().PageControl1->currentWidget(), ui().TabSheet2);
    QCOMPARE(CurrentRow(ui().ShikyuGrid), 1);
    QCOMPARE(CurrentColumn(ui().ShikyuGrid), 2);

    save(file("saved.que"));
    QCOMPARE(dialogs->summaries.size(), size_t(1));
    const QStringList changes = dialogs->summaries[0].changes;
    QVERIFY(changes.contains("新しい問題点 [警告] 支給品 2 行目 個数 (supply[1].count): 数が 0 です"));
    QVERIFY(
        changes.contains("解消する問題点 [警告] クエストLv (starLevel): クエストLv 99 は選択肢（1〜8）にありません"));
  }

  // A double click on a problem of each list goes to its row and column.
  void aDoubleClickGoesToTheRowOfEachList() {
    openWithACountOfZeroInEachList();
    QCOMPARE(entries().size(), 3);
    QVERIFY(entries()[0].contains("(rewards[1][0].count)"));
    QVERIFY(entries()[1].contains("(largeMonsters[0].count)"));
    QVERIFY(entries()[2].contains("(areas[1].spawns[0].count)"));

    doubleClick(0);
    QCOMPARE(ui().PageControl1->currentWidget(), ui().TabSheet2);
    QCOMPARE(ui().HousyuSentakuCombo->currentIndex(), 1);
    QCOMPARE(CurrentRow(ui().HousyuGrid), 0);
    QCOMPARE(CurrentColumn(ui().HousyuGrid), 2);
    doubleClick(1);
    QCOMPARE(CurrentRow(ui().BossMonsterGrid), 0);
    QCOMPARE(CurrentColumn(ui().BossMonsterGrid), 1);
    doubleClick(2);
    QCOMPARE(CurrentRow(ui().MonsterGrid), 2);  // after the two placements of area 0
    QCOMPARE(CurrentColumn(ui().MonsterGrid), 1);
  }

  // A row field's problem names the row as the summary does, under the
  // reward group's name the page's selector shows; a double click selects
  // the row and focuses the row editor's control of the field, its text
  // selected, so what the user types is the field's new value; the save's
  // summary names the change by the same words.
  void aDoubleClickFocusesTheFieldAndTheNamesAgree() {
    openWithACountOfZeroInEachList();
    QCOMPARE(ui().HousyuSentakuCombo->itemText(1), RewardGroupCaption(1));
    QCOMPARE(entries(), (QStringList{
                            "警告 | 報酬 追加報酬１ 1 行目 個数 (rewards[1][0].count) | 数が 0 です",
                            "警告 | 大型モンスター 1 行目 匹数 (largeMonsters[0].count) | 数が 0 です",
                            "警告 | 小型モンスター エリア 2 の 1 行目 匹数 (areas[1].spawns[0].count) | 数が 0 です",
                        }));

    doubleClick(0);
    QCOMPARE(ui().HousyuSentakuCombo->currentText(), QString("追加報酬１"));
    QCOMPARE(CurrentRow(ui().HousyuGrid), 0);
    QCOMPARE(form->focusWidget(), ui().HousyuKosuEdit);
    typeIntoFocus("7");
    QCOMPARE(int(form->model().rewardRows[1][0].count), 7);

    doubleClick(0);  // the large monster's, now the first
    QCOMPARE(ui().PageControl1->currentWidget(), ui().TabSheet3);
    QCOMPARE(form->focusWidget(), ui().BossMonsterSuEdit);
    typeIntoFocus("2");
    QCOMPARE(int(form->model().largeMonsters.rows[0].count), 2);

    doubleClick(0);
    QCOMPARE(CurrentRow(ui().MonsterGrid), 2);  // after the two placements of area 0
    QCOMPARE(form->focusWidget(), ui().MonsterSuEdit2);
    typeIntoFocus("3");
    QCOMPARE(int(form->model().areaBlocks[1].rows[0].count), 3);
    QCOMPARE(entries(), QStringList());

    save(file("saved.que"));
    QCOMPARE(dialogs->summaries.size(), size_t(1));
    const QStringList changes = dialogs->summaries[0].changes;
    QVERIFY2(changes.contains("報酬 追加報酬１ 1 行目 個数: 0 → 7"), qPrintable(changes.join('\n')));
    QVERIFY(changes.contains("大型モンスター 1 行目 匹数: 0 → 2"));
    QVERIFY(changes.contains("小型モンスター エリア 2 の 1 行目 匹数: 0 → 3"));
  }

  // A text over its room: the list and the save's refusal count the same
  // bytes (the text's own, and the room for them beside the terminator).
  void aTextOverItsRoomHasOneCount() {
    openQuest(orba::test::StarterQuest());
    const int room = form->model().textRoom[orba::kMainMonstersText];
    TypeOver(ui().MainMonsterEdit, QString(room + 5, u'x'));
    showList();
    const QString counts = QString("（%1 バイト、入るのは %2 バイトまで）").arg(room + 5).arg(room - 1);
    QCOMPARE(entries(), QStringList{"警告 | 主なモンスター (texts.mainMonsters) | 長すぎて保存できません" + counts});
    form->activateWindow();
    save(file("saved.que"));
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QVERIFY2(dialogs->messages[0].text.contains(counts), qPrintable(dialogs->messages[0].text));
  }

  // Each text shows whole in its tooltip; the list sorts by kind, by text and
  // by place (the order of the quest); the filter shows one kind alone.
  void entriesSortFilterAndShowWhole() {
    QuestBlueprint quest = orba::test::StarterQuest();
    quest.supply[1].first = 5000;
    quest.supply.push_back({quest.supply[0].first, 1});  // a note: the item twice
    quest.starLevel = 99;
    openQuest(quest);
    showList();
    QCOMPARE(list()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const QTreeWidgetItem* item = list()->topLevelItem(i);
      QCOMPARE(item->toolTip(1), item->text(1));
      QCOMPARE(item->toolTip(2), item->text(2));
    }
    const QStringList inQuestOrder = entries();
    QVERIFY(inQuestOrder[0].contains("(starLevel)"));
    QVERIFY(inQuestOrder[2].startsWith("参考"));

    QHeaderView* header = list()->header();
    const auto clickHeader = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(0);
    QCOMPARE(list()->sortColumn(), 0);
    QVERIFY(entries()[0].startsWith(list()->header()->sortIndicatorOrder() == Qt::AscendingOrder ? "参考" : "警告"));
    clickHeader(1);
    QCOMPARE(list()->sortColumn(), 1);
    if (header->sortIndicatorOrder() != Qt::AscendingOrder) clickHeader(1);
    QCOMPARE(entries(), inQuestOrder);

    auto* filter = form->problemList()->findChild<QComboBox*>("ProblemKindFilter");
    QVERIFY(filter);
    Pick(filter, 1);  // warnings only
    QStringList shown;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
      if (!list()->topLevelItem(i)->isHidden()) shown << list()->topLevelItem(i)->text(0);
    QCOMPARE(shown, (QStringList{"警告", "警告"}));
    QCOMPARE(summaryLabel(), QString("3 件（うち 2 件を表示）"));
    Pick(filter, 2);  // notes only
    QCOMPARE(summaryLabel(), QString("3 件（うち 1 件を表示）"));
    Pick(filter, 0);
    QCOMPARE(summaryLabel(), QString("3 件"));
  }

  // F8 and Shift+F8 step through the problems from any window, each time
  // focusing the field as a double click does, round past the last.
  void f8StepsThroughTheProblemsFromAnyWindow() {
    QuestBlueprint quest = orba::test::StarterQuest();
    quest.starLevel = 99;
    quest.supply[1].second = 0;
    openQuest(quest);
    QVERIFY(!form->problemList());
    KeyToFocus(Qt::Key_F8, Qt::NoModifier);
    QVERIFY(form->problemList() && form->problemList()->isVisible());
    QTRY_COMPARE(form->focusWidget(), ui().StarCombo);
    KeyToFocus(Qt::Key_F8, Qt::NoModifier);
    QTRY_COMPARE(form->focusWidget(), ui().ShikyuKosuEdit);
    QCOMPARE(CurrentRow(ui().ShikyuGrid), 1);
    KeyToFocus(Qt::Key_F8, Qt::NoModifier);  // round to the first
    QTRY_COMPARE(form->focusWidget(), ui().StarCombo);
    KeyToFocus(Qt::Key_F8, Qt::ShiftModifier);  // back to the last
    QTRY_COMPARE(form->focusWidget(), ui().ShikyuKosuEdit);

    // From the map window and from the list itself.
    form->ShowPlacementMap();
    QVERIFY(QTest::qWaitForWindowExposed(form->placementMap()));
    QApplication::setActiveWindow(form->placementMap());
    QTest::keyClick(form->placementMap(), Qt::Key_F8, Qt::ShiftModifier);
    QTRY_COMPARE(form->focusWidget(), ui().StarCombo);
    QApplication::setActiveWindow(form->problemList());
    QTest::keyClick(list(), Qt::Key_F8);
    QTRY_COMPARE(form->focusWidget(), ui().ShikyuKosuEdit);
    QCOMPARE(list()->currentItem(), list()->topLevelItem(1));
  }

  // Fourteen counts of 0, then rows fixed: the window shows the rows left,
  // each once, as a fresh drawing of the list shows them, and the first two
  // columns fit the texts of the rows there are.
  void fixingProblemsShowsTheRowsLeft() {
    QuestBlueprint quest = orba::test::StarterQuest();
    quest.supply.clear();
    for (std::uint16_t item = 1; item <= 14; ++item) quest.supply.push_back({item, 0});
    openQuest(quest);
    showList();
    QCOMPARE(entries().size(), 14);
    const auto shownAsDrawn = [this] {
      QWidget* window = form->problemList();
      QCoreApplication::processEvents();
      const QImage shown =
          window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
      return shown == drawn;
    };
    // A column holds its widest text and a margin, no more.
    const auto fitted = [this](int column) {
      int widest = 0;
      for (int i = 0; i < list()->topLevelItemCount(); ++i)
        widest = std::max(widest, list()->fontMetrics().horizontalAdvance(list()->topLevelItem(i)->text(column)));
      const int width = list()->columnWidth(column);
      return width > widest && width <= widest + 16;
    };
    QVERIFY(shownAsDrawn());
    QVERIFY(fitted(0));
    QVERIFY(fitted(1));
    const int twoDigitWidth = list()->columnWidth(1);

    form->activateWindow();
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    ClickCell(ui().ShikyuGrid, 4, 2);
    TypeOver(ui().ShikyuKosuEdit, "1");
    QStringList left;
    for (int row = 1; row <= 14; ++row)
      if (row != 4)
        left << QString("警告 | 支給品 %1 行目 個数 (supply[%2].count) | 数が 0 です").arg(row).arg(row - 1);
    QCOMPARE(entries(), left);
    QCOMPARE(form->problemList()->findChild<QLabel*>("ProblemSummaryLabel")->text(), QString("13 件"));
    QVERIFY(shownAsDrawn());

    // Rows 10 to 14 fixed: the place column narrows to the one-digit rows.
    for (int row = 10; row <= 14; ++row) {
      ClickCell(ui().ShikyuGrid, row, 2);
      TypeOver(ui().ShikyuKosuEdit, "1");
    }
    QCOMPARE(entries().size(), 8);
    QCOMPARE(form->problemList()->findChild<QLabel*>("ProblemSummaryLabel")->text(), QString("8 件"));
    QVERIFY(shownAsDrawn());
    QVERIFY(fitted(1));
    QVERIFY(list()->columnWidth(1) < twoDigitWidth);
  }
};

QTEST_MAIN(ProblemListTest)
#include "ProblemListTest.moc"
