// Name lists installed for the user, on the real main window: a good list
// fills the selectors and the grid, a bad one is refused in one warning at
// start and its built-in list used, and the About box says which are in use.
// HOME and the XDG folders point into a temporary folder.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "catalogue/Catalogue.h"
#include "editor/NameLists.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

// The built-in list read back as lines, with entries changed.
QByteArray ListWith(orba::CatalogueKind kind, const std::map<int, QString>& changes) {
  QStringList lines;
  for (const char* entry : orba::BuiltInCatalogue(kind)) lines << FromCp932(entry);
  for (const auto& [position, name] : changes) lines[position] = name;
  return (lines.join('\n') + '\n').toUtf8();
}

void WriteFile(const QString& path, const QByteArray& content) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

}  // namespace

class NameListsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void goodListFillsSelectorsAndGrid();
  void refusedListIsShownOnceAndTheBuiltInOneUsed();
  void aboutBoxSaysWhichListsAreInUse();
  void cleanupTestCase();

 private:
  QTemporaryDir dir;
  QString itemsFile;
  QString monstersFile;
  std::unique_ptr<FakeDialogs> dialogs;
  std::unique_ptr<TForm1> form;
  EditorControls ui() const { return Controls(*form); }
};

// Loads once, as the program does before its first window.
void NameListsTest::initTestCase() {
  QVERIFY(dir.isValid());
  qputenv("HOME", dir.filePath("home").toUtf8());
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
  qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
  qputenv("XDG_DATA_DIRS", dir.filePath("system").toUtf8());
  itemsFile = dir.filePath("data/orba2_quest/catalogue/items.txt");
  monstersFile = dir.filePath("system/orba2_quest/catalogue/monsters.txt");
  WriteFile(itemsFile, ListWith(orba::CatalogueKind::Items, {{1, "回復薬"}, {700, "大きな鳥の羽"}}));
  // Monster 42 is a variant of monster 1 and must keep its name.
  WriteFile(monstersFile, ListWith(orba::CatalogueKind::Monsters, {{41, "別の名前"}}));

  dialogs = std::make_unique<FakeDialogs>();
  LoadNameLists();
  form = std::make_unique<TForm1>();
  ui().PageControl1->setCurrentWidget(ui().TabSheet2);
  form->show();
  QApplication::setActiveWindow(form.get());
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void NameListsTest::cleanupTestCase() {
  form.reset();
  dialogs.reset();
}

void NameListsTest::goodListFillsSelectorsAndGrid() {
  const EditorControls ui(*form);
  QCOMPARE(ui.ShikyuCombo->count(), 960);
  QCOMPARE(ui.ShikyuCombo->itemText(1), QString("回復薬"));
  QCOMPARE(ui.HousyuCombo->itemText(700), QString("大きな鳥の羽"));
  QCOMPARE(ui.ShikyuCombo->itemText(2), FromCp932(orba::BuiltInCatalogue(orba::CatalogueKind::Items)[2]));

  orba::test::QuestBlueprint quest = orba::test::SampleQuest();
  quest.supply = {{1, 2}, {20, 10}};
  const orba::QuestImage image = orba::test::BuildQuest(quest, 3).image;
  const QString path = dir.filePath("quest.que");
  WriteFile(path, QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  dialogs->fileNames << path;
  QTest::mouseClick(ui.OpenQuestButton, Qt::LeftButton);
  QCOMPARE(form->openedPath(), path);
  QCOMPARE(Cell(ui.ShikyuGrid, 1, 1), QString("回復薬"));

  ClickCell(ui.ShikyuGrid, 1, 1);
  Pick(ui.ShikyuCombo, 700);
  QCOMPARE(Cell(ui.ShikyuGrid, 1, 1), QString("大きな鳥の羽"));
  QCOMPARE(form->model().supplyRows[0].itemId, 700);
}

void NameListsTest::refusedListIsShownOnceAndTheBuiltInOneUsed() {
  // One warning at start, naming the file, its line and the reason; no other
  // message since, neither for the window nor for the open.
  QCOMPARE(dialogs->messages.size(), size_t(1));
  const ShownMessage& shown = dialogs->messages[0];
  QCOMPARE(shown.kind, QString("warning"));
  QVERIFY2(shown.text.contains(monstersFile + ":42: monster 42 is a variant of monster 1"), qPrintable(shown.text));
  QVERIFY(!shown.text.contains(itemsFile));

  const auto builtIn = orba::BuiltInCatalogue(orba::CatalogueKind::Monsters);
  QCOMPARE(ui().BossMonsterCombo->count(), orba::kMonsterSelectorSize);
  QCOMPARE(ui().BossMonsterCombo->itemText(41), FromCp932(builtIn[41]));
  QCOMPARE(ui().MonsterCombo2->itemText(41), FromCp932(builtIn[41]));
}

void NameListsTest::aboutBoxSaysWhichListsAreInUse() {
  dialogs->messages.clear();
  ui().AboutButton->click();
  QCOMPARE(dialogs->messages.size(), size_t(1));
  const QString text = dialogs->messages[0].text;
  QVERIFY2(text.contains("アイテム: " + itemsFile), qPrintable(text));
  QVERIFY2(text.contains("エリア: 組み込み"), qPrintable(text));
  QVERIFY2(text.contains("モンスター: 組み込み"), qPrintable(text));
  QVERIFY2(text.contains(monstersFile + ":42:"), qPrintable(text));
}

QTEST_MAIN(NameListsTest)
#include "NameListsTest.moc"
