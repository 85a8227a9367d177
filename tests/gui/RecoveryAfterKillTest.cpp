// The real editor program killed with unsaved edits: started on a QUE file
// with edits it has not saved (the test seam ORBA2_QUEST_TEST_SET_FIELDS),
// killed (SIGKILL) once its recovery file is written, and started again:
// answered "restore" (ORBA2_QUEST_RECOVERY_ANSWER), it holds the edits as
// unsaved edits (ORBA2_QUEST_TEST_REPORT prints them) and the file is as it
// was; answered "discard", the edits and the recovery file are gone.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "EditorTestHelpers.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

class RecoveryAfterKillTest : public QObject {
  Q_OBJECT

  QTemporaryDir home;

  QString stateFolder() const { return home.filePath("state/orba2_quest"); }

  QStringList recoveryFiles() const {
    return QDir(stateFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files);
  }

  // The editor, offscreen, with a state folder of its own and `extra` set.
  void start(QProcess& editor, const QStringList& arguments, const QStringList& extra) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_STATE_HOME", home.filePath("state"));
    environment.insert("LANG", "ja_JP.UTF-8");
    for (const QString& variable : extra) environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::SeparateChannels);
    editor.start(ORBA_EDITOR_BINARY, arguments);
    QVERIFY(editor.waitForStarted());
  }

  // What ORBA2_QUEST_TEST_REPORT prints, up to its last line.
  static QString report(QProcess& editor) {
    QByteArray out;
    while (!out.contains("end of report\n") && editor.waitForReadyRead(60000)) out += editor.readAllStandardOutput();
    return QString::fromUtf8(out);
  }

  static void kill(QProcess& editor) {
    editor.kill();  // SIGKILL: no close, no clean-up
    QVERIFY(editor.waitForFinished());
    QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
  }

 private slots:
  void theEditsSurviveAKill() {
    QVERIFY(home.isValid());
    const QString quest = home.filePath("quest.que");
    const QByteArray bytes = Bytes(orba::test::BuildQuest(orba::test::StarterQuest()).image);
    QVERIFY(WriteAll(quest, bytes));

    QProcess first;
    start(first, {quest}, {"ORBA2_QUEST_TEST_SET_FIELDS=contractFee=4321;supply[0].count=7"});
    QTRY_VERIFY_WITH_TIMEOUT(!recoveryFiles().isEmpty(), 60000);
    kill(first);
    QCOMPARE(ReadAll(quest), bytes);
    QCOMPARE(recoveryFiles().size(), 1);

    QProcess second;
    // The quest named again on the command line is not opened over the edits.
    start(second, {quest}, {"ORBA2_QUEST_RECOVERY_ANSWER=restore", "ORBA2_QUEST_TEST_REPORT=1"});
    const QString restored = report(second);
    QVERIFY2(restored.contains("unsaved: yes\n"), qPrintable(restored));
    QVERIFY2(restored.contains("file: " + quest + "\n"), qPrintable(restored));
    QVERIFY2(restored.contains("contractFee: ") && restored.contains(" → 4321\n"), qPrintable(restored));
    QVERIFY2(restored.contains("supply[0].count: ") && restored.contains(" → 7\n"), qPrintable(restored));
    kill(second);
    QCOMPARE(ReadAll(quest), bytes);
    QCOMPARE(recoveryFiles().size(), 1);  // the restored edits are unsaved still

    QProcess third;
    start(third, {}, {"ORBA2_QUEST_RECOVERY_ANSWER=discard", "ORBA2_QUEST_TEST_REPORT=1"});
    const QString discarded = report(third);
    QVERIFY2(discarded.contains("unsaved: no\n"), qPrintable(discarded));
    QVERIFY(recoveryFiles().isEmpty());
    kill(third);
    QCOMPARE(ReadAll(quest), bytes);
  }
};

QTEST_MAIN(RecoveryAfterKillTest)
#include "RecoveryAfterKillTest.moc"
