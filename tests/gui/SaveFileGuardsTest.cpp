// What a save does about the file itself, driven through the window: a
// backup before the first write over a file in a session (and none after),
// a failed backup that stops the save, a file another program changed since
// it was read (asked before the summary, and again when it changes while the
// summary is open), a file another program holds locked, and the values a
// field cannot hold listed on top of the summary.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QLineEdit>

#include "SaveTestSupport.h"
#include "storage/FilePlatform.h"
#include "storage/QuestBackup.h"

using namespace savetest;

namespace {

const QString kChangedQuestion = QStringLiteral(
    "ファイルが他のプログラムで変更されています。保存するとファイル全体が置き換わり、その変更は失われます。");

// Another program's write: other bytes, and a modification time of its own.
void ChangeBehindTheEditor(const QString& path, qsizetype at) {
  QByteArray bytes = ReadAll(path);
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QCOMPARE(file.write(bytes), bytes.size());
  QVERIFY(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(100),
                           QFileDevice::FileModificationTime));
}

// Another program's write of the same size that then puts the file's times
// back as they were: only the status-change time and the bytes tell.
void ChangeKeepingTimes(const QString& path, qsizetype at) {
  const QByteArray name = QFile::encodeName(path);
  struct stat before;
  QCOMPARE(::stat(name.constData(), &before), 0);
  const int fd = ::open(name.constData(), O_RDWR);
  QVERIFY(fd >= 0);
  char byte = 0;
  QCOMPARE(::pread(fd, &byte, 1, at), ssize_t(1));
  byte = static_cast<char>(byte ^ 0x5A);
  QCOMPARE(::pwrite(fd, &byte, 1, at), ssize_t(1));
  ::close(fd);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
}

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

bool SameTimes(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

orba::QuestImage BlockAt(const QByteArray& bytes, std::size_t offset) {
  orba::QuestImage image{};
  std::copy_n(bytes.constData() + offset, image.size(), image.begin());
  return image;
}

QStringList BackupsOf(const Fixture& fx, const QString& path) {
  QStringList found;
  for (const std::string& backup : orba::BackupsOf(QFile::encodeName(path).toStdString(), {}))
    found << QFile::decodeName(QByteArray::fromStdString(backup));
  (void)fx;
  return found;
}

}  // namespace

class SaveFileGuardsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { fx = std::make_unique<Fixture>(); }
  void cleanup() { fx.reset(); }

  // --- backups ----------------------------------------------------------

  void backupBeforeTheFirstWriteOfASession() {
    const orba::QuestImage quest = SampleImage(1);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().KeiyakuEdit, "101");
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(fx->dialogs.summaries[0].backup.contains(fx->backupFolder()));
    QStringList backups = BackupsOf(*fx, path);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups[0].startsWith(fx->backupFolder()));
    QCOMPARE(ReadAll(backups[0]), Bytes(quest));       // the file as it was
    QCOMPARE(fx->dialogs.messages.size(), size_t(0));  // the status bar names it
    QCOMPARE(StatusBackup(*fx->form), backups[0]);
    const QByteArray firstSave = ReadAll(path);

    // The second save in the session makes none, and says which one there is.
    Retype(fx->ui().KeiyakuEdit, "102");
    fx->save(path);
    QCOMPARE(BackupsOf(*fx, path).size(), 1);
    QVERIFY(fx->dialogs.summaries[1].backup.contains(backups[0]));
    QCOMPARE(fx->dialogs.messages.size(), size_t(0));
    QVERIFY(StatusBackup(*fx->form).isEmpty());

    // A new session backs the file up again, as the last session left it.
    fx->form = std::make_unique<TForm1>();
    fx->form->show();
    fx->open(path);
    const QByteArray secondSave = ReadAll(path);
    QVERIFY(secondSave != firstSave);
    Retype(fx->ui().KeiyakuEdit, "103");
    fx->save(path);
    backups = BackupsOf(*fx, path);
    QCOMPARE(backups.size(), 2);
    QCOMPARE(ReadAll(backups[1]), secondSave);

    // A file the save creates has nothing to back up.
    Retype(fx->ui().KeiyakuEdit, "104");
    fx->save(fx->file("new.que"));
    QVERIFY(fx->dialogs.summaries.back().backup.isEmpty());
    QVERIFY(BackupsOf(*fx, fx->file("new.que")).isEmpty());
  }

  void failedBackupStopsTheSave() {
    const orba::QuestImage quest = SampleImage(2);
    const QString path = fx->openWritten(quest);
    // The backup folder cannot be made: a file stands where it would go.
    QVERIFY(QDir().mkpath(fx->home.filePath(".local/share")));
    WriteAll(fx->home.filePath(".local/share/orba2_quest"), "not a folder");
    Retype(fx->ui().QuestNameEdit, "変えた名前");
    const QString title = fx->form->windowTitle();
    fx->save(path);

    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("warning"));
    QVERIFY(fx->dialogs.messages[0].text.contains("バックアップを作成できない"));
    QCOMPARE(ReadAll(path), Bytes(quest));
    QCOMPARE(fx->form->windowTitle(), title);
    QVERIFY(fx->form->HasUnsavedChanges());
  }

  // --- changed on disk --------------------------------------------------

  void changedSinceOpenedIsAskedAbout() {
    const orba::QuestImage quest = SampleImage(3);
    const QString path = fx->openWritten(quest);
    ChangeBehindTheEditor(path, 20000);
    const QByteArray theirs = ReadAll(path);
    Retype(fx->ui().GPointEdit, "9");

    // キャンセル: their change stays.
    fx->save(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("confirm"));
    QVERIFY(fx->dialogs.messages[0].text.startsWith(kChangedQuestion));
    QCOMPARE(fx->dialogs.messages[0].proceed, QString("上書き"));
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(ReadAll(path), theirs);

    // 上書き: the summary warns on top, and the save writes the edit over
    // the block the file holds now.
    fx->dialogs.confirmations = {true};
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(fx->dialogs.summaries[0].warnings.value(0).contains("他のプログラムで変更"));
    orba::QuestModel expected = Decoded(quest);
    expected.gPoint = 9;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));

    // After the save the file is known as written: no question.
    Retype(fx->ui().GPointEdit, "10");
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(2));
    QCOMPARE(std::count_if(fx->dialogs.messages.begin(), fx->dialogs.messages.end(),
                           [](const ShownMessage& m) { return m.kind == "confirm"; }),
             2);
  }

  // 上書き first keeps a copy of the file as the other program left it, a
  // backup of its own even after the session's first one, named after the
  // save; the summary says it will be made.
  void overwriteBacksUpTheOtherProgramsChangeFirst() {
    const orba::QuestImage quest = SampleImage(6);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().GPointEdit, "7");
    fx->save(path);
    QCOMPARE(BackupsOf(*fx, path).size(), 1);

    ChangeBehindTheEditor(path, 20000);
    const QByteArray theirs = ReadAll(path);
    Retype(fx->ui().GPointEdit, "8");
    fx->dialogs.confirmations = {true};
    fx->save(path);
    const ShownMessage& question = fx->dialogs.messages.at(0);
    QCOMPARE(question.kind, QString("confirm"));
    QVERIFY(question.text.contains("ファイル全体が置き換わり"));
    QVERIFY(question.text.contains("バックアップ"));
    QVERIFY(fx->dialogs.summaries.back().backup.contains("他のプログラムが変更した今のファイル"));
    const QStringList backups = BackupsOf(*fx, path);
    QCOMPARE(backups.size(), 2);
    QCOMPARE(ReadAll(backups[1]), theirs);
    QCOMPARE(StatusBackup(*fx->form), backups[1]);

    // A change while the summary is open: 上書き backs that up too.
    Retype(fx->ui().GPointEdit, "9");
    fx->dialogs.changeSummary = [path](ChangeSummaryDialog&) {
      ChangeBehindTheEditor(path, 21000);
      return int(QDialog::Accepted);
    };
    fx->dialogs.confirmations = {true};
    const QByteArray before = ReadAll(path);
    fx->save(path);
    const QStringList after = BackupsOf(*fx, path);
    QCOMPARE(after.size(), 3);
    QCOMPARE(ReadAll(after[2]).at(21000), char(before.at(21000) ^ 0x5A));
  }

  // A slot save keeps the rest of the file: another program's change in
  // another slot is not asked about and stays; a change of the slot itself
  // is asked about by the slot's number.
  void aChangeInAnotherSlotIsKeptWithoutAQuestion() {
    const QString path = fx->file("save.bin");
    WriteAll(path, SaveData({SampleImage(1), SampleImage(2), SampleImage(3)}));
    fx->selectSlot(2);
    fx->open(path);
    Retype(fx->ui().GPointEdit, "5");
    ChangeBehindTheEditor(path, static_cast<qsizetype>(orba::kSlotOffsets[1] + 100));
    fx->dialogs.changeSummary = [path](ChangeSummaryDialog&) {
      ChangeBehindTheEditor(path, static_cast<qsizetype>(orba::kSlotOffsets[3] + 100));
      return int(QDialog::Accepted);
    };
    const QByteArray theirs = ReadAll(path);
    fx->save(path);
    fx->dialogs.changeSummary = nullptr;
    QVERIFY(std::none_of(fx->dialogs.messages.begin(), fx->dialogs.messages.end(),
                         [](const ShownMessage& m) { return m.kind == "confirm"; }));
    const QByteArray saved = ReadAll(path);
    QCOMPARE(saved.at(orba::kSlotOffsets[1] + 100), theirs.at(orba::kSlotOffsets[1] + 100));
    QCOMPARE(saved.at(orba::kSlotOffsets[3] + 100), char(theirs.at(orba::kSlotOffsets[3] + 100) ^ 0x5A));
    QCOMPARE(Decoded(BlockAt(saved, orba::kSlotOffsets[2])).gPoint, 5);

    ChangeBehindTheEditor(path, static_cast<qsizetype>(orba::kSlotOffsets[2] + 20000));
    Retype(fx->ui().GPointEdit, "6");
    fx->save(path);
    const ShownMessage& question = fx->dialogs.messages.back();
    QCOMPARE(question.kind, QString("confirm"));
    QVERIFY(question.text.startsWith("スロット 2 が他のプログラムで変更されています。"));
    QVERIFY(question.text.contains("ほかのスロット"));
  }

  // With the summary hidden, 上書き is the one question of the save: the
  // summary does not come back for the change the user has just answered.
  void hiddenSummaryStaysHiddenAfterOverwrite() {
    const orba::QuestImage quest = SampleImage(5);
    const QString path = fx->openWritten(quest);
    QSettings("orba2_quest", "orba2_quest").setValue("saveSummary/hide", true);
    ChangeBehindTheEditor(path, 20000);
    Retype(fx->ui().GPointEdit, "9");
    fx->dialogs.confirmations = {true};
    fx->save(path);
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(fx->dialogs.messages.at(0).kind, QString("confirm"));
    orba::QuestModel expected = Decoded(quest);
    expected.gPoint = 9;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));
  }

  void changedWhileTheSummaryIsOpen() {
    const orba::QuestImage quest = SampleImage(4);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().GPointEdit, "8");
    fx->dialogs.changeSummary = [path](ChangeSummaryDialog&) {
      ChangeBehindTheEditor(path, 21000);
      return int(QDialog::Accepted);
    };
    fx->save(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QVERIFY(fx->dialogs.messages[0].text.startsWith(kChangedQuestion));
    QCOMPARE(ReadAll(path).at(21000), char(Bytes(quest).at(21000) ^ 0x5A));  // theirs, kept

    fx->dialogs.changeSummary = nullptr;
    ChangeBehindTheEditor(path, 21000);  // back to the opened bytes, a newer time still
    fx->dialogs.confirmations = {true};  // asked before the summary now
    fx->save(path);
    orba::QuestModel expected = Decoded(quest);
    expected.gPoint = 8;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));
  }

  // A change whose modification time was put back is seen, before the save
  // (the status-change time and the block's bytes) and while it runs (just
  // before the new file replaces the old one): asked about, and キャンセル
  // keeps the other program's bytes and times.
  void aChangeWithItsTimePutBackIsAskedAbout() {
    const orba::QuestImage quest = SampleImage(7);
    const QString path = fx->openWritten(quest);
    ChangeKeepingTimes(path, 20000);
    const QByteArray theirs = ReadAll(path);
    const struct stat theirTimes = StatOf(path);
    Retype(fx->ui().GPointEdit, "9");
    fx->save(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QVERIFY(fx->dialogs.messages[0].text.startsWith(kChangedQuestion));
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(ReadAll(path), theirs);
    QVERIFY(SameTimes(StatOf(path), theirTimes));

    // 上書き takes the file as it is now; a change made during that save is
    // asked about again.
    fx->dialogs.confirmations = {true, false};
    orba::platform::RunBeforeCallForTest(orba::platform::Call::Sync, [path] { ChangeKeepingTimes(path, 21000); });
    fx->save(path);
    orba::platform::RunBeforeCallForTest(orba::platform::Call::Sync, nullptr);
    QCOMPARE(fx->dialogs.messages.size(), size_t(3));
    QVERIFY(fx->dialogs.messages[2].text.startsWith(kChangedQuestion));
    QCOMPARE(ReadAll(path).at(21000), char(Bytes(quest).at(21000) ^ 0x5A));  // theirs, kept
    QCOMPARE(ReadAll(path).at(20000), theirs.at(20000));
  }

  // --- kinds ------------------------------------------------------------

  // A FIFO, a device or a folder is refused by its kind in one warning,
  // before any question about its size; nothing is read or written.
  void aFifoADeviceOrAFolderIsRefusedByItsKind() {
    const QString fifo = fx->file("pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(fx->file("folder")));
    const std::vector<std::pair<QString, QString>> targets = {
        {fifo, "FIFO"}, {fx->file("folder"), "フォルダ"}, {QStringLiteral("/dev/null"), "デバイス"}};
    for (bool saving : {false, true}) {
      if (saving) {
        fx->openWritten(SampleImage(8));
        Retype(fx->ui().GPointEdit, "4");
        fx->selectSlot(1);  // a name without a suffix stays as chosen
      }
      for (const auto& [target, named] : targets) {
        fx->dialogs.messages.clear();
        if (saving)
          fx->save(target);
        else
          fx->open(target);
        QCOMPARE(fx->dialogs.messages.size(), size_t(1));
        QCOMPARE(fx->dialogs.messages[0].kind, QString("warning"));
        QVERIFY2(fx->dialogs.messages[0].text.contains(named), qPrintable(fx->dialogs.messages[0].text));
        QVERIFY(fx->dialogs.summaries.empty());
      }
    }
    QCOMPARE(ReadAll(fx->file("a.que")), Bytes(SampleImage(8)));
    QVERIFY(fx->form->HasUnsavedChanges());
  }

  // --- locks ------------------------------------------------------------

  void fileInUseIsNamedAfterTheWait() {
    const orba::QuestImage first = SampleImage(5);
    WriteAll(fx->file("first.que"), Bytes(first));
    fx->open(fx->file("first.que"));
    const QString path = fx->file("busy.que");
    WriteAll(path, Bytes(SampleImage(6)));
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX), 0);  // another program writing it

    fx->open(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("warning"));
    QVERIFY(fx->dialogs.messages[0].text.contains("使用中"));
    QVERIFY(fx->dialogs.messages[0].text.contains(path));
    QCOMPARE(Bytes(fx->form->image()), Bytes(first));

    // A save into it says the same and writes nothing.
    Retype(fx->ui().GPointEdit, "3");
    fx->save(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(2));
    QVERIFY(fx->dialogs.messages[1].text.contains("使用中"));
    QCOMPARE(ReadAll(path), Bytes(SampleImage(6)));
    ::close(other);
  }

  // --- values the block cannot hold -------------------------------------

  void valuesStoredDifferentlyAreWarned_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::newRow("contract fee 70000") << "KeiyakuEdit"
                                        << "70000"
                                        << "契約金"
                                        << "4464";
    QTest::newRow("contract fee nine nines") << "KeiyakuEdit"
                                             << "999999999"
                                             << "契約金"
                                             << "51711";
    QTest::newRow("reward money 65536") << "HousyuEdit"
                                        << "65536"
                                        << "報酬金"
                                        << "0";
    QTest::newRow("time -1") << "TimeEdit"
                             << "-1"
                             << "時間(分)"
                             << "2386091";
  }

  void valuesStoredDifferentlyAreWarned() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    const orba::QuestImage quest = SampleImage(7);
    const QString path = fx->openWritten(quest);
    Retype(fx->form->findChild<QLineEdit*>(edit), typed);
    fx->dialogs.changeSummary = [](ChangeSummaryDialog&) { return int(QDialog::Rejected); };
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const QString warning = fx->dialogs.summaries[0].warnings.value(0);
    QVERIFY2(warning.startsWith(field + ": " + typed + " "), qPrintable(warning));
    QVERIFY2(warning.contains(" " + stored + " "), qPrintable(warning));
    QCOMPARE(ReadAll(path), Bytes(quest));
  }

  void summaryListsTheFieldsAndTheQuestReplaced() {
    const std::array<orba::QuestImage, 3> slotQuests = {SampleImage(8), SampleImage(9), SampleImage(10)};
    const QString bin = fx->file("save.bin");
    WriteAll(bin, SaveData(slotQuests));
    fx->selectSlot(1);
    fx->open(bin);
    Retype(fx->ui().KeiyakuEdit, "100");
    fx->save(bin);
    const QStringList& changes = fx->dialogs.summaries[0].changes;
    QVERIFY2(changes.contains("契約金: 300 → 100"), qPrintable(changes.join('\n')));

    // Into slot 2, which holds another quest: the summary says so.
    fx->selectSlot(2);
    fx->save(bin);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(2));
    QVERIFY(fx->dialogs.summaries[1].changes.value(0).startsWith("ここにあるクエスト「"));
  }

 private:
  std::unique_ptr<Fixture> fx;
};

QTEST_MAIN(SaveFileGuardsTest)
#include "SaveFileGuardsTest.moc"
