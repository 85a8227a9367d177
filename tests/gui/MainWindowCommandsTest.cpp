// The open and save commands and the basic-data page, driven as a user does:
// radio buttons, the two buttons, typing and leaving edits, picking entries;
// the dialogs answered through the seam, the saved bytes compared with what
// the core's encoder predicts.

#include <sys/resource.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "storage/QuestFile.h"
#include "util/QuestBuilder.h"

namespace {

using orba::QuestImage;
using orba::QuestModel;

using editortest::Bytes;
using editortest::Controls;
using editortest::EditorWindowFixture;
using editortest::Pick;
using editortest::QuestTitle;
using editortest::ReadAll;
using editortest::ShownTitle;
using editortest::StatusBackup;

// Writes the bytes as a complete file and checks that it took them in full. The macros return from
// this helper alone, so after a failure here the calling test still runs on. Leaving the function
// closes the file, which flushes the data before the window reads it.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QuestImage Build(const orba::test::QuestBlueprint& spec, std::uint32_t seed) {
  return orba::test::BuildQuest(spec, seed).image;
}

// The core's decoder supplies the reference model, so the tests compare what the window holds with
// what the core reads from the same block, and don't test the decoder itself.
QuestModel Decoded(const QuestImage& image) {
  QuestModel model;
  orba::DecodeQuestImage(image, model);
  return model;
}

// What a save of `model` with `texts` into `image` writes.
QByteArray Predicted(QuestImage image, const QuestModel& model, const orba::QuestTexts& texts) {
  // A true result means the encoder refused the values. The empty array returned then can't equal
  // a saved block, so the calling comparison fails instead of passing by accident. The image is a
  // by-value copy, so the caller's block stays as it was read.
  if (orba::EncodeQuestImage(image, model, texts)) return {};
  return Bytes(image);
}

// What an unedited save writes: the block as read, with the file-name
// field the format rewrites (the time limit keeps its ticks).
QByteArray PredictedUnedited(QuestImage image) {
  // The decoded model and its loaded texts are passed twice, as the edited state and as the state
  // to compare it with, so the encoder finds no difference between the two.
  const QuestModel model = Decoded(image);
  if (orba::EncodeQuestEdits(image, model, model.loadedTexts, model, model.loadedTexts)) return {};
  return Bytes(image);
}

// The three slot quests and the bytes around them, all different.
QByteArray SaveData(const std::array<QuestImage, 3>& slotQuests) {
  // The file ends 100 bytes after the block of slot 3, so a write that cuts the file short or runs
  // past the last slot shows in a comparison of the whole file.
  QByteArray data(static_cast<qsizetype>(orba::kSlotOffsets[3] + orba::kQuestImageSize + 100), '\0');
  // The filler counts in steps of 7 from 3: bytes 0, 1, 2 are 3, 10, 17, byte 36 is 255 and byte
  // 37 wraps to 6. It repeats after 256 bytes, so data that lands a few bytes off is noticed.
  for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  // Slots count from 1 in the offset table and from 0 in the array, so slotQuests[0] goes to
  // kSlotOffsets[1].
  for (int s = 0; s < 3; ++s)
    data.replace(static_cast<qsizetype>(orba::kSlotOffsets[s + 1]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Bytes(slotQuests[s]));
  return data;
}

// The sample quest with another number and name. These two are enough to tell which of several
// quests a test has read or written.
orba::test::QuestBlueprint Quest(std::uint16_t number, const char* name) {
  orba::test::QuestBlueprint spec = orba::test::SampleQuest();
  spec.questNumber = number;
  spec.texts[orba::kQuestNameText] = std::string(name);
  return spec;
}

// Replaces the text by key events, so length limits and edit handlers act as they do for a user.
// The focus stays in the edit afterwards; a number typed this way is not stored until the test
// moves the focus or runs a command that commits it.
void Retype(QWidget* edit, const QString& text) {
  // Taking the focus here also takes it from the edit used before, which commits a number typed
  // there.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  // Each character arrives as a key press carrying its text, the way an
  // input method delivers Japanese characters.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

// QObject has to be the first base, because moc takes the first base class as the QObject one. The
// fixture supplies the window, the fake dialogs, the temporary folder and the open and save steps.
class MainWindowCommandsTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstallJapaneseFontFallback();
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
    // file-size limit fails with an error instead, which writeFailureKeepsTitleImageAndFile
    // depends on.
    std::signal(SIGXFSZ, SIG_IGN);
  }

  // Qt Test runs this before each test function and each data row, so every row starts with a new
  // editor. A failure here keeps the row's function from running on a window that isn't ready.
  void init() { QVERIFY(StartEditor()); }

  void cleanup() { StopEditor(); }

  // --- open -------------------------------------------------------------

  void openFromQueAndEachSlot_data() {
    QTest::addColumn<int>("slot");  // 0: QUE file
    QTest::newRow("QUE file") << 0;
    QTest::newRow("slot 1") << 1;
    QTest::newRow("slot 2") << 2;
    QTest::newRow("slot 3") << 3;
  }

  void openFromQueAndEachSlot() {
    QFETCH(int, slot);
    // Different numbers, names and seeds for the four quests: a window that reads the wrong slot,
    // or the wrong kind of file, can't match the expected block.
    const std::array<QuestImage, 3> slotQuests = {Build(Quest(101, "一番"), 1), Build(Quest(202, "二番"), 2),
                                                  Build(Quest(303, "三番"), 3)};
    const QuestImage que = Build(Quest(7, "単独"), 4);
    const QString path = slot == 0 ? file("a.que") : file("save.bin");
    WriteAll(path, slot == 0 ? Bytes(que) : SaveData(slotQuests));
    // Ordered so that the slot number is the index, with 0 for the QUE file.
    QRadioButton* radios[] = {ui().QueRadio, ui().BINRadio1, ui().BINRadio2, ui().BINRadio3};
    QTest::mouseClick(radios[slot], Qt::LeftButton);

    open(path);

    // For slot 2 this is slotQuests[1], the quest named 二番.
    const QuestImage& expected = slot == 0 ? que : slotQuests[slot - 1];
    // The image is compared byte for byte, the model field by field: the first shows that the
    // right block was read, the second that it was decoded into the window's model.
    QCOMPARE(Bytes(form->image()), Bytes(expected));
    QVERIFY(form->model() == Decoded(expected));
    // Indexed by slot like the radio buttons, so the QUE file's name comes first.
    const char* names[] = {"単独", "一番", "二番", "三番"};
    QCOMPARE(ShownTitle(*form), QuestTitle(names[slot], path, slot));
    QCOMPARE(ui().QuestNameEdit->text(), QString(names[slot]));
    QVERIFY(ui().SaveQuestButton->isEnabled());
    QCOMPARE(dialogs->fileDialogs.size(), size_t(1));
    QCOMPARE(dialogs->fileDialogs[0].save, false);
    QCOMPARE(dialogs->fileDialogs[0].fileName, QString());  // no file yet, no folder used before
    // The filter follows the radio button chosen before the dialog opens, not the name of the file
    // picked in it.
    QCOMPARE(dialogs->fileDialogs[0].filter, QString(slot == 0 ? "QUEST files (*.que)|*.QUE | All files (*.*)|*.*"
                                                               : "BIN files (*.bin)|*.bin | All files (*.*)|*.*"));
    QVERIFY(dialogs->messages.empty());
  }

  // Tests the conversion function directly. The input alternates descriptions and patterns with
  // bars between them; Qt wants one entry per description, joined by two semicolons, with the
  // pattern in parentheses.
  void fileFiltersInQtForm() {
    // The dialog matches names in any case: the pattern is shown once.
    QCOMPARE(QtFileFilter("QUEST files (*.que)|*.QUE | All files (*.*)|*.*"),
             QString("QUEST files (*.que);;All files (*.*)"));
    QCOMPARE(QtFileFilter("BIN files (*.bin)|*.bin | All files (*.*)|*.*"),
             QString("BIN files (*.bin);;All files (*.*)"));
  }

  void slotBeyondTheEndOpensEmpty() {
    const QString path = file("short.bin");
    // The filler is not zero, so the zeros expected below can't have come from the file.
    WriteAll(path, QByteArray(1000, '\x55'));
    QTest::mouseClick(ui().BINRadio3, Qt::LeftButton);
    dialogs->confirmations = {true};  // too short for a save-data file: 続行
    open(path);
    QCOMPARE(dialogs->messages.size(), size_t(2));
    QCOMPARE(dialogs->messages[0].kind, QString("confirm"));
    QVERIFY(dialogs->messages[0].text.startsWith("このファイルは"));
    QCOMPARE(dialogs->messages[0].proceed, QString("続行"));
    // The slot is empty, and the window says so.
    QCOMPARE(dialogs->messages[1].kind, QString("information"));
    QCOMPARE(dialogs->messages[1].caption, QString("空のスロット"));
    QVERIFY(dialogs->messages[1].text.startsWith("スロット 3 にはクエストがありません。"));
    // An empty slot is held as a value-initialised block, with none of the 1000 file bytes carried
    // over.
    QCOMPARE(Bytes(form->image()), Bytes(QuestImage{}));
    // Numbers of an empty slot show as 0, not as blank edits.
    for (QLineEdit* edit : numberEdits()) QCOMPARE(edit->text(), QString("0"));
    QVERIFY(ui().QuestNameEdit->text().isEmpty());
    // Level 0 and place 0 have no entry, as both lists start at code 1, so nothing is selected.
    // Condition 0 is the first entry of its list, and an event code without an entry shows the
    // first one, so those two stand at 0.
    QCOMPARE(ui().StarCombo->currentIndex(), -1);
    QCOMPARE(ui().PlaceCombo->currentIndex(), -1);
    QCOMPARE(ui().TokusyuCombo->currentIndex(), 0);
    QCOMPARE(ui().EventTypeCombo->currentIndex(), 0);
    // An opened empty slot counts as a loaded quest and can be saved.
    QVERIFY(ui().SaveQuestButton->isEnabled());
  }

  void missingFileShowsTheErrorAndKeepsTheQuest() {
    // Before any quest: nothing changes.
    open(file("missing.que"));
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("warning"));
    QCOMPARE(dialogs->messages[0].caption, QString("ERROR"));
    // The layout's message, and under it the file and the system's reason.
    const QStringList lines = dialogs->messages[0].text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QString("ファイルがオープン出来ません"));
    QVERIFY(lines[1].contains(file("missing.que")));
    // The reason is taken from strerror in the same process, so the comparison holds in whatever
    // language the system reports errors.
    QVERIFY(lines[1].contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    QCOMPARE(ShownTitle(*form), QString("ORBA2_QUEST"));
    QVERIFY(!ui().SaveQuestButton->isEnabled());

    // With a quest loaded: it stays loaded, shown and savable.
    const QuestImage quest = Build(Quest(55, "残る"), 9);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    const QString title = form->windowTitle();
    open(file("missing.que"));
    QCOMPARE(dialogs->messages.size(), size_t(2));
    // The failed open gives the same text whether or not a quest is loaded.
    QCOMPARE(dialogs->messages[1].text, dialogs->messages[0].text);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(Bytes(form->image()), Bytes(quest));
    QCOMPARE(ui().QuestNameEdit->text(), QString("残る"));
    QVERIFY(ui().SaveQuestButton->isEnabled());
    // Saving after the failed open shows that the quest kept in memory is still complete, not just
    // still on display.
    save(file("b.que"));
    QCOMPARE(ReadAll(file("b.que")), PredictedUnedited(quest));
  }

  void cancelledDialogsChangeNothing() {
    const QuestImage quest = Build(Quest(55, "元"), 9);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    const QString title = form->windowTitle();
    // A copy taken before the cancelled commands, so that later changes to the form's model can't
    // change the expected value with it.
    const QuestModel model = form->model();

    ui().OpenQuestButton->click();  // no file name queued: cancelled
    QCOMPARE(form->openedPath(), path);
    QCOMPARE(form->windowTitle(), title);
    QVERIFY(form->model() == model);

    ui().SaveQuestButton->click();
    // The saved path stays empty until a save has gone through; a cancelled dialog doesn't set it.
    QVERIFY(form->savedPath().isEmpty());
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(ReadAll(path), Bytes(quest));
    // The folder still holds just the opened file: a cancelled save leaves no backup and no
    // temporary file behind.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"a.que"});
    QVERIFY(dialogs->messages.empty());
  }

  // --- basic-data page --------------------------------------------------

  void basicDataShowsTheQuest_data() {
    // The first four columns are codes stored in the quest, the last three the positions the
    // selectors must show for them. The position of the special condition is worked out in the
    // test.
    QTest::addColumn<int>("star");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<int>("starPosition");
    QTest::addColumn<int>("placePosition");
    QTest::addColumn<int>("eventPosition");
    // Levels and places start at 1, so level 3 stands at position 2 and place 2 at position 1.
    // Event codes go through a list of 1, 2, 4, 129 and 136, so code 4 stands at position 2.
    QTest::newRow("sample") << 3 << 2 << 0 << 4 << 2 << 1 << 2;
    QTest::newRow("last entries") << 8 << 26 << 17 << 136 << 7 << 25 << 4;
    // Code 129 stands at position 3, whose text equals that of position 0; the position, not the
    // text, tells them apart.
    QTest::newRow("level 0, code 129") << 0 << 1 << 5 << 129 << -1 << 0 << 3;
    // Values outside the lists: levels end at 8, places start at 1 and conditions end at 17, so
    // these three show no selection. The unknown event code 3 shows position 0.
    QTest::newRow("level 9, place 0, unknown event") << 9 << 0 << 18 << 3 << -1 << -1 << 0;
  }

  void basicDataShowsTheQuest() {
    QFETCH(int, star);
    QFETCH(int, place);
    QFETCH(int, condition);
    QFETCH(int, eventType);
    QFETCH(int, starPosition);
    QFETCH(int, placePosition);
    QFETCH(int, eventPosition);
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    spec.starLevel = static_cast<std::uint8_t>(star);
    spec.place = static_cast<std::uint8_t>(place);
    spec.specialCondition = static_cast<std::uint8_t>(condition);
    spec.eventType = static_cast<std::uint8_t>(eventType);
    // The stored time is 90007 ticks, and 90007 / 1800 gives 50 with 7 left over. Writing back the
    // shown 50 minutes would store 90000, so the save below shows whether the ticks were kept.
    spec.timeTicks = 50 * 1800 + 7;  // not whole minutes: shown as 50, saved as read
    const QuestImage quest = Build(spec, 5);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);

    QCOMPARE(ui().QuestNameEdit->text(), QString("森丘の飛竜"));
    QCOMPARE(ui().SeikouJokenMemo->toPlainText(), QString("飛竜1頭の狩猟"));
    QCOMPARE(ui().ShippaiJokenMemo->toPlainText(), QString("タイムアップ\nネコタク3回"));
    QCOMPARE(ui().IraiNaiyouMemo->toPlainText(), QString("村の近くに\n飛竜が現れた。"));
    QCOMPARE(ui().MainMonsterEdit->text(), QString("モンスター01"));
    QCOMPARE(ui().IrainushiMemo->toPlainText(), QString("村長"));
    QCOMPARE(ui().QuestNumEdit->text(), QString("1234"));
    QCOMPARE(ui().KeiyakuEdit->text(), QString("300"));
    QCOMPARE(ui().HousyuEdit->text(), QString("2400"));
    QCOMPARE(ui().BassokuEdit->text(), QString("500"));
    QCOMPARE(ui().GPointEdit->text(), QString("120"));
    QCOMPARE(ui().TimeEdit->text(), QString("50"));
    QCOMPARE(ui().StarCombo->currentIndex(), starPosition);
    QCOMPARE(ui().PlaceCombo->currentIndex(), placePosition);
    // Conditions 0 to 17 equal their positions; 18 has no entry and shows none.
    QCOMPARE(ui().TokusyuCombo->currentIndex(), condition < 18 ? condition : -1);
    QCOMPARE(ui().EventTypeCombo->currentIndex(), eventPosition);
    QCOMPARE(ui().HousyuSentakuCombo->currentIndex(), 0);

    // The refresh ran no handler: an unedited quest is not "changed", and a
    // save writes every value back as it was read (codes no entry stands
    // for included).
    QVERIFY(!form->HasUnsavedChanges());
    // Goes to a second file, so the opened one stays as the reference.
    save(file("b.que"));
    QCOMPARE(ReadAll(file("b.que")), PredictedUnedited(quest));
    // The event code sits at byte 76 and the level at byte 102. In the last row these must still
    // be 3 and 9, though the selectors show position 0 and no selection.
    QCOMPARE(ReadAll(file("b.que")).at(76), char(eventType));
    QCOMPARE(ReadAll(file("b.que")).at(102), char(star));
    // Bytes 92 to 95 hold the time in ticks, including the 7 that the edit doesn't show.
    QCOMPARE(ReadAll(file("b.que")).mid(92, 4), Bytes(quest).mid(92, 4));
  }

  void numberEditsCommitWhenLeft_data() {
    // Each row names an edit, the keys typed and the number stored. Text after the leading number
    // is dropped, text without a leading number gives 0, and a blank or a sign may come first.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("KeiyakuEdit 12abc") << "KeiyakuEdit"
                                       << "12abc" << 12;
    QTest::newRow("KeiyakuEdit abc") << "KeiyakuEdit"
                                     << "abc" << 0;
    QTest::newRow("BassokuEdit blank -5") << "BassokuEdit"
                                          << " -5" << -5;
    QTest::newRow("HousyuEdit +7") << "HousyuEdit"
                                   << "+7" << 7;
    // Nine characters are read, so the tenth digit is left out: 1234567890 is stored as 123456789.
    QTest::newRow("GPointEdit ten digits") << "GPointEdit"
                                           << "1234567890" << 123456789;
    QTest::newRow("TimeEdit 45") << "TimeEdit"
                                 << "45" << 45;
    QTest::newRow("QuestNumEdit 42x") << "QuestNumEdit"
                                      << "42x" << 42;
  }

  void numberEditsCommitWhenLeft() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    const QuestImage quest = Build(orba::test::SampleQuest(), 6);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    // A copy of the model as opened; the one field under test is changed in it, so the comparison
    // also shows that no other field moved.
    QuestModel expected = form->model();
    // These pointers must keep the order of numberEdits(), since the position of the edit picks
    // the field below. An edit added or moved there needs the same change here.
    std::int32_t* fields[] = {&expected.questNumber, &expected.contractFee, &expected.rewardMoney,
                              &expected.penaltyFee,  &expected.gPoint,      &expected.timeLimit};
    const auto edits = numberEdits();
    const auto at = std::find_if(edits.begin(), edits.end(), [&](QLineEdit* e) { return e->objectName() == edit; });
    // Checked before the iterator is dereferenced: a misspelt edit name in a data row fails here.
    QVERIFY(at != edits.end());
    QLineEdit* target = *at;

    Retype(target, typed);
    QVERIFY(form->model() == Decoded(quest));  // nothing stored while typing
    QTest::keyClick(target, Qt::Key_Tab);      // the focus leaves
    QVERIFY(!target->hasFocus());
    *fields[at - edits.begin()] = stored;
    QVERIFY(form->model() == expected);
    QCOMPARE(target->text(), typed.left(target->maxLength()));  // the edit keeps what was typed
    QVERIFY(form->HasUnsavedChanges());

    save(file("b.que"));
    // The opened block, encoded with the one changed number and the texts as loaded, gives the
    // expected file, so the other bytes are checked too.
    QCOMPARE(ReadAll(file("b.que")), Predicted(quest, expected, expected.loadedTexts));
  }

  void saveCommitsTheNumberBeingTyped() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 6);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    // No key or click follows that would take the focus away, so the save command itself has to
    // commit the number.
    Retype(ui().TimeEdit, "45");
    QVERIFY(ui().TimeEdit->hasFocus());
    save(file("b.que"));  // a click() that does not move the focus
    QuestModel expected = Decoded(quest);
    expected.timeLimit = 45;
    QVERIFY(form->model() == expected);
    const QByteArray saved = ReadAll(file("b.que"));
    QCOMPARE(saved, Predicted(quest, expected, expected.loadedTexts));
    // The form's own image takes over the saved block as well: 45 minutes are 81000 ticks at byte
    // 92.
    QCOMPARE(orba::ReadU32(form->image(), 92), 45u * 1800u);
  }

  // Levels and places are stored as position + 1, conditions as the position itself, and events as
  // the code listed for the position.
  void pickingSelectors_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("stored");
    QTest::newRow("event 0") << "EventTypeCombo" << 0 << 1;
    QTest::newRow("event 1") << "EventTypeCombo" << 1 << 2;
    QTest::newRow("event 2") << "EventTypeCombo" << 2 << 4;
    // Positions 0 and 3 carry the same text but store 1 and 129, so the code has to come from the
    // position.
    QTest::newRow("event 3 looks like 0") << "EventTypeCombo" << 3 << 129;
    QTest::newRow("event 4") << "EventTypeCombo" << 4 << 136;
    QTest::newRow("level 1") << "StarCombo" << 0 << 1;
    QTest::newRow("level 8") << "StarCombo" << 7 << 8;
    QTest::newRow("place first") << "PlaceCombo" << 0 << 1;
    // Position 13 is the second of three entries with the same text, at 12 to 14; it has to store
    // 14.
    QTest::newRow("place second tower") << "PlaceCombo" << 13 << 14;
    QTest::newRow("place none") << "PlaceCombo" << 25 << 26;
    QTest::newRow("condition none") << "TokusyuCombo" << 0 << 0;
    QTest::newRow("condition last") << "TokusyuCombo" << 17 << 17;
  }

  void pickingSelectors() {
    QFETCH(QString, combo);
    QFETCH(int, position);
    QFETCH(int, stored);
    // The starting codes differ from the stored value of every row, so a pick that does nothing
    // can't pass. Event code 3 already shows position 0, so the row "event 0" picks the entry on
    // display and must still store 1: waiting for a changed index would miss it.
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    spec.eventType = 3;  // no entry stands for it
    spec.starLevel = 5;
    spec.place = 9;
    spec.specialCondition = 4;
    const QuestImage quest = Build(spec, 8);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    // The data row gives the object name, so a wrong name ends the test here, before the pick.
    auto* target = form->findChild<QComboBox*>(combo);
    QVERIFY(target);

    Pick(target, position);

    QCOMPARE(target->currentIndex(), position);
    QuestModel expected = Decoded(quest);
    // One of the four conditions matches, so a single field is changed in the expected model.
    if (combo == "EventTypeCombo") expected.eventType = static_cast<std::uint8_t>(stored);
    if (combo == "StarCombo") expected.starLevel = static_cast<std::uint8_t>(stored);
    if (combo == "PlaceCombo") expected.place = static_cast<std::uint8_t>(stored);
    if (combo == "TokusyuCombo") expected.specialCondition = static_cast<std::uint8_t>(stored);
    QVERIFY(form->model() == expected);
    save(file("b.que"));
    QCOMPARE(ReadAll(file("b.que")), Predicted(quest, expected, expected.loadedTexts));
  }

  void editedTextsAreSaved() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 10);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    Retype(ui().QuestNameEdit, "飛竜");
    Retype(ui().ShippaiJokenMemo, "時間切れ");
    // The line break comes from a real Return key press, as a character event would not take the
    // memo's own path for it.
    QTest::keyClick(ui().ShippaiJokenMemo, Qt::Key_Return);
    for (const QChar c : QString("3乙"))
      QTest::sendKeyEvent(QTest::Click, ui().ShippaiJokenMemo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(ui().ShippaiJokenMemo->toPlainText(), QString("時間切れ\n3乙"));
    QVERIFY(form->HasUnsavedChanges());

    const QString target = file("b.que");
    save(target);

    // The texts are handed to the encoder beside the model. The model keeps its loaded texts, and
    // the edits go into a separate copy.
    const QuestModel model = Decoded(quest);
    orba::QuestTexts texts = model.loadedTexts;
    texts[orba::kQuestNameText] = ToCp932("飛竜");
    // The memo shows a line break as one character; the quest stores it as carriage return and
    // line feed.
    texts[orba::kFailureConditionText] = ToCp932("時間切れ\r\n3乙");
    QCOMPARE(ReadAll(target), Predicted(quest, model, texts));
    QCOMPARE(ShownTitle(*form), QuestTitle("飛竜", target));
    // The save makes the current texts the new baseline for later comparisons.
    QVERIFY(!form->HasUnsavedChanges());

    // Typing the old name back is a change again, and is saved.
    Retype(ui().QuestNameEdit, "森丘の飛竜");
    // The name equals that of the file first opened, but changes are measured against the last
    // save, where it was 飛竜.
    QVERIFY(form->HasUnsavedChanges());
    save(file("c.que"));
    texts[orba::kQuestNameText] = ToCp932("森丘の飛竜");
    QCOMPARE(ReadAll(file("c.que")), Predicted(quest, model, texts));
  }

  void textTooLongIsRefused() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 11);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    const QString title = form->windowTitle();
    Retype(ui().MainMonsterEdit, "モンスター01とモンスター02");  // 37 UTF-8 bytes; room for 17
    // The name is queued but must stay unused: the length check comes before the save dialog.
    dialogs->fileNames << file("b.que");
    ui().SaveQuestButton->click();

    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("warning"));
    QVERIFY(dialogs->messages[0].text.contains("主なモンスター"));
    QVERIFY(dialogs->messages[0].text.contains("37"));
    QVERIFY(dialogs->messages[0].text.contains("17"));
    QCOMPARE(dialogs->fileDialogs.size(), size_t(1));  // only the open dialog
    QVERIFY(!QFile::exists(file("b.que")));
    QCOMPARE(form->windowTitle(), title);
    // The refused save leaves the block as it was read, although the edit still shows the longer
    // text.
    QCOMPARE(Bytes(form->image()), Bytes(quest));
  }

  // --- save -------------------------------------------------------------

  void saveIntoASlotChangesOnlyThatSlot_data() {
    // The rows cover a quest from a single file, one moved between slots and one written back to
    // its place.
    QTest::addColumn<int>("fromSlot");  // 0: from a QUE file
    QTest::addColumn<int>("toSlot");
    QTest::newRow("QUE into slot 2") << 0 << 2;
    QTest::newRow("slot 1 moved to slot 2") << 1 << 2;
    QTest::newRow("slot 3 into itself") << 3 << 3;
  }

  void saveIntoASlotChangesOnlyThatSlot() {
    QFETCH(int, fromSlot);
    QFETCH(int, toSlot);
    const std::array<QuestImage, 3> slotQuests = {Build(Quest(101, "一番"), 1), Build(Quest(202, "二番"), 2),
                                                  Build(Quest(303, "三番"), 3)};
    const QuestImage que = Build(Quest(7, "単独"), 4);
    const QString bin = file("save.bin");
    // Kept unchanged as the reference for the expected file and for the backup.
    const QByteArray saveData = SaveData(slotQuests);
    WriteAll(bin, saveData);
    const QString quePath = file("a.que");
    WriteAll(quePath, Bytes(que));
    QRadioButton* radios[] = {ui().QueRadio, ui().BINRadio1, ui().BINRadio2, ui().BINRadio3};

    // The radio button chosen at the time of the command decides: here it picks the source,
    // further down the target.
    QTest::mouseClick(radios[fromSlot], Qt::LeftButton);
    open(fromSlot == 0 ? quePath : bin);
    Retype(ui().KeiyakuEdit, "999");
    QTest::mouseClick(radios[toSlot], Qt::LeftButton);  // also moves the focus
    save(bin);

    const QuestImage& source = fromSlot == 0 ? que : slotQuests[fromSlot - 1];
    QuestModel expected = Decoded(source);
    expected.contractFee = 999;
    // The expected file is the old save data with one block exchanged. When slot 1 goes to slot 2,
    // slot 1 must keep its old fee, because 999 belongs to the copy in slot 2.
    QByteArray want = saveData;
    want.replace(static_cast<qsizetype>(orba::kSlotOffsets[toSlot]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Predicted(source, expected, expected.loadedTexts));
    QCOMPARE(ReadAll(bin), want);
    QCOMPARE(ShownTitle(*form), QuestTitle(ui().QuestNameEdit->text(), bin, toSlot));
    QCOMPARE(dialogs->fileDialogs.back().save, true);
    // It starts with the save-data file last opened, or in the QUE file's folder.
    QCOMPARE(dialogs->fileDialogs.back().fileName, fromSlot == 0 ? dir->path() : bin);
    // Saving into a slot keeps the rest of the file, so the dialog is not told to ask about
    // overwriting.
    QCOMPARE(dialogs->fileDialogs.back().confirmOverwrite, false);
    // No message: the status bar names the backup of the file as it was.
    QCOMPARE(dialogs->messages.size(), size_t(0));
    QCOMPARE(ReadAll(StatusBackup(*form)), saveData);
  }

  void queSaveReplacesTheWholeFile() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 12);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    const QString target = file("big.que");
    // The old file is much longer than a quest, so writing over its start alone would leave a tail
    // that the comparison below finds.
    WriteAll(target, QByteArray(100000, 'x'));
    dialogs->confirmations = {true};  // not a QUE file's size: 続行
    save(target);
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("confirm"));
    QVERIFY(dialogs->messages[0].text.startsWith("このファイルは"));
    // The backup holds the old content in full, although it was no quest file.
    QCOMPARE(ReadAll(StatusBackup(*form)), QByteArray(100000, 'x'));
    QCOMPARE(ReadAll(target), PredictedUnedited(quest));
    QCOMPARE(form->savedPath(), target);
  }

  void slotSaveToAMissingFileIsRefused() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 12);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    const QString title = form->windowTitle();
    // From here on the save goes to slot 1. That needs an existing save-data file to put the block
    // into, so a missing one is an error and is not created.
    QTest::mouseClick(ui().BINRadio1, Qt::LeftButton);
    save(file("none.bin"));
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].caption, QString("ERROR"));
    // The first line is the general message; the rest has to name the file.
    QCOMPARE(dialogs->messages[0].text.section(u'\n', 0, 0), QString("ファイルがオープン出来ません"));
    QVERIFY(dialogs->messages[0].text.section(u'\n', 1).contains(file("none.bin")));
    QVERIFY(!QFile::exists(file("none.bin")));
    QCOMPARE(form->windowTitle(), title);
  }

  void writeFailureKeepsTitleImageAndFile() {
    const QuestImage quest = Build(orba::test::SampleQuest(), 13);
    const QString path = file("a.que");
    WriteAll(path, Bytes(quest));
    open(path);
    Retype(ui().QuestNameEdit, "新しい名前");
    const QString title = form->windowTitle();
    const QString target = file("old.que");
    const QByteArray old(500, 'o');
    WriteAll(target, old);

    // A file-size limit below one block makes the write fail.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    dialogs->confirmations = {true};  // 500 bytes: not a QUE file's size, 続行
    save(target);
    // Restored before the first check: a failing check returns at once and would leave the limit
    // on the whole process, for the tests that follow too.
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(dialogs->messages.size(), size_t(2));
    QCOMPARE(dialogs->messages[0].kind, QString("confirm"));
    QCOMPARE(dialogs->messages[1].caption, QString("ERROR"));
    QCOMPARE(dialogs->messages[1].text, QString("ファイルに書き込めません"));
    // The old 500 bytes are still there after the failed write, so the target was not emptied or
    // half replaced.
    QCOMPARE(ReadAll(target), old);
    QCOMPARE(form->windowTitle(), title);
    // The form takes over the new block after a successful write, not before, so the edit still
    // counts as unsaved and can be saved elsewhere.
    QCOMPARE(Bytes(form->image()), Bytes(quest));
    QVERIFY(form->HasUnsavedChanges());
  }

  // --- unsaved changes --------------------------------------------------

  void unsavedChangesAreAskedAbout() {
    const QuestImage first = Build(Quest(1, "最初"), 14);
    const QuestImage second = Build(Quest(2, "次"), 15);
    WriteAll(file("a.que"), Bytes(first));
    WriteAll(file("b.que"), Bytes(second));
    open(file("a.que"));
    QVERIFY(form->close());  // unchanged: closes without a question
    QVERIFY(dialogs->messages.empty());
    // The accepted close has hidden the window; it must be shown and active again to take the
    // input that follows.
    QVERIFY(ShowActive());

    Pick(ui().StarCombo, 6);
    const QuestModel edited = form->model();
    const QString title = form->windowTitle();

    // キャンセル: the other quest is not opened, the edit stays.
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    open(file("b.que"));
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("unsaved"));
    QCOMPARE(dialogs->messages[0].text, QString("変更が保存されていません。保存しますか？"));
    QVERIFY(form->model() == edited);
    QCOMPARE(form->windowTitle(), title);
    // The count is still that of the first open: the question comes before the file dialog, and
    // cancelling it ends the command there.
    QCOMPARE(dialogs->fileDialogs.size(), size_t(1));
    // The cancelled open left its file name in the queue. Without this the next dialog would be
    // answered with b.que instead of c.que.
    dialogs->fileNames.clear();

    // キャンセル on closing: the window stays.
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(dialogs->messages.size(), size_t(2));

    // A save takes the new baseline: no question afterwards.
    save(file("c.que"));
    QVERIFY(!form->HasUnsavedChanges());
    open(file("b.que"));
    // Still two messages: after the save, the open asked nothing.
    QCOMPARE(dialogs->messages.size(), size_t(2));
    QCOMPARE(ui().QuestNameEdit->text(), QString("次"));

    // 破棄: the other quest replaces the edited one.
    Retype(ui().IrainushiMemo, "別人");
    QVERIFY(form->HasUnsavedChanges());
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    open(file("a.que"));
    QCOMPARE(dialogs->messages.size(), size_t(3));
    // The discarded text is gone from the model as well as from the memo, since the new quest
    // replaces both.
    QVERIFY(form->model() == Decoded(first));
    QCOMPARE(ui().IrainushiMemo->toPlainText(), QString("村長"));
    // The opened text is a fresh one: nothing to undo back to the typed
    // text, not modified, the cursor at its start.
    const QPlainTextEdit* memo = ui().IrainushiMemo;
    QVERIFY(!memo->document()->isUndoAvailable());
    QVERIFY(!memo->document()->isModified());
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->textCursor().hasSelection());
  }

  void numberTypedBeforeClosingIsAChange() {
    WriteAll(file("a.que"), Bytes(Build(orba::test::SampleQuest(), 16)));
    open(file("a.que"));
    Retype(ui().GPointEdit, "77");  // still focused
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    QVERIFY(!form->close());
    QCOMPARE(dialogs->messages.size(), size_t(1));
    // Closing commits the number in the focused edit before it looks for changes. The value stays
    // stored although the close was cancelled.
    QCOMPARE(form->model().gPoint, 77);
  }

  void aboutBox() {
    ui().AboutButton->click();
    QCOMPARE(dialogs->messages.size(), size_t(1));
    QCOMPARE(dialogs->messages[0].kind, QString("about"));
    QVERIFY(dialogs->messages[0].text.contains("ORBA2_QUEST"));
    QVERIFY(dialogs->messages[0].text.contains(ORBA_TEST_VERSION));
    // The notice and the licence have to stand on two successive lines, with more text after the
    // licence name.
    QVERIFY(dialogs->messages[0].text.contains("Copyright (c) 2026 The ORBA2_QUEST developers\nLicense: MIT "));
  }

  void longNameIsCutInTheTitle() {
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    // The first 竜 ends at byte 127. The title keeps whole characters, so the second one is dropped
    // rather than cut in half.
    std::string name(125, 'a');
    name += "竜竜";  // 125 + 2 + 2 cp932 bytes: the second 竜 would end at byte 129
    spec.texts[orba::kQuestNameText] = name;
    WriteAll(file("a.que"), Bytes(Build(spec, 17)));
    open(file("a.que"));
    QCOMPARE(ShownTitle(*form), QuestTitle(QString(125, 'a') + "竜", file("a.que")));
  }

 private:
  // The order is part of the contract: numberEditsCommitWhenLeft pairs it with its list of model
  // fields.
  std::array<QLineEdit*, 6> numberEdits() const {
    return {ui().QuestNumEdit, ui().KeiyakuEdit, ui().HousyuEdit, ui().BassokuEdit, ui().GPointEdit, ui().TimeEdit};
  }
};

// Creates the QApplication and runs the private slots. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowCommandsTest)
#include "MainWindowCommandsTest.moc"
