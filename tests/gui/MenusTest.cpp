// The menu bar and the status bar of the main window: every menu and entry
// with its text and shortcut in both languages, the commands the entries
// run, the places a window built beside this one puts its command in, the
// window-wide shortcuts in the map and the problem list, the title, and the
// status message of a save.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <memory>
#include <vector>

#include "EditorTestHelpers.h"
#include "ProgramInfo.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "storage/QuestFile.h"
#include "tests/util/QuestBuilder.h"
#include "tests/util/StarterQuest.h"

using namespace editortest;

namespace {

// A menu's entries as shown: "text<TAB>keys", separators and hidden marks left out.
QStringList Entries(const QMenu* menu) {
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::PortableText);
    entries << action->text() + u'\t' + keys.join(QStringLiteral(", "));
  }
  return entries;
}

QMenu* Menu(const QWidget& window, const char* name) {
  auto* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
  if (!menu) qFatal("The main window has no menu %s", name);
  return menu;
}

QAction* Command(const QWidget& window, const char* name) {
  auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
  if (!action) qFatal("The main window has no command %s", name);
  return action;
}

// The quest a QUE file holds.
orba::QuestModel FileModel(const QString& path) {
  const QByteArray bytes = ReadAll(path);
  orba::QuestImage image{};
  std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), qsizetype(image.size())), image.begin());
  orba::QuestModel model;
  orba::DecodeQuestImage(image, model);
  return model;
}

// Types into a number edit and leaves it, which stores the number.
void Enter(QWidget* edit, QWidget* next, const QString& text) {
  TypeOver(edit, text);
  next->setFocus();
}

struct MenuSpec {
  const char* name;
  QString title;
  QStringList entries;
};

const std::vector<MenuSpec> kJapaneseMenus = {
    {"FileMenu",
     "ファイル(&F)",
     {"新規(&N)...\tCtrl+N", "読込(&O)...\tCtrl+O", "最近使ったファイル(&R)\t", "保存(&S)\tCtrl+S",
      "名前を付けて保存(&A)...\tCtrl+Shift+S", "バックアップ(&B)...\tCtrl+Shift+B", "終了(&X)\tCtrl+Q"}},
    {"EditMenu",
     "編集(&E)",
     {"元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Shift+Z, Ctrl+Y", "コピー(&C)\tCtrl+C", "貼り付け(&P)\tCtrl+V",
      "行の削除(&D)\tDel", "行の複製(&W)\tCtrl+D"}},
    {"ViewMenu",
     "表示(&V)",
     {"配置図(&M)\tCtrl+M", "問題点(&P)\tCtrl+P", "次の問題点(&N)\tF8", "前の問題点(&R)\tShift+F8",
      "比較(&C)...\tCtrl+Shift+C", "バイト表示(&B)\tCtrl+B", "追加フィールド(&E)\tCtrl+E", "クエスト一覧(&L)\tCtrl+L"}},
    {"HelpMenu", "ヘルプ(&H)", {"項目の説明(&F)\tF1", "この項目は？(&W)\tShift+F1", "バージョン情報(&A)\t"}},
};

const std::vector<MenuSpec> kEnglishMenus = {
    {"FileMenu",
     "&File",
     {"&New...\tCtrl+N", "&Open...\tCtrl+O", "Open &Recent\t", "&Save\tCtrl+S", "Save &As...\tCtrl+Shift+S",
      "&Backups...\tCtrl+Shift+B", "E&xit\tCtrl+Q"}},
    {"EditMenu",
     "&Edit",
     {"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z, Ctrl+Y", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete Rows\tDel",
      "Duplicate Ro&ws\tCtrl+D"}},
    {"ViewMenu",
     "&View",
     {"Placement &Map\tCtrl+M", "&Problems\tCtrl+P", "&Next Problem\tF8", "P&revious Problem\tShift+F8",
      "&Compare...\tCtrl+Shift+C", "&Byte View\tCtrl+B", "&Extra Fields\tCtrl+E", "Quest &List\tCtrl+L"}},
    {"HelpMenu", "&Help", {"&Field Help\tF1", "&What's This?\tShift+F1", "&About ORBA2_QUEST\t"}},
};

}  // namespace

class MenusTest : public QObject, public EditorWindowFixture {
  Q_OBJECT

  QString sample(const QString& name = QStringLiteral("sample.que")) {
    const std::vector<std::uint8_t> bytes = orba::test::StarterQueFile();
    WriteAll(file(name), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return file(name);
  }

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void everyEntryWithItsShortcut_data() {
    QTest::addColumn<bool>("english");
    QTest::newRow("Japanese") << false;
    QTest::newRow("English") << true;
  }

  void everyEntryWithItsShortcut() {
    QFETCH(bool, english);
    std::unique_ptr<English> translation;
    if (english) {
      translation = std::make_unique<English>();
      QVERIFY(translation->loaded());
    }
    const TForm1 window;
    const std::vector<MenuSpec>& specs = english ? kEnglishMenus : kJapaneseMenus;
    const QList<QAction*> bar = window.findChild<QMenuBar*>("MenuBar")->actions();
    QCOMPARE(bar.size(), qsizetype(specs.size()));
    for (std::size_t i = 0; i < specs.size(); ++i) {
      QMenu* menu = Menu(window, specs[i].name);
      QCOMPARE(bar[qsizetype(i)]->menu(), menu);
      QCOMPARE(menu->title(), specs[i].title);
      QCOMPARE(Entries(menu), specs[i].entries);
    }
    // Nothing to save or undo in a window that shows no quest yet.
    for (const char* name : {"SaveAction", "SaveAsAction", "UndoAction", "RedoAction"})
      QVERIFY2(!Command(window, name)->isEnabled(), name);
    QVERIFY(Command(window, "OpenAction")->isEnabled());
  }

  // Each entry runs what its button or key runs.
  void entriesRunTheirCommands() {
    const QString path = sample();
    dialogs->fileNames << path;
    Command(*form, "OpenAction")->trigger();
    QCOMPARE(form->openedPath(), path);
    QVERIFY(Command(*form, "SaveAction")->isEnabled());
    const int fee = form->model().contractFee;

    // 保存 writes the file opened without asking for a name; 名前を付けて
    // 保存 asks, as the 保存 button does.
    Enter(ui().KeiyakuEdit, ui().HousyuEdit, "777");
    QVERIFY(Command(*form, "UndoAction")->isEnabled());
    const std::size_t fileDialogs = dialogs->fileDialogs.size();
    Command(*form, "SaveAction")->trigger();
    QCOMPARE(dialogs->fileDialogs.size(), fileDialogs);
    QVERIFY(!form->HasUnsavedChanges());
    QCOMPARE(FileModel(path).contractFee, 777);
    dialogs->fileNames << file("other.que");
    Command(*form, "SaveAsAction")->trigger();
    QCOMPARE(dialogs->fileDialogs.size(), fileDialogs + 1);
    QVERIFY(dialogs->fileDialogs.back().save);
    QCOMPARE(form->savedPath(), file("other.que"));

    // 元に戻す and やり直し move in the quest's history.
    Command(*form, "UndoAction")->trigger();
    QCOMPARE(form->model().contractFee, fee);
    QVERIFY(Command(*form, "RedoAction")->isEnabled());
    Command(*form, "RedoAction")->trigger();
    QCOMPARE(form->model().contractFee, 777);

    // 配置図 and 問題点 open the windows Ctrl+M and Ctrl+P open.
    QVERIFY(!form->placementMap());
    Command(*form, "PlacementMapAction")->trigger();
    QVERIFY(form->placementMap() && form->placementMap()->isVisible());
    Command(*form, "ProblemListAction")->trigger();
    QVERIFY(form->problemList() && form->problemList()->isVisible());

    // バージョン情報 shows the program's version.
    Command(*form, "AboutAction")->trigger();
    QCOMPARE(dialogs->messages.back().kind, QString("about"));
    QVERIFY(dialogs->messages.back().text.contains(QString::fromLatin1(orba::kProgramVersion)));

    // 最近使ったファイル lists what 読込's right click lists, and opens it.
    QMenu* recent = form->findChild<QMenu*>("RecentFilesSubmenu");
    QVERIFY(recent);
    emit recent->aboutToShow();
    const QStringList entries = Entries(recent);
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].contains(QDir::toNativeSeparators(file("other.que"))));
    QVERIFY(entries[1].contains(QDir::toNativeSeparators(path)));
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    recent->actions()[1]->trigger();
    QTRY_COMPARE(form->openedPath(), path);

    // 終了 closes the window (nothing unsaved to ask about).
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(form->isVisible());
    Command(*form, "QuitAction")->trigger();
    QVERIFY(!form->isVisible());
  }

  // The map and the problem list take the main window's shortcuts.
  void windowsBesideTakeTheWindowShortcuts() {
    const QString path = sample();
    open(path);
    Enter(ui().BassokuEdit, ui().GPointEdit, "55");
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    PlacementMapWindow* map = form->placementMap();
    QVERIFY(map && QTest::qWaitForWindowExposed(map));
    map->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(map));
    QTest::keyClick(map, Qt::Key_P, Qt::ControlModifier);
    ProblemListWindow* problems = form->problemList();
    QVERIFY(problems->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(problems));

    // Ctrl+O from the problem list opens: the edit is not saved yet, so it
    // asks about that (キャンセル) first. Ctrl+M there shows the map.
    const std::size_t fileDialogs = dialogs->fileDialogs.size();
    QTest::keyClick(problems, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs->messages.back().kind, QString("unsaved"));
    QCOMPARE(dialogs->fileDialogs.size(), fileDialogs);
    QVERIFY(QTest::qWaitForWindowActive(problems));
    QTest::keyClick(problems, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowActive(map));

    // Ctrl+S from the map saves into the file opened.
    QVERIFY(form->HasUnsavedChanges());
    QTest::keyClick(map, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!form->HasUnsavedChanges());
    QCOMPARE(FileModel(path).penaltyFee, 55);
    QCOMPARE(dialogs->fileDialogs.size(), fileDialogs);
  }

  // Another window's command goes to its place, and its key works in every
  // window, also in one made before the command was added.
  void addedCommandsTakeTheirPlaces() {
    open(sample());
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    using Place = TForm1::MenuPlace;
    const std::vector<std::pair<Place, QString>> added = {
        {Place::New, "新"},   {Place::Backup, "控"},    {Place::Copy, "写"},
        {Place::Paste, "貼"}, {Place::DeleteRow, "削"}, {Place::Compare, "比"},
        {Place::Bytes, "バ"}, {Place::QuestList, "一"}, {Place::FieldHelp, "説"}};
    int runs = 0;
    for (const auto& [place, text] : added) {
      auto* action = new QAction(text, form.get());
      if (place == Place::Compare) {
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
        connect(action, &QAction::triggered, this, [&runs] { ++runs; });
      }
      form->AddMenuAction(place, action);
    }
    const auto texts = [this](const char* menu) {
      QStringList shown;
      for (const QString& entry : Entries(Menu(*form, menu))) shown << entry.section(u'\t', 0, 0);
      return shown;
    };
    // 新規 and バックアップ stand at their places already (Form1Backups.cpp).
    QCOMPARE(texts("FileMenu"), QStringList({"新規(&N)...", "新", "読込(&O)...", "最近使ったファイル(&R)", "保存(&S)",
                                             "名前を付けて保存(&A)...", "バックアップ(&B)...", "控", "終了(&X)"}));
    QCOMPARE(texts("EditMenu"), QStringList({"元に戻す(&U)", "やり直し(&R)", "コピー(&C)", "写", "貼り付け(&P)", "貼",
                                             "行の削除(&D)", "行の複製(&W)", "削"}));
    QCOMPARE(texts("ViewMenu"),
             QStringList({"配置図(&M)", "問題点(&P)", "次の問題点(&N)", "前の問題点(&R)", "比較(&C)...", "比",
                          "バイト表示(&B)", "追加フィールド(&E)", "バ", "クエスト一覧(&L)", "一"}));
    QCOMPARE(texts("HelpMenu"), QStringList({"項目の説明(&F)", "この項目は？(&W)", "説", "バージョン情報(&A)"}));

    PlacementMapWindow* map = form->placementMap();
    map->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(map));
    QTest::keyClick(map, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(runs, 1);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(runs, 2);
  }

  // The button the menu bar shows when its menus do not fit draws the
  // platform style's icon, though the icon is read only when drawn.
  void menuBarOverflowButtonShowsTheStyleIcon() {
    const auto* overflow = form->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow);
    const QStyle* platform = QApplication::style();
    while (const auto* proxy = qobject_cast<const QProxyStyle*>(platform)) platform = proxy->baseStyle();
    const QIcon expected = platform->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon shown = overflow->icon();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.availableSizes(), expected.availableSizes());
    for (const int size : {12, 16, 32}) {
      QCOMPARE(shown.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
      QCOMPARE(shown.pixmap(size).toImage(), expected.pixmap(size).toImage());
      QCOMPARE(shown.pixmap(QSize(size, size), 2.0).toImage(), expected.pixmap(QSize(size, size), 2.0).toImage());
    }
  }

  // The title names the quest, its slot and its file, and marks unsaved
  // changes after the quest's part.
  void titleNamesQuestSlotAndFile() {
    const QString que = sample();
    open(que);
    const QString name = ui().QuestNameEdit->text();
    QCOMPARE(ShownTitle(*form), name + " — " + que + " — ORBA2_QUEST");
    Enter(ui().KeiyakuEdit, ui().HousyuEdit, "1");
    QCOMPARE(ShownTitle(*form), name + "* — " + que + " — ORBA2_QUEST");

    // Saved into slot 2 of a save-data file of empty slots.
    const QString bin = file("save.bin");
    WriteAll(bin, QByteArray(qsizetype(orba::kSlotOffsets[3] + orba::kQuestImageSize), '\0'));
    QTest::mouseClick(ui().BINRadio2, Qt::LeftButton);
    save(bin);
    QCOMPARE(ShownTitle(*form), name + " (スロット 2) — " + bin + " — ORBA2_QUEST");
  }

  // The first save of a file in a session names its backup in the status
  // bar, the backup's name a link to its folder; no box to close.
  void firstSaveNamesTheBackupInTheStatusBar() {
    const QString path = sample();
    open(path);
    const QByteArray before = ReadAll(path);
    Enter(ui().KeiyakuEdit, ui().HousyuEdit, "321");
    save(path);
    QVERIFY(dialogs->messages.empty());
    const QString backup = StatusBackup(*form);
    QCOMPARE(ReadAll(backup), before);
    QCOMPARE(StatusText(*form),
             "保存しました: sample.que 上書きする前のファイルをバックアップしました: " + QFileInfo(backup).fileName());
    const QString html = form->findChild<QLabel*>("StatusMessage")->text();
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("<a href=\"([^\"]+)\">")).match(html);
    QVERIFY(link.hasMatch());
    QCOMPARE(QUrl(link.captured(1)).toLocalFile(), QFileInfo(backup).absolutePath());
    QCOMPARE(form->StatusMessage(), StatusText(*form));

    // The next save of the file makes no backup and says only that it saved.
    Enter(ui().KeiyakuEdit, ui().HousyuEdit, "322");
    save(path);
    QCOMPARE(StatusText(*form), QString("保存しました: sample.que"));
    QVERIFY(StatusBackup(*form).isEmpty());
    QVERIFY(dialogs->messages.empty());
  }
};

QTEST_MAIN(MenusTest)
#include "MenusTest.moc"
