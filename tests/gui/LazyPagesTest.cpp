// The supply and rewards page and the monster page are built when first
// needed. A fresh window has neither; whatever builds one (its tab picked by
// mouse, keyboard or code, an undo before it, the problem list's go-to-field,
// the map's selection) leaves the window as a window whose pages were all
// built from the start: every control of the three pages, the focus and the
// saved bytes are compared between the two.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <set>

#include "EditorTestHelpers.h"
#include "catalogue/Catalogue.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

namespace {

// What a user does to a window: with the quest's file and the window's dialogs.
using Steps = std::function<void(TForm1&, const QString& quest, FakeDialogs&)>;

// A control by its name, found the way a user's tools find it: nullptr while
// its page is not built. Never through EditorControls, which builds them all.
template <typename T>
T* Named(const QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

void OpenBy(TForm1& window, const QString& path, FakeDialogs& dialogs) {
  dialogs.fileNames << path;
  Named<QPushButton>(window, "OpenQuestButton")->click();
}

QTabWidget* Tabs(const TForm1& window) { return Named<QTabWidget>(window, "PageControl1"); }

// Which of the lazily built pages exist.
QStringList BuiltPages(const TForm1& window) {
  QStringList built;
  if (Named<QTableView>(window, "ShikyuGrid")) built << "items";
  if (Named<QTableView>(window, "BossMonsterGrid")) built << "monsters";
  return built;
}

QString Rect(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One line per named control of the pages: what a user sees of it.
QString Describe(QWidget* control) {
  QStringList parts = {QString::fromLatin1(control->metaObject()->className()),
                       control->objectName(),
                       control->parentWidget() ? control->parentWidget()->objectName() : QString(),
                       Rect(control->geometry()),
                       control->isVisible() ? "shown" : "hidden",
                       control->isEnabled() ? "enabled" : "disabled",
                       control->toolTip(),
                       control->whatsThis()};
  if (auto* edit = qobject_cast<QLineEdit*>(control)) parts << edit->text() << QString::number(edit->maxLength());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) parts << memo->toPlainText();
  if (auto* combo = qobject_cast<QComboBox*>(control))
    parts << QString::number(combo->currentIndex()) << QString::number(combo->count()) << combo->currentText();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) parts << button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) parts << label->text();
  if (auto* box = qobject_cast<QGroupBox*>(control)) parts << box->title();
  if (auto* spin = qobject_cast<QSpinBox*>(control)) parts << QString::number(spin->value());
  if (auto* grid = qobject_cast<QTableView*>(control)) {
    parts << QStringLiteral("current %1,%2").arg(grid->currentIndex().row()).arg(grid->currentIndex().column());
    std::set<int> selected;
    for (const QModelIndex& index : grid->selectionModel()->selectedIndexes()) selected.insert(index.row());
    for (int row : selected) parts << QStringLiteral("selected %1").arg(row);
    for (int row = 1; row <= RowCount(grid); ++row) {
      QStringList cells;
      for (int column = 0; column < ColumnCount(grid); ++column) cells << Cell(grid, row, column);
      parts << cells.join(u'|');
    }
  }
  return parts.join(QStringLiteral(" / "));
}

bool OnAPage(const QWidget* control) {
  for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
    if (up->objectName().startsWith(QLatin1String("TabSheet"))) return true;
  return false;
}

struct Outcome {
  QStringList builtBefore;  // the lazily built pages the steps built
  QByteArray saved;         // what a save wrote afterwards (empty with no quest open)
  QStringList shown;        // every control of every page, the page and the focus
};

}  // namespace

class LazyPagesTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  QString questPath() const { return file("quest.que"); }

  // The starter quest, with a count of 0 on area 1's first placement (a
  // problem the problem list goes to).
  void writeQuest() {
    orba::test::QuestBlueprint quest = orba::test::StarterQuest();
    quest.areas[1].spawns[0].count = 0;
    QVERIFY(WriteAll(questPath(), Bytes(orba::test::BuildQuest(quest).image)));
  }

  // `steps` on a new window; the pages built by them alone, or all of them
  // at once before the steps (`allAtOnce`). Then a save, and every page built.
  Outcome Run(const Steps& steps, bool allAtOnce, const QString& savedAs) {
    Outcome outcome;
    ClearEditorSettings();
    form = std::make_unique<TForm1>();
    if (allAtOnce) form->BuildAllPages();
    if (!ShowActive()) qFatal("the window did not become active");
    steps(*form, questPath(), *dialogs);
    QApplication::processEvents();
    outcome.builtBefore = BuiltPages(*form);
    const QWidget* focus = form->focusWidget();
    outcome.shown << QStringLiteral("page %1").arg(Tabs(*form)->currentIndex())
                  << QStringLiteral("focus %1").arg(focus ? focus->objectName() : QString())
                  << QStringLiteral("title %1").arg(form->windowTitle());
    if (Named<QPushButton>(*form, "SaveQuestButton")->isEnabled()) {
      dialogs->fileNames << savedAs;
      Named<QPushButton>(*form, "SaveQuestButton")->click();
      outcome.saved = ReadAll(savedAs);
      if (outcome.saved.isEmpty()) qFatal("nothing saved");
    }
    form->BuildAllPages();
    QApplication::processEvents();
    // The controls of the layout, not the parts Qt makes of them (a grid's
    // viewport is laid out when first shown).
    for (QWidget* control : form->findChildren<QWidget*>()) {
      const QString name = control->objectName();
      if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && OnAPage(control))
        outcome.shown << Describe(control);
    }
    form.reset();
    return outcome;
  }

 private slots:
  void init() {
    QVERIFY(StartEditor());
    writeQuest();
  }
  void cleanup() { StopEditor(); }

  // Opening and saving a quest builds neither page (what such a save writes
  // is sameAsBuiltAtOnce's); picking tab 2 builds
  // the supply and rewards page alone, showing the quest's rows.
  void freshWindowBuildsOnlyTheFirstPage() {
    for (const char* name : {"ShikyuGrid", "HousyuGrid", "RewardOddsLabel", "BossMonsterGrid", "MonsterGrid"})
      QVERIFY2(!Named<QWidget>(*form, name), name);
    QVERIFY(Named<QLineEdit>(*form, "QuestNameEdit"));

    OpenBy(*form, questPath(), *dialogs);
    dialogs->fileNames << file("saved.que");
    Named<QPushButton>(*form, "SaveQuestButton")->click();
    QVERIFY(!ReadAll(file("saved.que")).isEmpty());
    QCOMPARE(BuiltPages(*form), QStringList());

    Tabs(*form)->setCurrentIndex(1);
    QCOMPARE(BuiltPages(*form), QStringList{"items"});
    auto* supply = Named<QTableView>(*form, "ShikyuGrid");
    QVERIFY(supply->isVisible());
    const orba::QuestModel& quest = form->model();
    QVERIFY(quest.supplyCount > 0);
    QCOMPARE(Cell(supply, 1, 1), FromCp932(orba::ItemName(quest.supplyRows[0].itemId)));
    QCOMPARE(Cell(supply, 1, 2), QString::number(quest.supplyRows[0].count));
    QCOMPARE(Named<QComboBox>(*form, "HousyuSentakuCombo")->currentIndex(), 0);
    QCOMPARE(Named<QLineEdit>(*form, "ShikyuKosuEdit")->text(), QString::number(quest.supplyRows[0].count));

    Tabs(*form)->setCurrentIndex(2);
    QCOMPARE(BuiltPages(*form), (QStringList{"items", "monsters"}));
    QVERIFY(Named<QTableView>(*form, "BossMonsterGrid")->isVisible());
    QCOMPARE(Cell(Named<QTableView>(*form, "MonsterGrid"), 1, 0), MonsterText(quest.areaBlocks[0].rows[0].monsterId));
  }

  void sameAsBuiltAtOnce_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("built");  // by the steps, on the window that builds them when needed

    const auto open = [](TForm1& w, const QString& quest, FakeDialogs& d) { OpenBy(w, quest, d); };
    QTest::newRow("nothing done") << Steps([](TForm1&, const QString&, FakeDialogs&) {}) << QStringList();
    QTest::newRow("quest opened") << Steps(open) << QStringList();
    QTest::newRow("monster tab picked with no quest open")
        << Steps([](TForm1& w, const QString&, FakeDialogs&) { Tabs(w)->setCurrentIndex(2); })
        << QStringList{"monsters"};
    QTest::newRow("supply tab picked, then a quest opened")
        << Steps([](TForm1& w, const QString& quest, FakeDialogs& d) {
             Tabs(w)->setCurrentIndex(1);
             OpenBy(w, quest, d);
           })
        << QStringList{"items"};
    QTest::newRow("supply tab clicked") << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
      open(w, quest, d);
      QTabBar* bar = Tabs(w)->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    }) << QStringList{"items"};
    QTest::newRow("monster tab by Ctrl+Shift+Tab from a text")
        << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
             open(w, quest, d);
             auto* name = Named<QLineEdit>(w, "QuestNameEdit");
             name->setFocus();
             QTest::keyClick(name, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
           })
        << QStringList{"monsters"};
    QTest::newRow("supply tab by Ctrl+Tab from a number")
        << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
             open(w, quest, d);
             auto* fee = Named<QLineEdit>(w, "KeiyakuEdit");
             fee->setFocus();
             QTest::keyClick(fee, Qt::Key_Tab, Qt::ControlModifier);
           })
        << QStringList{"items"};
    QTest::newRow("edits and an undo before the tab is picked")
        << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
             open(w, quest, d);
             EditorDocument& document = w.editorDocument();
             document.RunAsOneStep("reward", [&] { document.SetField("rewards[0][0].count", 9); });
             document.RunAsOneStep("supply", [&] { document.SetField("supply[0].count", 7); });
             document.RunAsOneStep("area", [&] { document.SetField("areas[0].spawns[0].x", 1234); });
             auto* number = Named<QLineEdit>(w, "QuestNumEdit");
             number->setFocus();
             QTest::keyClick(number, Qt::Key_Z, Qt::ControlModifier);  // the area's x again
             Tabs(w)->setCurrentIndex(1);
           })
        << QStringList{"items"};
    QTest::newRow("whole quest copied, edited and pasted back before the tab is picked")
        << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
             open(w, quest, d);
             Named<QLineEdit>(w, "QuestNumEdit")->setFocus();
             w.findChild<QAction*>(QStringLiteral("CopyAction"))->trigger();
             EditorDocument& document = w.editorDocument();
             document.RunAsOneStep("edits", [&] {
               document.SetField("supply[0].count", 7);
               document.SetField("largeMonsters[0].x", -50);
             });
             w.findChild<QAction*>(QStringLiteral("PasteAction"))->trigger();
             QVERIFY(document.quest().Field("supply[0].count") != 7);  // the quest as copied
             Tabs(w)->setCurrentIndex(2);
           })
        << QStringList{"monsters"};
    QTest::newRow("problem list goes to an area's placement")
        << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
             open(w, quest, d);
             w.ShowProblemList();
             emit w.problemList()->problemActivated(QStringLiteral("areas[1].spawns[0].count"));
           })
        << QStringList{"monsters"};
    QTest::newRow("problem list goes to a reward") << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
      open(w, quest, d);
      w.ShowProblemList();
      emit w.problemList()->problemActivated(QStringLiteral("rewards[1][0].probability"));
    }) << QStringList{"items"};
    QTest::newRow("map selects a large monster") << Steps([open](TForm1& w, const QString& quest, FakeDialogs& d) {
      open(w, quest, d);
      w.ShowPlacementMap();
      emit w.placementMap()->placementSelected({PlacementRef::kLargeMonsters, 0});
      w.activateWindow();
    }) << QStringList{"monsters"};
  }

  void sameAsBuiltAtOnce() {
    QFETCH(Steps, steps);
    QFETCH(QStringList, built);
    const Outcome lazily = Run(steps, false, file("lazily.que"));
    const Outcome atOnce = Run(steps, true, file("at-once.que"));
    QCOMPARE(lazily.builtBefore, built);
    QCOMPARE(atOnce.builtBefore, (QStringList{"items", "monsters"}));
    QCOMPARE(lazily.saved, atOnce.saved);
    QCOMPARE(lazily.shown.size(), atOnce.shown.size());
    for (qsizetype i = 0; i < lazily.shown.size(); ++i) QCOMPARE(lazily.shown[i], atOnce.shown[i]);
  }
};

QTEST_MAIN(LazyPagesTest)
#include "LazyPagesTest.moc"
