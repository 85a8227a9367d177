// The bytes left beside the six text controls: shown after an open, updated
// while typing, red with a word when over, in their place in the layout; the
// save still refuses a text that does not fit.

#include <QLabel>
#include <QPlainTextEdit>

#include "SaveTestSupport.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "quest/QuestText.h"

using namespace savetest;

namespace {

const char* const kRoomLabels[orba::kTextCount] = {"QuestNameRoomLabel",    "SeikouJokenRoomLabel",
                                                   "ShippaiJokenRoomLabel", "IraiNaiyouRoomLabel",
                                                   "MainMonsterRoomLabel",  "IrainushiRoomLabel"};
const char* const kTextControls[orba::kTextCount] = {"QuestNameEdit",  "SeikouJokenMemo", "ShippaiJokenMemo",
                                                     "IraiNaiyouMemo", "MainMonsterEdit", "IrainushiMemo"};

}  // namespace

class TextRoomTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallJapaneseFontFallback(); }
  void init() { fx = std::make_unique<Fixture>(); }
  void cleanup() { fx.reset(); }

  void roomTexts() {
    QCOMPARE(TextRoomText(12), QString("残り 12 バイト"));
    QCOMPARE(TextRoomText(0), QString("残り 0 バイト"));
    QCOMPARE(TextRoomText(-3), QString("3 バイト超過"));
  }

  void emptyBeforeAnyQuest() {
    for (const char* name : kRoomLabels) QVERIFY(label(name)->text().isEmpty());
  }

  void labelsSitBesideTheirControlsAndFit() {
    QWidget* page = fx->ui().TabSheet1;
    const QFontMetrics metrics(fx->form->font());
    for (int slot = 0; slot < orba::kTextCount; ++slot) {
      QLabel* room = label(kRoomLabels[slot]);
      QWidget* control = fx->form->findChild<QWidget*>(kTextControls[slot]);
      QCOMPARE(room->parentWidget(), page);
      // On the caption row just above the control, ending with it.
      QCOMPARE(room->geometry().right(), control->geometry().right());
      QVERIFY(room->geometry().bottom() < control->geometry().top());
      QVERIFY(control->geometry().top() - room->geometry().bottom() <= 6);
      for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != room) QVERIFY2(!room->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
      // The longest texts it can show fit.
      QVERIFY(metrics.horizontalAdvance(TextRoomText(1023)) <= room->width());
      QVERIFY(metrics.horizontalAdvance(TextRoomText(-1023)) <= room->width());
    }
  }

  void shownAfterOpenAndWhileTyping() {
    const orba::QuestImage quest = SampleImage(1);
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    const orba::QuestModel& model = fx->form->model();
    for (int slot = 0; slot < orba::kTextCount; ++slot) {
      const auto left =
          model.textRoom[slot] - 1 - static_cast<int>(orba::EncodeQuestTextBytes(model.loadedTexts[slot]).size());
      QCOMPARE(label(kRoomLabels[slot])->text(), TextRoomText(left));
    }

    // Each character typed counts at once: three UTF-8 bytes for a kana, one
    // for a letter, two for a memo's line break (CR LF stays LF: one byte).
    QPlainTextEdit* memo = fx->ui().IrainushiMemo;
    const int room = model.textRoom[orba::kClientText] - 1;
    Retype(memo, "");
    QCOMPARE(label("IrainushiRoomLabel")->text(), TextRoomText(room));
    QTest::keyClicks(memo, "ab");
    QCOMPARE(label("IrainushiRoomLabel")->text(), TextRoomText(room - 2));
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString("村"), Qt::NoModifier);
    QCOMPARE(label("IrainushiRoomLabel")->text(), TextRoomText(room - 5));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(label("IrainushiRoomLabel")->text(), TextRoomText(room - 6));
    QCOMPARE(label("IrainushiRoomLabel")->palette().color(QPalette::WindowText),
             fx->form->palette().color(QPalette::WindowText));
  }

  void overIsRedAndTheSaveRefuses() {
    const orba::QuestImage quest = SampleImage(2);
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    const int room = fx->form->model().textRoom[orba::kMainMonstersText] - 1;
    Retype(fx->ui().MainMonsterEdit, QString(room + 4, u'x'));
    QLabel* shown = label("MainMonsterRoomLabel");
    QCOMPARE(shown->text(), QString("4 バイト超過"));
    QCOMPARE(shown->palette().color(QPalette::WindowText), QColor(0xC0, 0x00, 0x00));

    fx->save(fx->file("a.que"));
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QCOMPARE(fx->dialogs.messages[0].kind, QString("warning"));
    QVERIFY(fx->dialogs.messages[0].text.contains("主なモンスター"));
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(ReadAll(fx->file("a.que")), Bytes(quest));

    // Back within the room: black again, and saved.
    QTest::keyClick(fx->ui().MainMonsterEdit, Qt::Key_End);
    for (int i = 0; i < 4; ++i) QTest::keyClick(fx->ui().MainMonsterEdit, Qt::Key_Backspace);
    QCOMPARE(shown->text(), QString("残り 0 バイト"));
    QCOMPARE(shown->palette().color(QPalette::WindowText), fx->form->palette().color(QPalette::WindowText));
    fx->save(fx->file("a.que"));
    QCOMPARE(fx->dialogs.summaries.size(), size_t(1));
    orba::QuestModel model = Decoded(quest);
    orba::QuestTexts texts = model.loadedTexts;
    texts[orba::kMainMonstersText] = std::string(static_cast<std::size_t>(room), 'x');
    QCOMPARE(ReadAll(fx->file("a.que")), Predicted(quest, model, texts));
  }

  // An all-zero quest has no room for any text, and nothing to write: no
  // text left as read is shown as over.
  void anUnchangedTextIsNeverOver() {
    WriteAll(fx->file("zero.que"), QByteArray(static_cast<qsizetype>(orba::kQuestImageSize), '\0'));
    fx->open(fx->file("zero.que"));
    for (const char* name : {"QuestNameRoomLabel", "SeikouJokenRoomLabel", "ShippaiJokenRoomLabel",
                             "IraiNaiyouRoomLabel", "MainMonsterRoomLabel", "IrainushiRoomLabel"}) {
      QCOMPARE(label(name)->text(), QString("残り 0 バイト"));
      QCOMPARE(label(name)->palette().color(QPalette::WindowText), fx->form->palette().color(QPalette::WindowText));
    }
    // Typing makes it a changed text, which is over.
    Retype(fx->ui().QuestNameEdit, "a");
    QCOMPARE(label("QuestNameRoomLabel")->text(), QString("2 バイト超過"));
  }

  void controlLimitCountsToo() {
    // A text over the 511 bytes a control text is taken with is over, even
    // in a room that would hold the bytes left after the cut.
    QCOMPARE(TextRoomText(-1), QString("1 バイト超過"));
    const orba::QuestImage quest = SampleImage(3);
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    Retype(fx->ui().QuestNameEdit, QString(600, u'a'));
    QVERIFY(label("QuestNameRoomLabel")->text().endsWith("バイト超過"));
  }

  void textOverTheControlLimitIsRefusedNotCut() {
    // A name of 700 bytes has room for 700: 600 new bytes would fit, but only
    // the first 511 of a control's text would be stored.
    orba::test::QuestBlueprint spec = orba::test::SampleQuest();
    spec.texts[orba::kQuestNameText] = std::string(700, 'n');
    const orba::QuestImage quest = orba::test::BuildQuest(spec, 4).image;
    WriteAll(fx->file("a.que"), Bytes(quest));
    fx->open(fx->file("a.que"));
    QCOMPARE(fx->form->model().textRoom[orba::kQuestNameText], 701);
    Retype(fx->ui().QuestNameEdit, QString(600, u'b'));
    QCOMPARE(label("QuestNameRoomLabel")->text(), QString("89 バイト超過"));
    fx->save(fx->file("a.que"));
    QCOMPARE(fx->dialogs.messages.size(), size_t(1));
    QVERIFY(fx->dialogs.messages[0].text.contains("クエスト名"));
    QVERIFY(fx->dialogs.messages[0].text.contains("89 バイト超過"));
    QVERIFY(fx->dialogs.summaries.empty());
    QCOMPARE(ReadAll(fx->file("a.que")), Bytes(quest));
  }

 private:
  QLabel* label(const char* name) const { return fx->form->findChild<QLabel*>(name); }

  std::unique_ptr<Fixture> fx;
};

QTEST_MAIN(TextRoomTest)
#include "TextRoomTest.moc"
