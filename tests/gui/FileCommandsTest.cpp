// The keyboard commands for files and where the file dialogs start: Ctrl+O,
// Ctrl+S (the file and slot last opened or saved, no dialog), Ctrl+Shift+S,
// the start folder and name, the recent files, the ".que" suffix, and no
// replace question for a slot.

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/DialogSeam.h"
#include "editor/FileHistory.h"
#include "editor/Unit1.h"
#include "storage/QuestFile.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

orba::QuestImage Quest(std::uint16_t number, std::uint32_t seed) {
  orba::test::QuestBlueprint spec = orba::test::SampleQuest();
  spec.questNumber = number;
  return orba::test::BuildQuest(spec, seed).image;
}

QByteArray SaveData() {
  QByteArray data(static_cast<qsizetype>(orba::kSlotOffsets[3] + orba::kQuestImageSize), '\0');
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 13 + 5) & 0xFF);
  for (int s = 1; s <= 3; ++s)
    data.replace(static_cast<qsizetype>(orba::kSlotOffsets[s]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Bytes(Quest(static_cast<std::uint16_t>(100 * s), s)));
  return data;
}

QByteArray Slot(const QByteArray& data, int slot) {
  return data.mid(static_cast<qsizetype>(orba::kSlotOffsets[slot]), static_cast<qsizetype>(orba::kQuestImageSize));
}

std::int32_t QuestNumberIn(const QByteArray& block) {
  orba::QuestImage image{};
  std::copy(block.begin(), block.end(), reinterpret_cast<char*>(image.data()));
  orba::QuestModel model;
  orba::DecodeQuestImage(image, model);
  return model.questNumber;
}

// Right-clicks 読込 (a context-menu event, as the mouse or the menu key sends
// it) and returns the menu shown.
QMenu* ShowRecentFilesMenu(TForm1& form) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // menus closed before
  QPushButton* button = Controls(form).OpenQuestButton;
  QContextMenuEvent event(QContextMenuEvent::Mouse, button->rect().center(),
                          button->mapToGlobal(button->rect().center()));
  QApplication::sendEvent(button, &event);
  for (QMenu* menu : form.findChildren<QMenu*>("RecentFilesMenu"))
    if (menu->isVisible()) return menu;
  return nullptr;
}

// Clicks the menu's entry `number` (1 = the first) and lets its open run.
void Choose(QMenu* menu, int number) {
  QAction* entry = menu->actions().at(number - 1);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  QCoreApplication::processEvents();
}

void Retype(QWidget* edit, const QString& text) { TypeOver(edit, text); }

}  // namespace

class FileCommandsTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }

  void init() { QVERIFY(StartEditor()); }

  void cleanup() { StopEditor(); }

  QMenu* ShowRecentFilesMenu() { return ::ShowRecentFilesMenu(*form); }

  void shortcutsRunOpenAndSave() {
    const QString path = file("a.que");
    QVERIFY(WriteAll(path, Bytes(Quest(5, 1))));
    KeyToFocus(Qt::Key_S, Qt::ControlModifier);  // nothing loaded: nothing to save
    QVERIFY(dialogs->fileDialogs.empty());
    dialogs->fileNames << path;
    KeyToFocus(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form->openedPath(), path);
    QCOMPARE(dialogs->fileDialogs.back().save, false);

    dialogs->fileNames << file("b.que");
    KeyToFocus(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs->fileDialogs.size(), std::size_t(2));
    QCOMPARE(dialogs->fileDialogs.back().save, true);
    QCOMPARE(dialogs->fileDialogs.back().confirmOverwrite, true);
    QCOMPARE(ReadAll(file("b.que")).size(), qsizetype(orba::kQuestImageSize));
  }

  // Ctrl+S writes where the quest came from or last went, into that slot,
  // whatever radio button is selected now (which then follows), without a
  // dialog; the save runs as "保存" does.
  void quickSaveWritesTheLastFileAndSlot() {
    const QString bin = file("save.bin");
    const QByteArray data = SaveData();
    QVERIFY(WriteAll(bin, data));
    QTest::mouseClick(ui().BINRadio2, Qt::LeftButton);
    open(bin);
    TypeOver(ui().QuestNumEdit, "4321");
    QTest::mouseClick(ui().QueRadio, Qt::LeftButton);
    // The change summary of "保存" shows; cancelled, nothing is written.
    dialogs->changeSummary = [](ChangeSummaryDialog&) { return int(QDialog::Rejected); };
    KeyToFocus(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs->summaries.size(), std::size_t(1));
    QCOMPARE(ReadAll(bin), data);
    QVERIFY(ui().QueRadio->isChecked());
    dialogs->changeSummary = nullptr;
    KeyToFocus(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs->summaries.size(), std::size_t(2));
    QCOMPARE(dialogs->fileDialogs.size(), std::size_t(1));  // only the open's
    QVERIFY(ui().BINRadio2->isChecked());
    const QByteArray saved = ReadAll(bin);
    QCOMPARE(QuestNumberIn(Slot(saved, 2)), 4321);
    QCOMPARE(Slot(saved, 1), Slot(data, 1));
    QCOMPARE(Slot(saved, 3), Slot(data, 3));
    QCOMPARE(saved.first(static_cast<qsizetype>(orba::kSlotOffsets[1])),
             data.first(static_cast<qsizetype>(orba::kSlotOffsets[1])));
    QVERIFY(!form->HasUnsavedChanges());
    QCOMPARE(form->savedPath(), bin);

    // After a save elsewhere, Ctrl+S goes there.
    QTest::mouseClick(ui().QueRadio, Qt::LeftButton);
    save(file("copy.que"));
    TypeOver(ui().QuestNumEdit, "77");
    KeyToFocus(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(QuestNumberIn(ReadAll(file("copy.que"))), 77);
    QCOMPARE(QuestNumberIn(Slot(ReadAll(bin), 2)), 4321);
    QVERIFY(ui().QueRadio->isChecked());
  }

  // Qt warns when the unsaved-changes mark is set while the title has no
  // place for it. A fresh window opened outside the window's own commands
  // (the open filling the pages marks the window before the title names the
  // file), then edits, an open of a slot and a save print no such warning.
  void titleAlwaysHoldsTheModifiedMark() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("\\[\\*\\]")));
    form = std::make_unique<TForm1>();
    QVERIFY(ShowActive());
    const QString que = file("a.que");
    const QString bin = file("save.bin");
    QVERIFY(WriteAll(que, Bytes(Quest(5, 1))));
    QVERIFY(WriteAll(bin, SaveData()));
    dialogs->fileNames << que;
    form->OpenQuestButtonClick();
    QCOMPARE(form->openedPath(), que);
    TypeOver(ui().QuestNumEdit, "99");
    ui().KeiyakuEdit->setFocus();
    QVERIFY(form->isWindowModified());
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    form->OpenQuestFromOutside(bin, 2);
    QCOMPARE(form->openedPath(), bin);
    TypeOver(ui().QuestNumEdit, "98");
    ui().KeiyakuEdit->setFocus();
    save(bin);
    QVERIFY(!form->isWindowModified());
  }

  // The dialogs start with the current file (its folder, its name) when it
  // is of the kind asked for, else in its folder; a fresh window starts in
  // the folder used last.
  void dialogsStartWithTheCurrentFile() {
    const QString que = file("a.que");
    QVERIFY(WriteAll(que, Bytes(Quest(1, 1))));
    const QString bin = file("save.bin");
    QVERIFY(WriteAll(bin, SaveData()));
    open(que);
    QCOMPARE(dialogs->fileDialogs.back().fileName, QString());
    open(que);
    QCOMPARE(dialogs->fileDialogs.back().fileName, que);
    QTest::mouseClick(ui().BINRadio1, Qt::LeftButton);
    open(bin);
    QCOMPARE(dialogs->fileDialogs.back().fileName, dir->path());
    save(bin);
    QCOMPARE(dialogs->fileDialogs.back().fileName, bin);
    QCOMPARE(dialogs->fileDialogs.back().confirmOverwrite, false);  // only the slot is written

    TForm1 fresh;
    Controls(fresh).OpenQuestButton->click();
    QCOMPARE(dialogs->fileDialogs.back().fileName, dir->path());
  }

  void typedQueNameGetsItsSuffix() {
    const QString que = file("a.que");
    QVERIFY(WriteAll(que, Bytes(Quest(1, 1))));
    open(que);
    save(file("b"));
    QCOMPARE(ReadAll(file("b.que")).size(), qsizetype(orba::kQuestImageSize));
    QVERIFY(!QFile::exists(file("b")));
    QCOMPARE(form->savedPath(), file("b.que"));

    // The dialog was asked about "b": the existing "b.que" is asked about here.
    QVERIFY(WriteAll(file("b.que"), "keep"));
    dialogs->answers = {false};
    save(file("b"));
    QCOMPARE(dialogs->messages.back().kind, QString("question"));
    QVERIFY(dialogs->messages.back().text.contains(file("b.que")));
    QCOMPARE(ReadAll(file("b.que")), QByteArray("keep"));
    dialogs->answers = {true};
    // 4 bytes are not a QUE file: 続行; written since the last save: 上書き.
    dialogs->confirmations = {true, true};
    save(file("b"));
    QVERIFY(dialogs->confirmations.empty());
    QCOMPARE(ReadAll(file("b.que")).size(), qsizetype(orba::kQuestImageSize));

    // A name with a suffix of its own keeps it.
    save(file("c.dat"));
    QVERIFY(QFile::exists(file("c.dat")));
  }

  void recentFilesKeepTheirSlots() {
    AddRecentQuestFile(dir->filePath("s.bin"), 2);
    AddRecentQuestFile(dir->filePath("a.que"), 0);
    AddRecentQuestFile(dir->filePath("s.bin"), 3);
    AddRecentQuestFile(dir->filePath("s.bin"), 2);
    const QList<RecentQuest> expected = {
        {dir->filePath("s.bin"), 2}, {dir->filePath("s.bin"), 3}, {dir->filePath("a.que"), 0}};
    QCOMPARE(RecentQuests(), expected);
    QCOMPARE(RecentQuestFiles(), QStringList({dir->filePath("s.bin"), dir->filePath("s.bin"), dir->filePath("a.que")}));
  }

  void recentFilesKeepTheLastTen() {
    for (int i = 0; i < 12; ++i) AddRecentQuestFile(dir->filePath(QString("sub%1/q.que").arg(i % 11)));
    const QStringList recent = RecentQuestFiles();
    QCOMPARE(recent.size(), kRecentQuestFiles);
    QCOMPARE(recent.front(), dir->filePath("sub0/q.que"));  // the newest, once
    QCOMPARE(recent.count(dir->filePath("sub0/q.que")), 1);
    QVERIFY(!recent.contains(dir->filePath("sub1/q.que")));  // the oldest is gone
    QCOMPARE(LastQuestFolder(), dir->filePath("sub0"));
    QCOMPARE(RecentQuestFolders().front(), dir->filePath("sub0"));
  }

  // The recent files as the context menu of 読込: each with its slot, newest
  // first; an entry opens its file in its slot through the unsaved-changes
  // and file-kind questions.
  void recentFilesMenuOpensFileAndSlot() {
    QMenu* menu = ShowRecentFilesMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(!menu->actions()[0]->isEnabled());  // none yet
    menu->close();

    const QString que = file("a & b.que");
    QVERIFY(WriteAll(que, Bytes(Quest(5, 1))));
    const QString bin = file("s.bin");
    QVERIFY(WriteAll(bin, SaveData()));
    open(que);
    QTest::mouseClick(ui().BINRadio2, Qt::LeftButton);
    open(bin);
    QCOMPARE(form->model().questNumber, 200);

    menu = ShowRecentFilesMenu();
    QVERIFY(menu);
    QStringList entries;
    for (const QAction* action : menu->actions()) entries << action->text();
    QCOMPARE(entries, QStringList({"&1  " + bin + "（スロット 2）",
                                   "&2  " + QString(que).replace("&", "&&") + "（QUEファイル）"}));

    // An edit, then the QUE file from the menu: the question first (破棄).
    Retype(ui().GPointEdit, "77");
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    Choose(menu, 2);
    QCOMPARE(dialogs->messages.size(), std::size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("unsaved"));
    QCOMPARE(form->openedPath(), que);
    QVERIFY(ui().QueRadio->isChecked());
    QCOMPARE(form->model().questNumber, 5);
    QCOMPARE(dialogs->fileDialogs.size(), std::size_t(2));  // no dialog for the menu's open

    // Slot 2 again, now too short for the slot: the file-kind question (キャンセル).
    QVERIFY(WriteAll(bin, SaveData().left(static_cast<qsizetype>(orba::kSlotOffsets[2]))));
    menu = ShowRecentFilesMenu();
    QVERIFY(menu);
    Choose(menu, 2);  // the QUE file is the newest now
    QCOMPARE(dialogs->messages.back().kind, QString("confirm"));
    QCOMPARE(form->openedPath(), que);
    QVERIFY(ui().QueRadio->isChecked());
  }

  // What the real dialog is set to before it is shown: the desktop's own
  // dialog unless Qt's is asked for (the environment decides before the
  // setting), the same filters either way.
  void desktopDialogUnlessQtsIsAsked_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("qtDialog");
    QTest::newRow("neither") << QByteArray() << QVariant() << false;
    QTest::newRow("setting") << QByteArray() << QVariant(true) << true;
    QTest::newRow("variable") << QByteArray("1") << QVariant() << true;
    QTest::newRow("variable 0 over the setting") << QByteArray("0") << QVariant(true) << false;
    QTest::newRow("variable 1 over the setting") << QByteArray("1") << QVariant(false) << true;
  }

  void desktopDialogUnlessQtsIsAsked() {
    QFETCH(QByteArray, variable);
    QFETCH(QVariant, setting);
    QFETCH(bool, qtDialog);
    const QByteArray before = qgetenv(kQtFileDialogVariable);
    if (variable.isEmpty())
      qunsetenv(kQtFileDialogVariable);
    else
      qputenv(kQtFileDialogVariable, variable);
    QSettings settings("orba2_quest", "orba2_quest");
    if (setting.isValid()) settings.setValue(kQtFileDialogKey, setting);
    settings.sync();
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    PrepareQuestFileDialog(dialog, dir->path(), "BIN files (*.bin)|*.bin | All files (*.*)|*.*");
    qputenv(kQtFileDialogVariable, before);
    QCOMPARE(dialog.testOption(QFileDialog::DontUseNativeDialog), qtDialog);
    QCOMPARE(dialog.nameFilters(), QStringList({"BIN files (*.bin)", "All files (*.*)"}));
  }

  void realDialogIsPrepared() {
    qputenv(kQtFileDialogVariable, "1");
    AddRecentQuestFile(dir->filePath("x.que"));
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    const QString filter = "QUEST files (*.que)|*.QUE | All files (*.*)|*.*";

    QFileDialog save;
    save.setAcceptMode(QFileDialog::AcceptSave);
    PrepareQuestFileDialog(save, dir->filePath("folder/name.que"), filter);
    QVERIFY(save.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(QDir(save.directory()).absolutePath(), dir->filePath("folder"));
    QCOMPARE(save.nameFilters(), QStringList({"QUEST files (*.que)", "All files (*.*)"}));
    QVERIFY(!(save.filter() & QDir::CaseSensitive));  // *.que matches .QUE too
    QCOMPARE(save.defaultSuffix(), QString("que"));
    QCOMPARE(save.history().front(), dir->path());  // the recent folders, then the one shown
    auto* nameEdit = save.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(nameEdit);
    QCOMPARE(nameEdit->text(), QString("name.que"));

    QFileDialog open;
    open.setAcceptMode(QFileDialog::AcceptOpen);
    PrepareQuestFileDialog(open, dir->filePath("folder"), "BIN files (*.bin)|*.bin | All files (*.*)|*.*");
    QCOMPARE(QDir(open.directory()).absolutePath(), dir->filePath("folder"));
    QVERIFY(open.defaultSuffix().isEmpty());
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
