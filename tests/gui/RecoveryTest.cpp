// Edits that survive a crash (editor/Recovery.h) on the real window: the
// recovery file written a few seconds after a change and removed by a save,
// a normal close or edits undone; the offer at the next start bringing the
// edits back (one undo step, the unsaved mark, the file untouched), or
// dropping them; a recovery of another file's block refused and kept; a
// broken one reported and set aside. A crash is the window destroyed without
// its close; the kill of the real program is RecoveryAfterKillTest's.

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "EditorTestHelpers.h"
#include "editor/Recovery.h"
#include "editor/TextConversion.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

class RecoveryTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  QString questPath;
  QByteArray questBytes;

  RecoveryKeeper& keeper() const { return form->recoveryKeeper(); }

  QStringList recoveryFiles() const {
    return QDir(RecoveryFolder()).entryList({QStringLiteral("*.recovery"), QStringLiteral("*.broken")}, QDir::Files);
  }

  // The timer runs out at once.
  void runOutTheWait() {
    QVERIFY(keeper().timer().isActive());
    keeper().timer().setInterval(1);
    keeper().timer().start();
    QTRY_VERIFY(!keeper().timer().isActive());
  }

  // The window goes away as in a crash: no close, no question.
  void crash() {
    form.reset();
    form = std::make_unique<TForm1>();
    QVERIFY(ShowActive());
  }

  void editContractFee(const QString& value) {
    ui().PageControl1->setCurrentWidget(ui().TabSheet1);
    TypeOver(ui().KeiyakuEdit, value);
    QTest::keyClick(ui().KeiyakuEdit, Qt::Key_Tab);
  }

 private slots:
  void init() {
    QVERIFY(StartEditor());
    QDir(RecoveryFolder()).removeRecursively();
    questPath = file("quest.que");
    questBytes = Bytes(orba::test::BuildQuest(orba::test::StarterQuest()).image);
    QVERIFY(WriteAll(questPath, questBytes));
    open(questPath);
    QVERIFY(form->questDocument().isOpen());
  }
  void cleanup() { StopEditor(); }

  // Written a few seconds after the last change, each change restarting the
  // wait; mode 0600 in a folder of mode 0700; a save removes it.
  void writtenAfterTheChangesAndRemovedBySave() {
    QCOMPARE(keeper().timer().interval(), RecoveryKeeper::kDelayMilliseconds);
    QVERIFY(RecoveryKeeper::kDelayMilliseconds >= 1000 && RecoveryKeeper::kDelayMilliseconds <= 10000);
    QVERIFY(!keeper().timer().isActive());
    editContractFee("1234");
    QVERIFY(keeper().timer().isActive());
    QVERIFY(recoveryFiles().isEmpty());  // not yet
    QTest::qWait(500);
    const int left = keeper().timer().remainingTime();
    TypeOver(ui().QuestNameEdit, "crash test");
    QVERIFY2(keeper().timer().remainingTime() > left + 200,
             qPrintable(QString::number(left)));  // the wait starts again
    runOutTheWait();

    const QString written = RecoveryFileOf({LocalPath(questPath), 0});
    QCOMPARE(keeper().writtenFile(), written);
    QVERIFY(QFileInfo::exists(written));
    constexpr auto kOthers =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions mode = QFile::permissions(written);
    QVERIFY(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!(mode & (kOthers | QFile::ExeOwner)));
    const QFile::Permissions folderMode = QFile::permissions(RecoveryFolder());
    QVERIFY(folderMode.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!(folderMode & kOthers));
    QFile in(written);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString why;
    const std::optional<RecoveryRecord> record = ParseRecovery(in.readAll(), why);
    QVERIFY2(record, qPrintable(why));
    QCOMPARE(record->path, LocalPath(questPath));
    QCOMPARE(record->slot, 0);
    QCOMPARE(record->changeCount, 2);
    QCOMPARE(ReadAll(questPath), questBytes);  // the edits, not the file

    save(questPath);
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(recoveryFiles().isEmpty());
    QVERIFY(!keeper().timer().isActive());
  }

  // Edits undone to the file's state need no recovery; a close the user
  // cancels keeps it, a close that drops the edits removes it.
  void undoAndCloseRemoveIt() {
    editContractFee("1234");
    runOutTheWait();
    QCOMPARE(recoveryFiles().size(), 1);
    Undo();
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(recoveryFiles().isEmpty());

    editContractFee("99");
    runOutTheWait();
    QCOMPARE(recoveryFiles().size(), 1);
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    QVERIFY(!form->close());
    QCOMPARE(recoveryFiles().size(), 1);
    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    QVERIFY(form->close());
    QVERIFY(recoveryFiles().isEmpty());
  }

  // After a crash the next start offers the edits: brought back over the
  // file as it is, as one undo step with the unsaved mark; the file is
  // unchanged until a save.
  void theNextStartBringsThemBack() {
    editContractFee("1234");
    TypeOver(ui().QuestNameEdit, "crash test");
    runOutTheWait();
    const orba::QuestEdits edits = form->questDocument().edits();
    crash();
    QCOMPARE(recoveryFiles().size(), 1);

    dialogs->recoveryChoices = {RecoveryChoice::Restore};
    form->OfferRecovery();
    QCOMPARE(dialogs->messages.back().kind, QString("recovery"));
    QVERIFY(dialogs->messages.back().text.contains(questPath));
    QVERIFY(dialogs->messages.back().text.contains("変更 2 件"));
    QVERIFY(form->questDocument().edits() == edits);
    QCOMPARE(ui().KeiyakuEdit->text(), QString("1234"));
    QCOMPARE(ui().QuestNameEdit->text(), QString("crash test"));
    QVERIFY(form->isWindowModified());
    QCOMPARE(ReadAll(questPath), questBytes);
    Undo();  // back to the file
    QVERIFY(!form->HasUnsavedChanges());
    Redo();
    QVERIFY(form->questDocument().edits() == edits);
    // The recovered edits are kept again, in the same file.
    runOutTheWait();
    QCOMPARE(recoveryFiles().size(), 1);
  }

  void aDiscardedRecoveryIsGoneAndALaterOneStays() {
    editContractFee("1234");
    runOutTheWait();
    crash();
    dialogs->recoveryChoices = {RecoveryChoice::Later};
    form->OfferRecovery();
    QVERIFY(!form->questDocument().isOpen());
    QCOMPARE(recoveryFiles().size(), 1);
    dialogs->recoveryChoices = {RecoveryChoice::Discard};
    form->OfferRecovery();
    QVERIFY(!form->questDocument().isOpen());
    QVERIFY(recoveryFiles().isEmpty());
  }

  // A file that holds another block than the edits were made on takes none
  // of them: the user is told, and the recovery file is kept.
  void anotherBlockTakesNoEdits() {
    editContractFee("1234");
    runOutTheWait();
    crash();
    orba::test::QuestBlueprint other = orba::test::StarterQuest();
    other.contractFee = 777;
    const QByteArray otherBytes = Bytes(orba::test::BuildQuest(other).image);
    QVERIFY(WriteAll(questPath, otherBytes));
    dialogs->recoveryChoices = {RecoveryChoice::Restore};
    form->OfferRecovery();
    QCOMPARE(dialogs->messages.back().kind, QString("warning"));
    QVERIFY(dialogs->messages.back().text.contains("別のクエスト"));
    QVERIFY(!form->HasUnsavedChanges());
    QCOMPARE(form->model().contractFee, 777);
    QCOMPARE(ReadAll(questPath), otherBytes);
    QCOMPARE(recoveryFiles().size(), 1);
  }

  // A broken recovery file is reported and set aside; the start goes on.
  void aBrokenRecoveryIsSetAside() {
    StopEditor();
    QVERIFY(StartEditor());
    QVERIFY(QDir().mkpath(RecoveryFolder()));
    for (const char* text : {"{not json", "{\"format\": \"orba2_quest recovery\", \"version\": 1}"}) {
      QVERIFY(WriteAll(RecoveryFolder() + "/broken.recovery", text));
      form->OfferRecovery();
      QCOMPARE(dialogs->messages.back().kind, QString("warning"));
      QVERIFY(dialogs->messages.back().text.contains("broken.recovery"));
      QCOMPARE(recoveryFiles(), QStringList{"broken.recovery.broken"});
      QVERIFY(!form->questDocument().isOpen());
    }
  }

  // A recovery another running editor holds is not offered.
  void aRecoveryOfARunningEditorIsLeftAlone() {
    editContractFee("1234");
    runOutTheWait();
    dialogs->recoveryChoices = {RecoveryChoice::Discard};
    TForm1 second;
    second.OfferRecovery();
    QCOMPARE(dialogs->recoveryChoices.size(), size_t(1));
    QCOMPARE(recoveryFiles().size(), 1);
  }
};

QTEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"
