// The main window's controls behaving as the layout's do, found by using the
// editor by hand: stored CRs in memos, drop-down lists of their rows, grids
// that ignore typing, fixed row numbers and the right button, long texts from
// their start, cells and captions cut rather than elided, a double-clicked
// cell's edit taking the next value whole, and the window on small screens.

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <memory>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/ORBA_TOOL.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "ui_ORBA_TOOL.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

const QString kLongName = QString("長いクエスト名").repeated(6);

orba::test::QuestBlueprint RoughQuest() {
  orba::test::QuestBlueprint q = orba::test::SampleQuest();
  q.texts[orba::kQuestNameText] = kLongName.toStdString();
  q.texts[orba::kMainMonstersText] = QString("主なモンスター").repeated(5).toStdString();
  q.texts[orba::kRequestText] = std::string("AB\r\nCD");
  q.texts[orba::kSuccessConditionText] = std::string("EF\rGH");
  q.texts[orba::kFailureConditionText] = std::string("X\r\r\nY");
  q.areas[0].spawns[0].angle = static_cast<std::uint32_t>(-65531);
  return q;
}

// Replaces a memo's last character with `c`, then leaves the memo.
void ReplaceLastCharacter(QPlainTextEdit* memo, QWidget* next, char c) {
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Backspace);
  QTest::keyClick(memo, c);
  next->setFocus();
}

// Rows a drop-down list shows at once when open.
int RowsShownOpen(QComboBox* combo) {
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  const int rows = view->viewport()->height() / view->sizeHintForRow(0);
  combo->hidePopup();
  return rows;
}

}  // namespace

class RoughEdgesTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }

  void init() {
    QVERIFY(StartEditor());
    quest = orba::test::BuildQuest(RoughQuest(), 4).image;
    QVERIFY(WriteAll(dir->filePath("a.que"), Bytes(quest)));
    dialogs->fileNames << dir->filePath("a.que");
    ui().OpenQuestButton->click();
  }

  void cleanup() { StopEditor(); }

  // The block's LF is a line break of the memo; every CR the block holds
  // (alone, before an LF, two before an LF) shows as a mark and comes back on
  // save after an edit elsewhere in the memo.
  void memoKeepsEveryCarriageReturn() {
    QCOMPARE(ui().IraiNaiyouMemo->toPlainText(), QString("AB␍\nCD"));
    QCOMPARE(ui().SeikouJokenMemo->toPlainText(), QString("EF␍GH"));
    QCOMPARE(ui().ShippaiJokenMemo->toPlainText(), QString("X␍␍\nY"));
    ReplaceLastCharacter(ui().IraiNaiyouMemo, ui().QuestNumEdit, 'Z');
    ReplaceLastCharacter(ui().SeikouJokenMemo, ui().QuestNumEdit, 'Z');
    ReplaceLastCharacter(ui().ShippaiJokenMemo, ui().QuestNumEdit, 'Z');
    dialogs->fileNames << dir->filePath("b.que");
    ui().SaveQuestButton->click();

    orba::QuestImage saved{};
    const QByteArray bytes = ReadAll(dir->filePath("b.que"));
    QCOMPARE(bytes.size(), qsizetype(saved.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(saved.data()));
    orba::QuestModel model;
    orba::DecodeQuestImage(saved, model);
    orba::test::QuestBlueprint edited = RoughQuest();
    edited.texts[orba::kRequestText] = std::string("AB\r\nCZ");
    edited.texts[orba::kSuccessConditionText] = std::string("EF\rGZ");
    edited.texts[orba::kFailureConditionText] = std::string("X\r\r\nZ");
    orba::QuestModel expected;
    orba::DecodeQuestImage(orba::test::BuildQuest(edited, 4).image, expected);
    for (int slot : {orba::kRequestText, orba::kSuccessConditionText, orba::kFailureConditionText})
      QCOMPARE(model.loadedTexts[slot], expected.loadedTexts[slot]);
  }

  // The rows a list shows open are the layout's: 10 (15 in the search
  // dialog), however long the list; never a menu of the screen's height.
  void dropDownListsOpenWithTheirRows() {
    QVERIFY(!form->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, ui().TokusyuCombo));
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
      QCOMPARE(combo->maxVisibleItems(), 10);
      QCOMPARE(RowsShownOpen(combo), std::min(10, combo->count()));
    }
    int chosen = -1;
    TForm2 search(form.get(), 0, orba::kSearchableItems, orba::ItemCatalogue().data(), &chosen, true);
    search.show();
    search.findChild<QLineEdit*>("SearchEdit")->setText("");  // every name listed
    QComboBox* list = search.findChild<QComboBox*>("SearchCombo");
    QVERIFY(list->count() > 15);
    QCOMPARE(RowsShownOpen(list), 15);
  }

  void typingIntoAGridDoesNothing() {
    QTableView* grid = ui().ShikyuGrid;
    ui().PageControl1->setCurrentIndex(1);
    const orba::QuestModel model = form->model();
    grid->setFocus();
    QTest::keyClicks(grid, "3a");
    QCOMPARE(CurrentRow(grid), 0);
    QCOMPARE(ui().ShikyuKosuEdit->text(), QString("2"));  // row 1's editor still
    QVERIFY(form->model() == model);
  }

  // Only a left click on a data cell selects its row.
  void rowNumbersAndTheRightButtonSelectNothing() {
    ui().PageControl1->setCurrentIndex(1);
    for (QTableView* grid : {ui().ShikyuGrid, ui().HousyuGrid}) {
      ClickCell(grid, 3, 0);
      QCOMPARE(CurrentRow(grid), 0);
      QCOMPARE(CurrentColumn(grid), 1);
      ClickCell(grid, 3, 1, Qt::RightButton);
      QCOMPARE(CurrentRow(grid), 0);
      ClickCell(grid, 3, 2);
      QCOMPARE(CurrentRow(grid), 2);
      ClickCell(grid, 3, 1);
      QTest::keyClick(grid, Qt::Key_Left);  // not onto the row numbers either
      QCOMPARE(CurrentColumn(grid), 1);
      QCOMPARE(CurrentRow(grid), 2);
    }
    ui().PageControl1->setCurrentIndex(2);
    ClickCell(ui().BossMonsterGrid, 2, 3, Qt::RightButton);
    QCOMPARE(CurrentRow(ui().BossMonsterGrid), 0);
    ClickCell(ui().BossMonsterGrid, 2, 0);  // no fixed column here: selects
    QCOMPARE(CurrentRow(ui().BossMonsterGrid), 1);
  }

  void longTextsShowFromTheirStart() {
    for (QLineEdit* edit : {ui().QuestNameEdit, ui().MainMonsterEdit}) {
      QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width());
      QCOMPARE(edit->cursorPosition(), 0);
      QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 8);  // not scrolled
    }
  }

  // "-65531" is cut by its column, with no ellipsis; every caption fits the
  // label of its section.
  void cellsAndCaptionsAreCutNotElided() {
    ui().PageControl1->setCurrentIndex(2);
    QCOMPARE(Cell(ui().MonsterGrid, 1, 6), QString("-65531"));
    for (QTableView* grid : {ui().ShikyuGrid, ui().HousyuGrid, ui().BossMonsterGrid, ui().MonsterGrid}) {
      QCOMPARE(grid->textElideMode(), Qt::ElideNone);
      QHeaderView* header = grid->horizontalHeader();
      QCOMPARE(header->textElideMode(), Qt::ElideNone);
      for (int column = 0; column < ColumnCount(grid); ++column) {
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(column), header->height());
        option.text = HeaderText(grid, column);
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        QVERIFY2(header->fontMetrics().boundingRect(option.text).width() <= label.width(), qPrintable(option.text));
      }
    }
  }

  void doubleClickedCellsEditTakesTheValueWhole() {
    ui().PageControl1->setCurrentIndex(1);
    QTableView* grid = ui().ShikyuGrid;
    DoubleClickCell(grid, 2, 2);
    QCOMPARE(QApplication::focusWidget(), ui().ShikyuKosuEdit);
    QTest::keyClicks(ui().ShikyuKosuEdit, "42");
    QCOMPARE(ui().ShikyuKosuEdit->text(), QString("42"));
    QCOMPARE(form->model().supplyRows[1].count, 42);

    ui().PageControl1->setCurrentIndex(2);
    QTableView* bosses = ui().BossMonsterGrid;
    DoubleClickCell(bosses, 1, 6);
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(focused->selectedText(), focused->text());
  }

  void windowPlacement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << QRect(198, 113, 601, 480) << false;
    QTest::newRow("panel at the top") << QRect(0, 200, 1920, 880) << QRect(198, 200, 601, 480) << false;
    QTest::newRow("just too low") << QRect(0, 0, 800, 600) << QRect(198, 90, 601, 480) << false;
    QTest::newRow("1280x900 at scale 2") << QRect(0, 0, 640, 450) << QRect(39, 0, 601, 420) << true;
    QTest::newRow("narrow") << QRect(100, 0, 500, 1000) << QRect(100, 113, 500, 480) << true;
  }

  void windowPlacement() {
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    QFETCH(bool, scrolled);
    const WindowPlacement placement = PlaceWindow(available, QPoint(198, 113), QSize(601, 480));
    QCOMPARE(placement.frame, frame);
    QCOMPARE(placement.scrolled, scrolled);
  }

 private:
  orba::QuestImage quest{};
};

QTEST_MAIN(RoughEdgesTest)
#include "RoughEdgesTest.moc"
