// 「バイト表示」 on the real main window: a byte clicked brings its control or
// grid row forward, a field or row selected on a page selects its bytes, the
// inspector reads planted bytes, the colours and tooltips name the owners,
// and the bytes an edit will change are marked until the save.

#include <QTableView>
#include <QTreeWidget>

#include "EditorTestHelpers.h"
#include "codec/BlockLayout.h"
#include "editor/ByteView.h"
#include "editor/CompareWindow.h"
#include "editor/GridText.h"
#include "quest/QuestFields.h"
#include "ui_CompareWindow.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

using namespace editortest;

class ByteViewTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  ByteViewWindow* view() const { return form->byteView(); }

  void openStarter(const orba::QuestImage& image = orba::test::StarterQuestImage()) {
    QVERIFY(WriteAll(file("quest.que"), Bytes(image)));
    open(file("quest.que"));
  }

  void showView() {
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(view());
    QVERIFY(QTest::qWaitForWindowExposed(view()));
  }

  // The bytes of `path` in the block as read: one span.
  ByteSpan spanOf(const std::string& path) const {
    const std::vector<ByteSpan> spans = view()->bytes().SpansOf(path);
    return spans.empty()
               ? ByteSpan{}
               : ByteSpan{spans.front().offset, spans.back().offset + spans.back().length - spans.front().offset};
  }

  void clickByte(std::size_t offset) {
    view()->activateWindow();
    QTableView* table = view()->table();
    const QModelIndex index = view()->bytes().HexIndex(offset);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  }

  QString reading(int row) const { return view()->inspector()->topLevelItem(row)->text(1); }

  // The first range no structure reads with at least `bytes` bytes.
  std::size_t unknownBytes(const orba::QuestImage& image, std::size_t bytes) const {
    const orba::BlockLayout layout = orba::LayoutOfBlock(image, orba::test::Decode(image));
    for (const orba::LayoutRange& range : layout.ranges)
      if (range.owners.empty() && range.length >= bytes) return range.offset;
    return 0;
  }

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void aClickedByteSelectsItsRowOrControl_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("control");  // the control that takes the focus
    QTest::addColumn<QString>("grid");     // the grid whose current row moves, if any
    QTest::addColumn<int>("row");          // its current row (model row; -2: the second area's first placement)
    QTest::newRow("supply count") << "supply[1].count"
                                  << "ShikyuKosuEdit"
                                  << "ShikyuGrid" << 1;
    QTest::newRow("reward item") << "rewards[1][0].itemId"
                                 << "HousyuCombo"
                                 << "HousyuGrid" << 0;
    QTest::newRow("large monster angle") << "largeMonsters[0].angle"
                                         << "BossMonsterAEdit"
                                         << "BossMonsterGrid" << 0;
    QTest::newRow("placement x") << "areas[1].spawns[0].x"
                                 << "MonsterXEdit2"
                                 << "MonsterGrid" << -2;
    QTest::newRow("contract fee") << "contractFee"
                                  << "KeiyakuEdit"
                                  << "" << -1;
    QTest::newRow("client") << "texts.client"
                            << "IrainushiMemo"
                            << "" << -1;
  }

  void aClickedByteSelectsItsRowOrControl() {
    QFETCH(QString, path);
    QFETCH(QString, control);
    QFETCH(QString, grid);
    QFETCH(int, row);
    openStarter();
    showView();
    const ByteSpan span = spanOf(path.toStdString());
    QVERIFY(span.length > 0);
    clickByte(span.offset + span.length - 1);
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), control);
    if (!grid.isEmpty()) {
      // The placements of the second area follow the first area's rows.
      const int expected = row == -2 ? form->model().areaBlocks[0].spawnCount : row;
      QCOMPARE(form->findChild<QTableView*>(grid)->currentIndex().row(), expected);
    }
    // The field's control told the view back: all the field's bytes are selected.
    QCOMPARE(view()->SelectedBytes(), span);
  }

  void aSelectionOnAPageSelectsItsBytes() {
    openStarter();
    showView();
    form->activateWindow();
    ui().PageControl1->setCurrentWidget(ui().TabSheet2);
    SetCurrentCell(ui().ShikyuGrid, 2, 1);
    QCOMPARE(view()->SelectedBytes(), spanOf("supply[2].itemId"));
    QCOMPARE(view()->SelectedBytes().length, 2u);
    SetCurrentCell(ui().ShikyuGrid, 0, 0);  // the row-number column: the whole row
    QCOMPARE(view()->SelectedBytes(), spanOf("supply[0]"));
    ui().ShikyuKosuEdit->setFocus();
    QTRY_COMPARE(view()->SelectedBytes(), spanOf("supply[0].count"));

    ui().PageControl1->setCurrentWidget(ui().TabSheet1);
    ui().GPointEdit->setFocus();
    QTRY_COMPARE(view()->SelectedBytes(), spanOf("gPoint"));
    ui().QuestNameEdit->setFocus();
    QTRY_COMPARE(view()->SelectedBytes(), spanOf("texts.questName"));

    // A mark picked on the map selects its grid row, and so its bytes.
    form->ShowPlacementMap();
    emit form->placementMap()->placementSelected({1, 0});
    QCOMPARE(view()->SelectedBytes().offset, spanOf("areas[1].spawns[0]").offset);
    // A field or row picked in the compare window selects its bytes.
    CompareWindow* compare = form->ShowCompareWindow();
    orba::QuestImage other = orba::test::StarterQuestImage();
    other[orba::fields::kHeaderFields[2].at] ^= 1;  // another contract fee
    compare->CompareWithQuest(other, QStringLiteral("other"));
    QTreeWidgetItem* fee = compare->ItemOf("contractFee");
    QVERIFY(fee);
    compare->ui->CompareTree->setCurrentItem(fee);
    QCOMPARE(view()->SelectedBytes(), spanOf("contractFee"));
  }

  void theInspectorReadsThePlantedBytes() {
    orba::QuestImage image = orba::test::StarterQuestImage();
    const std::size_t at = unknownBytes(image, 16);
    QVERIFY(at > 0);
    const std::uint8_t planted[] = {0xFE, 0xFF, 0x34, 0x12, 0xE3, 0x81, 0x82, 0x82, 0xA0};
    std::copy(std::begin(planted), std::end(planted), image.begin() + static_cast<std::ptrdiff_t>(at));
    openStarter(image);
    showView();

    view()->SelectBytes({at, 4});
    QCOMPARE(reading(0), QString("254 (0xFE)"));
    QCOMPARE(reading(1), QString("-2 (0xFE)"));
    QCOMPARE(reading(2), QString("65534 (0xFFFE)"));
    QCOMPARE(reading(3), QString("-2 (0xFFFE)"));
    QCOMPARE(reading(4), QString("305463294 (0x1234FFFE)"));
    QCOMPARE(reading(5), QString("305463294 (0x1234FFFE)"));
    QCOMPARE(reading(8), QString("不明：どの構造も読まないバイト（そのまま保たれます）"));

    view()->SelectBytes({at + 4, 3});  // "あ" in UTF-8
    QCOMPARE(reading(6), QString("あ"));
    view()->SelectBytes({at + 7, 2});  // "あ" in cp932, not UTF-8
    QCOMPARE(reading(6), QString("（UTF-8 として読めません）"));
    QCOMPARE(reading(7), QString("あ"));
    view()->SelectBytes({at + 7, 3});  // a NUL shows
    QCOMPARE(reading(7), QString("あ\\0"));

    // The last bytes of the block: no u32 beyond its end.
    view()->SelectBytes({orba::kQuestImageSize - 2, 2});
    QCOMPARE(reading(4), QString("—"));

    // A field's bytes are read as the field.
    view()->SelectBytes(spanOf("contractFee"));
    QCOMPARE(reading(8), QString("契約金 (contractFee)"));
  }

  void coloursAndTooltipsNameTheOwners() {
    openStarter();
    showView();
    ByteTableModel& bytes = view()->bytes();
    const auto kindAt = [&](std::size_t offset) { return KindOfRange(bytes.RangeAt(offset)); };
    QCOMPARE(kindAt(spanOf("supply[0].itemId").offset), ByteKind::Supply);
    QCOMPARE(kindAt(spanOf("rewards[0][0].count").offset), ByteKind::Rewards);
    QCOMPARE(kindAt(spanOf("largeMonsters[0].x").offset), ByteKind::LargeMonsters);
    QCOMPARE(kindAt(spanOf("areas[0].spawns[0].x").offset), ByteKind::Areas);
    QCOMPARE(kindAt(spanOf("texts.client").offset), ByteKind::Texts);
    QCOMPARE(kindAt(spanOf("contractFee").offset), ByteKind::Header);
    QCOMPARE(kindAt(orba::fields::kQuestFileNameAt), ByteKind::FileName);
    QCOMPARE(kindAt(unknownBytes(form->image(), 1)), ByteKind::Unknown);

    const ByteSpan fee = spanOf("contractFee");
    const QString tip = bytes.data(bytes.HexIndex(fee.offset), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("契約金 — contractFee"), qPrintable(tip));
    QVERIFY2(tip.contains(QString("読んだ値 %1").arg(form->model().contractFee)), qPrintable(tip));

    // 32 bytes a row: the same byte, half as many rows.
    view()->SetBytesPerRow(32);
    QCOMPARE(bytes.rowCount(), static_cast<int>(orba::kQuestImageSize / 32) + 1);
    QCOMPARE(bytes.columnCount(), 64);
    QCOMPARE(bytes.OffsetOf(bytes.HexIndex(fee.offset)), fee.offset);
    QCOMPARE(bytes.data(bytes.HexIndex(fee.offset), Qt::ToolTipRole).toString(), tip);
  }

  void theBytesAnEditChangesAreMarkedUntilTheSave() {
    openStarter();
    showView();
    ByteTableModel& bytes = view()->bytes();
    const ByteSpan fee = spanOf("contractFee");
    const auto marked = [&] {
      std::vector<std::size_t> offsets;
      for (std::size_t i = 0; i < orba::kQuestImageSize; ++i)
        if (bytes.WillChange(i)) offsets.push_back(i);
      return offsets;
    };
    QVERIFY(marked().empty());
    const int fee0 = form->model().contractFee;
    QVERIFY(ShowActive());
    TypeOver(ui().KeiyakuEdit, QString::number(fee0 + 1));
    ui().GPointEdit->setFocus();  // commits the fee
    QCOMPARE(int(form->model().contractFee), fee0 + 1);
    QCOMPARE(marked(), std::vector<std::size_t>{fee.offset});
    QCOMPARE(bytes.PlannedByte(fee.offset), static_cast<std::uint8_t>(form->image()[fee.offset] + 1));
    QVERIFY(bytes.data(bytes.HexIndex(fee.offset), Qt::ToolTipRole).toString().contains("保存でこのバイトは"));

    save(file("quest.que"));
    QVERIFY(!form->HasUnsavedChanges());
    QVERIFY(marked().empty());
    QCOMPARE(bytes.data(bytes.HexIndex(fee.offset), Qt::ToolTipRole)
                 .toString()
                 .contains(QString("読んだ値 %1").arg(form->model().contractFee)),
             true);
  }
};

QTEST_MAIN(ByteViewTest)
#include "ByteViewTest.moc"
