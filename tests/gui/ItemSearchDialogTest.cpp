// The item search dialog on its real widgets: construction, the filter, picks
// from the list, the three buttons and the keys that must not close it.

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/ORBA_TOOL.h"
#include "quest/QuestText.h"

namespace {

// A name list as the dialog takes it: cp932 strings, kept alive here.
class NameList {
 public:
  // The pointers are collected only after bytes_ is complete. Growing the vector moves its
  // strings, and a short string keeps its characters inside itself, so a c_str() taken in the
  // first loop could dangle.
  explicit NameList(const QStringList& utf8Names) {
    for (const QString& name : utf8Names) bytes_.push_back(orba::Utf8ToCp932(name.toStdString()));
    for (const std::string& b : bytes_) pointers_.push_back(b.c_str());
  }
  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* data() const { return pointers_.data(); }

 private:
  // The entries of pointers_ point into these strings. A copied NameList would still point into
  // the source's bytes_, so the tests build one in place and pass it by reference.
  std::vector<std::string> bytes_;
  std::vector<const char*> pointers_;
};

// "回復薬" (3) is contained in the earlier "回復薬グレート" (1).
const QStringList kHealingNames = {"－", "回復薬グレート", "薬草", "回復薬", "砥石", "ハチミツ"};

// Types each character as a key press carrying its text, the way an input
// method delivers Japanese characters one by one.
void TypeText(QWidget* target, const QString& text) {
  // The key code says nothing here; the edit inserts the text the event carries. The text
  // therefore grows one character at a time and passes through each prefix before the final
  // search.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList ComboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Owns the form and looks its widgets up by object name. Each test declares its NameList first, so
// the names are destroyed after the dialog that was given their pointers.
struct Dialog {
  Dialog(const NameList& names, int initialIndex, bool allowContinuous = true)
      : form(std::make_unique<TForm2>(nullptr, initialIndex, names.count(), names.data(), &chosen, allowContinuous)) {
    form->show();
    edit = form->findChild<QLineEdit*>("SearchEdit");
    combo = form->findChild<QComboBox*>("SearchCombo");
    ok = form->findChild<QPushButton*>("Button1");
    again = form->findChild<QPushButton*>("Button2");
    cancel = form->findChild<QPushButton*>("Button3");
  }

  // Selecting all and pressing Backspace clears the edit as a user would. With an empty `text`
  // that key press is the whole edit, which is how the tests get back to the full list.
  void typeSearch(const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, text);
  }

  // Picks row `row` of the open list with the mouse, as a user does.
  void pick(int row) {
    // The popup has to be open before the row's rectangle is asked for. visualRect() answers in
    // viewport coordinates, so the click goes to the viewport. Nothing scrolls here, so `row` must
    // be among the rows in view.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Declared before `form` because members are initialized in this order: the constructor of the
  // form writes the initial index through &chosen, and a later initializer would overwrite it. No
  // test uses -99 as an index, so a missing write shows.
  int chosen = -99;
  std::unique_ptr<TForm2> form;
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* again = nullptr;
  QPushButton* cancel = nullptr;
};

}  // namespace

class ItemSearchDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void construction_data();
  void construction();
  void layoutAndWindowFlags();
  void emptySearchListsAllNames();
  void searchMatchingNothingKeepsInitialIndex();
  void pickedNameContainedInEarlierName();
  void searchMatchesWholeCharactersOnly_data();
  void searchMatchesWholeCharactersOnly();
  void searchTextCutOnCharacterBoundary();
  void buttonsAndResults_data();
  void buttonsAndResults();
  void escapeDoesNotClose();
  void enterPressesOk();
};

// `listed` and `selected` describe the filtered combo box, while `initialIndex` and `okResult`
// count in the full name list. The two numberings differ as soon as the filter hides a name.
void ItemSearchDialogTest::construction_data() {
  QTest::addColumn<int>("initialIndex");
  QTest::addColumn<QString>("searchText");
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("okResult");

  QTest::newRow("name preselected and narrowed") << 2 << "薬草" << QStringList{"薬草"} << 0 << 2;
  QTest::newRow("longer name keeps only itself") << 1 << "回復薬グレート" << QStringList{"回復薬グレート"} << 0 << 1;
  // Index 3 fills in "回復薬", which names 1 and 3 both contain. Row 0 of the filtered list is name
  // 1, so a plain OK returns 1 and not the 3 it was opened with.
  QTest::newRow("name contained in an earlier one")
      << 3 << "回復薬" << QStringList{"回復薬グレート", "回復薬"} << 0 << 1;
  // An index outside the six names leaves the search empty and no row selected. OK then returns
  // the number unchanged, here 700 and in the next row -1.
  QTest::newRow("index beyond the list") << 700 << "" << kHealingNames << -1 << 700;
  QTest::newRow("negative index") << -1 << "" << kHealingNames << -1 << -1;
}

void ItemSearchDialogTest::construction() {
  QFETCH(int, initialIndex);
  QFETCH(QString, searchText);
  QFETCH(QStringList, listed);
  QFETCH(int, selected);
  QFETCH(int, okResult);

  NameList names(kHealingNames);
  Dialog d(names, initialIndex);
  QCOMPARE(d.chosen, initialIndex);  // written at once
  QCOMPARE(d.edit->text(), searchText);
  QCOMPARE(ComboItems(d.combo), listed);
  QCOMPARE(d.combo->currentIndex(), selected);
  QVERIFY(d.again->isEnabled());

  QTest::mouseClick(d.ok, Qt::LeftButton);
  QCOMPARE(d.form->result(), TForm2::kResultOk);
  QVERIFY(!d.form->isVisible());
  QCOMPARE(d.chosen, okResult);
}

void ItemSearchDialogTest::layoutAndWindowFlags() {
  NameList names(kHealingNames);
  Dialog d(names, 0);
  QCOMPARE(d.form->windowTitle(), QString("アイテム検索"));
  QCOMPARE(d.form->size(), QSize(297, 110));
  QCOMPARE(d.form->pos(), QPoint(252, 130));
  // Equal minimum and maximum sizes are what make the window impossible to resize.
  QCOMPARE(d.form->minimumSize(), d.form->maximumSize());
  const Qt::WindowFlags flags = d.form->windowFlags();
  QVERIFY(!(flags & Qt::WindowCloseButtonHint));
  QVERIFY(!(flags & Qt::WindowSystemMenuHint));
  QVERIFY(flags & Qt::CustomizeWindowHint);
  QVERIFY(d.ok->isDefault());
  QCOMPARE(d.ok->text(), QString("OK"));
  QCOMPARE(d.again->text(), QString("連続検索"));
  QCOMPARE(d.cancel->text(), QString("CANCEL"));
  QCOMPARE(d.combo->maxVisibleItems(), 15);
  QVERIFY(!d.combo->isEditable());
}

// Opened on index 4 the list holds only that name. Clearing the search lists all six and selects
// row 0, so OK returns 0, unlike a dialog that opens with an empty search and has no row selected.
void ItemSearchDialogTest::emptySearchListsAllNames() {
  NameList names(kHealingNames);
  Dialog d(names, 4);
  QCOMPARE(ComboItems(d.combo), QStringList{"砥石"});
  d.typeSearch("");
  QCOMPARE(ComboItems(d.combo), kHealingNames);
  QCOMPARE(d.combo->currentIndex(), 0);
  QTest::mouseClick(d.ok, Qt::LeftButton);
  QCOMPARE(d.chosen, 0);
}

// With no row to take a result from, OK still closes the dialog as accepted, and `chosen` keeps
// the 4 written at construction.
void ItemSearchDialogTest::searchMatchingNothingKeepsInitialIndex() {
  NameList names(kHealingNames);
  Dialog d(names, 4);
  d.typeSearch("大剣");
  QCOMPARE(d.combo->count(), 0);
  QCOMPARE(d.combo->currentIndex(), -1);
  QCOMPARE(d.combo->currentText(), QString());
  QTest::mouseClick(d.ok, Qt::LeftButton);
  QCOMPARE(d.form->result(), TForm2::kResultOk);
  QCOMPARE(d.chosen, 4);
}

void ItemSearchDialogTest::pickedNameContainedInEarlierName() {
  NameList names(kHealingNames);
  Dialog d(names, 700);
  // Index 700 opens with an empty search. "薬" then matches names 1, 2 and 3, so row 2 of the
  // filtered list is name 3.
  d.typeSearch("薬");
  QCOMPARE(ComboItems(d.combo), (QStringList{"回復薬グレート", "薬草", "回復薬"}));

  // Picking "回復薬" searches for it, and the earlier name comes first.
  d.pick(2);
  QCOMPARE(d.edit->text(), QString("回復薬"));
  QCOMPARE(ComboItems(d.combo), (QStringList{"回復薬グレート", "回復薬"}));
  QCOMPARE(d.combo->currentIndex(), 0);

  // Picking it again changes no text, so the pick stays.
  d.pick(1);
  QCOMPARE(d.edit->text(), QString("回復薬"));
  QCOMPARE(ComboItems(d.combo), (QStringList{"回復薬グレート", "回復薬"}));
  QCOMPARE(d.combo->currentIndex(), 1);
  // Row 1 of the filtered list has to be turned back into its place in the full list, which is 3.
  QTest::mouseClick(d.ok, Qt::LeftButton);
  QCOMPARE(d.chosen, 3);
}

void ItemSearchDialogTest::searchMatchesWholeCharactersOnly_data() {
  QTest::addColumn<QString>("search");
  QTest::addColumn<QStringList>("listed");
  // "ア" is 83 41 and "イ" 83 43 in cp932: their second bytes are "A" and "C".
  QTest::newRow("ascii letter is not a trail byte") << "A" << QStringList{"ATM", "アA"};
  // A search over raw bytes would find "C" as the second half of "イ" and list "アイテム".
  QTest::newRow("ascii letter in no name") << "C" << QStringList{};
  QTest::newRow("double-byte character") << "ア" << QStringList{"アイテム", "アA"};
  QTest::newRow("run of whole characters") << "イテ" << QStringList{"アイテム"};
}

void ItemSearchDialogTest::searchMatchesWholeCharactersOnly() {
  QFETCH(QString, search);
  QFETCH(QStringList, listed);
  NameList names({"アイテム", "ATM", "アA"});
  Dialog d(names, -1);
  d.typeSearch(search);
  QCOMPARE(ComboItems(d.combo), listed);
}

void ItemSearchDialogTest::searchTextCutOnCharacterBoundary() {
  // 32 double-byte characters are 64 bytes; the 63-byte limit keeps 31 of
  // them, not 31 and a half.
  const QString thirtyOne = QString("ア").repeated(31);
  // If half a character were left, the search would end in the byte 83, which "イ" starts with and
  // "A" does not, and the first name would drop out. Without the limit, 32 characters would match
  // neither long name.
  NameList names({thirtyOne + "A", thirtyOne + "イ", "ア"});
  Dialog d(names, -1);
  d.typeSearch(thirtyOne + "ア");
  QCOMPARE(ComboItems(d.combo), (QStringList{thirtyOne + "A", thirtyOne + "イ"}));
}

// An empty `button` stands for closing the window itself, and a `result` of -1 for a click that
// must not finish the dialog. `chosen` is 5 where the pick is accepted and 4 where the initial
// index has to survive.
void ItemSearchDialogTest::buttonsAndResults_data() {
  QTest::addColumn<bool>("allowContinuous");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("result");
  QTest::addColumn<int>("chosen");
  // Each case opens on "砥石" (4), then picks "ハチミツ" (5) from the full list.
  QTest::newRow("OK") << true << "Button1" << 1 << 5;
  QTest::newRow("continuous search") << true << "Button2" << 6 << 5;
  QTest::newRow("cancel") << true << "Button3" << 2 << 4;
  QTest::newRow("OK without continuous") << false << "Button1" << 1 << 5;
  QTest::newRow("continuous disabled") << false << "Button2" << -1 << 4;
  QTest::newRow("cancel without continuous") << false << "Button3" << 2 << 4;
  QTest::newRow("window closed") << true << "" << 2 << 4;
}

void ItemSearchDialogTest::buttonsAndResults() {
  QFETCH(bool, allowContinuous);
  QFETCH(QString, button);
  QFETCH(int, result);
  QFETCH(int, chosen);

  NameList names(kHealingNames);
  Dialog d(names, 4, allowContinuous);
  QCOMPARE(d.again->isEnabled(), allowContinuous);
  d.typeSearch("");
  d.pick(5);
  QCOMPARE(d.combo->currentText(), QString("ハチミツ"));

  // The spy starts after the typing and the pick, so it counts only what the button or the closing
  // does.
  QSignalSpy finished(d.form.get(), &QDialog::finished);
  if (button.isEmpty())
    d.form->close();
  else
    QTest::mouseClick(d.form->findChild<QPushButton*>(button), Qt::LeftButton);
  if (result < 0) {
    QVERIFY(d.form->isVisible());
    QCOMPARE(finished.count(), 0);
  } else {
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), result);
    QVERIFY(!d.form->isVisible());
  }
  QCOMPARE(d.chosen, chosen);
}

void ItemSearchDialogTest::escapeDoesNotClose() {
  NameList names(kHealingNames);
  Dialog d(names, 2);
  QSignalSpy finished(d.form.get(), &QDialog::finished);
  // QDialog rejects on Escape by default, and a key press a child ignores travels up to its
  // parent. The key is therefore sent to an edit, a combo box and a button, and afterwards to the
  // form directly.
  for (QWidget* target : std::vector<QWidget*>{d.edit, d.combo, d.cancel}) {
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
  }
  QTest::keyClick(d.form.get(), Qt::Key_Escape);
  QVERIFY(d.form->isVisible());
  QCOMPARE(finished.count(), 0);
}

// Return in the edit reaches the default button, OK. "ハチ" matches only name 5, so `chosen` moves
// from 2 to 5 without a click in the list.
void ItemSearchDialogTest::enterPressesOk() {
  NameList names(kHealingNames);
  Dialog d(names, 2);
  d.typeSearch("ハチ");
  QTest::keyClick(d.edit, Qt::Key_Return);
  QCOMPARE(d.form->result(), TForm2::kResultOk);
  QVERIFY(!d.form->isVisible());
  QCOMPARE(d.chosen, 5);
}

// QTEST_MAIN creates the application object and runs the private slots. The .moc include is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ItemSearchDialogTest)
#include "ItemSearchDialogTest.moc"
