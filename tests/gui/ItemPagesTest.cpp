// The supply and reward pages on the real main window: a quest built with the
// fixture builder is opened through the dialog seam, edited by clicks, typing,
// combo picks and item searches, then saved through the seam; the saved bytes
// must be what the encoder makes of the expected model.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

using orba::test::RewardBlueprint;

// Supply: five rows, 700 beyond the searchable names, 1000 beyond the
// catalogue with a count longer than the count edit's typing limit. Rewards: group 0 with a probability of 150 and a
// count of 200 (longer than the count edit's typing limit), group 1 an empty list, group 2 four rows, group 3 fifteen
// rows, group 4 no list at all.
orba::test::QuestBlueprint ItemQuest() {
  orba::test::QuestBlueprint q;
  q.questNumber = 42;
  q.texts = {std::string("納品"), std::string("納品"), std::string("時間切れ"),
             std::string("依頼"), std::string("なし"), std::string("村長")};
  q.supply = {{1, 2}, {20, 10}, {35, 1}, {700, 3}, {1000, 60000}};
  std::vector<RewardBlueprint> fifteen;
  for (int j = 0; j < 15; ++j)
    fifteen.push_back({static_cast<std::uint16_t>(j + 1), static_cast<std::uint16_t>(300 + j), 1});
  q.rewardGroups = {std::vector<RewardBlueprint>{{40, 10, 1}, {30, 11, 2}, {150, 12, 200}, {10, 13, 3}},
                    std::vector<RewardBlueprint>{},
                    std::vector<RewardBlueprint>{{100, 15, 1}, {50, 16, 2}, {25, 17, 3}, {5, 18, 4}}, fifteen,
                    std::nullopt};
  return q;
}

// Starts from ItemQuest and replaces the supply list with one that fills the grid: item r in row
// r, one piece each. With no row left over, the blueprint is told to leave out the terminator.
orba::test::QuestBlueprint FullSupplyQuest() {
  orba::test::QuestBlueprint q = ItemQuest();
  q.supply.clear();
  for (int i = 0; i < orba::kSupplyRows; ++i) q.supply.push_back({static_cast<std::uint16_t>(i + 1), 1});
  q.supplyTerminator = false;
  return q;
}

// The text the grid should show for an item: its CP932 name converted to Unicode, or the bare
// number where the catalogue gives no name. Item 1000 therefore shows as "1000".
QString ItemText(int itemId) {
  const char* name = orba::ItemName(itemId);
  return name ? FromCp932(name) : QString::number(itemId);
}

// Selects the edit's whole text, then types `keys`: '\b' is Backspace and
// '^' is Home; every other character is typed as itself.
void Type(QLineEdit* edit, const QString& keys) {
  // With everything selected, the first key replaces the old text and a leading '\b' empties the
  // edit. "5^-" types 5, jumps to the start and types the sign, giving "-5". Keys pass through the
  // edit's own length limit, so surplus characters are dropped just as for a user. Characters must
  // be Latin-1, since keyClick is given a char.
  edit->setFocus();
  edit->selectAll();
  for (const QChar c : keys) {
    if (c == u'\b')
      QTest::keyClick(edit, Qt::Key_Backspace);
    else if (c == u'^')
      QTest::keyClick(edit, Qt::Key_Home);
    else
      QTest::keyClick(edit, c.toLatin1());
  }
}

// A handled event may post the next one, as a continuous search does when it posts a click for the
// following row. Several rounds let such a chain run to its end, and the fixed number keeps the
// helper bounded.
void ProcessPostedEvents() {
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
}

// What an item search dialog showed when it opened.
struct SearchSeen {
  // Stored 1-based (currentRow() + 1), so it compares directly with the row numbers given to
  // ClickCell.
  int row = 0;  // current grid row of the page that opened it
  QString searchText;
  // Index of the dialog's combo selection; -1 means that nothing was selected.
  int selected = -1;
  bool continuousEnabled = false;
};

}  // namespace

class ItemPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void supplyGridShowsRows();
  void supplyClickSelectsRowEditor();
  void supplyTypingCount_data();
  void supplyTypingCount();
  void supplyPickItem();
  void doubleClickFocus_data();
  void doubleClickFocus();
  void supplySearchBeyondSearchableNames();
  void supplyContinuousSearchStopsAtItemZero();
  void supplySearchOnLastGridRowStaysThere();

  void rewardGridShowsGroup();
  void rewardProbabilityLimitedOnceCurrent();
  void rewardClickSelectsRowEditor();
  void rewardSwitchingGroups();
  void rewardTyping_data();
  void rewardTyping();
  void rewardPickItem();
  void rewardSearchOnLastGridRowStaysThere();
  void rewardEditorIdleWithoutGroup();

  // The item search, the same on the supply list and on a reward group.
  void searchOk_data();
  void searchOk();
  void continuousSearch_data();
  void continuousSearch();
  void searchCancel_data();
  void searchCancel();

 private:
  // The grid, the item list and the search button of the supply page or of
  // the reward page, and the item of a row of the list it shows.
  struct ItemPage {
    QTableView* grid;
    QComboBox* item;
    QPushButton* search;
  };
  ItemPage page(bool reward) const;
  std::int32_t& expectedItem(bool reward, int group, int row);

  void open(const orba::test::QuestBlueprint& spec);
  void saveAndCompare();
  // Answers every search dialog: picks `items[n]` for the n-th dialog (by
  // typing its three digits) and presses "連続検索" when it is enabled and
  // `continuous`, "OK" otherwise.
  void answerSearches(QTableView* grid, std::vector<int> items, bool continuous);

  QTemporaryDir dir;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<TForm1> form;
  std::optional<EditorControls> ui;
  // The image as it was opened. saveAndCompare encodes on top of a copy, so bytes the model does
  // not cover are expected to come through a save unchanged.
  orba::QuestImage loaded{};
  orba::QuestModel expected{};  // the decoded quest with the test's edits
  // One entry for each search dialog the current test has opened, in order; init empties it.
  std::vector<SearchSeen> searches;
  // Shared by input and output names and not reset between tests, so no path is used twice: a
  // first open writes in0.que and the save after it out1.que.
  int questFiles = 0;
};

void ItemPagesTest::init() {
  dialogs = std::make_unique<FakeDialogs>();
  form = std::make_unique<TForm1>();
  ui.emplace(*form);
  ui->PageControl1->setCurrentWidget(ui->TabSheet2);
  form->show();
  QApplication::setActiveWindow(form.get());
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  searches.clear();
}

// The form goes first, while the fake dialogs still exist.
void ItemPagesTest::cleanup() {
  form.reset();
  dialogs.reset();
}

// Builds the quest, writes it to a new file and opens it through the button. A test may call it
// more than once on the same window to see what survives a second load.
void ItemPagesTest::open(const orba::test::QuestBlueprint& spec) {
  loaded = orba::test::BuildQuest(spec, 7).image;
  const QString path = dir.filePath(QString("in%1.que").arg(questFiles++));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(loaded.data()), static_cast<qint64>(loaded.size()));
  file.close();
  // The name is queued before the click, because the open dialog is answered while the click is
  // being handled.
  dialogs->fileNames << path;
  QTest::mouseClick(ui->OpenQuestButton, Qt::LeftButton);
  QCOMPARE(form->openedPath(), path);
  // Reset before decoding, so that nothing from an earlier open in the same test remains in the
  // expected model.
  expected = orba::QuestModel{};
  orba::DecodeQuestImage(loaded, expected);
}

// Predicts the saved file by encoding `expected` over a copy of the opened image, then compares
// byte by byte. The prediction starts from `loaded` each time, so a second save in one test is
// checked against all edits made since the open.
void ItemPagesTest::saveAndCompare() {
  const QString path = dir.filePath(QString("out%1.que").arg(questFiles++));
  dialogs->fileNames << path;
  QTest::mouseClick(ui->SaveQuestButton, Qt::LeftButton);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();

  orba::QuestImage predicted = loaded;
  // The encoder's result must test as false here; only then is `predicted` worth comparing with
  // the file.
  QVERIFY(!orba::EncodeQuestImage(predicted, expected, expected.loadedTexts));
  // The size is checked first, because the loop below indexes `saved` by the predicted length.
  QCOMPARE(saved.size(), static_cast<qsizetype>(predicted.size()));
  for (std::size_t i = 0; i < predicted.size(); ++i) {
    // The cast is needed because QByteArray holds plain char: where char is signed, a stored 200
    // would read as -56 and never equal the unsigned byte. The first difference ends the check and
    // is reported by its offset in hex.
    if (static_cast<std::uint8_t>(saved[static_cast<qsizetype>(i)]) != predicted[i])
      QFAIL(qPrintable(QString("saved byte at 0x%1 differs").arg(i, 4, 16, QChar('0'))));
  }
}

void ItemPagesTest::answerSearches(QTableView* grid, std::vector<int> items, bool continuous) {
  dialogs->itemSearch = [this, grid, items, continuous](QDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>("SearchEdit");
    auto* combo = dialog.findChild<QComboBox*>("SearchCombo");
    auto* again = dialog.findChild<QPushButton*>("Button2");
    searches.push_back({CurrentRow(grid) + 1, edit->text(), combo->currentIndex(), again->isEnabled()});
    if (searches.size() > items.size()) return 2;  // a walk that does not stop
    dialog.show();
    Type(edit, QString("%1").arg(items[searches.size() - 1], 3, 10, QChar('0')));
    const char* button = continuous && again->isEnabled() ? "Button2" : "Button1";
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    return dialog.result();
  };
}

ItemPagesTest::ItemPage ItemPagesTest::page(bool reward) const {
  if (reward) return {ui->HousyuGrid, ui->HousyuCombo, ui->SearchHousyuItemButton};
  return {ui->ShikyuGrid, ui->ShikyuCombo, ui->SearchShikyuItemButton};
}

std::int32_t& ItemPagesTest::expectedItem(bool reward, int group, int row) {
  return reward ? expected.rewardRows[group][row - 1].itemId : expected.supplyRows[row - 1].itemId;
}

// ---- Supply list ----------------------------------------------------------

void ItemPagesTest::supplyGridShowsRows() {
  // With no quest open there is no row to search for.
  QVERIFY(!ui->SearchShikyuItemButton->isEnabled());
  open(ItemQuest());
  const QStringList items = {ItemText(1), ItemText(20), ItemText(35), ItemText(700), "1000"};
  const QStringList counts = {"2", "10", "1", "3", "60000"};
  // Walks the whole grid and not just the five filled rows: the number column is filled to the
  // end, while item and count must be blank from row 6 on.
  for (int r = 1; r <= orba::kSupplyRows; ++r) {
    QCOMPARE(Cell(ui->ShikyuGrid, r, 0), QString::number(r));
    QCOMPARE(Cell(ui->ShikyuGrid, r, 1), r <= 5 ? items[r - 1] : QString());
    QCOMPARE(Cell(ui->ShikyuGrid, r, 2), r <= 5 ? counts[r - 1] : QString());
  }
  // The refresh shows row 1 in the row editor.
  QCOMPARE(ui->ShikyuCombo->currentIndex(), 1);
  QCOMPARE(ui->ShikyuKosuEdit->text(), QString("2"));
  QVERIFY(ui->SearchShikyuItemButton->isEnabled());
  QCOMPARE(form->model(), expected);
}

void ItemPagesTest::supplyClickSelectsRowEditor() {
  open(ItemQuest());
  ClickCell(ui->ShikyuGrid, 7, 1);
  QCOMPARE(ui->ShikyuKosuEdit->text(), QString());
  QCOMPARE(ui->ShikyuCombo->currentIndex(), -1);
  QVERIFY(!ui->ShikyuCombo->isEnabled());
  QVERIFY(!ui->ShikyuKosuEdit->isEnabled());
  QVERIFY(!ui->SearchShikyuItemButton->isEnabled());

  ClickCell(ui->ShikyuGrid, 3, 1);
  QVERIFY(ui->ShikyuCombo->isEnabled());
  QVERIFY(ui->ShikyuKosuEdit->isEnabled());
  QVERIFY(ui->SearchShikyuItemButton->isEnabled());
  QCOMPARE(ui->ShikyuCombo->currentIndex(), 35);
  QCOMPARE(ui->ShikyuKosuEdit->text(), QString("1"));

  // An identifier beyond the catalogue: shown as its number, no selection.
  ClickCell(ui->ShikyuGrid, 5, 1);
  QCOMPARE(Cell(ui->ShikyuGrid, 5, 1), QString("1000"));
  QCOMPARE(ui->ShikyuCombo->currentIndex(), -1);
  QCOMPARE(ui->ShikyuKosuEdit->text(), QString("60000"));
  QVERIFY(ui->ShikyuCombo->isEnabled());
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::supplyTypingCount_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("shown");
  // `stored` is the number the model must hold and `shown` its text in the grid and, after
  // leaving, in the edit. Text that is no number, such as "x" or a lone "-", counts as 0. In "123"
  // the edit refuses the 3, which leaves 12.
  QTest::newRow("number") << "15" << 15 << "15";
  QTest::newRow("emptied") << "\b" << 0 << "0";
  QTest::newRow("sign only") << "-" << 0 << "0";
  QTest::newRow("not a digit") << "x" << 0 << "0";
  QTest::newRow("leading zero") << "07" << 7 << "7";
  QTest::newRow("negative") << "5^-" << -5 << "-5";
  QTest::newRow("third character refused") << "123" << 12 << "12";
}

void ItemPagesTest::supplyTypingCount() {
  QFETCH(QString, keys);
  QFETCH(int, stored);
  QFETCH(QString, shown);
  open(ItemQuest());
  ClickCell(ui->ShikyuGrid, 2, 1);
  Type(ui->ShikyuKosuEdit, keys);
  // The grid shows the stored value at once; the edit keeps what was typed
  // ("-" stays "-") until the focus leaves it.
  QCOMPARE(Cell(ui->ShikyuGrid, 2, 2), shown);
  ui->ShikyuGrid->setFocus();
  QCOMPARE(ui->ShikyuKosuEdit->text(), shown);
  expected.supplyRows[1].count = stored;
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::supplyPickItem() {
  open(ItemQuest());
  ClickCell(ui->ShikyuGrid, 2, 1);
  Pick(ui->ShikyuCombo, 959);
  QCOMPARE(Cell(ui->ShikyuGrid, 2, 1), ItemText(959));
  expected.supplyRows[1].itemId = 959;
  QCOMPARE(form->model(), expected);

  // Item 0 keeps the search button until the next refresh.
  Pick(ui->ShikyuCombo, 0);
  QCOMPARE(Cell(ui->ShikyuGrid, 2, 1), QString("－"));
  QVERIFY(ui->SearchShikyuItemButton->isEnabled());
  Type(ui->ShikyuKosuEdit, "4");
  QVERIFY(!ui->SearchShikyuItemButton->isEnabled());
  ClickCell(ui->ShikyuGrid, 2, 1);
  QVERIFY(ui->SearchShikyuItemButton->isEnabled());

  expected.supplyRows[1] = {0, 4};
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::doubleClickFocus_data() {
  QTest::addColumn<bool>("reward");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("focused");  // empty: the grid keeps the focus
  QTest::newRow("supply item") << false << 2 << 1 << "ShikyuCombo";
  QTest::newRow("supply count") << false << 2 << 2 << "ShikyuKosuEdit";
  // The number column has no edit of its own, so a double-click there leads to the item combo.
  QTest::newRow("supply number column") << false << 2 << 0 << "ShikyuCombo";
  QTest::newRow("supply beyond list") << false << 7 << 2 << "";
  QTest::newRow("reward item") << true << 2 << 1 << "HousyuCombo";
  QTest::newRow("reward count") << true << 2 << 2 << "HousyuKosuEdit";
  QTest::newRow("reward probability") << true << 2 << 3 << "HousyuKakuritsuEdit";
  QTest::newRow("reward beyond list") << true << 6 << 3 << "";
}

void ItemPagesTest::doubleClickFocus() {
  QFETCH(bool, reward);
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QString, focused);
  open(ItemQuest());
  QTableView* grid = reward ? ui->HousyuGrid : ui->ShikyuGrid;
  grid->setFocus();
  DoubleClickCell(grid, row, column);
  QWidget* expectedFocus = focused.isEmpty() ? grid : form->findChild<QWidget*>(focused);
  QCOMPARE(QApplication::focusWidget(), expectedFocus);
}

void ItemPagesTest::supplySearchBeyondSearchableNames() {
  open(ItemQuest());
  ClickCell(ui->ShikyuGrid, 4, 1);
  dialogs->itemSearch = [this](QDialog& dialog) {
    searches.push_back({CurrentRow(ui->ShikyuGrid) + 1, dialog.findChild<QLineEdit*>("SearchEdit")->text(),
                        dialog.findChild<QComboBox*>("SearchCombo")->currentIndex(), true});
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    return dialog.result();
  };
  QTest::mouseClick(ui->SearchShikyuItemButton, Qt::LeftButton);
  QCOMPARE(searches.size(), std::size_t{1});
  QCOMPARE(searches[0].searchText, QString());
  QCOMPARE(searches[0].selected, -1);
  // OK without a choice stores 700 again and moves on.
  QCOMPARE(CurrentRow(ui->ShikyuGrid) + 1, 5);
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::supplyContinuousSearchStopsAtItemZero() {
  open(ItemQuest());
  ClickCell(ui->ShikyuGrid, 3, 1);
  Pick(ui->ShikyuCombo, 0);
  ClickCell(ui->ShikyuGrid, 1, 1);
  answerSearches(ui->ShikyuGrid, {101, 102, 103}, true);
  QTest::mouseClick(ui->SearchShikyuItemButton, Qt::LeftButton);
  ProcessPostedEvents();

  // Row 3 holds item 0: the refresh disables the button, the posted click
  // does nothing.
  QCOMPARE(searches.size(), std::size_t{2});
  QCOMPARE(CurrentRow(ui->ShikyuGrid) + 1, 3);
  QVERIFY(!ui->SearchShikyuItemButton->isEnabled());
  expected.supplyRows[0].itemId = 101;
  expected.supplyRows[1].itemId = 102;
  expected.supplyRows[2].itemId = 0;
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::supplySearchOnLastGridRowStaysThere() {
  // Row 30 of a full list, then a quest of five rows: row 30 stays current
  // and its editor stays enabled until the next click.
  open(FullSupplyQuest());
  ClickCell(ui->ShikyuGrid, 30, 1);
  open(ItemQuest());
  QCOMPARE(CurrentRow(ui->ShikyuGrid) + 1, 30);
  // The quest has no row 30: a pick or a count there changes nothing, and
  // the row shows as empty again.
  Pick(ui->ShikyuCombo, 9);
  QCOMPARE(ui->ShikyuCombo->currentIndex(), -1);
  QCOMPARE(Cell(ui->ShikyuGrid, 30, 1), QString());
  QVERIFY(!ui->SearchShikyuItemButton->isEnabled());
  Type(ui->ShikyuKosuEdit, "4");
  ui->ShikyuGrid->setFocus();
  QCOMPARE(ui->ShikyuKosuEdit->text(), QString());
  QCOMPARE(Cell(ui->ShikyuGrid, 30, 2), QString());
  QCOMPARE(form->model(), expected);
  QVERIFY(!form->HasUnsavedChanges());
}

// ---- Reward lists ---------------------------------------------------------

void ItemPagesTest::rewardGridShowsGroup() {
  QVERIFY(!ui->SearchHousyuItemButton->isEnabled());
  QCOMPARE(ui->HousyuSentakuCombo->currentIndex(), -1);
  open(ItemQuest());
  QCOMPARE(ui->HousyuSentakuCombo->currentIndex(), 0);
  const QStringList items = {ItemText(10), ItemText(11), ItemText(12), ItemText(13)};
  const QStringList counts = {"1", "2", "200", "3"};
  const QStringList chances = {"40", "30", "150", "10"};
  for (int r = 1; r <= orba::kRewardRows; ++r) {
    QCOMPARE(Cell(ui->HousyuGrid, r, 0), QString::number(r));
    QCOMPARE(Cell(ui->HousyuGrid, r, 1), r <= 4 ? items[r - 1] : QString());
    QCOMPARE(Cell(ui->HousyuGrid, r, 2), r <= 4 ? counts[r - 1] : QString());
    QCOMPARE(Cell(ui->HousyuGrid, r, 3), r <= 4 ? chances[r - 1] : QString());
  }
  QCOMPARE(ui->HousyuCombo->currentIndex(), 10);
  QCOMPARE(ui->HousyuKosuEdit->text(), QString("1"));
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("40"));
  for (QWidget* w :
       std::vector<QWidget*>{ui->HousyuCombo, ui->HousyuKosuEdit, ui->HousyuKakuritsuEdit, ui->SearchHousyuItemButton})
    QVERIFY(w->isEnabled());
  QCOMPARE(form->model(), expected);
}

// A stored probability above the layout's 100 shows and stays as the file
// holds it; the limit applies to what the user types.
void ItemPagesTest::rewardProbabilityLimitedOnceCurrent() {
  open(ItemQuest());
  QCOMPARE(Cell(ui->HousyuGrid, 3, 3), QString("150"));
  QCOMPARE(form->model().rewardRows[0][2].probability, 150);
  ClickCell(ui->HousyuGrid, 3, 1);
  QCOMPARE(Cell(ui->HousyuGrid, 3, 3), QString("150"));
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("150"));
  // The count of 200 is longer than two typed characters, and stays whole.
  QCOMPARE(ui->HousyuKosuEdit->text(), QString("200"));
  QCOMPARE(form->model(), expected);
  QVERIFY(!form->HasUnsavedChanges());
  saveAndCompare();

  Type(ui->HousyuKakuritsuEdit, "250");
  QCOMPARE(Cell(ui->HousyuGrid, 3, 3), QString("100"));
  ui->HousyuGrid->setFocus();
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("100"));
  expected.rewardRows[0][2].probability = 100;
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardClickSelectsRowEditor() {
  open(ItemQuest());
  const std::vector<QWidget*> editor = {ui->HousyuCombo, ui->HousyuKosuEdit, ui->HousyuKakuritsuEdit,
                                        ui->SearchHousyuItemButton};
  ClickCell(ui->HousyuGrid, 6, 1);
  for (QWidget* w : editor) QVERIFY(!w->isEnabled());
  // A row beyond the list shows nothing and stores nothing.
  QCOMPARE(ui->HousyuCombo->currentIndex(), -1);
  QCOMPARE(ui->HousyuKosuEdit->text(), QString());
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString());

  ClickCell(ui->HousyuGrid, 2, 1);
  for (QWidget* w : editor) QVERIFY(w->isEnabled());
  QCOMPARE(ui->HousyuCombo->currentIndex(), 11);
  QCOMPARE(ui->HousyuKosuEdit->text(), QString("2"));
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("30"));
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardSwitchingGroups() {
  open(ItemQuest());
  const std::vector<QWidget*> editor = {ui->HousyuCombo, ui->HousyuKosuEdit, ui->HousyuKakuritsuEdit,
                                        ui->SearchHousyuItemButton};
  ClickCell(ui->HousyuGrid, 2, 1);

  for (int emptyGroup : {1, 4}) {
    Pick(ui->HousyuSentakuCombo, emptyGroup);
    for (int r = 1; r <= orba::kRewardRows; ++r) QCOMPARE(Cell(ui->HousyuGrid, r, 1), QString());
    for (QWidget* w : editor) QVERIFY(!w->isEnabled());
    QCOMPARE(ui->HousyuCombo->currentIndex(), -1);
    QCOMPARE(CurrentRow(ui->HousyuGrid) + 1, 2);
  }

  Pick(ui->HousyuSentakuCombo, 2);
  QCOMPARE(CurrentRow(ui->HousyuGrid) + 1, 2);
  QCOMPARE(Cell(ui->HousyuGrid, 4, 1), ItemText(18));
  for (QWidget* w : editor) QVERIFY(w->isEnabled());
  QCOMPARE(ui->HousyuCombo->currentIndex(), 16);
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("50"));

  // Row 10 of fifteen, then a group of four: the editor is enabled for the
  // non-empty group until row 10 is clicked.
  Pick(ui->HousyuSentakuCombo, 3);
  ClickCell(ui->HousyuGrid, 10, 1);
  QCOMPARE(ui->HousyuCombo->currentIndex(), 309);
  Pick(ui->HousyuSentakuCombo, 2);
  QCOMPARE(CurrentRow(ui->HousyuGrid) + 1, 10);
  for (QWidget* w : editor) QVERIFY(w->isEnabled());
  ClickCell(ui->HousyuGrid, 10, 1);
  for (QWidget* w : editor) QVERIFY(!w->isEnabled());
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardTyping_data() {
  QTest::addColumn<bool>("probability");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("shown");
  QTest::newRow("count") << false << "7" << 7 << "7";
  QTest::newRow("count emptied") << false << "\b" << 0 << "0";
  // The count is stored in 8 bits, so -5 becomes 256 - 5 = 251, and that is also what the grid and
  // the edit show. Probability keeps its sign, as "12^-" below gives -12.
  QTest::newRow("count negative keeps low 8 bits") << false << "5^-" << 251 << "251";
  QTest::newRow("count leading zero") << false << "09" << 9 << "9";
  QTest::newRow("probability") << true << "7" << 7 << "7";
  QTest::newRow("probability 100") << true << "100" << 100 << "100";
  QTest::newRow("probability 101 limited") << true << "101" << 100 << "100";
  QTest::newRow("probability 250 limited") << true << "250" << 100 << "100";
  QTest::newRow("probability negative") << true << "12^-" << -12 << "-12";
  QTest::newRow("probability emptied") << true << "\b" << 0 << "0";
  // The edit refuses the 7, leaving 456, which the upper limit then brings down to 100.
  QTest::newRow("probability fourth character refused") << true << "4567" << 100 << "100";
}

void ItemPagesTest::rewardTyping() {
  QFETCH(bool, probability);
  QFETCH(QString, keys);
  QFETCH(int, stored);
  QFETCH(QString, shown);
  open(ItemQuest());
  Pick(ui->HousyuSentakuCombo, 2);
  ClickCell(ui->HousyuGrid, 3, 1);
  QLineEdit* edit = probability ? ui->HousyuKakuritsuEdit : ui->HousyuKosuEdit;
  Type(edit, keys);
  QCOMPARE(Cell(ui->HousyuGrid, 3, probability ? 3 : 2), shown);
  ui->HousyuGrid->setFocus();
  QCOMPARE(edit->text(), shown);
  orba::RewardRow& row = expected.rewardRows[2][2];
  if (probability)
    row.probability = stored;
  else
    row.count = static_cast<std::uint8_t>(stored);
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardPickItem() {
  open(ItemQuest());
  Pick(ui->HousyuSentakuCombo, 2);
  ClickCell(ui->HousyuGrid, 4, 1);
  Pick(ui->HousyuCombo, 800);
  QCOMPARE(Cell(ui->HousyuGrid, 4, 1), ItemText(800));
  // Item 0 changes nothing of the enabled state.
  ClickCell(ui->HousyuGrid, 1, 1);
  Pick(ui->HousyuCombo, 0);
  Type(ui->HousyuKosuEdit, "6");
  QCOMPARE(Cell(ui->HousyuGrid, 1, 1), QString("－"));
  QCOMPARE(ui->HousyuCombo->currentIndex(), 0);
  QVERIFY(ui->SearchHousyuItemButton->isEnabled());
  expected.rewardRows[2][3].itemId = 800;
  expected.rewardRows[2][0].itemId = 0;
  expected.rewardRows[2][0].count = 6;
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardSearchOnLastGridRowStaysThere() {
  open(ItemQuest());
  Pick(ui->HousyuSentakuCombo, 3);
  ClickCell(ui->HousyuGrid, 15, 1);
  Pick(ui->HousyuSentakuCombo, 0);
  QVERIFY(ui->SearchHousyuItemButton->isEnabled());
  answerSearches(ui->HousyuGrid, {60}, false);
  QTest::mouseClick(ui->SearchHousyuItemButton, Qt::LeftButton);
  ProcessPostedEvents();
  QCOMPARE(searches.size(), std::size_t{1});
  QVERIFY(searches[0].continuousEnabled);
  QCOMPARE(CurrentRow(ui->HousyuGrid) + 1, 15);
  // Beyond the group's rows: nothing is taken, and the row stays empty.
  QCOMPARE(Cell(ui->HousyuGrid, 15, 1), QString());
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::rewardEditorIdleWithoutGroup() {
  // Before any quest no group is selected: the enabled row editor does nothing.
  const orba::QuestModel before = form->model();
  ClickCell(ui->HousyuGrid, 2, 1);
  Type(ui->HousyuKakuritsuEdit, "50");
  Type(ui->HousyuKosuEdit, "9");
  Pick(ui->HousyuCombo, 5);
  DoubleClickCell(ui->HousyuGrid, 2, 3);
  QCOMPARE(ui->HousyuKakuritsuEdit->text(), QString("50"));
  QCOMPARE(Cell(ui->HousyuGrid, 2, 1), QString());
  QVERIFY(ui->HousyuCombo->isEnabled());
  QVERIFY(!ui->SearchHousyuItemButton->isEnabled());
  QCOMPARE(form->model(), before);
}

// ---- Item search on both pages -------------------------------------------

void ItemPagesTest::searchOk_data() {
  QTest::addColumn<bool>("reward");
  QTest::addColumn<int>("storedItem");  // of row 2, the searched row
  QTest::addColumn<int>("nextItem");    // of row 3, current after the search
  QTest::newRow("supply") << false << 20 << 35;
  QTest::newRow("reward group 0") << true << 11 << 12;
}

void ItemPagesTest::searchOk() {
  QFETCH(bool, reward);
  QFETCH(int, storedItem);
  QFETCH(int, nextItem);
  const ItemPage items = page(reward);
  open(ItemQuest());
  ClickCell(items.grid, 2, 1);
  answerSearches(items.grid, {50}, false);
  QTest::mouseClick(items.search, Qt::LeftButton);
  ProcessPostedEvents();
  QCOMPARE(searches.size(), std::size_t{1});
  QCOMPARE(searches[0].row, 2);
  QCOMPARE(searches[0].searchText, ItemText(storedItem));
  QVERIFY(searches[0].continuousEnabled);

  QCOMPARE(CurrentRow(items.grid) + 1, 3);
  QCOMPARE(Cell(items.grid, 2, 1), ItemText(50));
  QCOMPARE(items.item->currentIndex(), nextItem);  // the editor follows row 3
  // Row 3 became current through the move: a reward's 150 stays as stored.
  expectedItem(reward, 0, 2) = 50;
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::continuousSearch_data() {
  QTest::addColumn<bool>("reward");
  QTest::addColumn<int>("group");  // -1: the supply list
  QTest::addColumn<int>("rows");
  QTest::newRow("supply") << false << -1 << 5;
  QTest::newRow("reward group 2") << true << 2 << 4;
}

void ItemPagesTest::continuousSearch() {
  QFETCH(bool, reward);
  QFETCH(int, group);
  QFETCH(int, rows);
  const ItemPage items = page(reward);
  open(ItemQuest());
  if (reward) Pick(ui->HousyuSentakuCombo, group);
  ClickCell(items.grid, 1, 1);
  std::vector<int> picked;
  for (int r = 1; r <= rows; ++r) picked.push_back(100 * (reward ? 2 : 1) + r);
  answerSearches(items.grid, picked, true);
  QTest::mouseClick(items.search, Qt::LeftButton);
  ProcessPostedEvents();

  QCOMPARE(searches.size(), std::size_t(rows));
  for (int r = 1; r <= rows; ++r) {
    QCOMPARE(searches[r - 1].row, r);
    QCOMPARE(searches[r - 1].continuousEnabled, r < rows);  // disabled on the last row
    expectedItem(reward, group, r) = picked[r - 1];
  }
  QCOMPARE(CurrentRow(items.grid) + 1, rows);
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

void ItemPagesTest::searchCancel_data() {
  QTest::addColumn<bool>("reward");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("storedItem");
  QTest::newRow("supply") << false << 2 << 20;
  QTest::newRow("reward group 0") << true << 1 << 10;
}

void ItemPagesTest::searchCancel() {
  QFETCH(bool, reward);
  QFETCH(int, row);
  QFETCH(int, storedItem);
  const ItemPage items = page(reward);
  open(ItemQuest());
  ClickCell(items.grid, row, 1);
  dialogs->itemSearch = [this](QDialog& dialog) {
    searches.push_back({});
    dialog.show();
    Type(dialog.findChild<QLineEdit*>("SearchEdit"), "050");
    QTest::mouseClick(dialog.findChild<QPushButton*>("Button3"), Qt::LeftButton);
    return dialog.result();
  };
  QTest::mouseClick(items.search, Qt::LeftButton);
  ProcessPostedEvents();
  QCOMPARE(searches.size(), std::size_t{1});
  QCOMPARE(CurrentRow(items.grid) + 1, row);
  QCOMPARE(Cell(items.grid, row, 1), ItemText(storedItem));
  QCOMPARE(form->model(), expected);
  saveAndCompare();
}

// Supplies main with a QApplication and runs the class's test slots. The generated moc file is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ItemPagesTest)
#include "ItemPagesTest.moc"
