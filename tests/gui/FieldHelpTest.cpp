// Help in the window: every control of a field has a tooltip and a What's
// This text from the field help, in Japanese and in English, that name the
// field's bytes as the field table lays them out; a text's tooltip keeps
// the help when the text is shown; ヘルプ > 項目の説明 (F1) lists every
// field's help.

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <map>
#include <memory>

#include "EditorTestHelpers.h"
#include "editor/AppFont.h"
#include "editor/FieldCaptions.h"
#include "editor/FieldGlossary.h"
#include "editor/FieldHelp.h"
#include "tests/util/StarterQuest.h"

using namespace editortest;

namespace {

// Japanese left in an English text, outside the captions it quotes in 「」.
bool HasJapaneseOutsideQuotes(QString text) {
  // Quoted captions go first, so a parenthesis inside one cannot upset the next pattern.
  text.remove(QRegularExpression(QStringLiteral("「[^」]*」")));
  // This drops whatever stands between ASCII parentheses, so Japanese there does not count.
  text.remove(QRegularExpression(QStringLiteral("\\(([^)]*)\\)")));  // 討伐, 採集, ... of the event codes
  // Matches hiragana, katakana and the marks 。 and 、, which a Japanese sentence can hardly do
  // without. Kanji alone do not match.
  static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3002}\\x{3001}]"));
  return text.contains(kana);
}

}  // namespace

// The fixture's window speaks Japanese, and the English checks build a second window after
// installing the translation. Expected texts come from FieldHelpOf and FieldToolTip, which answer
// in the language installed at the time of the call, so a window and the help it is compared with
// must be made under the same language.
class FieldHelpTest : public QObject, public EditorWindowFixture {
  Q_OBJECT

 private slots:
  // Runs once, before init builds the first window.
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { QVERIFY(StartEditor()); }
  void cleanup() { StopEditor(); }

  // Walks the control table twice, first in Japanese and then in English, and keeps the Japanese
  // tooltips to prove that the second pass was translated.
  void everyFieldControlHasBothTexts() {
    std::map<std::string, QString> japanese;
    // Controls are looked up by object name, so the pages that hold them must be built first.
    form->BuildAllPages();
    for (const FieldControl& control : FieldControls()) {
      const std::string shape(control.shape);
      auto* widget = form->findChild<QWidget*>(control.control);
      QVERIFY2(widget, control.control);
      const FieldHelpText help = FieldHelpOf(shape);
      QVERIFY2(!help.meaning.isEmpty() && !help.range.isEmpty() && !help.bytes.isEmpty(), control.control);
      QCOMPARE(widget->toolTip(), FieldToolTip(shape));
      // The tooltip has to open with the meaning, while the range may stand anywhere in it.
      QVERIFY2(widget->toolTip().startsWith(help.meaning), control.control);
      QVERIFY2(widget->toolTip().contains(help.range), control.control);
      const QString whatsThis = widget->whatsThis();
      // What's This text is HTML, so each part is looked for in its escaped form: a "<" in the
      // help appears there as "&lt;".
      for (const QString& part : {help.caption, help.meaning, help.range, help.bytes})
        QVERIFY2(whatsThis.contains(part.toHtmlEscaped()),
                 qPrintable(QString::fromLatin1(control.control) + ": " + part));
      japanese[shape] = widget->toolTip();
    }

    // Installed before the second window is built, because that window's tooltips are compared
    // with help fetched in English.
    English english;
    QVERIFY(english.loaded());
    TForm1 window;
    window.BuildAllPages();
    for (const FieldControl& control : FieldControls()) {
      const std::string shape(control.shape);
      const QWidget* widget = window.findChild<QWidget*>(control.control);
      const FieldHelpText help = FieldHelpOf(shape);
      QCOMPARE(widget->toolTip(), FieldToolTip(shape));
      // A text without a translation would come back in Japanese and equal the one kept from the
      // first pass.
      QVERIFY2(widget->toolTip() != japanese[shape], control.control);
      QVERIFY2(!HasJapaneseOutsideQuotes(widget->toolTip()), qPrintable(widget->toolTip()));
      QVERIFY2(widget->whatsThis().contains(help.bytes.toHtmlEscaped()), control.control);
      QVERIFY2(!HasJapaneseOutsideQuotes(help.bytes), qPrintable(help.bytes));
    }
  }

  // The range and the bytes are the field table's.
  void helpNamesTheFieldsBytes_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("bytes");
    // A header field's offset counts from the start of the block, while the fields of list rows
    // below give theirs from the start of the row.
    QTest::newRow("header u16") << "contractFee"
                                << "0〜65535"
                                << "ブロックの 0x50 から 2 バイト（u16、下位バイトが先）";
    // The upper bound is the largest u32 in whole minutes: 4294967295 / 1800 ticks gives 2386092,
    // with the remainder dropped.
    QTest::newRow("minutes") << "timeLimit"
                             << "0〜2386092"
                             << "ブロックの 0x5C から 4 バイト（u32、1/30 秒単位、下位バイトが先）";
    QTest::newRow("header u8") << "place"
                               << "0〜255"
                               << "ブロックの 0x68 から 1 バイト（u8）";
    QTest::newRow("an item of a supply row")
        << "supply[].itemId"
        << "0〜65535、アイテムの一覧の番号"
        << "支給品リスト の各行（4 バイト）の +0x0 から 2 バイト（u16、下位バイトが先）";
    QTest::newRow("a probability") << "rewards[][].probability"
                                   << "0〜65535"
                                   << "報酬リスト の各行（6 バイト）の +0x0 から 2 バイト（u16、下位バイトが先）";
    QTest::newRow("a large monster's X")
        << "largeMonsters[].x"
        << "-2147483648〜2147483647"
        << "大型モンスターの出現リスト の各行（60 バイト）の +0x20 から 4 バイト（i32、下位バイトが先）";
    // Stored in four bytes like X above, but only the low half is written, so the range is that of
    // 16 bits.
    QTest::newRow("a small monster's angle")
        << "areas[].spawns[].angle"
        << "0〜65535（書き込むのは下の 16 ビット）"
        << "各エリアの小型モンスターの出現リスト の各行（60 バイト）の +0x1C から 4 バイト（i32 として読み、下の 2 バイトを書き込む）";
    QTest::newRow("an area") << "areas[].areaId"
                             << "0〜255、エリアの一覧の番号"
                             << "マップ表 の各行（16 バイト）の +0x0 から 1 バイト（u8）";
    // A text has no numeric range. Its limit is the room at its place, and its bytes are found
    // through an entry of the text table.
    QTest::newRow("a text") << "texts.request"
                            << "このテキストの場所に入るバイト数まで（欄の横の「残り」）"
                            << "テキスト表の項目 4（+0xC）が指す位置の、0 で終わる UTF-8 の文字列";
  }

  // Runs once for each row added above, with the Japanese texts, as no translation is installed
  // here.
  void helpNamesTheFieldsBytes() {
    QFETCH(QString, shape);
    QFETCH(QString, range);
    QFETCH(QString, bytes);
    const FieldHelpText help = FieldHelpOf(shape.toStdString());
    QCOMPARE(help.range, range);
    QCOMPARE(help.bytes, bytes);
    // A link of the header is not edited, so asking for its help yields empty texts and not an
    // error.
    QVERIFY(FieldHelpOf("textTablePointer").meaning.isEmpty());  // no control, no help
  }

  // A text shown keeps its help in the tooltip.
  void textsKeepTheirHelpWhenShown() {
    const std::vector<std::uint8_t> bytes = orba::test::StarterQueFile();
    WriteAll(file("sample.que"), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    open(file("sample.que"));
    // Makes sure a text really was loaded, since the tooltips of empty edits would prove nothing
    // about showing one.
    QVERIFY(!ui().QuestNameEdit->text().isEmpty());
    QCOMPARE(ui().QuestNameEdit->toolTip(), FieldToolTip("texts.questName"));
    QCOMPARE(ui().IraiNaiyouMemo->toolTip(), FieldToolTip("texts.request"));
  }

  // ヘルプ > 項目の説明 and F1 open the glossary of every field.
  void glossaryListsEveryField() {
    // The glossary window is not made until it is first asked for.
    QVERIFY(!form->fieldGlossary());
    QTest::keyClick(form.get(), Qt::Key_F1);
    FieldGlossaryWindow* glossary = form->fieldGlossary();
    QVERIFY(glossary && glossary->isVisible());
    QCOMPARE(glossary->windowTitle(), QString("項目の説明"));
    const QString text = glossary->Text();
    for (const FieldControl& control : FieldControls()) {
      const FieldHelpText help = FieldHelpOf(control.shape);
      QVERIFY2(text.contains(help.meaning), qPrintable(help.meaning));
      QVERIFY2(text.contains(help.bytes), qPrintable(help.bytes));
    }
    // Closing must only hide the window: the menu command has to show the same object again, and
    // the pointer is used after this.
    glossary->close();
    form->findChild<QAction*>("FieldHelpAction")->trigger();
    QVERIFY(glossary->isVisible());
    QCOMPARE(form->fieldGlossary(), glossary);
  }
};

QTEST_MAIN(FieldHelpTest)
#include "FieldHelpTest.moc"
