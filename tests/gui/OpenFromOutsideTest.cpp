// Quests opened from outside the window: the command line (parsed, and the
// program run without a display) and files dropped on the window.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "EditorTestHelpers.h"
#include "FakeDialogs.h"
#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "editor/AppFont.h"
#include "editor/AppIdentity.h"
#include "editor/CommandLine.h"
#include "editor/FileHistory.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "storage/QuestFile.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

orba::QuestImage Quest(std::uint16_t number) {
  orba::test::QuestBlueprint spec = orba::test::SampleQuest();
  spec.questNumber = number;
  return orba::test::BuildQuest(spec, number).image;
}

// Slots 1 to 3 hold quests 101, 102 and 103.
QByteArray SaveData() {
  QByteArray data(static_cast<qsizetype>(orba::kSlotOffsets[3] + orba::kQuestImageSize + 64), '\x11');
  for (int s = 1; s <= 3; ++s)
    data.replace(static_cast<qsizetype>(orba::kSlotOffsets[s]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Bytes(Quest(static_cast<std::uint16_t>(100 + s))));
  return data;
}

// Sends a drag of `path` over `target` and drops it; true when the drag was accepted.
bool DropFile(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  data.setText(path);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

class OpenFromOutsideTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }

  void init() {
    QVERIFY(StartEditor());
    quePath = dir->filePath("one.que");
    QVERIFY(WriteAll(quePath, Bytes(Quest(7))));
    binPath = dir->filePath("save.bin");
    QVERIFY(WriteAll(binPath, SaveData()));
  }

  void cleanup() { StopEditor(); }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");  // part of the output or the error
    QTest::newRow("nothing") << QStringList{} << true << "" << 0 << 0 << "";
    QTest::newRow("QUE file") << QStringList{"a.que"} << true << "a.que" << 0 << 0 << "";
    QTest::newRow("slot after") << QStringList{"s.bin", "--slot", "2"} << true << "s.bin" << 2 << 0 << "";
    QTest::newRow("slot before") << QStringList{"--slot=3", "s.bin"} << true << "s.bin" << 3 << 0 << "";
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen", "a.que"} << true << "a.que" << 0 << 0
                                     << "";
    QTest::newRow("help") << QStringList{"--help"} << false << "" << 0 << 0 << "--slot <N>";
    QTest::newRow("version") << QStringList{"--version"} << false << "" << 0 << 0
                             << "orba2_quest (ORBA2_QUEST) " ORBA_TEST_VERSION "\n";
    QTest::newRow("-V") << QStringList{"-V"} << false << "" << 0 << 0 << "orba2_quest (ORBA2_QUEST) ";
    QTest::newRow("-h") << QStringList{"-h"} << false << "" << 0 << 0 << "-V, --version";
    QTest::newRow("-- ends the options") << QStringList{"--", "-weird.que"} << true << "-weird.que" << 0 << 0 << "";
    QTest::newRow("slot 4") << QStringList{"s.bin", "--slot", "4"} << false << "" << 0 << 2
                            << "orba2_quest: --slot takes 1..3, not 4\n";
    QTest::newRow("slot word") << QStringList{"s.bin", "--slot", "two"} << false << "" << 0 << 2 << "1..3, not two";
    QTest::newRow("slot without value") << QStringList{"s.bin", "--slot"} << false << "" << 0 << 2
                                        << "orba2_quest: --slot needs a value\n";
    QTest::newRow("slot without file") << QStringList{"--slot", "1"} << false << "" << 0 << 2 << "needs a FILE";
    QTest::newRow("two files") << QStringList{"a.que", "b.que"} << false << "" << 0 << 2 << "only one FILE";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << "" << 0 << 2
                                    << "orba2_quest: unknown option '--bogus'\n";
    QTest::newRow("unknown short option")
        << QStringList{"-x", "a.que"} << false << "" << 0 << 2 << "orba2_quest: unknown option '-x'\n";
    QTest::newRow("unknown short options together")
        << QStringList{"-Vx"} << false << "" << 0 << 2 << "orba2_quest: unknown option '-Vx'\n";
  }

  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, starts);
    QFETCH(QString, file);
    QFETCH(int, slot);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    const CommandLineResult result = ParseCommandLine(QStringList{"orba2_quest"} + arguments);
    QCOMPARE(result.start.has_value(), starts);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY((result.output + result.error).contains(printed));
    if (exitCode != 0) QVERIFY(result.output.isEmpty());
    if (!starts) return;
    QCOMPARE(result.start->file, file);
    QCOMPARE(result.start->slot, slot);
  }

  // Without DISPLAY or WAYLAND_DISPLAY there is no display: a message and exit code 1,
  // not Qt's abort. --version needs no display.
  void withoutDisplayTheProgramSaysSo() {
    // Nothing but the sanitizers' settings (a leak report would change the exit code).
    QProcessEnvironment bare;
    bare.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess program;
    program.setProcessEnvironment(bare);
    program.start(ORBA_EDITOR_BINARY, {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains("no display"));

    QProcessEnvironment xcbOnly = bare;
    xcbOnly.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(xcbOnly);
    program.start(ORBA_EDITOR_BINARY, {quePath});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains("DISPLAY"));

    program.setProcessEnvironment(bare);
    program.start(ORBA_EDITOR_BINARY, {"--version"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList version = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(version.value(0), QString("orba2_quest (ORBA2_QUEST) " ORBA_TEST_VERSION));
    QCOMPARE(version.value(1), QString("Copyright (c) 2026 The ORBA2_QUEST developers"));
    QVERIFY(version.value(2).startsWith("License: MIT "));
  }

  // A file named relative to the folder the program started in: the window
  // keeps and shows it by its absolute path, as after a dialog's open.
  void relativePathIsShownAbsolute() {
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    form->OpenQuestFromOutside("one.que", 0);
    QVERIFY(QDir::setCurrent(started));
    QCOMPARE(form->openedPath(), quePath);
    QVERIFY(ShownTitle(*form).endsWith(" — " + quePath + " — ORBA2_QUEST"));
    QCOMPARE(RecentQuestFiles().value(0), quePath);
  }

  // The desktop matches the window to its entry: the entry's name is the
  // desktop file name, its StartupWMClass the program's name (the X class),
  // and the window has the entry's icon in every size.
  void windowMatchesTheDesktopEntry() {
    SetUpApplicationIdentity();
    QSettings entry(ORBA_SOURCE_DIR "/data/org.orba2quest.editor.desktop", QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(QGuiApplication::desktopFileName() + ".desktop", QString("org.orba2quest.editor.desktop"));
    QCOMPARE(entry.value("StartupWMClass").toString(), QCoreApplication::applicationName());
    QCOMPARE(entry.value("Icon").toString(), QGuiApplication::desktopFileName());
    // The icon comes once the window has been painted, for every window.
    QApplication::setWindowIcon(QIcon());
    TForm1 window;
    SetWindowIconAfterFirstPaint(window);
    QVERIFY(window.windowIcon().isNull());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(QApplication::windowIcon().cacheKey(), ApplicationIcon().cacheKey());
    QCOMPARE(window.windowIcon().cacheKey(), ApplicationIcon().cacheKey());
    QCOMPARE(form->windowIcon().cacheKey(), ApplicationIcon().cacheKey());
    QList<QSize> sizes;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) sizes << QSize(size, size);
    QCOMPARE(window.windowIcon().availableSizes(), sizes);
    // Each size drawn from its own file, one in between from the next larger
    // file, one beyond them all from the largest.
    const auto file = [](int size) {
      return QImage(QString(ORBA_SOURCE_DIR "/data/icons/%1x%1/org.orba2quest.editor.png").arg(size))
          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto drawn = [](int size) {
      return ApplicationIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const QSize& size : sizes) QCOMPARE(drawn(size.width()), file(size.width()));
    QCOMPARE(drawn(40), file(48).scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QCOMPARE(drawn(512), file(256));
  }

  // Rows added with orba2_questtool are read by the editor as the rows of
  // its grids: a supply row after the last one, a placement in an area that
  // had none (the grid lists it in its area's place).
  void rowsAddedWithTheToolShowInTheEditor() {
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    spec.roomForRows = 2;
    spec.roomForIdentifiers = 1;  // the area's identifier list names the new monster
    const QString path = dir->filePath("rows.que");
    QVERIFY(WriteAll(path, Bytes(orba::test::BuildQuest(spec, 5).image)));
    const QString patch = dir->filePath("rows.json");
    QVERIFY(WriteAll(patch, QByteArray(R"([{"op": "add", "path": "/supply/-", "value": {"itemId": 40, "count": 6}},
        {"op": "add", "path": "/areas/1/spawns/-",
         "value": {"monsterId": 3, "count": 2, "special": 0, "x": -77, "y": 0, "z": 0, "angle": 0}}])")));
    QProcess tool;
    tool.start(ORBA_QUESTTOOL_BINARY, {"apply", "--no-backup", path, patch});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);

    form->OpenQuestFromOutside(path, 0);
    QTableView* supply = ui().ShikyuGrid;
    QCOMPARE(Cell(supply, 6, 1), FromCp932(orba::ItemName(40)));
    QCOMPARE(Cell(supply, 6, 2), QString("6"));
    QCOMPARE(Cell(supply, 7, 1), QString());
    // Area 0 has three placements, the new one is area 1's, area 2's follow.
    QTableView* monsters = ui().MonsterGrid;
    QCOMPARE(Cell(monsters, 4, 0), FromCp932(orba::MonsterName(3)));
    QCOMPARE(Cell(monsters, 4, 1), QString("2"));
    QCOMPARE(Cell(monsters, 4, 2), ui().MapCombo->itemText(4));
    QCOMPARE(Cell(monsters, 4, 3), QString("-77"));
    QCOMPARE(Cell(monsters, 6, 3), QString("7"));
    QCOMPARE(Cell(monsters, 7, 0), QString());
  }

  // What the program does with FILE and --slot once its window is up.
  void commandLineFileOpensInItsSlot() {
    form->OpenQuestFromOutside(binPath, 3);
    QVERIFY(ui().BINRadio3->isChecked());
    QCOMPARE(form->model().questNumber, 103);
    QCOMPARE(form->openedPath(), binPath);
    QVERIFY(dialogs->fileDialogs.empty());

    form->OpenQuestFromOutside(quePath, 0);
    QVERIFY(ui().QueRadio->isChecked());
    QCOMPARE(form->model().questNumber, 7);

    // A file that is not there: the open's error, the radio buttons as they were.
    form->OpenQuestFromOutside(dir->filePath("missing.bin"), 2);
    QCOMPARE(dialogs->messages.back().text.section(u'\n', 0, 0), QString("ファイルがオープン出来ません"));
    QVERIFY(dialogs->messages.back().text.section(u'\n', 1).contains(dir->filePath("missing.bin")));
    QVERIFY(ui().QueRadio->isChecked());
    QCOMPARE(form->model().questNumber, 7);
  }

  // Without --slot (as a file manager starts the program) a save-data file
  // opens in slot 1; --slot wins; any other file is taken as a QUE file.
  void startSlotFollowsTheFileWithoutSlot() {
    QCOMPARE(StartSlot({binPath, 0}), 1);
    QCOMPARE(StartSlot({binPath, 3}), 3);
    QCOMPARE(StartSlot({quePath, 0}), 0);
    QCOMPARE(StartSlot({dir->filePath("missing.bin"), 0}), 0);
    QCOMPARE(StartSlot({QString(), 0}), 0);
  }

  void droppedFileOpensByItsKind_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("openedSlot");
    QTest::addColumn<int>("questNumber");
    QTest::newRow("QUE file, slot 2 selected") << "one.que" << 2 << 0 << 7;
    QTest::newRow("save data, QUE selected") << "save.bin" << 0 << 1 << 101;
    QTest::newRow("save data, slot 3 selected") << "save.bin" << 3 << 3 << 103;
    QTest::newRow("save data on the name edit") << "save.bin@edit" << 2 << 2 << 102;
  }

  // A file of neither kind opens as the radio buttons say, after the open's
  // question about the file's kind.
  void droppedFileOfNeitherKindIsQuestioned() {
    const QString odd = dir->filePath("odd.dat");
    QVERIFY(WriteAll(odd, QByteArray(1000, '\x22')));
    dialogs->confirmations = {false};
    QVERIFY(DropFile(form.get(), odd));
    QCOMPARE(dialogs->messages.size(), std::size_t(1));
    QCOMPARE(dialogs->messages.back().kind, QString("confirm"));
    QVERIFY(form->openedPath().isEmpty());
  }

  void droppedFileOpensByItsKind() {
    QFETCH(QString, file);
    QFETCH(int, selected);
    QFETCH(int, openedSlot);
    QFETCH(int, questNumber);
    QRadioButton* radios[] = {ui().QueRadio, ui().BINRadio1, ui().BINRadio2, ui().BINRadio3};
    QTest::mouseClick(radios[selected], Qt::LeftButton);
    const bool onEdit = file.endsWith("@edit");
    const QString path = dir->filePath(file.section('@', 0, 0));
    QVERIFY(DropFile(onEdit ? static_cast<QWidget*>(ui().QuestNameEdit) : form.get(), path));
    QVERIFY(radios[openedSlot]->isChecked());
    QCOMPARE(form->model().questNumber, questNumber);
    QCOMPARE(form->openedPath(), path);
    QVERIFY(!ui().QuestNameEdit->text().contains(path));  // not taken as text
  }

  // A drop asks about unsaved changes like "読込"; キャンセル keeps everything.
  void dropAsksAboutUnsavedChanges() {
    QVERIFY(DropFile(form.get(), quePath));
    TypeOver(ui().KeiyakuEdit, "1");
    ui().HousyuEdit->setFocus();
    QTest::mouseClick(ui().BINRadio2, Qt::LeftButton);
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    DropFile(form.get(), binPath);
    QCOMPARE(dialogs->messages.back().kind, QString("unsaved"));
    QCOMPARE(form->model().questNumber, 7);
    QCOMPARE(form->model().contractFee, 1);
    QVERIFY(ui().BINRadio2->isChecked());

    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    DropFile(form.get(), binPath);
    QCOMPARE(form->model().questNumber, 102);
  }

  void dragWithoutOneLocalFileIsRefused() {
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(quePath), QUrl::fromLocalFile(binPath)});
    QDragEnterEvent enterTwo(QPoint(5, 5), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enterTwo);
    QVERIFY(!enterTwo.isAccepted());
  }

 private:
  QString quePath;
  QString binPath;
};

QTEST_MAIN(OpenFromOutsideTest)
#include "OpenFromOutsideTest.moc"
