// The main window as built: every control's name, class, parent, geometry,
// caption, limit and initial state against one table, the fixed lists, the
// catalogue selectors, the grids and the tab order. The layout's controls
// stand on the page area (PageArea, the layout's 601 x 480), which lies
// between the menu bar and the status bar.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <span>
#include <vector>

#include "EditorTestHelpers.h"
#include "catalogue/Catalogue.h"
#include "editor/AppFont.h"
#include "editor/NumberText.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"

using editortest::Cell;
using editortest::ColumnCount;
using editortest::Controls;
using editortest::CurrentColumn;
using editortest::CurrentRow;
using editortest::EditorControls;
using editortest::HeaderText;
using editortest::RowCount;

namespace {

constexpr int kNone = -1;  // no length limit / not a line edit

// One expected control. The geometry is relative to the parent, as QWidget::geometry() reports it.
// The last two members have defaults, so a row may end after the caption.
struct ControlSpec {
  const char* name;
  const char* className;
  const char* parent;
  QRect geometry;
  QString caption;  // button, radio and label text, group box title
  // For a line edit without a limit of its own, controls() expects 32767, which is Qt's default.
  int maxLength = kNone;
  bool enabled = true;
};

// The parent column names the direct parent, so a control moved into another container fails even
// if it looks the same. QueRadio at 16, 16 inside GroupBox5, which stands at 8, 8, is at 24, 24 on
// the page area.
const std::vector<ControlSpec> kControls = {
    {"GroupBox5", "QGroupBox", "PageArea", {8, 8, 473, 41}, "クエストファイル選択"},
    {"QueRadio", "QRadioButton", "GroupBox5", {16, 16, 113, 17}, "QUEファイル"},
    {"BINRadio1", "QRadioButton", "GroupBox5", {112, 16, 115, 17}, "XKQR03318.bin-1"},
    {"BINRadio2", "QRadioButton", "GroupBox5", {232, 16, 115, 17}, "XKQR03318.bin-2"},
    {"BINRadio3", "QRadioButton", "GroupBox5", {352, 16, 115, 17}, "XKQR03318.bin-3"},
    {"OpenQuestButton", "QPushButton", "PageArea", {488, 16, 49, 25}, "読込"},
    {"SaveQuestButton", "QPushButton", "PageArea", {544, 16, 49, 25}, "保存", kNone, false},
    {"PageControl1", "QTabWidget", "PageArea", {8, 56, 585, 409}, ""},
    // TabSheet1
    {"QuestNameEdit", "QLineEdit", "TabSheet1", {16, 32, 169, 20}, "", kNone},
    {"EventTypeCombo", "QComboBox", "TabSheet1", {208, 32, 113, 20}, ""},
    {"TokusyuCombo", "QComboBox", "TabSheet1", {352, 32, 209, 20}, ""},
    {"QuestNumEdit", "QLineEdit", "TabSheet1", {16, 88, 65, 20}, "", 5},
    {"StarCombo", "QComboBox", "TabSheet1", {104, 88, 81, 20}, ""},
    {"KeiyakuEdit", "QLineEdit", "TabSheet1", {208, 88, 49, 20}, "", kNone},
    {"HousyuEdit", "QLineEdit", "TabSheet1", {280, 88, 49, 20}, "", kNone},
    {"BassokuEdit", "QLineEdit", "TabSheet1", {352, 88, 49, 20}, "", kNone},
    {"GPointEdit", "QLineEdit", "TabSheet1", {424, 88, 49, 20}, "", kNone},
    {"TimeEdit", "QLineEdit", "TabSheet1", {496, 88, 65, 20}, "", kNone},
    {"PlaceCombo", "QComboBox", "TabSheet1", {16, 152, 97, 20}, ""},
    {"MainMonsterEdit", "QLineEdit", "TabSheet1", {232, 152, 185, 20}, "", kNone},
    {"IrainushiMemo", "QPlainTextEdit", "TabSheet1", {16, 192, 185, 49}, ""},
    {"IraiNaiyouMemo", "QPlainTextEdit", "TabSheet1", {16, 264, 185, 81}, ""},
    {"SeikouJokenMemo", "QPlainTextEdit", "TabSheet1", {232, 192, 185, 49}, ""},
    {"ShippaiJokenMemo", "QPlainTextEdit", "TabSheet1", {232, 264, 185, 49}, ""},
    {"AboutButton", "QPushButton", "TabSheet1", {432, 328, 129, 25}, "ORBA2_QUESTについて"},
    // TabSheet2
    {"GroupBox3", "QGroupBox", "TabSheet2", {16, 8, 233, 337}, "支給品"},
    {"SearchShikyuItemButton", "QPushButton", "GroupBox3", {136, 24, 83, 28}, "アイテム検索", kNone, false},
    {"ShikyuGrid", "QTableView", "GroupBox3", {16, 64, 201, 225}, ""},
    {"ShikyuCombo", "QComboBox", "GroupBox3", {48, 304, 121, 20}, ""},
    {"ShikyuKosuEdit", "QLineEdit", "GroupBox3", {176, 304, 25, 20}, "", 2},
    {"GroupBox4", "QGroupBox", "TabSheet2", {272, 8, 289, 337}, "報酬品"},
    {"HousyuSentakuCombo", "QComboBox", "GroupBox4", {16, 32, 121, 20}, ""},
    {"SearchHousyuItemButton", "QPushButton", "GroupBox4", {188, 24, 83, 28}, "アイテム検索", kNone, false},
    {"HousyuGrid", "QTableView", "GroupBox4", {16, 64, 257, 225}, ""},
    {"HousyuCombo", "QComboBox", "GroupBox4", {48, 304, 121, 20}, ""},
    {"HousyuKosuEdit", "QLineEdit", "GroupBox4", {176, 304, 33, 20}, "", 2},
    {"HousyuKakuritsuEdit", "QLineEdit", "GroupBox4", {216, 304, 33, 20}, "", 3},
    // TabSheet3
    {"GroupBox2", "QGroupBox", "TabSheet3", {8, 40, 561, 134}, "飛竜系"},
    {"BossMonsterGrid", "QTableView", "GroupBox2", {16, 24, 529, 74}, ""},
    {"BossMonsterCombo", "QComboBox", "GroupBox2", {16, 104, 105, 20}, ""},
    {"BossMonsterSuEdit", "QLineEdit", "GroupBox2", {124, 104, 25, 20}, "", 3},
    {"BossMapCombo", "QComboBox", "GroupBox2", {152, 104, 121, 20}, ""},
    {"BossMonsterXEdit", "QLineEdit", "GroupBox2", {274, 104, 68, 20}, "", kNone},
    {"BossMonsterYEdit", "QLineEdit", "GroupBox2", {344, 104, 68, 20}, "", kNone},
    {"BossMonsterZEdit", "QLineEdit", "GroupBox2", {414, 104, 38, 20}, "", 5},
    {"BossMonsterAEdit", "QLineEdit", "GroupBox2", {454, 104, 38, 20}, "", 5},
    {"BossMonsterSpecialEdit", "QLineEdit", "GroupBox2", {494, 104, 26, 20}, "", 3},
    {"GroupBox1", "QGroupBox", "TabSheet3", {8, 176, 561, 201}, ""},
    {"MonsterGrid", "QTableView", "GroupBox1", {16, 24, 529, 141}, ""},
    {"MonsterCombo2", "QComboBox", "GroupBox1", {16, 170, 105, 20}, ""},
    {"MonsterSuEdit2", "QLineEdit", "GroupBox1", {124, 170, 25, 20}, "", 3},
    {"MapCombo", "QComboBox", "GroupBox1", {152, 170, 120, 20}, ""},
    {"MonsterXEdit2", "QLineEdit", "GroupBox1", {274, 170, 68, 20}, "", kNone},
    {"MonsterYEdit2", "QLineEdit", "GroupBox1", {344, 170, 68, 20}, "", kNone},
    {"MonsterZEdit2", "QLineEdit", "GroupBox1", {414, 170, 38, 20}, "", 5},
    {"MonsterAEdit2", "QLineEdit", "GroupBox1", {454, 170, 38, 20}, "", 5},
    {"MonsterSpecialEdit", "QLineEdit", "GroupBox1", {494, 170, 26, 20}, "", 3},
};

// Labels have a position but no size here: labels() expects one height for them and tests the
// width against the text.
struct LabelSpec {
  const char* name;
  const char* parent;
  QPoint position;
  QString caption;
};

const std::vector<LabelSpec> kLabels = {
    {"Label1", "TabSheet1", {16, 16}, "クエスト名"},
    {"Label9", "TabSheet1", {208, 16}, "イベント種別"},
    {"Label13", "TabSheet1", {352, 16}, "特殊条件"},
    {"Label23", "TabSheet1", {16, 72}, "クエスト番号"},
    {"Label14", "TabSheet1", {104, 72}, "クエストLv"},
    {"Label3", "TabSheet1", {208, 72}, "契約金"},
    {"Label2", "TabSheet1", {280, 72}, "報酬金"},
    {"Label17", "TabSheet1", {352, 72}, "罰則金"},
    {"Label7", "TabSheet1", {424, 72}, "GP"},
    {"Label10", "TabSheet1", {496, 72}, "時間(分)"},
    {"Label12", "TabSheet1", {16, 136}, "指定地（表示用）"},
    {"Label11", "TabSheet1", {232, 136}, "主なモンスター"},
    {"Label6", "TabSheet1", {16, 176}, "依頼主"},
    {"Label4", "TabSheet1", {232, 176}, "成功条件"},
    {"Label8", "TabSheet1", {16, 248}, "依頼内容"},
    {"Label5", "TabSheet1", {232, 248}, "失敗条件"},
    {"Label19", "GroupBox4", {17, 16}, "種別"},
};

// The order matters as much as the texts: a quest stores the position + 1, so the first entry
// stands for 1 and the last of the 26 for 26. 塔 comes three times in a row, at positions 12 to 14,
// and these entries differ by position alone.
const QStringList kPlaces = {"砦",           "森丘",       "砂漠＜昼＞", "沼地＜昼＞", "火山＜昼＞", "密林＜昼＞",
                             "シュレイド城", "決戦場",     "大闘技場",   "闘技場",     "雪山＜昼＞", "街",
                             "塔",           "塔",         "塔",         "森丘＜夜＞", "砂漠＜夜＞", "沼地＜夜＞",
                             "火山＜夜＞",   "密林＜夜＞", "雪山＜夜＞", "街＜夜＞",   "砦＜夜＞",   "大闘技場＜夜＞",
                             "闘技場＜夜＞", "なし"};
// Here the position itself is the stored code, from 0 for なし to 17 for the last entry, so an entry
// put in the middle would shift the meaning of those after it.
const QStringList kConditions = {"なし",
                                 "参加資格はHR2以上",
                                 "参加資格はHR3以上",
                                 "参加資格はHR4以上",
                                 "参加資格はHR5以上",
                                 "参加資格はHR6以上",
                                 "大剣・限定クエスト",
                                 "ランス・限定クエスト",
                                 "ハンマー・限定クエスト",
                                 "片手剣・限定クエスト",
                                 "ボウガン・限定クエスト",
                                 "双剣・限定クエスト",
                                 "太刀・限定クエスト",
                                 "ガンランス・限定クエスト",
                                 "狩猟笛・限定クエスト",
                                 "弓・限定クエスト",
                                 "受注＆参加資格は、防具未装備",
                                 "２人以下・限定クエスト　アイテム持込なし"};

// The texts in list order. Comparing whole lists also catches a missing, doubled or moved entry.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// The catalogue names are cp932 bytes, so they are converted before they are compared with the
// Unicode texts of the selectors.
QStringList Names(std::span<const char* const> names) {
  QStringList list;
  for (const char* name : names) list << FromCp932(name);
  return list;
}

// QAbstractButton covers push and radio buttons. Other classes give a null string, which Qt
// compares equal to the empty caption in their table rows.
QString Caption(const QWidget* widget) {
  if (auto* b = qobject_cast<const QAbstractButton*>(widget)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(widget)) return g->title();
  return {};
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before the first window is built, so that the captions measured in the tests have a
  // font with Japanese characters.
  void initTestCase() { InstallJapaneseFontFallback(); }

  // Each test and each data row gets its own window, shown and exposed before the remaining pages
  // are built. Without BuildAllPages() the lookups by name could miss controls on pages that were
  // not needed yet.
  void init() {
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The pages built when first needed, as into a window already shown.
    form->BuildAllPages();
  }
  // Destroying the window drops clicks, typed text and the chosen page, so the tests don't depend
  // on the order they run in.
  void cleanup() { form.reset(); }

  void window() {
    QCOMPARE(form->objectName(), QString("Form1"));
    // The title is read from the native window's handle, where Qt has already resolved the [*]
    // placeholder for the unsaved-changes mark; windowTitle() would return the text with the
    // placeholder still in it.
    QCOMPARE(form->windowHandle()->title(), QString("ORBA2_QUEST"));  // with no unsaved-changes mark
    // The menu bar on top, the page area of the layout's size under it, the
    // status bar at the bottom; the window fits them exactly.
    auto* menuBar = form->findChild<QMenuBar*>("MenuBar");
    auto* page = form->findChild<QWidget*>("PageArea");
    auto* statusBar = form->findChild<QStatusBar*>("StatusBar");
    // Checked before the pointers are used in the measurements below.
    QVERIFY(menuBar && page && statusBar);
    QCOMPARE(page->size(), QSize(601, 480));
    // The bars' heights depend on the font and style, so they are read from the widgets; 601 and
    // 480 are the layout's own numbers.
    QCOMPARE(menuBar->geometry(), QRect(0, 0, 601, menuBar->height()));
    QVERIFY(menuBar->height() >= menuBar->fontMetrics().height());
    // The page's origin in window coordinates. With a menu bar 20 pixels high it would be at 0,
    // 20, and the status bar would start at 500.
    QCOMPARE(page->mapTo(form.get(), QPoint(0, 0)), QPoint(0, menuBar->height()));
    QCOMPARE(statusBar->geometry(), QRect(0, menuBar->height() + 480, 601, statusBar->height()));
    const QSize windowSize(601, menuBar->height() + 480 + statusBar->height());
    QCOMPARE(form->size(), windowSize);
    // Equal minimum and maximum sizes keep the user from resizing the window, which controls at
    // absolute positions need.
    QCOMPARE(form->minimumSize(), windowSize);
    QCOMPARE(form->maximumSize(), windowSize);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->font().pixelSize(), 12);
    // family() returns the name that was asked for, so this holds on a system without that font,
    // where a fallback draws the text.
    QCOMPARE(form->font().family(), QString("ＭＳ Ｐゴシック"));
    // Every control inside shows the form's font, and building a window
    // leaves the application's font as it was.
    for (const QWidget* child : form->findChildren<QWidget*>())
      if (!child->isWindow()) QCOMPARE(child->font(), form->font());
    // Copied before a second window is built; reading it afterwards would hide a change made by
    // the constructor.
    const QFont applicationFont = QApplication::font();
    TForm1 another;
    QCOMPARE(QApplication::font(), applicationFont);
    // The two fonts have to differ, or the comparison before it would also hold for a window that
    // set its font on the whole application.
    QVERIFY(QApplication::font() != form->font());
  }

  void controls() {
    for (const ControlSpec& spec : kControls) {
      const QString name = spec.name;
      // Searches the whole window by object name, at any depth. The parent is checked separately
      // below.
      auto* widget = form->findChild<QWidget*>(name);
      // The messages carry the control's name, since a failure in this loop would otherwise not
      // say which table row it belongs to.
      QVERIFY2(widget, qPrintable(name));
      // The class name must match exactly; a subclass with its own Q_OBJECT macro would report
      // another name.
      QVERIFY2(QString(widget->metaObject()->className()) == spec.className, qPrintable(name));
      QObject* parent = widget->parentWidget();
      // A tab page's children hang under the page itself.
      QVERIFY2(parent && parent->objectName() == spec.parent, qPrintable(name));
      QVERIFY2(widget->geometry() == spec.geometry, qPrintable(name));
      QVERIFY2(Caption(widget) == spec.caption, qPrintable(name));
      QVERIFY2(widget->isEnabled() == spec.enabled, qPrintable(name));
      if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QVERIFY2(edit->maxLength() == (spec.maxLength == kNone ? 32767 : spec.maxLength), qPrintable(name));
      // Before a quest is opened no selector shows an entry, not even the reward selector, which
      // moves to its first entry when a quest is loaded.
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QVERIFY2(!combo->isEditable(), qPrintable(name));
        QVERIFY2(combo->currentIndex() == -1, qPrintable(name));
        QVERIFY2(combo->maxVisibleItems() == 10, qPrintable(name));
      }
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) QVERIFY2(edit->text().isEmpty(), qPrintable(name));
    }
  }

  // Position, parent, text and height of the labels in their table. The width is not compared with
  // a number, as it only has to hold the text in the font in use.
  void labels() {
    for (const LabelSpec& spec : kLabels) {
      auto* label = form->findChild<QLabel*>(spec.name);
      QVERIFY2(label, spec.name);
      QVERIFY2(label->parentWidget()->objectName() == spec.parent, spec.name);
      QVERIFY2(label->pos() == spec.position, spec.name);
      // The same 12 pixels as the form's font size, so the label adds no height of its own.
      QVERIFY2(label->height() == 12, spec.name);
      QVERIFY2(label->text() == spec.caption, spec.name);
      // The label is wide enough for its text.
      QVERIFY2(label->fontMetrics().horizontalAdvance(spec.caption) <= label->width(), spec.name);
    }
  }

  void captionsFitTheirControls() {
    for (const ControlSpec& spec : kControls) {
      // The search is typed, so it gives null for edits, selectors, grids and group boxes, and
      // their rows are skipped.
      auto* button = form->findChild<QAbstractButton*>(spec.name);
      if (!button) continue;
      // Room beside the text: the radio indicator and its spacing, or the button frame.
      const int room = qobject_cast<QRadioButton*>(button) ? 15 : 4;
      // A radio button 115 pixels wide leaves 100 for its text, and a push button of 49 leaves 45.
      // The test depends on the font really in use, so it also catches a fallback font that is too
      // wide.
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + room <= button->width(), spec.name);
    }
  }

  void pages() {
    QTabWidget* pages = ui().PageControl1;
    QCOMPARE(pages->count(), 3);
    const QStringList names = {"TabSheet1", "TabSheet2", "TabSheet3"};
    const QStringList titles = {"基本データ", "支給品・報酬品", "モンスター"};
    for (int i = 0; i < 3; ++i) {
      // The object name and the shown title are compared at the same index, so a page swapped with
      // another fails even if both exist.
      QCOMPARE(pages->widget(i)->objectName(), names[i]);
      QCOMPARE(pages->tabText(i), titles[i]);
    }
    // Building the later pages in init() must not have switched away from the first one.
    QCOMPARE(pages->currentIndex(), 0);
  }

  void radioButtons() {
    QVERIFY(ui().QueRadio->isChecked());
    QVERIFY(!ui().BINRadio1->isChecked());
    QVERIFY(!ui().BINRadio2->isChecked());
    QVERIFY(!ui().BINRadio3->isChecked());
    // A real click, to show that choosing one button releases the other. The radio buttons share
    // GroupBox5 as parent, and Qt treats such siblings as exclusive by default.
    QTest::mouseClick(ui().BINRadio2, Qt::LeftButton);
    QVERIFY(ui().BINRadio2->isChecked());
    QVERIFY(!ui().QueRadio->isChecked());
  }

  void fixedLists() {
    // The first and the fourth text are equal on purpose: they stand for different event codes, so
    // neither may be merged away as a duplicate.
    QCOMPARE(Items(ui().EventTypeCombo),
             QStringList({"討伐クエスト", "採集クエスト", "狩猟クエスト", "討伐クエスト", "特殊クエスト"}));
    QCOMPARE(Items(ui().TokusyuCombo), kConditions);
    QCOMPARE(Items(ui().StarCombo), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(Items(ui().PlaceCombo), kPlaces);
    // Seven entries, the basic reward first and then six additional ones.
    QCOMPARE(Items(ui().HousyuSentakuCombo), QStringList({"基本報酬", "追加報酬１", "追加報酬２", "追加報酬３",
                                                          "追加報酬４", "追加報酬５", "追加報酬６"}));
  }

  void catalogueSelectors() {
    const QStringList items = Names(orba::ItemCatalogue());
    const QStringList areas = Names(orba::AreaCatalogue());
    // The selectors offer the first kMonsterSelectorSize names and not the whole catalogue, so the
    // expected list is cut the same way.
    const QStringList monsters = Names(orba::MonsterCatalogue().first(orba::kMonsterSelectorSize));
    // The sizes are written out as numbers. Otherwise a shortened catalogue would shorten both
    // sides of the comparisons below and pass.
    QCOMPARE(items.size(), 960);
    QCOMPARE(areas.size(), 180);
    QCOMPARE(monsters.size(), 77);
    // Both item selectors hold the complete list in catalogue order, so a position in them is also
    // an index into the catalogue. The same holds for the area selectors.
    QCOMPARE(Items(ui().ShikyuCombo), items);
    QCOMPARE(Items(ui().HousyuCombo), items);
    QCOMPARE(Items(ui().BossMonsterCombo), monsters);
    QCOMPARE(Items(ui().MonsterCombo2), monsters);
    QCOMPARE(Items(ui().BossMapCombo), areas);
    QCOMPARE(Items(ui().MapCombo), areas);
  }

  void grids_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("numbered");
    // Shared by the two monster grids, which have the same eight columns but slightly different
    // widths.
    const QStringList monster = {"出現モンスター", "匹数", "出現マップ", "Ｘ座標", "Ｙ座標", "Ｚ座標", "角度", "備考"};
    // The widths add up to 28 + 121 + 28 = 177 in a grid 201 wide, which leaves room for the
    // vertical scroll bar.
    QTest::newRow("ShikyuGrid") << "ShikyuGrid" << 30 << QStringList({"", "アイテム", "個数"})
                                << QList<int>{28, 121, 28} << true;
    QTest::newRow("HousyuGrid") << "HousyuGrid" << 15 << QStringList({"", "アイテム", "個数", "確率(%)"})
                                << QList<int>{28, 120, 41, 42} << true;
    // The columns take 493 pixels in both monster grids. With the 20 of the row header that is 513
    // of the 529 available, so a wider column soon brings sideways scrolling.
    QTest::newRow("BossMonsterGrid") << "BossMonsterGrid" << 20 << monster
                                     << QList<int>{102, 31, 110, 69, 69, 41, 40, 31} << false;
    QTest::newRow("MonsterGrid") << "MonsterGrid" << 100 << monster << QList<int>{101, 33, 110, 69, 69, 40, 37, 34}
                                 << false;
  }

  void grids() {
    QFETCH(QString, name);
    QFETCH(int, dataRows);
    QFETCH(QStringList, headers);
    QFETCH(QList<int>, widths);
    QFETCH(bool, numbered);
    auto* grid = form->findChild<QTableView*>(name);
    QVERIFY(grid);
    QCOMPARE(RowCount(grid), dataRows);
    QCOMPARE(ColumnCount(grid), headers.size());
    for (int c = 0; c < headers.size(); ++c) {
      QCOMPARE(HeaderText(grid, c), headers[c]);
      QCOMPARE(grid->columnWidth(c), widths[c]);
    }
    QCOMPARE(grid->horizontalHeader()->height(), 16);
    // The size hint is checked as well as the height, because the table view lays out its header
    // from the hint.
    QCOMPARE(grid->horizontalHeader()->sizeHint().height(), 16);
    for (int r = 0; r < dataRows; ++r) {
      QCOMPARE(grid->rowHeight(r), 16);
      for (int c = 0; c < headers.size(); ++c) {
        // In a numbered grid, column 0 shows the row number from 1; the other cells are empty, as
        // no quest is loaded.
        const QString expected = numbered && c == 0 ? QString::number(r + 1) : QString();
        // Cell() counts data rows from 1 here, while the model and rowHeight() count from 0, so
        // model row 0 is passed as 1.
        QCOMPARE(Cell(grid, r + 1, c), expected);
      }
    }
    // Selection works by whole rows, and the view starts no editor of its own; a cell is not a
    // place to type.
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->selectionMode(),
             QAbstractItemView::ExtendedSelection);  // rows are copied, deleted, duplicated together
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(grid->showGrid());
    // Every row is numbered from 1, as the problem list counts rows: in the
    // fixed column 0 of the item grids, by the row header of the others.
    QCOMPARE(grid->verticalHeader()->isHidden(), numbered);
    // A grid has one kind of numbering or the other. Where the row header is visible it is 20
    // pixels wide, doesn't react to clicks and counts from 1.
    if (!numbered) {
      QCOMPARE(grid->verticalHeader()->width(), 20);
      QVERIFY(!grid->verticalHeader()->sectionsClickable());
      for (int r = 0; r < dataRows; ++r)
        QCOMPARE(grid->model()->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    }
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
      QVERIFY(!header->sectionsMovable());
      QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
    }
    QVERIFY(!grid->horizontalHeader()->sectionsClickable());
    // The first data row is current from the start, in the first non-fixed column.
    QCOMPARE(CurrentRow(grid), 0);
    // Column 0 of a numbered grid holds the row number, so the current cell starts in column 1
    // there.
    QCOMPARE(CurrentColumn(grid), numbered ? 1 : 0);

    // A click selects the whole row; typing changes no cell.
    QTabWidget* pages = ui().PageControl1;
    // The grid's page has to be in front before the click, as a hidden grid isn't laid out or
    // reachable for the mouse. Index 2 is the monster page, 1 the page with the two item grids.
    pages->setCurrentIndex(name.startsWith("Boss") || name.startsWith("Monster") ? 2 : 1);
    // The last cell of the second data row: a click far from the first column shows that the whole
    // row is selected, and row 1 differs from the row that is current at the start.
    const QRect cell = grid->visualRect(grid->model()->index(1, headers.size() - 1));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // grid, whose origin lies outside the headers.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(CurrentRow(grid), 1);
    // The numbers leave the columns their room: no scrolling sideways.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 1);
    QTest::keyClicks(grid, "7");
    // Cell() row 2 is the row just clicked, model row 1. Its last cell has to stay empty after the
    // key press.
    QVERIFY(Cell(grid, 2, headers.size() - 1).isEmpty());
  }

  void lengthLimits() {
    // Typed by keys, so the limit acts as it does for a user: the sixth digit is refused and the
    // first five stay.
    QTest::keyClicks(ui().QuestNumEdit, "123456");
    QCOMPARE(ui().QuestNumEdit->text(), QString("12345"));
    QTest::keyClicks(ui().KeiyakuEdit, "1234567890123");
    // This edit has no limit, so it keeps 13 characters, more than the nine the number conversion
    // reads from such an edit.
    QCOMPARE(ui().KeiyakuEdit->text(), QString("1234567890123"));
  }

  void tabOrder() {
    // The whole cycle through the three pages, starting at the first radio button. A control left
    // out, doubled or moved makes the lists differ.
    const QStringList expected = {"QueRadio",
                                  "BINRadio1",
                                  "BINRadio2",
                                  "BINRadio3",
                                  "OpenQuestButton",
                                  "SaveQuestButton",
                                  "PageControl1",
                                  "QuestNameEdit",
                                  "EventTypeCombo",
                                  "TokusyuCombo",
                                  "QuestNumEdit",
                                  "StarCombo",
                                  "KeiyakuEdit",
                                  "HousyuEdit",
                                  "BassokuEdit",
                                  "GPointEdit",
                                  "TimeEdit",
                                  "PlaceCombo",
                                  "MainMonsterEdit",
                                  "IrainushiMemo",
                                  "IraiNaiyouMemo",
                                  "SeikouJokenMemo",
                                  "ShippaiJokenMemo",
                                  "AboutButton",
                                  "SearchShikyuItemButton",
                                  "ShikyuGrid",
                                  "ShikyuCombo",
                                  "ShikyuKosuEdit",
                                  "HousyuSentakuCombo",
                                  "SearchHousyuItemButton",
                                  "HousyuGrid",
                                  "HousyuCombo",
                                  "HousyuKosuEdit",
                                  "HousyuKakuritsuEdit",
                                  "BossMonsterGrid",
                                  "BossMonsterCombo",
                                  "BossMonsterSuEdit",
                                  "BossMapCombo",
                                  "BossMonsterXEdit",
                                  "BossMonsterYEdit",
                                  "BossMonsterZEdit",
                                  "BossMonsterAEdit",
                                  "BossMonsterSpecialEdit",
                                  "MonsterGrid",
                                  "MonsterCombo2",
                                  "MonsterSuEdit2",
                                  "MapCombo",
                                  "MonsterXEdit2",
                                  "MonsterYEdit2",
                                  "MonsterZEdit2",
                                  "MonsterAEdit2",
                                  "MonsterSpecialEdit"};
    QStringList chain;
    QWidget* w = ui().QueRadio;
    // The focus chain is a ring that ends where it starts, so the test for the end comes after the
    // step; a loop testing first would stop at once.
    do {
      // The chain also runs through widgets that take no focus and through Qt's internal children.
      // Names that are not in the expected list are skipped, and the order of the rest is
      // compared.
      if (expected.contains(w->objectName())) chain << w->objectName();
      w = w->nextInFocusChain();
    } while (w != ui().QueRadio);
    QCOMPARE(chain, expected);
  }

  void numberParse_data() {
    // Each row gives a text, the number of characters that may be read and the result. The limit
    // counts characters from the start of the text, not digits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits then letters") << "12abc" << 9 << 12;
    QTest::newRow("no digit") << "abc" << 9 << 0;
    QTest::newRow("empty") << "" << 9 << 0;
    // A blank before the sign is skipped, and so is a tab in the next row.
    QTest::newRow("blank and minus") << " -5" << 9 << -5;
    QTest::newRow("tab and plus") << "\t+7" << 9 << 7;
    QTest::newRow("sign alone") << "-" << 9 << 0;
    // One sign is accepted. The second is not a digit, so reading ends before any number and the
    // result is 0.
    QTest::newRow("two signs") << "+-3" << 9 << 0;
    // The tenth character lies past the limit of nine, so the 0 is not read.
    QTest::newRow("first nine characters") << "1234567890" << 9 << 123456789;
    // The middle character is a full-width 2. It counts as the end of the number and not as a
    // digit, so 1 is left.
    QTest::newRow("full-width digit ends it") << "1２3" << 9 << 1;
    // 2^31 doesn't fit a signed 32-bit value and becomes the smallest one. It is written as a
    // subtraction because 2147483648 itself is no int literal. The limit of 20 lets all ten digits
    // through.
    QTest::newRow("wraps past 2^31") << "2147483648" << 20 << -2147483647 - 1;
    // 4294967297 is 2^32 + 1, and the arithmetic modulo 2^32 leaves 1.
    QTest::newRow("wraps past 2^32") << "4294967297" << 20 << 1;
    // Minus 4294967295 plus 2^32 is 1, so the sign and the wrap work together.
    QTest::newRow("negative wraps") << "-4294967295" << 20 << 1;
  }

  void numberParse() {
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(int, expected);
    // Calls the conversion directly with the row's limit; the window built by init() plays no part
    // in it.
    QCOMPARE(ParseLeadingInt(text, maxChars), expected);
  }

 private:
  // Owns the window between init() and cleanup(), and is null outside of them.
  std::unique_ptr<TForm1> form;
  // Asks for the controls on each call, so the pointers belong to the current window. Use it
  // between init() and cleanup() only, because it dereferences the form, and don't keep the result
  // across tests.
  EditorControls ui() const { return Controls(*form); }
};

// Supplies main() with a QApplication, which widgets need before they are built. The moc output
// below belongs to the class defined in this source file.
QTEST_MAIN(MainWindowLayoutTest)
#include "MainWindowLayoutTest.moc"
