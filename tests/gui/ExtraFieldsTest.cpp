// 「追加フィールド」 on the real main window: a field the user named over
// unknown bytes typed into, undone as one step, saved byte for byte with the
// unknown bytes named in the summary; a value it cannot hold told; a field
// over a structure of the quest refused with the structure named; and the
// byte view naming the field and selecting its bytes.

#include <QLabel>
#include <QTableView>

#include "EditorTestHelpers.h"
#include "codec/BlockLayout.h"
#include "codec/UserFields.h"
#include "editor/ByteView.h"
#include "editor/ExtraFields.h"
#include "editor/Recovery.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

using namespace editortest;

// The init and cleanup slots give each test a fresh editor window, while quest_ and at_ live in
// this object and are filled by openWithFields. A test calls that helper first, because the
// offsets it types into and the bytes it expects are computed from those two members.
class ExtraFieldsTest : public QObject, EditorWindowFixture {
  Q_OBJECT

  orba::QuestImage quest_{};
  // Start of the unowned range the fields are laid over. Zero can stand for "none found" because
  // the search only takes offsets above 0x100.
  std::size_t at_ = 0;

  // Builds a field file around the offset found in the starter quest, hands the fields to the
  // form, and only then opens the quest and shows the fields' window.
  void openWithFields() {
    quest_ = orba::test::StarterQuestImage();
    // Sixteen bytes are enough for both fields: the u16 takes at_ and at_ + 1, and the six-byte
    // text takes at_ + 4 to at_ + 9.
    for (const orba::LayoutRange& range : orba::LayoutOfBlock(quest_, orba::test::Decode(quest_)).ranges)
      if (range.owners.empty() && range.length >= 16 && range.offset > 0x100) {
        at_ = range.offset;
        break;
      }
    QVERIFY(at_ > 0);
    orba::UserFieldSet set;
    // The first two offsets are spliced in as decimal numbers, since they depend on the quest. The
    // third is fixed at 8, on purpose inside a structure of the header.
    orba::ReadUserFieldFile(R"({"fields": [{"name": "rankBonus", "offset": )" + std::to_string(at_) +
                                R"(, "type": "u16", "caption": {"ja": "ランク補正", "en": "Rank bonus"}},
                               {"name": "memo", "offset": )" +
                                std::to_string(at_ + 4) +
                                R"(, "type": "text", "room": 6},
                               {"name": "over", "offset": 8, "type": "u8"}]})",
                            "mine.json", set);
    // Reading the file accepts "over" too. Its clash shows only against an open quest, so no
    // refusal is expected at this point.
    QVERIFY(set.refusals.empty());
    form->UseUserFields(set);
    QVERIFY(WriteAll(file("quest.que"), Bytes(quest_)));
    open(file("quest.que"));
    form->ShowExtraFields();
    QVERIFY(QTest::qWaitForWindowExposed(form->extraFields()));
  }

  // Gives null for a field that has no edit, which is how the refused field is recognised below.
  QLineEdit* edit(const char* name) const { return form->extraFields()->EditOf(QString::fromLatin1(name)); }

  // Types `text` and leaves the edit, as a user does.
  void typeAndLeave(QLineEdit* target, const QString& text) {
    // The edits sit in a window of their own, so it has to be active before keys are sent to them.
    form->extraFields()->activateWindow();
    TypeOver(target, text);
    QTest::keyClick(target, Qt::Key_Return);
  }

 private slots:
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  void aNamedFieldIsEditedUndoneAndSavedByteForByte() {
    openWithFields();
    QVERIFY(edit("rankBonus"));
    QCOMPARE(edit("rankBonus")->text(), QString("0"));
    // The note names refused fields, so an accepted one must not appear in it.
    QCOMPARE(form->extraFields()->findChild<QLabel*>("ExtraFieldsNote")->text().contains("ランク補正"), false);

    typeAndLeave(edit("rankBonus"), "300");
    QCOMPARE(form->questDocument().UserFieldValue("rankBonus"), orba::UserValue(std::int64_t{300}));
    QCOMPARE(form->undoStack().count(), 1);
    // One undo has to bring back the value, the text in the edit and the unchanged state together.
    form->editorDocument().history().undo();
    QCOMPARE(form->questDocument().UserFieldValue("rankBonus"), orba::UserValue(std::int64_t{0}));
    QCOMPARE(edit("rankBonus")->text(), QString("0"));
    QVERIFY(!form->HasUnsavedChanges());
    // The redo puts 300 back before the text is typed, so the save below carries both edits.
    form->editorDocument().history().redo();
    typeAndLeave(edit("memo"), "hey");

    save(file("quest.que"));
    QCOMPARE(dialogs->summaries.size(), 1u);
    const QStringList changes = dialogs->summaries.back().changes;
    QVERIFY2(changes.contains("extra.rankBonus: 0 → 300"), qPrintable(changes.join('\n')));
    // toUpper also raises the prefix, so it is put back: 0x1a2c becomes 0X1A2C and then 0x1A2C.
    const QString offset = QString("0x%1").arg(at_, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
    QVERIFY2(changes.join('\n').contains("不明なバイト " + offset), qPrintable(changes.join('\n')));
    orba::QuestImage expected = quest_;
    // 300 is 0x012C, stored low byte first as 2C 01.
    expected[at_] = 0x2C;
    expected[at_ + 1] = 0x01;
    // The fourth pass copies the literal's closing zero. The last two bytes of the six-byte room
    // are expected as they were read.
    for (int i = 0; i < 4; ++i) expected[at_ + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>("hey"[i]);
    QCOMPARE(ReadAll(file("quest.que")), Bytes(expected));
  }

  void aValueTheFieldCannotHoldIsTold() {
    openWithFields();
    // 70000 is past the u16 limit of 65535, so the edit must fall back to 0 after the warning.
    typeAndLeave(edit("rankBonus"), "70000");
    QVERIFY(!dialogs->messages.empty());
    QCOMPARE(dialogs->messages.back().kind, QString("warning"));
    QVERIFY2(dialogs->messages.back().text.contains("0〜65535"), qPrintable(dialogs->messages.back().text));
    QCOMPARE(edit("rankBonus")->text(), QString("0"));
    // Seven bytes are typed for a room of six.
    typeAndLeave(edit("memo"), "toolong");
    QVERIFY(dialogs->messages.back().text.contains("長すぎて"));
    QVERIFY(!form->HasUnsavedChanges());
  }

  void aFieldOverAStructureIsRefusedWithItsOwnerNamed() {
    openWithFields();
    QVERIFY(!edit("over"));
    const QString note = form->extraFields()->findChild<QLabel*>("ExtraFieldsNote")->text();
    QVERIFY2(note.contains("「over」") && note.contains("supplyOffset at 0x0008"), qPrintable(note));
  }

  // A crash keeps the named fields' edits as it keeps the others.
  void aNamedFieldEditIsRecovered() {
    openWithFields();
    typeAndLeave(edit("rankBonus"), "300");
    typeAndLeave(edit("memo"), "hey");
    QString why;
    // The edits go through the bytes of a recovery record and back, and the replayed user bytes
    // must equal those the document holds. On a failure, why carries the reason into the test's
    // output.
    const auto record = ParseRecovery(RecoveryBytes(RecordEdits(form->questDocument())), why);
    QVERIFY2(record, qPrintable(why));
    const auto edits = ReplayRecovery(*record, form->questDocument(), why);
    QVERIFY2(edits, qPrintable(why));
    QVERIFY(edits->userBytes == form->questDocument().edits().userBytes);
  }

  void theByteViewNamesTheFieldAndSelectsItsBytes() {
    openWithFields();
    form->ShowByteView();
    ByteTableModel& bytes = form->byteView()->bytes();
    // at_ + 1 is the second byte of the u16, so this shows that the tip covers the whole field and
    // not just its first byte.
    const QString tip = bytes.data(bytes.HexIndex(at_ + 1), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("ランク補正 — extra.rankBonus"), qPrintable(tip));
    // The byte view was opened last. The fields' window is made active again so that the edit can
    // really take the focus.
    form->extraFields()->activateWindow();
    edit("memo")->setFocus();
    // The selection follows the focus change through the event loop, so the comparison is retried
    // until it holds or times out.
    QTRY_COMPARE(form->byteView()->SelectedBytes(), (ByteSpan{at_ + 4, 6}));
  }
};

QTEST_MAIN(ExtraFieldsTest)
#include "ExtraFieldsTest.moc"
