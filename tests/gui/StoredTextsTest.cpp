// A text holding characters cp932 lacks shows them as the file stores them,
// marked, and keeps them in a save while it is not edited; editing it warns
// that they become "?".

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "EditorTestHelpers.h"
#include "editor/AppFont.h"
#include "editor/FieldHelp.h"
#include "quest/QuestText.h"
#include "util/QuestBuilder.h"

using namespace editortest;

namespace {

orba::QuestImage BlockOf(const QByteArray& bytes) {
  orba::QuestImage block{};
  std::copy(bytes.begin(), bytes.begin() + static_cast<qsizetype>(block.size()), block.begin());
  return block;
}

// The UTF-8 text the block holds in `slot`.
std::string StoredText(const orba::QuestImage& block, const orba::QuestModel& model, int slot) {
  const auto text = orba::ImageTextAt(block, orba::TextOffsets(model)[slot]);
  return text ? std::string(*text) : std::string();
}

}  // namespace

class StoredTextsTest : public QObject, EditorWindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() {
    QVERIFY(StartEditor());
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    spec.texts[orba::kClientText] = std::string("caf\u00e9\n\u6751\u9577");  // café / 村長
    spec.texts[orba::kQuestNameText] = std::string("na\u00efve");            // naïve
    QVERIFY(WriteAll(file("a.que"), Bytes(orba::test::BuildQuest(spec, 2).image)));
    open(file("a.que"));
  }
  void cleanup() { StopEditor(); }

  void textsShowAndKeepWhatTheFileStores() {
    QPlainTextEdit* memo = ui().IrainushiMemo;
    QCOMPARE(memo->toPlainText(), QString::fromUtf8("caf\u00e9\n\u6751\u9577"));
    QCOMPARE(ui().QuestNameEdit->text(), QString::fromUtf8("na\u00efve"));
    // The tooltips give the field's help and, below it, the characters' warning.
    QVERIFY(memo->toolTip().startsWith(FieldToolTip("texts.client") + "\n\n"));
    QVERIFY(memo->toolTip().contains("cp932"));
    QVERIFY(ui().QuestNameEdit->toolTip().startsWith(FieldToolTip("texts.questName") + "\n\n"));
    QCOMPARE(ui().IraiNaiyouMemo->toolTip(), FieldToolTip("texts.request"));
    // The é is underlined, the characters around it are not.
    QTextCursor cursor(memo->document());
    cursor.setPosition(4);
    QCOMPARE(cursor.charFormat().underlineStyle(), QTextCharFormat::WaveUnderline);
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
    QVERIFY(!form->HasUnsavedChanges());

    // Saved unedited into a new file: the texts keep their bytes.
    save(file("b.que"));
    const orba::QuestImage saved = BlockOf(ReadAll(file("b.que")));
    QCOMPARE(StoredText(saved, form->model(), orba::kClientText), std::string("caf\u00e9\n\u6751\u9577"));
    QCOMPARE(StoredText(saved, form->model(), orba::kQuestNameText), std::string("na\u00efve"));
    QVERIFY(dialogs->summaries.back().warnings.filter(QString::fromUtf8("\u00e9")).isEmpty());

    // Edited, the text is warned about and saved as cp932 holds it.
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "x");
    QVERIFY(form->HasUnsavedChanges());
    save(file("c.que"));
    QVERIFY(!dialogs->summaries.back().warnings.filter(QString::fromUtf8("\u00e9")).isEmpty());
    const orba::QuestImage edited = BlockOf(ReadAll(file("c.que")));
    QCOMPARE(StoredText(edited, form->model(), orba::kClientText), std::string("caf?\n\u6751\u9577x"));
    // The window shows what the file holds now, unmarked.
    QCOMPARE(memo->toPlainText(), QString::fromUtf8("caf?\n\u6751\u9577x"));
    QCOMPARE(memo->toolTip(), FieldToolTip("texts.client"));
  }
};

QTEST_MAIN(StoredTextsTest)
#include "StoredTextsTest.moc"
