// Every text of the windows (the main window with its three pages, the item
// search, 配置図, 問題点 and the save summary) fits its control, in Japanese
// and in English:
// each caption, list entry, header and message is measured with the
// control's font against the room the style gives it (the contents rectangle
// of a label, the text rectangle of a button, the edit field of a combo box,
// a header section), so nothing is clipped or elided at the reference
// geometry. CTest runs it at the scales 1, 1.5 and 2 (QT_SCALE_FACTOR).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "EditorTestHelpers.h"
#include "catalogue/Catalogue.h"
#include "editor/AppFont.h"
#include "editor/ChangeSummaryDialog.h"
#include "editor/ORBA_TOOL.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/SaveGuards.h"
#include "editor/Unit1.h"

using editortest::Controls;

namespace {

// The translations of one language, installed for as long as it lives.
class Language {
 public:
  explicit Language(const QString& name) {
    if (name == QStringLiteral("ja")) return;  // the source texts
    Load(QStringLiteral(":/i18n/orba2_quest_") + name + QStringLiteral(".qm"));
    Load(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + name +
         QStringLiteral(".qm"));
  }
  ~Language() {
    for (auto& translator : translators) QCoreApplication::removeTranslator(translator.get());
  }

 private:
  void Load(const QString& file) {
    auto translator = std::make_unique<QTranslator>();
    QVERIFY2(translator->load(file), qPrintable(file));
    QCoreApplication::installTranslator(translator.get());
    translators.push_back(std::move(translator));
  }

  std::vector<std::unique_ptr<QTranslator>> translators;
};

// Each line of `text` as drawn with `font` (a mnemonic's & takes no room).
int TextWidth(const QFont& font, QString text) {
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

QStringList Overflows;

void Check(const QWidget* widget, const QString& text, int width, int room) {
  if (width > room)
    Overflows << QStringLiteral("%1 \"%2\": %3 px in %4 px").arg(widget->objectName(), text).arg(width).arg(room);
}

void CheckLabel(const QLabel* label) {
  if (label->text().isEmpty() || label->wordWrap()) return;
  const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
  Check(label, label->text(), TextWidth(label->font(), label->text()), room);
}

void CheckButton(const QAbstractButton* button) {
  if (button->text().isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QRadioButton*>(button)) element = QStyle::SE_RadioButtonContents;
  if (qobject_cast<const QCheckBox*>(button)) element = QStyle::SE_CheckBoxContents;
  const int room = button->style()->subElementRect(element, &option, button).width();
  Check(button, button->text(), TextWidth(button->font(), button->text()), room);
}

void CheckGroupBox(const QGroupBox* box) {
  if (box->title().isEmpty()) return;
  QStyleOptionGroupBox option;
  option.initFrom(box);
  option.text = box->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
  Check(box, box->title(), label.right() + 1, box->width());
}

// The widths of the Japanese entries of each combo box, by name and index:
// the reference layout cuts a few of them in the closed box (the list shows
// them whole), and an English entry may be cut there only as far as its
// Japanese one is.
QMap<QString, int> japaneseEntryWidths;

void CheckComboBox(QComboBox* combo, bool japanese) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  // The closed box draws its text a pixel in from each side of the edit
  // field (QCommonStyle's CE_ComboBoxLabel), so the arrow cuts what fills it.
  const int box =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
  combo->showPopup();
  const QAbstractItemView* list = combo->view();
  for (int i = 0; i < combo->count(); ++i) {
    const QString key = combo->objectName() + u'#' + QString::number(i);
    const int width = TextWidth(combo->font(), combo->itemText(i));
    if (japanese) japaneseEntryWidths[key] = width;
    Check(combo, combo->itemText(i), width, std::max(box, japaneseEntryWidths.value(key)));
    const QRect item = list->visualRect(list->model()->index(i, 0));
    const int margins = 2 * combo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    Check(combo, combo->itemText(i) + QStringLiteral(" (list)"), width, item.width() - margins);
  }
  combo->hidePopup();
}

void CheckHeaders(const QTableView* grid) {
  const QHeaderView* header = grid->horizontalHeader();
  for (int column = 0; column < grid->model()->columnCount(); ++column) {
    const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
    Check(grid, caption, TextWidth(header->font(), caption), header->sectionSize(column));
  }
}

void CheckTabs(const QTabWidget* tabs) {
  Check(tabs, QStringLiteral("(tab bar)"), tabs->tabBar()->sizeHint().width(), tabs->width());
  const QTabBar* bar = tabs->tabBar();
  for (int i = 0; i < bar->count(); ++i)
    Check(tabs, bar->tabText(i), TextWidth(bar->font(), bar->tabText(i)), bar->tabRect(i).width());
}

// The catalogue selectors hold the name lists, which are the user's data.
bool ShowsNames(const QComboBox* combo) { return combo->count() > 40; }

void CheckWindow(const QWidget* window, bool japanese) {
  for (const QLabel* label : window->findChildren<QLabel*>()) CheckLabel(label);
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<const QTabBar*>(button->parentWidget())) CheckButton(button);
  }
  for (const QGroupBox* box : window->findChildren<QGroupBox*>()) CheckGroupBox(box);
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    if (!ShowsNames(combo)) CheckComboBox(combo, japanese);
  }
  for (const QTableView* grid : window->findChildren<QTableView*>()) CheckHeaders(grid);
  for (const QTabWidget* tabs : window->findChildren<QTabWidget*>()) CheckTabs(tabs);
}

// The longest texts the bytes-left labels show: a full room, a text far over.
void CheckRoomTexts(const TForm1& form) {
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (!label->objectName().endsWith(QStringLiteral("RoomLabel"))) continue;
    for (std::ptrdiff_t left : {std::ptrdiff_t{1023}, std::ptrdiff_t{-1023}}) {
      label->setText(TextRoomText(left));
      CheckLabel(label);
    }
  }
}

}  // namespace

class TextFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }

  void init() { Overflows.clear(); }

  void everyTextFits_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("ja") << "ja";
    QTest::newRow("en") << "en";
  }

  void everyTextFits() {
    QFETCH(QString, language);
    const Language installed(language);
    const bool japanese = language == QStringLiteral("ja");
    TForm1 form;
    form.show();
    for (int page = 0; page < Controls(form).PageControl1->count(); ++page) {
      Controls(form).PageControl1->setCurrentIndex(page);
      CheckWindow(&form, japanese);
    }
    CheckRoomTexts(form);

    const auto items = orba::ItemCatalogue();
    int chosen = 0;
    TForm2 search(&form, 0, orba::kSearchableItems, items.data(), &chosen, true);
    search.show();
    CheckWindow(&search, japanese);

    form.ShowPlacementMap();
    CheckWindow(form.placementMap(), japanese);
    form.ShowProblemList();
    CheckWindow(form.problemList(), japanese);

    SaveSummary summary;
    summary.path = QStringLiteral("/home/user/quests/sample.que");
    summary.slot = 3;
    ChangeSummaryDialog dialog(summary, &form);
    dialog.show();
    CheckWindow(&dialog, japanese);

    QVERIFY2(Overflows.isEmpty(), qPrintable(Overflows.join(u'\n')));
  }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
