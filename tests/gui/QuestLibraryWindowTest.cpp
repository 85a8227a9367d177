// 「クエスト一覧」 on the real windows: a folder with broken files listed in
// full beside them, sorting and filtering by a column and by the texts, a
// double click opening the quest through the main window's open (with its
// unsaved-changes question), a scan stopped halfway, the check and the
// export of a selection, and the survey of the same quests.

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "EditorTestHelpers.h"
#include "editor/CompareWindow.h"
#include "editor/QuestLibraryWindow.h"
#include "ui_QuestLibraryWindow.h"
#include "util/QuestBuilder.h"
#include "util/StarterQuest.h"

using namespace editortest;

// Drives the library window through its widgets and reads results back from the table's model, so
// row numbers mean rows as currently sorted and filtered. A test starts with a new editor from
// init, must call showLibrary before anything reaches library(), and then scans a folder, usually
// the one makeFolder builds. Rows are found by file name and slot with rowOf, since sorting moves
// them. Answers to dialogs are put into the shared dialogs object before the click that raises the
// question, and the messages it recorded are checked afterwards.
class QuestLibraryWindowTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  QuestLibraryWindow* library() const { return form->questLibrary(); }
  // This model is what the user sees: its row count shrinks under a filter, from 8 rows to 3 for
  // example. The cancel test counts library()->rows() instead.
  QTableView* table() const { return library()->form().QuestTable; }

  void showLibrary() {
    // Ctrl+L goes to the main window, and library() is tested before it is dereferenced. A failing
    // QVERIFY in a helper returns from that helper only, so the calling test carries on.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(library());
    QVERIFY(QTest::qWaitForWindowExposed(library()));
  }

  // The quest folder: two QUE files, a save-data file and three files that give no quest.
  QString makeFolder() {
    const QString folder = file(QStringLiteral("quests"));
    QDir().mkpath(folder);
    // A failing QVERIFY executes a plain return, which a function returning QString cannot
    // contain; the void lambda gives it a place to stand.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
      QVERIFY(WriteAll(folder + '/' + name, bytes));
    };
    const std::vector<std::uint8_t> starter = orba::test::StarterQueFile();
    write(QStringLiteral("a.que"),
          QByteArray(reinterpret_cast<const char*>(starter.data()), qsizetype(starter.size())));
    orba::test::QuestBlueprint second = orba::test::StarterQuest();
    second.questNumber = 7;
    second.contractFee = 1000;  // sorted as text it would come before 200
    second.texts[orba::kQuestNameText] = std::string("二番目の依頼");
    write(QStringLiteral("b.que"), Bytes(orba::test::BuildQuest(second).image));
    // Becomes three rows, one per slot: slot 1 holds the starter quest, the other two hold none.
    const std::vector<std::uint8_t> save = orba::test::StarterSaveDataFile();
    write(QStringLiteral("c.bin"), QByteArray(reinterpret_cast<const char*>(save.data()), qsizetype(save.size())));
    // The length matters: a later check looks for "100 バイト" in this file's message.
    write(QStringLiteral("d-short.que"), QByteArray(100, '\1'));
    // One byte above the largest size accepted, so this is the smallest file that is too long.
    write(QStringLiteral("e-long.bin"), QByteArray(qsizetype(orba::kLargestQuestFileSize + 1), '\0'));
    write(QStringLiteral("f-notes.txt"), QByteArray("not a quest\n"));
    return folder;
  }

  void scan(const QString& folder) {
    // The spy is connected before the click, so a scan that ends within the click is counted too.
    QSignalSpy finished(library(), &QuestLibraryWindow::scanFinished);
    TypeOver(library()->form().FolderEdit, folder);
    library()->form().ScanButton->click();
    // wait() sees only signals that arrive after it is called and returns false if the scan ended
    // earlier; the count covers that case. With no signal in 20 seconds both halves are false and
    // the check fails.
    QVERIFY(finished.wait(20000) || finished.count() == 1);
  }

  QStringList column(int c) const {
    QStringList shown;
    for (int r = 0; r < table()->model()->rowCount(); ++r) shown << table()->model()->index(r, c).data().toString();
    return shown;
  }

  // Finds a row by the texts shown. Slot 0 stands for a row whose slot cell reads "-", a QUE file
  // or a file that could not be read; slots of save data are matched by their number. The result
  // holds only until the next sort, filter or scan, and is -1 if no row matches.
  int rowOf(const QString& fileName, int slot = 0) const {
    for (int r = 0; r < table()->model()->rowCount(); ++r) {
      if (table()->model()->index(r, LibraryTableModel::File).data().toString() == fileName &&
          table()->model()->index(r, LibraryTableModel::Slot).data().toString() ==
              (slot == 0 ? QStringLiteral("-") : QString::number(slot)))
        return r;
    }
    return -1;
  }

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void listsBrokenFilesBesideTheQuests() {
    showLibrary();
    scan(makeFolder());
    // Two QUE files, three slots of c.bin and three unreadable files make 8 rows.
    QCOMPARE(table()->model()->rowCount(), 2 + 3 + 3);
    const int a = rowOf(QStringLiteral("a.que"));
    QVERIFY(a >= 0);
    const auto cell = [&](int row, int c) { return table()->model()->index(row, c).data().toString(); };
    QCOMPARE(cell(a, LibraryTableModel::QuestNumber), QStringLiteral("101"));
    QCOMPARE(cell(a, LibraryTableModel::Name), QStringLiteral("はじめての見回り"));
    QCOMPARE(cell(a, LibraryTableModel::StarLevel), QStringLiteral("1"));
    QCOMPARE(cell(a, LibraryTableModel::ContractFee), QStringLiteral("200"));
    QCOMPARE(cell(a, LibraryTableModel::TimeLimit), QStringLiteral("30"));
    QCOMPARE(cell(a, LibraryTableModel::MainMonsters), QStringLiteral("モンスター01"));
    QCOMPARE(cell(a, LibraryTableModel::Problems), QStringLiteral("0"));
    QCOMPARE(cell(rowOf(QStringLiteral("c.bin"), 1), LibraryTableModel::QuestNumber), QStringLiteral("101"));
    QCOMPARE(cell(rowOf(QStringLiteral("c.bin"), 2), LibraryTableModel::Name), QStringLiteral("（クエストなし）"));
    for (const QString& name :
         {QStringLiteral("d-short.que"), QStringLiteral("e-long.bin"), QStringLiteral("f-notes.txt")}) {
      const int row = rowOf(name);
      QVERIFY2(row >= 0, qPrintable(name));
      QVERIFY2(cell(row, LibraryTableModel::Name).startsWith(QStringLiteral("読めません：")), qPrintable(cell(row, 3)));
      // An unreadable file shows its reason in the name column and leaves the number empty, so it
      // cannot pass for a quest numbered 0.
      QCOMPARE(cell(row, LibraryTableModel::QuestNumber), QString());
    }
    QVERIFY(cell(rowOf(QStringLiteral("d-short.que")), LibraryTableModel::Name).contains(QStringLiteral("100 バイト")));
    QVERIFY(library()->form().StatusLabel->text().contains(QStringLiteral("読めないファイル 3 件")));
    QVERIFY(!library()->form().ScanProgress->isVisible());
    QVERIFY(!library()->form().CancelButton->isEnabled());

    // The survey covers the three quests (the empty slots are left out).
    QVERIFY(library()->survey().has_value());
    // a.que, b.que and slot 1 of c.bin.
    QCOMPARE(library()->survey()->quests, std::size_t(3));
    QVERIFY(library()->form().SurveySummary->text().startsWith(QStringLiteral("3 件のクエストで")));
  }

  void sortsAndFiltersByAnyColumnAndTheTexts() {
    showLibrary();
    scan(makeFolder());
    // A click on the fee's header sorts by the fee as a number, rows without a quest first.
    QHeaderView* header = table()->horizontalHeader();
    // The click must land inside the fee's section: its left edge in viewport coordinates plus 5
    // pixels, at half the header's height.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(LibraryTableModel::ContractFee) + 5, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), int(LibraryTableModel::ContractFee));
    QStringList fees = column(LibraryTableModel::ContractFee);
    // Five of the eight rows have no fee and give empty strings. Without them, and turned round if
    // the first click sorted descending, the fees must read 200, 200, 1000; a sort by text would
    // give 1000, 200, 200.
    fees.removeAll(QString());
    if (header->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(fees.begin(), fees.end());
    QCOMPARE(fees, (QStringList{"200", "200", "1000"}));
    // The rows without a fee gather at one end, whichever direction the click chose.
    QCOMPARE(column(LibraryTableModel::ContractFee).last().isEmpty() ||
                 column(LibraryTableModel::ContractFee).first().isEmpty(),
             true);

    QLineEdit* filter = library()->form().FilterEdit;
    TypeOver(filter, QStringLiteral("二番目"));
    QCOMPARE(column(LibraryTableModel::QuestNumber), QStringList{"7"});

    // By one column: the quest number 101 (a.que and slot 1 of c.bin), not the quest name.
    Pick(library()->form().FilterColumnCombo, 1 + LibraryTableModel::QuestNumber);
    TypeOver(filter, QStringLiteral("101"));
    QCOMPARE(column(LibraryTableModel::QuestNumber), (QStringList{"101", "101"}));
    // Two quests have this in their name, but the filter still looks at the number column, so
    // nothing is left.
    TypeOver(filter, QStringLiteral("はじめて"));
    QCOMPARE(table()->model()->rowCount(), 0);

    // By the six texts: the client's text, which all three quests share.
    Pick(library()->form().FilterColumnCombo, library()->form().FilterColumnCombo->count() - 1);
    TypeOver(filter, QStringLiteral("見張り"));
    QCOMPARE(table()->model()->rowCount(), 3);
    QVERIFY(library()->form().StatusLabel->text().contains(QStringLiteral("表示 3 件")));
    // The combo box stays on the texts, yet an empty filter lets all 8 rows through, including
    // those that have no texts.
    filter->clear();
    QCOMPARE(table()->model()->rowCount(), 8);
  }

  void doubleClickOpensTheQuestThroughTheMainWindow() {
    showLibrary();
    const QString folder = makeFolder();
    scan(folder);
    // An edit not saved: the main window's question comes first; キャンセル keeps the quest.
    open(folder + QStringLiteral("/a.que"));
    // The library window was shown last, so the main window is made active again before keys are
    // sent to its field.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TypeOver(ui().KeiyakuEdit, QStringLiteral("999"));
    // Tab moves the focus out of the field, which ends the edit before the unsaved state is
    // checked.
    QTest::keyClick(ui().KeiyakuEdit, Qt::Key_Tab);
    QVERIFY(form->HasUnsavedChanges());
    const int b = rowOf(QStringLiteral("b.que"));
    dialogs->unsavedChoices = {UnsavedChoice::Cancel};
    // The click helpers count rows from 1 here, while rowOf counts from 0. The value of b serves
    // both double clicks because nothing sorts or filters the table between them.
    DoubleClickCell(table(), b + 1, LibraryTableModel::Name);
    QCOMPARE(dialogs->messages.back().kind, QStringLiteral("unsaved"));
    QCOMPARE(ui().QuestNumEdit->text(), QStringLiteral("101"));

    dialogs->unsavedChoices = {UnsavedChoice::Discard};
    DoubleClickCell(table(), b + 1, LibraryTableModel::Name);
    QCOMPARE(ui().QuestNumEdit->text(), QStringLiteral("7"));
    QCOMPARE(QFileInfo(form->openedPath()).fileName(), QStringLiteral("b.que"));
    // Slot 0 again means a file without slots.
    QCOMPARE(form->SelectedSlot(), 0);

    // A slot of the save-data file opens with its radio button.
    DoubleClickCell(table(), rowOf(QStringLiteral("c.bin"), 1) + 1, LibraryTableModel::Name);
    QCOMPARE(form->SelectedSlot(), 1);
    QCOMPARE(QFileInfo(form->openedPath()).fileName(), QStringLiteral("c.bin"));

    // A broken file is not opened: the window says why.
    const std::size_t shown = dialogs->messages.size();
    // Exactly one more message is expected, and c.bin must still be the open file afterwards.
    DoubleClickCell(table(), rowOf(QStringLiteral("d-short.que")) + 1, LibraryTableModel::Name);
    QCOMPARE(dialogs->messages.size(), shown + 1);
    QCOMPARE(dialogs->messages.back().kind, QStringLiteral("warning"));
    QCOMPARE(QFileInfo(form->openedPath()).fileName(), QStringLiteral("c.bin"));

    // 比較 puts the chosen quest beside the open one in the compare window.
    ClickCell(table(), rowOf(QStringLiteral("b.que")) + 1, LibraryTableModel::Name);
    library()->form().CompareButton->click();
    QVERIFY(form->compareWindow());
    QVERIFY(form->compareWindow()->isVisible());
    QVERIFY(form->compareWindow()->hasOther());
  }

  void cancelStopsTheScan() {
    showLibrary();
    const QString folder = file(QStringLiteral("many"));
    QDir().mkpath(folder);
    const std::vector<std::uint8_t> starter = orba::test::StarterQueFile();
    const QByteArray bytes(reinterpret_cast<const char*>(starter.data()), qsizetype(starter.size()));
    // Enough files that the scan is still running when the cancel button is clicked just after the
    // start.
    constexpr int kFiles = 1500;
    for (int i = 0; i < kFiles; ++i)
      QVERIFY(WriteAll(folder + QStringLiteral("/q%1.que").arg(i, 4, 10, QLatin1Char('0')), bytes));
    QSignalSpy finished(library(), &QuestLibraryWindow::scanFinished);
    // Must return while the scan goes on, or the IsScanning check after it fails.
    library()->ScanFolder(folder);
    QVERIFY(library()->IsScanning());
    QVERIFY(library()->form().CancelButton->isEnabled());
    library()->form().CancelButton->click();
    QVERIFY(finished.wait(20000) || finished.count() == 1);
    QVERIFY(!library()->IsScanning());
    // Each of these files gives one row, so a complete scan would show exactly kFiles rows; fewer
    // proves that it stopped early.
    QVERIFY2(library()->rows().rowCount() < kFiles, qPrintable(QString::number(library()->rows().rowCount())));
    QVERIFY(library()->form().StatusLabel->text().startsWith(QStringLiteral("中止しました")));
    // A partial scan gives no survey, so figures for part of a folder are not shown as if they
    // covered it.
    QVERIFY(!library()->survey().has_value());
    QVERIFY(!library()->form().CancelButton->isEnabled());

    // A new scan reads everything.
    QSignalSpy again(library(), &QuestLibraryWindow::scanFinished);
    library()->ScanFolder(folder);
    QVERIFY(again.wait(60000) || again.count() == 1);
    QCOMPARE(library()->rows().rowCount(), kFiles);
  }

  void checksAndExportsASelection() {
    showLibrary();
    const QString folder = makeFolder();
    orba::test::QuestBlueprint latin = orba::test::StarterQuest();
    // The byte e9 announces a longer UTF-8 sequence, but the text ends there, so it cannot be
    // decoded.
    latin.texts[orba::kQuestNameText] = std::string("caf\xe9");  // bytes that are not UTF-8
    QVERIFY(WriteAll(folder + QStringLiteral("/g-latin.que"), Bytes(orba::test::BuildQuest(latin).image)));
    scan(folder);
    ClickCell(table(), rowOf(QStringLiteral("a.que")) + 1, LibraryTableModel::Name);
    // Ctrl adds this row to the selection; a plain click would replace a.que. The slot has no
    // quest, which gives the check something to warn about and the export a noQuest line.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CellCentre(table(), rowOf(QStringLiteral("c.bin"), 2) + 1, LibraryTableModel::Name));
    QCOMPARE(library()->SelectedRows().size(), std::size_t(2));
    library()->form().CheckButton->click();
    QCOMPARE(library()->form().Tabs->currentWidget(), library()->form().CheckTab);
    const QString checked = library()->form().CheckText->toPlainText();
    QVERIFY2(checked.contains(QStringLiteral("a.que: 問題はありません")), qPrintable(checked));
    QVERIFY2(checked.contains(QStringLiteral("c.bin スロット 2: [警告] ")), qPrintable(checked));

    // The export never writes over a quest file.
    const QByteArray before = ReadAll(folder + QStringLiteral("/a.que"));
    // The path the file dialog will answer with, queued before the click; here it names one of the
    // scanned quest files.
    dialogs->fileNames << folder + QStringLiteral("/a.que");
    library()->form().ExportButton->click();
    QCOMPARE(dialogs->messages.back().kind, QStringLiteral("warning"));
    QCOMPARE(ReadAll(folder + QStringLiteral("/a.que")), before);

    const QString out = file(QStringLiteral("selection.jsonl"));
    dialogs->fileNames << out;
    library()->form().ExportButton->click();
    // One JSON object per line. Trimming removes the final line break, which would otherwise add
    // an empty third entry to the split.
    const QList<QByteArray> lines = ReadAll(out).trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(first.value("questNumber").toInt(), 101);
    QCOMPARE(first.value("texts").toObject().value("questName").toString(), QStringLiteral("はじめての見回り"));
    QCOMPARE(QJsonDocument::fromJson(lines[1]).object().value("noQuest").toBool(), true);

    // A text is exported as stored: bytes that are not UTF-8 as {"bytes": HEX}, as list --json gives them.
    ClickCell(table(), rowOf(QStringLiteral("g-latin.que")) + 1, LibraryTableModel::Name);
    // The same output file again. It must be replaced, not appended to: the whole content is
    // parsed below as a single object, which fails if the two earlier lines remain.
    dialogs->fileNames << out;
    library()->form().ExportButton->click();
    const QJsonObject name = QJsonDocument::fromJson(ReadAll(out).trimmed()).object().value("texts").toObject();
    // The stored bytes in hex: c, a and f are 63, 61 and 66, followed by e9.
    QCOMPARE(name.value("questName").toObject().value("bytes").toString(), QStringLiteral("636166e9"));
  }
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included after
// it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(QuestLibraryWindowTest)
#include "QuestLibraryWindowTest.moc"
