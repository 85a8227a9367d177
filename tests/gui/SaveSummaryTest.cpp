// The checks and questions of a save, driven through the window: the change
// summary (a change, a warning, no change, cancel, not shown again), files
// of the other kind on open and save, and the question about unsaved
// changes. Every cancelled path leaves the files byte-identical.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "SaveTestSupport.h"
#include "editor/ChangeCaptions.h"
#include "editor/ChangeSummaryDialog.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "ui_ChangeSummaryDialog.h"

using namespace savetest;

Q_DECLARE_METATYPE(orba::ChangeValue)

namespace {

// Shows the real dialog and presses Enter in it, as a user accepting the
// default button does.
int PressEnter(ChangeSummaryDialog& dialog) {
  dialog.show();
  if (!QTest::qWaitForWindowExposed(&dialog)) return -1;
  QTest::keyClick(&dialog, Qt::Key_Return);
  return dialog.result();
}

int PressCancel(ChangeSummaryDialog& dialog) {
  dialog.show();
  QTest::mouseClick(dialog.ui->CancelButton, Qt::LeftButton);
  return dialog.result();
}

qint64 ModifiedNs(const QString& path) { return QFileInfo(path).lastModified().toMSecsSinceEpoch(); }

}  // namespace

class SaveSummaryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { fx = std::make_unique<Fixture>(); }
  void cleanup() { fx.reset(); }

  // --- the summary ------------------------------------------------------

  void enterSavesTheChangeTheSummaryShows() {
    const orba::QuestImage quest = SampleImage(1);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().KeiyakuEdit, "100");
    fx->dialogs.changeSummary = PressEnter;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const ShownSummary& shown = fx->dialogs.summaries[0];
    QVERIFY(shown.target.contains(path));
    QVERIFY(shown.target.contains("QUEファイル"));
    QVERIFY(shown.warnings.isEmpty());
    QVERIFY(!shown.changes.isEmpty());
    orba::QuestModel expected = Decoded(quest);
    expected.contractFee = 100;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));
    QVERIFY(!fx->form->HasUnsavedChanges());
  }

  // A text's line breaks read as "↵" in the table, in the form's font,
  // never as an escape whose backslash the font draws as a yen sign.
  void textsShowTheirLineBreaksAsArrows() {
    const orba::QuestImage quest = SampleImage(2);
    const QString path = fx->openWritten(quest);
    QPlainTextEdit* memo = fx->ui().IraiNaiyouMemo;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo, "one");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "two");
    QStringList row;
    fx->dialogs.changeSummary = [&row](ChangeSummaryDialog& dialog) {
      const QTableWidget* table = dialog.ui->ChangeTable;
      for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == "依頼内容")
          row = {table->item(r, 0)->text(), table->item(r, 1)->text(), table->item(r, 2)->text()};
      return int(QDialog::Rejected);
    };
    fx->save(path);
    QCOMPARE(row.value(2), QString("\"one↵two\""));
    QVERIFY(!row.value(1).contains(u'\\'));
    QVERIFY(row.value(1).startsWith(u'"'));
  }

  void summaryValues_data() {
    QTest::addColumn<orba::ChangeValue>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << orba::ChangeValue(std::string("a\r\nb")) << ""
                           << "\"a↵b\"";
    QTest::newRow("LF") << orba::ChangeValue(std::string("a\nb\n")) << ""
                        << "\"a↵b↵\"";
    QTest::newRow("lone CR and tab") << orba::ChangeValue(std::string("a\rb\tc")) << ""
                                     << "\"a␍b␉c\"";
    QTest::newRow("backslash and quote as they are") << orba::ChangeValue(std::string("\\\"")) << ""
                                                     << "\"\\\"\"";
    QTest::newRow("number and its name") << orba::ChangeValue(std::int64_t{40}) << "アイテム040"
                                         << "40 (アイテム040)";
    QTest::newRow("none") << orba::ChangeValue() << ""
                          << "（なし）";
  }

  void summaryValues() {
    QFETCH(orba::ChangeValue, value);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(SummaryValueText(value, name.toStdString()), shown);
  }

  // The summary names each field as the window does: the caption of its
  // label or column, the row as the grid numbers it, the catalogue name of
  // an identifier.
  void summaryNamesFieldsByTheirCaptions() {
    const orba::QuestImage quest = SampleImage(6);
    const QString path = fx->openWritten(quest);
    const editortest::EditorControls ui(*fx->form);
    Retype(ui.KeiyakuEdit, "100");
    editortest::ClickCell(ui.ShikyuGrid, 1, 1);
    editortest::Pick(ui.ShikyuCombo, 40);
    editortest::ClickCell(ui.ShikyuGrid, 3, 2);
    Retype(ui.ShikyuKosuEdit, "9");
    editortest::ClickCell(ui.HousyuGrid, 2, 3);
    Retype(ui.HousyuKakuritsuEdit, "7");
    // Area 3 holds flat rows 4 and 5 (area 2 has no placement).
    ui.TabSheet3->show();
    editortest::ClickCell(ui.MonsterGrid, 5, 3);
    Retype(ui.MonsterXEdit2, "-77");
    ui.KeiyakuEdit->setFocus();
    fx->dialogs.changeSummary = PressCancel;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const QString item1 = FromCp932(orba::ItemName(1));
    const QString item40 = FromCp932(orba::ItemName(40));
    const QStringList& changes = fx->dialogs.summaries[0].changes;
    QCOMPARE(changes.mid(0, 5),
             (QStringList{"契約金: 300 → 100", QString("支給品 1 行目 アイテム: 1 (%1) → 40 (%2)").arg(item1, item40),
                          "支給品 3 行目 個数: 1 → 9", "報酬 基本報酬 2 行目 確率(%): 30 → 7",
                          "小型モンスター エリア 3 の 2 行目 Ｘ座標: 7 → -77"}));
    // The built block's file-name field is not yet what the quest number gives.
    QVERIFY(changes.value(5).startsWith("クエストのファイル名: "));
    QCOMPARE(ReadAll(path), Bytes(quest));
  }

  // Rows and areas the save cuts off or reads anew are named the same way.
  void fieldCaptions_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("header") << "eventType"
                            << "イベント種別";
    QTest::newRow("text") << "texts.client"
                          << "依頼主";
    QTest::newRow("supply row") << "supply[2]"
                                << "支給品 3 行目";
    QTest::newRow("reward row") << "rewards[5][3]"
                                << "報酬 追加報酬５ 4 行目";
    QTest::newRow("large monster") << "largeMonsters[0].z"
                                   << "大型モンスター 1 行目 Ｚ座標";
    QTest::newRow("area") << "areas[4]"
                          << "小型モンスター エリア 5";
    QTest::newRow("area's map") << "areas[0].areaId"
                                << "小型モンスター エリア 1 の 出現マップ";
    QTest::newRow("placement") << "areas[1].spawns[6]"
                               << "小型モンスター エリア 2 の 7 行目";
    QTest::newRow("unknown") << "colour"
                             << "colour";
  }

  void fieldCaptions() {
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(FieldCaption(path.toStdString()), caption);
  }

  void quickSaveGoesThroughTheSummary() {
    const orba::QuestImage quest = SampleImage(18);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().KeiyakuEdit, "77");
    fx->dialogs.changeSummary = PressCancel;
    QTest::keyClick(fx->form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(fx->dialogs.summaries[0].target.contains(path));
    QCOMPARE(ReadAll(path), Bytes(quest));
    fx->dialogs.changeSummary = PressEnter;
    QTest::keyClick(fx->form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(2));
    orba::QuestModel expected = Decoded(quest);
    expected.contractFee = 77;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));
  }

  void summaryNamesTheSlot() {
    const std::array<orba::QuestImage, 3> slotQuests = {SampleImage(2), SampleImage(3), SampleImage(4)};
    const QString bin = fx->file("save.bin");
    const QByteArray data = SaveData(slotQuests);
    WriteAll(bin, data);
    fx->selectSlot(2);
    fx->open(bin);
    Retype(fx->ui().GPointEdit, "77");
    fx->save(bin);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(fx->dialogs.summaries[0].target.contains(bin));
    QVERIFY(fx->dialogs.summaries[0].target.contains("スロット 2"));
    QVERIFY(fx->dialogs.summaries[0].target.contains("0x46810"));
    orba::QuestModel expected = Decoded(slotQuests[1]);
    expected.gPoint = 77;
    QByteArray want = data;
    want.replace(static_cast<qsizetype>(orba::kSlotOffsets[2]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Predicted(slotQuests[1], expected, expected.loadedTexts));
    QCOMPARE(ReadAll(bin), want);
  }

  // Item 0 is the format's own end of the supply list: picked, it is saved,
  // and every row it cuts off is named on top of the summary.
  void theRowsAnEndValueCutsOffAreWarnedAbove() {
    const orba::QuestImage quest = SampleImage(7);
    const QString path = fx->openWritten(quest);
    fx->ui().PageControl1->setCurrentIndex(1);
    editortest::ClickCell(fx->ui().ShikyuGrid, 2, 1);
    editortest::Pick(fx->ui().ShikyuCombo, 0);
    fx->dialogs.changeSummary = PressEnter;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const QStringList& warnings = fx->dialogs.summaries[0].warnings;
    QVERIFY(warnings.size() >= 4);
    for (int row = 1; row <= 4; ++row)
      QCOMPARE(warnings[row - 1],
               QString("支給品 %1 行目 は読み込まれなくなります（支給品 2 行目 アイテム の 0 でリストが終わります）")
                   .arg(row + 1));
    orba::QuestModel expected = Decoded(quest);
    expected.supplyRows[1].itemId = 0;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));
  }

  // A slot with no quest in it (all zero bytes) is written into, not a
  // quest 「」 replaced.
  void anEmptySlotIsNamedSo() {
    const orba::QuestImage quest = SampleImage(6);
    fx->openWritten(quest);
    const QString bin = fx->file("empty.bin");
    WriteAll(bin, QByteArray(static_cast<qsizetype>(orba::kSlotOffsets[3] + orba::kQuestImageSize), '\0'));
    fx->selectSlot(3);
    fx->save(bin);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QCOMPARE(fx->dialogs.summaries[0].changes.value(0), QString("空のスロットに書き込みます"));
    QVERIFY(!fx->dialogs.summaries[0].changes.join('\n').contains("置き換えます"));
  }

  void cancelLeavesTheFileAsItWas() {
    const orba::QuestImage quest = SampleImage(5);
    const QString path = fx->openWritten(quest);
    const QString title = fx->form->windowTitle();
    Retype(fx->ui().QuestNameEdit, "新しい名前");
    const qint64 modified = ModifiedNs(path);
    fx->dialogs.changeSummary = PressCancel;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QCOMPARE(ReadAll(path), Bytes(quest));
    QCOMPARE(ModifiedNs(path), modified);
    QCOMPARE(fx->form->windowTitle(), title);
    QVERIFY(fx->form->HasUnsavedChanges());
    QVERIFY(fx->form->savedPath().isEmpty());
    QVERIFY(!QFileInfo::exists(fx->backupFolder()));
    // Closing the dialog by Escape is a cancel too.
    fx->dialogs.changeSummary = [](ChangeSummaryDialog& dialog) {
      dialog.show();
      QTest::keyClick(&dialog, Qt::Key_Escape);
      return dialog.result();
    };
    fx->save(path);
    QCOMPARE(ReadAll(path), Bytes(quest));
  }

  void noChangeWritesNothing() {
    const orba::QuestImage quest = SampleImage(6);
    const QString path = fx->openWritten(quest);
    const qint64 modified = ModifiedNs(path);
    fx->save(path);

    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("information"));
    QVERIFY(fx->dialogs.messages[0].text.contains("変更はありません"));
    QCOMPARE(ReadAll(path), Bytes(quest));
    QCOMPARE(ModifiedNs(path), modified);

    // A change typed back is no change either.
    Retype(fx->ui().KeiyakuEdit, "5");
    Retype(fx->ui().KeiyakuEdit, QString::number(Decoded(quest).contractFee));
    fx->save(path);
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(fx->dialogs.messages.size(), size_t(2));
    QCOMPARE(ModifiedNs(path), modified);
  }

  void unchangedQuestIntoAnotherFileIsAChange() {
    const orba::QuestImage quest = SampleImage(7);
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    fx->save(fx->file("copy.que"));
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(fx->dialogs.summaries[0].target.contains("新しいファイル"));
    QCOMPARE(ReadAll(fx->file("copy.que")), Predicted(quest, Decoded(quest), Decoded(quest).loadedTexts));
  }

  void charactersCp932LacksAreWarnedAbove() {
    const orba::QuestImage quest = SampleImage(8);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().QuestNameEdit, "Café");
    fx->dialogs.changeSummary = PressCancel;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const QStringList& warnings = fx->dialogs.summaries[0].warnings;
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings[0].contains("クエスト名"));
    QVERIFY(warnings[0].contains("4 文字目"));
    QVERIFY(warnings[0].contains("é"));
    QVERIFY(warnings[0].contains("U+00E9"));
    QCOMPARE(ReadAll(path), Bytes(quest));
  }

  // The real dialog: the warnings and the collateral changes marked on top,
  // then the notes and a table of one row per change that fits the
  // dialog's width, long texts wrapped inside their rows.
  void warningsAreShownOnTopOfTheTable() {
    SaveSummary summary;
    summary.path = "/q/save.bin";
    summary.slot = 3;
    summary.warnings = {"一つ目", "二つ目"};
    summary.collateral = {"付随"};
    summary.notes = {"ここにあるクエスト「村」を置き換えます"};
    const QString longText = "\"" + QString(12, u'長') + " " + QString(12, u'文') + " " + QString(12, u'字') + "\"";
    summary.changes = {{"契約金", "1", "2"}, {"依頼内容", "\"a↵b\"", longText}};
    summary.afterNotes = {"（ブロック 26,640 バイトのうち 3 バイトが変わります）"};
    ChangeSummaryDialog dialog(summary);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.ui->WarningList->isVisible());
    QVERIFY(dialog.ui->WarningList->geometry().bottom() < dialog.ui->NotesLabel->geometry().top());
    QVERIFY(dialog.ui->NotesLabel->geometry().bottom() < dialog.ui->ChangeTable->geometry().top());
    QVERIFY(dialog.ui->ChangeTable->geometry().bottom() < dialog.ui->AfterNotesLabel->geometry().top());
    QCOMPARE(dialog.warningLines(), QStringList({"一つ目", "二つ目", "付随"}));
    const QListWidget* marked = dialog.ui->WarningList;
    for (int row = 0; row < marked->count(); ++row) {
      QCOMPARE(marked->item(row)->data(kSummaryMarkRole).toString(), QString(row < 2 ? "warning" : "collateral"));
      QVERIFY(!marked->item(row)->icon().isNull());
    }
    QVERIFY(marked->item(0)->icon().cacheKey() != marked->item(2)->icon().cacheKey());

    const QTableWidget* table = dialog.ui->ChangeTable;
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("項目"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("変更前"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QString("変更後"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, 1)->text(), QString("\"a↵b\""));
    QCOMPARE(table->item(1, 2)->text(), longText);
    // The columns share the width: nothing to scroll sideways; the long
    // value takes more lines of its row.
    const int widths = table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2);
    QCOMPARE(widths, table->viewport()->width());
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    QVERIFY(table->fontMetrics().horizontalAdvance(longText) > table->columnWidth(2));
    QVERIFY(table->rowHeight(1) >= 2 * table->fontMetrics().height());
    QVERIFY(table->rowHeight(0) < 2 * table->fontMetrics().height());
    QCOMPARE(dialog.changeLines(),
             QStringList({"ここにあるクエスト「村」を置き換えます", "契約金: 1 → 2", "依頼内容: \"a↵b\" → " + longText,
                          "（ブロック 26,640 バイトのうち 3 バイトが変わります）"}));
    QVERIFY(dialog.targetText().contains("0x4D020"));
    QCOMPARE(dialog.ui->SaveButton->text(), QString("保存"));
    QCOMPARE(dialog.ui->CancelButton->text(), QString("キャンセル"));
    QVERIFY(dialog.ui->SaveButton->isDefault());
    QCOMPARE(dialog.ui->HideCheckBox->text(), QString("次回から表示しない"));

    SaveSummary quiet = summary;
    quiet.warnings.clear();
    quiet.collateral.clear();
    ChangeSummaryDialog plain(quiet);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(!plain.ui->WarningList->isVisible());
  }

  // With its area-list terminator flipped the sample has a fourth area whose
  // placements start at offset 0: their write-back covers the G points with
  // the bytes read, so an edit of them is not stored. The summary says so,
  // even when it is hidden and the save then writes no new byte.
  void anEditTheBlockCannotKeepIsWarnedAbove() {
    orba::QuestImage quest = SampleImage(0);
    quest[664] ^= 0xFF;
    orba::WriteQuestFileName(quest, orba::test::SampleQuest().questNumber);
    const QString path = fx->file("a.que");
    WriteAll(path, Bytes(quest));
    QSettings("orba2_quest", "orba2_quest").setValue("saveSummary/hide", true);
    fx->open(path);
    const int gPoint = Decoded(quest).gPoint;
    Retype(fx->ui().GPointEdit, "500");
    // The edit changes no byte, yet it is not saved: once it is committed
    // (the focus leaves the edit) the title marks it.
    fx->ui().KeiyakuEdit->setFocus();
    QVERIFY(fx->form->HasUnsavedChanges());
    QVERIFY(fx->form->isWindowModified());
    fx->dialogs.changeSummary = PressCancel;
    fx->save(path);

    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    const QStringList& warnings = fx->dialogs.summaries[0].warnings;
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0], QString("GP: 500 と入力されていますが、このクエストはこの欄の位置でセクションが重なって"
                                  "いるため保存されません（次に読み込むと %1 になります）")
                              .arg(gPoint));
    // The changes are what the file will hold otherwise: the lost edit is not among them.
    QVERIFY(!fx->dialogs.summaries[0].changes.join('\n').contains("GP"));
    QCOMPARE(ReadAll(path), Bytes(quest));

    // The user may save anyway: what the block keeps is written, the
    // contract fee beside it, with no warning for that one.
    Retype(fx->ui().KeiyakuEdit, "100");
    fx->dialogs.changeSummary = PressEnter;
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(2));
    QCOMPARE(fx->dialogs.summaries[1].warnings.size(), 1);
    QVERIFY(fx->dialogs.summaries[1].warnings[0].startsWith("GP: 500 "));
    orba::QuestImage expected = quest;
    expected[80] = 100;
    expected[81] = 0;
    QCOMPARE(ReadAll(path), Bytes(expected));
  }

  void hiddenSummaryStaysHiddenUntilAWarning() {
    const orba::QuestImage quest = SampleImage(9);
    const QString path = fx->openWritten(quest);
    Retype(fx->ui().HousyuEdit, "11");
    fx->dialogs.changeSummary = [](ChangeSummaryDialog& dialog) {
      dialog.show();
      QTest::mouseClick(dialog.ui->HideCheckBox, Qt::LeftButton);
      return PressEnter(dialog);
    };
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QCOMPARE(QSettings("orba2_quest", "orba2_quest").value("saveSummary/hide").toBool(), true);

    // Not shown again: the save goes straight on.
    Retype(fx->ui().HousyuEdit, "12");
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QCOMPARE(Decoded(orba::QuestImage(fx->form->image())).rewardMoney, 12);
    orba::QuestModel expected = Decoded(quest);
    expected.rewardMoney = 12;
    QCOMPARE(ReadAll(path), Predicted(quest, expected, expected.loadedTexts));

    // A new window remembers it; a warning shows the summary anyway, the box
    // checked, and unchecking it shows the summary again next time.
    fx->form = std::make_unique<TForm1>();
    fx->form->show();
    fx->open(path);
    Retype(fx->ui().MainMonsterEdit, "ü");
    fx->dialogs.changeSummary = [](ChangeSummaryDialog& dialog) {
      dialog.show();
      QTest::mouseClick(dialog.ui->HideCheckBox, Qt::LeftButton);
      return PressCancel(dialog);
    };
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(2));
    QVERIFY(fx->dialogs.summaries[1].hideChecked);
    QVERIFY(!fx->dialogs.summaries[1].warnings.isEmpty());
    QCOMPARE(QSettings("orba2_quest", "orba2_quest").value("saveSummary/hide").toBool(), true);  // cancelled
    fx->dialogs.changeSummary = [](ChangeSummaryDialog& dialog) {
      dialog.show();
      QTest::mouseClick(dialog.ui->HideCheckBox, Qt::LeftButton);
      return PressEnter(dialog);
    };
    fx->save(path);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(3));
    QCOMPARE(QSettings("orba2_quest", "orba2_quest").value("saveSummary/hide").toBool(), false);
  }

  // --- files of the other kind -----------------------------------------

  void otherKindOnOpen_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("size");
    QTest::newRow("QUE chosen, one byte more") << 0 << int(orba::kQuestImageSize + 1);
    QTest::newRow("QUE chosen, a save-data file") << 0 << int(orba::kSlotOffsets[3] + orba::kQuestImageSize);
    QTest::newRow("slot chosen, a QUE file") << 1 << int(orba::kQuestImageSize);
    QTest::newRow("slot chosen, too short for slot 3") << 3 << int(orba::kSlotOffsets[3] + 100);
  }

  void otherKindOnOpen() {
    QFETCH(int, slot);
    QFETCH(int, size);
    const orba::QuestImage first = SampleImage(10);
    WriteAll(fx->file("first.que"), Bytes(first));
    fx->open(fx->file("first.que"));
    const QString title = fx->form->windowTitle();

    QByteArray other(size, '\0');
    for (int i = 0; i < size; ++i) other[i] = static_cast<char>(i * 13 + 1);
    const QString path = fx->file("other.dat");
    WriteAll(path, other);
    fx->selectSlot(slot);

    // キャンセル: the quest shown stays.
    fx->open(path);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("confirm"));
    QVERIFY(fx->dialogs.messages[0].text.startsWith("このファイルは"));
    QVERIFY(fx->dialogs.messages[0].text.contains(path));
    QCOMPARE(fx->dialogs.messages[0].proceed, QString("続行"));
    QCOMPARE(fx->form->windowTitle(), title);
    QCOMPARE(Bytes(fx->form->image()), Bytes(first));

    // 続行: opened as asked.
    fx->dialogs.confirmations = {true};
    fx->open(path);
    QCOMPARE(fx->form->openedPath(), path);
    QByteArray expected =
        other.mid(static_cast<qsizetype>(orba::kSlotOffsets[slot]), static_cast<qsizetype>(orba::kQuestImageSize));
    expected.resize(static_cast<qsizetype>(orba::kQuestImageSize), '\0');
    QCOMPARE(Bytes(fx->form->image()), expected);
    // A slot past the file's end opens empty, and says so.
    const bool empty = expected.count('\0') == expected.size();
    QCOMPARE(fx->dialogs.messages.size(), size_t(empty ? 3 : 2));
    if (empty) QCOMPARE(fx->dialogs.messages[2].kind, QString("information"));
    QCOMPARE(ReadAll(path), other);
  }

  void rightKindIsNotQuestioned() {
    QVERIFY(!FileKindMismatch(-1, 0, QuestFileUse::Save));
    QVERIFY(!FileKindMismatch(qint64(orba::kQuestImageSize), 0, QuestFileUse::Open));
    QVERIFY(!FileKindMismatch(qint64(orba::kSlotOffsets[3] + orba::kQuestImageSize), 3, QuestFileUse::Save));
    QVERIFY(FileKindMismatch(qint64(orba::kSlotOffsets[3] + orba::kQuestImageSize - 1), 1, QuestFileUse::Open));
    QVERIFY(FileKindMismatch(0, 0, QuestFileUse::Open));
  }

  void otherKindOnSave_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("saveData");  // the target is a save-data file, else a QUE file
    QTest::newRow("QUE over a save-data file") << 0 << true;
    QTest::newRow("slot into a QUE file") << 2 << false;
  }

  void otherKindOnSave() {
    QFETCH(int, slot);
    QFETCH(bool, saveData);
    const orba::QuestImage quest = SampleImage(11);
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    Retype(fx->ui().KeiyakuEdit, "4321");
    const QByteArray old =
        saveData ? SaveData({SampleImage(12), SampleImage(13), SampleImage(14)}) : Bytes(SampleImage(15));
    const QString target = fx->file(saveData ? "save.bin" : "b.que");
    WriteAll(target, old);
    fx->selectSlot(slot);

    // キャンセル: nothing asked further, nothing written.
    fx->save(target);
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("confirm"));
    QVERIFY(fx->dialogs.messages[0].text.startsWith("このファイルは"));
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(ReadAll(target), old);

    // 続行: the summary says it again on top, then the file is written.
    fx->dialogs.confirmations = {true};
    fx->save(target);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    QVERIFY(!fx->dialogs.summaries[0].warnings.isEmpty());
    QVERIFY(fx->dialogs.summaries[0].warnings[0].startsWith("このファイルは"));
    orba::QuestModel expected = Decoded(quest);
    expected.contractFee = 4321;
    const QByteArray block = Predicted(quest, expected, expected.loadedTexts);
    if (slot == 0) {
      QCOMPARE(ReadAll(target), block);
    } else {
      QByteArray want = old;
      want.resize(static_cast<qsizetype>(orba::kSlotOffsets[slot] + orba::kQuestImageSize), '\0');
      want.replace(static_cast<qsizetype>(orba::kSlotOffsets[slot]), block.size(), block);
      QCOMPARE(ReadAll(target), want);
    }
  }

  // --- unsaved changes --------------------------------------------------

  void unsavedChangesOfferSaveDiscardCancel() {
    const orba::QuestImage first = SampleImage(16);
    const orba::QuestImage second = SampleImage(17);
    WriteAll(fx->file("a.que"), Bytes(first));
    WriteAll(fx->file("b.que"), Bytes(second));
    fx->open(fx->file("a.que"));
    Retype(fx->ui().BassokuEdit, "321");

    // 保存 saves as Ctrl+S does: into the file opened, no file dialog, the
    // summary once; then the open goes on.
    fx->dialogs.unsavedChoices = {UnsavedChoice::Save};
    fx->dialogs.fileNames << fx->file("b.que");
    fx->ui().OpenQuestButton->click();
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("unsaved"));
    QCOMPARE(ReadAll(StatusBackup(*fx->form)), Bytes(first));
    QCOMPARE(fx->dialogs.fileDialogs.size(), size_t(2));  // the two opens
    QCOMPARE(fx->dialogs.fileDialogs[1].save, false);
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    orba::QuestModel expected = Decoded(first);
    expected.penaltyFee = 321;
    QCOMPARE(ReadAll(fx->file("a.que")), Predicted(first, expected, expected.loadedTexts));
    QCOMPARE(fx->form->openedPath(), fx->file("b.que"));

    // 保存 whose save is cancelled: the quest and its edit stay, no dialog
    // for the open.
    Retype(fx->ui().BassokuEdit, "322");
    fx->dialogs.unsavedChoices = {UnsavedChoice::Save};
    fx->dialogs.changeSummary = PressCancel;
    fx->ui().OpenQuestButton->click();
    QCOMPARE(fx->dialogs.fileDialogs.size(), size_t(2));
    QCOMPARE(fx->form->openedPath(), fx->file("b.que"));
    QCOMPARE(fx->form->model().penaltyFee, 322);
    QCOMPARE(ReadAll(fx->file("b.que")), Bytes(second));

    // Closing: 保存 saves into the file and closes, キャンセル keeps the window.
    fx->dialogs.unsavedChoices = {UnsavedChoice::Cancel};
    QVERIFY(!fx->form->close());
    fx->dialogs.changeSummary = nullptr;
    fx->dialogs.unsavedChoices = {UnsavedChoice::Save};
    QVERIFY(fx->form->close());
    QCOMPARE(fx->dialogs.fileDialogs.size(), size_t(2));
    expected = Decoded(second);
    expected.penaltyFee = 322;
    QCOMPARE(ReadAll(fx->file("b.que")), Predicted(second, expected, expected.loadedTexts));
  }

  // A slot opened from a save-data file: 保存 writes that slot, whatever the
  // radio buttons show by then.
  void unsavedSaveGoesToTheSlotOpened() {
    const std::array<orba::QuestImage, 3> quests = {SampleImage(18), SampleImage(19), SampleImage(20)};
    const QByteArray data = SaveData(quests);
    WriteAll(fx->file("s.bin"), data);
    QTest::mouseClick(fx->ui().BINRadio2, Qt::LeftButton);
    fx->open(fx->file("s.bin"));
    Retype(fx->ui().BassokuEdit, "45");
    QTest::mouseClick(fx->ui().QueRadio, Qt::LeftButton);
    fx->dialogs.unsavedChoices = {UnsavedChoice::Save};
    QVERIFY(fx->form->close());
    QCOMPARE(fx->dialogs.fileDialogs.size(), size_t(1));
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    orba::QuestModel expected = Decoded(quests[1]);
    expected.penaltyFee = 45;
    QByteArray want = data;
    want.replace(static_cast<qsizetype>(orba::kSlotOffsets[2]), static_cast<qsizetype>(orba::kQuestImageSize),
                 Predicted(quests[1], expected, expected.loadedTexts));
    QCOMPARE(ReadAll(fx->file("s.bin")), want);
  }

  void realConfirmationDefaultsToCancel() {
    Dialogs::setInstance(nullptr);  // the real message boxes
    QStringList seen;
    QString defaultText;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* button : box->buttons()) seen << button->text();
      defaultText = box->defaultButton()->text();
      QTest::keyClick(box, Qt::Key_Return);  // Enter takes the default
    });
    const bool proceed = Dialogs::instance().confirm(nullptr, "ORBA_QUEST", "このファイルは…", "続行");
    Dialogs::setInstance(&fx->dialogs);
    QVERIFY(!proceed);
    seen.sort();
    QCOMPARE(seen, QStringList({"キャンセル", "続行"}));
    QCOMPARE(defaultText, QString("キャンセル"));
  }

  void realQuestionHasTheStandardButtons() {
    Dialogs::setInstance(nullptr);  // the real message boxes
    QStringList seen;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* button : box->buttons()) seen << QString::number(box->standardButton(button));
      defaultButton = box->standardButton(box->defaultButton());
      box->button(QMessageBox::Discard)->click();
    });
    const UnsavedChoice choice = Dialogs::instance().askUnsavedChanges(nullptr, "ORBA_QUEST", "?");
    Dialogs::setInstance(&fx->dialogs);
    QCOMPARE(choice, UnsavedChoice::Discard);
    seen.sort();
    QStringList want = {QString::number(QMessageBox::Save), QString::number(QMessageBox::Discard),
                        QString::number(QMessageBox::Cancel)};
    want.sort();
    QCOMPARE(seen, want);
    QCOMPARE(defaultButton, QMessageBox::Save);
  }

 private:
  std::unique_ptr<Fixture> fx;
};

QTEST_MAIN(SaveSummaryTest)
#include "SaveSummaryTest.moc"
