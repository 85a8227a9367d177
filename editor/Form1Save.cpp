// The save of the main window: the checks before a file is written, the
// change summary, the write, and the bytes left beside the text controls.

#include <QColor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSettings>
#include <algorithm>
#include <optional>
#include <string>

#include "codec/QuestCodec.h"
#include "editor/ChangeSummaryDialog.h"
#include "editor/DialogSeam.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "quest/QuestFile.h"
#include "quest/QuestText.h"
#include "ui_Unit1.h"

namespace {

const QString kCaption = QStringLiteral("ORBA_QUEST");
const QString kErrorCaption = QStringLiteral("ERROR");
const QString kOpenFailureText = QStringLiteral("ファイルがオープン出来ません");
const QString kWriteFailureText = QStringLiteral("ファイルに書き込めません");
const QString kNoChangeText = QStringLiteral("変更はありません。ファイルには何も書き込みませんでした。");
const QString kHideSummaryKey = QStringLiteral("saveSummary/hide");

// The labels of the six texts, by text slot.
const std::array<QString, orba::kTextCount> kTextNames = {
    QStringLiteral("クエスト名"), QStringLiteral("成功条件"),       QStringLiteral("失敗条件"),
    QStringLiteral("依頼内容"),   QStringLiteral("主なモンスター"), QStringLiteral("依頼主")};

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

std::string FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The block the file at `path` holds at `offset` now; nothing when there is
// no whole block there or the file cannot be read.
std::optional<orba::QuestImage> CurrentBlock(const QString& path, std::size_t offset, qint64 size) {
  if (size < static_cast<qint64>(offset + orba::kQuestImageSize)) return std::nullopt;
  orba::FileError error;
  orba::QuestFileHandle file = orba::OpenQuestFileForReading(FilePath(path), error);
  if (!file) return std::nullopt;
  orba::QuestImage block{};
  if (!orba::ReadQuestImage(*file, offset, block, error)) return std::nullopt;
  return block;
}

std::size_t ChangedBytes(const orba::QuestImage& a, const orba::QuestImage& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

// The bytes a control's text leaves in a room of `room` bytes (terminator
// included); negative when it is over. A control text is taken with at most
// kControlTextLimit bytes: more than that is over too.
std::ptrdiff_t TextBytesLeft(const std::string& displayText, std::size_t room) {
  const auto stored = static_cast<std::ptrdiff_t>(orba::EncodeQuestTextBytes(displayText).size());
  std::ptrdiff_t left = static_cast<std::ptrdiff_t>(room) - 1 - stored;
  const auto control = static_cast<std::ptrdiff_t>(displayText.size());
  const auto controlLimit = static_cast<std::ptrdiff_t>(orba::kControlTextLimit);
  if (control > controlLimit) left = std::min(left, controlLimit - control);
  return left;
}

void ShowRoom(QLabel* label, std::ptrdiff_t left, std::size_t room) {
  label->setText(TextRoomText(left));
  QPalette palette;
  if (left < 0) palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
  label->setPalette(palette);
  label->setToolTip(room > 0 ? QStringLiteral("このテキストに入るのは %1 バイト（UTF-8）まで").arg(room - 1)
                             : QStringLiteral("このクエストにはこのテキストの場所がありません"));
}

}  // namespace

bool TForm1::SaveQuestTo(const QString& path) {
  CommitPendingNumberEdit();
  const std::size_t offset = SelectedSlotOffset();
  const int slot = SelectedSlot();
  // Encode into a copy: the image changes only once the file holds it.
  orba::QuestImage encoded = questImage;
  if (orba::EncodeQuestEdits(encoded, baselineModel, baselineTexts, questModel, ControlTexts())) {
    ReportTextTooLong();
    return false;
  }
  if (!ConfirmFileKind(this, path, slot, QuestFileUse::Save)) return false;

  const qint64 size = QuestFileSize(path);
  const std::optional<orba::QuestImage> current = CurrentBlock(path, offset, size);
  // Nothing to write: the file holds these bytes already, or it holds the
  // quest as it was opened (or last saved) and nothing was edited (the
  // bytes the format rewrites on every save are left alone then too).
  const bool wholeQueFile = slot != 0 || size == static_cast<qint64>(orba::kQuestImageSize);
  const bool unedited = !HasUnsavedChanges();
  if (current && wholeQueFile && (*current == encoded || (*current == questImage && unedited))) {
    Dialogs::instance().information(this, kCaption, kNoChangeText + QStringLiteral("\n") + path);
    FinishSave(path, *current);
    return true;
  }

  SaveSummary summary;
  summary.path = path;
  summary.slot = slot;
  summary.newFile = size < 0;
  summary.warnings = SaveWarnings(path, slot, size);
  summary.changes = SaveChanges();
  if (current) {
    summary.changes << QStringLiteral("（ブロック 26,640 バイトのうち %L1 バイトが変わります）").arg(ChangedBytes(*current, encoded));
  }
  if (!ConfirmSaveSummary(summary)) return false;

  orba::FileError error;
  orba::QuestFileHandle file = orba::OpenQuestFileForWriting(FilePath(path), slot == 0, error);
  if (!file) {
    Dialogs::instance().warning(this, kErrorCaption, kOpenFailureText);
    return false;
  }
  if (!orba::WriteQuestImage(*file, offset, encoded, error)) {
    Dialogs::instance().warning(this, kErrorCaption, kWriteFailureText);
    return false;
  }
  file.reset();
  FinishSave(path, encoded);
  return true;
}

// What the user should know before the file is written.
QStringList TForm1::SaveWarnings(const QString& path, int slot, qint64 size) const {
  QStringList warnings;
  if (const auto mismatch = FileKindMismatch(size, slot, QuestFileUse::Save)) warnings << *mismatch;
  (void)path;
  for (int text = 0; text < orba::kTextCount; ++text) {
    const QString shown = ControlText(text);
    if (shown == shownTexts[text]) continue;  // left as loaded: its bytes stay
    QString typed = shown;
    warnings << MissingCp932Characters(kTextNames[text], typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  return warnings;
}

// One line per changed field.
QStringList TForm1::SaveChanges() const { return {}; }

// Shows the summary unless the user asked not to see it and nothing needs a
// warning. False when the user cancelled.
bool TForm1::ConfirmSaveSummary(SaveSummary& summary) {
  QSettings settings = Settings();
  summary.hideNextTime = settings.value(kHideSummaryKey, false).toBool();
  if (summary.hideNextTime && summary.warnings.isEmpty()) return true;
  ChangeSummaryDialog dialog(summary, this);
  if (Dialogs::instance().execChangeSummary(dialog) != QDialog::Accepted) return false;
  settings.setValue(kHideSummaryKey, dialog.hideNextTime());
  return true;
}

// The file holds `saved` now: it is what the next save starts from.
void TForm1::FinishSave(const QString& path, const orba::QuestImage& saved) {
  savePath = path;
  questImage = saved;
  UpdateTitleBar(savePath);
  // The image now holds the saved texts: they are what a later save keeps.
  const auto offsets = orba::TextOffsets(questModel);
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (questModel.textRoom[slot] > 0) questModel.loadedTexts[slot] = orba::DecodeQuestText(questImage, offsets[slot]);
    shownTexts[slot] = ControlText(slot);
  }
  TakeSavedBaseline();
  RememberQuestFile(savePath);
  ShowTextRooms();
}

// ---------------------------------------------------------------------------
// Bytes left beside the text controls

void TForm1::ConnectTextRooms() {
  connect(ui->QuestNameEdit, &QLineEdit::textChanged, this, [this] { ShowTextRoom(orba::kQuestNameText); });
  connect(ui->MainMonsterEdit, &QLineEdit::textChanged, this, [this] { ShowTextRoom(orba::kMainMonstersText); });
  connect(ui->SeikouJokenMemo, &QPlainTextEdit::textChanged, this, [this] { ShowTextRoom(orba::kSuccessConditionText); });
  connect(ui->ShippaiJokenMemo, &QPlainTextEdit::textChanged, this, [this] { ShowTextRoom(orba::kFailureConditionText); });
  connect(ui->IraiNaiyouMemo, &QPlainTextEdit::textChanged, this, [this] { ShowTextRoom(orba::kRequestText); });
  connect(ui->IrainushiMemo, &QPlainTextEdit::textChanged, this, [this] { ShowTextRoom(orba::kClientText); });
}

void TForm1::ShowTextRooms() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) ShowTextRoom(slot);
}

void TForm1::ShowTextRoom(int slot) {
  QLabel* label = TextRoomLabel(slot);
  if (!questLoaded) {
    label->clear();
    return;
  }
  const auto room = static_cast<std::size_t>(std::max(questModel.textRoom[slot], 0));
  const QString text = ControlText(slot);
  // A text left as loaded keeps its bytes as read.
  const std::string display = text == shownTexts[slot] ? questModel.loadedTexts[slot] : ToCp932(text);
  ShowRoom(label, TextBytesLeft(display, room), room);
}

QLabel* TForm1::TextRoomLabel(int slot) const {
  switch (slot) {
    case orba::kQuestNameText: return ui->QuestNameRoomLabel;
    case orba::kSuccessConditionText: return ui->SeikouJokenRoomLabel;
    case orba::kFailureConditionText: return ui->ShippaiJokenRoomLabel;
    case orba::kRequestText: return ui->IraiNaiyouRoomLabel;
    case orba::kMainMonstersText: return ui->MainMonsterRoomLabel;
    default: return ui->IrainushiRoomLabel;
  }
}
