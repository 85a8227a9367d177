// The editor's words for what the core reports.

#include <QTest>
#include <QTranslator>

#include "editor/Messages.h"

// Compares the wording of FileSizeText and ErrorText, character for character, with expected
// strings. The Japanese cases need no translator installed, so the English test takes its own out
// again before it ends.
class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void fileSizes_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("que") << quint64{26640} << QString("QUEファイルの大きさです（26,640 バイト）。");
    QTest::newRow("save data") << quint64{342064}
                               << QString("セーブデータの大きさです（342,064 バイト、クエスト枠 3 つ）。");
    // Save data has a minimum size, not a fixed one: 1,048,576 is above 342,064 and still counts.
    QTest::newRow("large save data") << quint64{1048576}
                                     << QString("セーブデータの大きさです（1,048,576 バイト、クエスト枠 3 つ）。");
    QTest::newRow("empty") << quint64{0} << QString("空です（0 バイト）。");
    // One byte over 26,640 already fails, because a QUE file must match exactly.
    QTest::newRow("other") << quint64{26641}
                           << QString(
                                  "26,641 バイトで、QUEファイル（ちょうど 26,640 バイト）でもセーブデータ（342,064 "
                                  "バイト以上）でもありません。");
  }
  void fileSizes() {
    QFETCH(quint64, size);
    QFETCH(QString, text);
    QCOMPARE(FileSizeText(size), text);
  }

  void fileErrorsNameTheFileAndTheReason() {
    orba::Error error{.code = orba::ErrorCode::FileBackup, .path = "/data/save.bin"};
    error.folder = "/backups";
    error.detail = "No space left on device";
    QCOMPARE(ErrorText(error),
             QString("「/data/save.bin」を「/backups」にバックアップできません（No space left on device）"));
  }

  // The same table in English, from the editor's English translation.
  void englishWording() {
    QTranslator english;
    // A failed load returns here, before anything is installed application-wide.
    QVERIFY(english.load(QStringLiteral(":/i18n/orba2_quest_en.qm")));
    QCoreApplication::installTranslator(&english);
    orba::Error error{.code = orba::ErrorCode::FileOpen, .path = "/data/q.que"};
    error.detail = "No such file or directory";
    QCOMPARE(ErrorText(error), QString("Cannot open \"/data/q.que\" (No such file or directory)"));
    // The trailing space belongs to the translated text; trimming it breaks the match.
    QCOMPARE(FileSizeText(0), QString("empty (0 bytes). "));
    QCOMPARE(FileSizeText(26640), QString("the size of a QUE file (26,640 bytes). "));
    QCoreApplication::removeTranslator(&english);
    // Asking for size 0 again shows that the wording follows the translator installed at the call.
    QCOMPARE(FileSizeText(0), QString("空です（0 バイト）。"));
  }
};

QTEST_MAIN(MessagesTest)
#include "MessagesTest.moc"
