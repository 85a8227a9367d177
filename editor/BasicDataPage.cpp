#include "editor/BasicDataPage.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>

#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "editor/EditorDocument.h"
#include "editor/FieldHelp.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"
#include "quest/QuestText.h"
#include "ui_BasicDataPage.h"

namespace {

constexpr int kNumberEditChars = 9;  // characters a number edit's text is read from

// The quest texts live as cp932 with CR LF line breaks; a memo knows only
// paragraph breaks and would turn any CR into one. A CR LF is a paragraph
// break; every other CR (a lone one, the first of CR CR LF) is shown as the
// mark kCrMark and stored as a CR again.
constexpr char16_t kCrMark = u'\u240D';  // "␍"

QString ToMemoText(const QString& displayText) {
  return CollapseLineBreaks(displayText).replace(u'\r', QChar(kCrMark));
}

QString FromMemoText(const QString& memoText) {
  return ExpandLineBreaks(QString(memoText).replace(QChar(kCrMark), u'\r'));
}

// A long text shows from its start, as it does in the layout's edits.
void SetLineText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

// What setPlainText does, with the long texts of a quest shaped once instead
// of four times, and not at all when the memo shows the text already: the
// old text is replaced in one edit block, no undo history is kept, and the
// cursor goes to the start of an unmodified document. The paragraphs keep
// their shaped glyphs, so placing the cursor and painting do not shape them
// again.
void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  QTextDocument* document = memo->document();
  if (memo->toPlainText() == text) {
    // It shows the text already (the same quest opened again): its shaped
    // paragraphs stay, only its own typing and its cursor start afresh.
    if (document->isUndoAvailable() || document->isRedoAvailable()) document->clearUndoRedoStacks();
    document->setModified(false);
    const QTextCursor cursor = memo->textCursor();
    if (cursor.position() != 0 || cursor.hasSelection()) memo->setTextCursor(QTextCursor(document));
    return;
  }
  document->setUndoRedoEnabled(false);
  QTextCursor replace(document);
  replace.beginEditBlock();
  replace.select(QTextCursor::Document);
  replace.setCharFormat(QTextCharFormat());
  replace.insertText(text);
  replace.endEditBlock();
  for (QTextBlock block = document->begin(); block != document->end(); block = block.next())
    block.layout()->setCacheEnabled(true);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  memo->setTextCursor(QTextCursor(document));
}

void ShowRoom(QLabel* label, std::ptrdiff_t left, std::size_t room) {
  label->setText(TextRoomText(left));
  QPalette palette;
  if (left < 0) palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
  label->setPalette(palette);
  label->setToolTip(
      room > 0 ? QCoreApplication::translate("TForm1", "このテキストに入るのは %1 バイト（UTF-8）まで").arg(room - 1)
               : QCoreApplication::translate("TForm1", "このクエストにはこのテキストの場所がありません"));
}

}  // namespace

BasicDataPage::BasicDataPage(QWidget* sheet, EditorDocument& document, const QLineEdit*& typingEdit)
    : form_(std::make_unique<Ui::BasicDataPage>()), document_(document), typingEdit_(typingEdit) {
  form_->setupUi(sheet);
  controls_ = ControlsOf(*form_);
  // No selector has a selection until a quest is shown.
  for (QComboBox* combo : sheet->findChildren<QComboBox*>()) combo->setCurrentIndex(-1);
}

BasicDataPage::~BasicDataPage() = default;

BasicDataPage::Controls BasicDataPage::ControlsOf(const Ui::BasicDataPage& form) {
  return {form.QuestNumEdit,
          form.KeiyakuEdit,
          form.HousyuEdit,
          form.BassokuEdit,
          form.GPointEdit,
          form.TimeEdit,
          form.StarCombo,
          form.TokusyuCombo,
          form.PlaceCombo,
          form.EventTypeCombo,
          {form.QuestNameEdit, form.SeikouJokenMemo, form.ShippaiJokenMemo, form.IraiNaiyouMemo, form.MainMonsterEdit,
           form.IrainushiMemo},
          {form.QuestNameRoomLabel, form.SeikouJokenRoomLabel, form.ShippaiJokenRoomLabel, form.IraiNaiyouRoomLabel,
           form.MainMonsterRoomLabel, form.IrainushiRoomLabel}};
}

const std::array<BasicDataPage::NumberField, 6> BasicDataPage::kNumberFields = {{
    {"gPoint", &Controls::gPoint, &orba::QuestModel::gPoint},
    {"timeLimit", &Controls::timeLimit, &orba::QuestModel::timeLimit},
    {"contractFee", &Controls::contractFee, &orba::QuestModel::contractFee},
    {"rewardMoney", &Controls::rewardMoney, &orba::QuestModel::rewardMoney},
    {"penaltyFee", &Controls::penaltyFee, &orba::QuestModel::penaltyFee},
    {"questNumber", &Controls::questNumber, &orba::QuestModel::questNumber},
}};

QWidget* BasicDataPage::TextControl(int slot) const { return controls_.texts[static_cast<std::size_t>(slot)]; }

QString BasicDataPage::ControlText(int slot) const {
  QWidget* control = TextControl(slot);
  if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
  return FromMemoText(static_cast<QPlainTextEdit*>(control)->toPlainText());
}

void BasicDataPage::SetControlText(int slot, const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(TextControl(slot));
  if (line && line->testAttribute(Qt::WA_SetPalette)) line->setPalette(QPalette());  // no longer marked
  filling_ = true;
  if (line) {
    SetLineText(line, text);
  } else {
    SetMemoText(static_cast<QPlainTextEdit*>(TextControl(slot)), ToMemoText(text));
  }
  filling_ = false;
  typedTexts_[static_cast<std::size_t>(slot)].clear();
}

const QString& BasicDataPage::TakeTypedText(int slot) {
  QString& typed = typedTexts_[static_cast<std::size_t>(slot)];
  typed = ControlText(slot);
  return typed;
}

// A text left as read shows as the block stores it, also with characters
// cp932 lacks, which a save keeps as long as the text is not edited; an
// edited text as the document holds it.
QString BasicDataPage::ShownText(int slot, bool* unstorable) const {
  const std::string& text = document_.quest().texts()[slot];
  const QString held = FromCp932(text);
  if (unstorable) *unstorable = false;
  if (text != document_.quest().loaded().loadedTexts[slot]) return held;
  const auto stored = document_.quest().StoredText(slot);
  if (!stored) return held;
  QString shown = QString::fromUtf8(stored->data(), static_cast<qsizetype>(stored->size()));
  shown = ExpandLineBreaks(shown);
  // Not when the display form was cut, or the stored bytes are not UTF-8.
  if (shown == held || ToCp932(shown) != text || shown.contains(QChar::ReplacementCharacter)) return held;
  if (unstorable) *unstorable = true;
  return shown;
}

void BasicDataPage::ShowText(int slot) {
  bool unstorable = false;
  SetControlText(slot, ShownText(slot, &unstorable));
  QWidget* control = TextControl(slot);
  // The field's help, and below it the warning of characters cp932 lacks.
  QString toolTip = FieldToolTip(orba::fields::TextPath(slot));
  if (unstorable)
    toolTip +=
        QStringLiteral("\n\n") +
        QCoreApplication::translate("TForm1",
                                    "このテキストにはゲームの文字コード (cp932) にない文字があります（赤い波線）。"
                                    "編集しなければファイルのとおりに残ります。編集すると「?」として保存されます。");
  control->setToolTip(toolTip);
  if (unstorable) MarkCharactersCp932Lacks(control);
}

// Each character cp932 lacks gets a red wavy underline (in a line edit,
// which cannot underline a part, the whole text is red).
void BasicDataPage::MarkCharactersCp932Lacks(QWidget* control) {
  const auto lacks = [](const QString& character) {
    return character != QStringLiteral("\n") && character != QChar(kCrMark) &&
           FromCp932(ToCp932(character)) != character;
  };
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QPalette palette = line->palette();
    palette.setColor(QPalette::Text, QColor(0xC0, 0x00, 0x00));
    line->setPalette(palette);
    return;
  }
  auto* memo = qobject_cast<QPlainTextEdit*>(control);
  QTextDocument* text = memo->document();
  const QString plain = memo->toPlainText();
  QTextCharFormat mark;
  mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  mark.setUnderlineColor(QColor(0xC0, 0x00, 0x00));
  filling_ = true;
  text->setUndoRedoEnabled(false);
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const qsizetype length = plain[i].isHighSurrogate() && i + 1 < plain.size() ? 2 : 1;
    if (lacks(plain.mid(i, length))) {
      QTextCursor cursor(text);
      cursor.setPosition(static_cast<int>(i));
      cursor.setPosition(static_cast<int>(i + length), QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(mark);
    }
    i += length - 1;
  }
  text->setUndoRedoEnabled(true);
  text->setModified(false);
  filling_ = false;
}

void BasicDataPage::ShowAll() {
  // The texts in the order the page has always filled them.
  for (int slot : {orba::kQuestNameText, orba::kSuccessConditionText, orba::kFailureConditionText, orba::kClientText,
                   orba::kRequestText, orba::kMainMonstersText}) {
    ShowText(slot);
  }
  ShowValues();
}

void BasicDataPage::ShowValues() {
  const orba::QuestModel& quest = document_.quest().model();
  for (const NumberField& field : kNumberFields) (controls_.*field.edit)->setText(NumberText(quest.*field.value));
  ShowPosition(controls_.place, quest.place - 1);
  ShowPosition(controls_.starLevel, quest.starLevel - 1);
  ShowPosition(controls_.specialCondition, quest.specialCondition);
  ShowTextRooms();
}

void BasicDataPage::ShowEventType() {
  controls_.eventType->setCurrentIndex(orba::EventTypePosition(document_.quest().model().eventType));
}

// The texts a change left showing otherwise than the document has them.
void BasicDataPage::ShowChangedTexts() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (ControlText(slot) != ShownText(slot)) ShowText(slot);
  }
}

// A text the file holds otherwise than typed (a character cp932 lacks)
// shows as saved.
void BasicDataPage::ShowSavedTexts() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (ControlText(slot) != ShownText(slot)) ShowText(slot);
    typedTexts_[static_cast<std::size_t>(slot)].clear();
  }
  ShowTextRooms();
}

void BasicDataPage::ShowTextRooms() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) ShowTextRoom(slot);
}

void BasicDataPage::ShowTextRoom(int slot) {
  QLabel* label = controls_.rooms[static_cast<std::size_t>(slot)];
  const orba::QuestDocument& quest = document_.quest();
  if (!quest.isOpen()) {
    label->clear();
    return;
  }
  const auto room = static_cast<std::size_t>(std::max(quest.textRooms()[slot], 0));
  auto left = static_cast<std::ptrdiff_t>(orba::TextBytesLeft(quest.texts()[slot], room));
  // A text left as read is never over: it keeps its bytes (a quest without
  // the text has no room for one, and nothing to write).
  if (quest.texts()[slot] == quest.loaded().loadedTexts[slot]) left = std::max<std::ptrdiff_t>(left, 0);
  ShowRoom(label, left, room);
}

// The edit being committed keeps the text the user typed.
void BasicDataPage::ShowHeaderField(const std::string& path) {
  const orba::QuestModel& quest = document_.quest().model();
  for (const NumberField& field : kNumberFields) {
    if (path != field.path) continue;
    QLineEdit* edit = controls_.*field.edit;
    if (edit != typingEdit_) edit->setText(NumberText(quest.*field.value));
    return;
  }
  if (path == "place")
    ShowPosition(controls_.place, quest.place - 1);
  else if (path == "starLevel")
    ShowPosition(controls_.starLevel, quest.starLevel - 1);
  else if (path == "specialCondition")
    ShowPosition(controls_.specialCondition, quest.specialCondition);
  else if (path == "eventType")
    ShowEventType();
}

// An edit still showing its field's value leaves the field alone: reading
// the text back could change it. As the layout does, a value the block
// cannot hold is taken; the summary before a save warns about it.
void BasicDataPage::StoreNumber(QLineEdit* edit, const char* path) {
  if (edit->text() == NumberText(document_.quest().Field(path).value_or(0))) return;
  // The edit keeps what the user typed ("0012" stays) until the field is shown anew.
  const QLineEdit* outer = std::exchange(typingEdit_, edit);
  document_.SetField(path, ParseLeadingInt(edit->text(), kNumberEditChars), orba::StoredValueRule::Keep);
  typingEdit_ = outer;
}

void BasicDataPage::StoreStarLevel() {
  document_.SetField("starLevel", static_cast<std::uint8_t>(controls_.starLevel->currentIndex() + 1),
                     orba::StoredValueRule::Keep);
}
void BasicDataPage::StorePlace() {
  document_.SetField("place", static_cast<std::uint8_t>(controls_.place->currentIndex() + 1),
                     orba::StoredValueRule::Keep);
}
void BasicDataPage::StoreSpecialCondition() {
  document_.SetField("specialCondition", static_cast<std::uint8_t>(controls_.specialCondition->currentIndex()),
                     orba::StoredValueRule::Keep);
}
void BasicDataPage::StoreEventType() {
  document_.SetField("eventType", orba::EventTypeCode(controls_.eventType->currentIndex()),
                     orba::StoredValueRule::Keep);
}
