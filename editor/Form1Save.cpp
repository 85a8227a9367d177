// The save of the main window: the checks before a file is written, the
// change summary, the write, and the bytes left beside the text controls.

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSettings>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codec/QuestChanges.h"
#include "codec/QuestCodec.h"
#include "codec/SaveDescription.h"
#include "quest/QuestFields.h"
#include "codec/StoredValues.h"
#include "editor/ChangeSummaryDialog.h"
#include "editor/DialogSeam.h"
#include "editor/Messages.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFile.h"
#include "quest/QuestText.h"
#include "ui_Unit1.h"

namespace {

const QString kCaption = QStringLiteral("ORBA_QUEST");
const QString kErrorCaption = QStringLiteral("ERROR");
const QString kWriteFailureText = QStringLiteral("ファイルに書き込めません");
const QString kNoChangeText = QStringLiteral("変更はありません。ファイルには何も書き込みませんでした。");
const QString kHideSummaryKey = QStringLiteral("saveSummary/hide");
const QString kChangedOnDiskQuestion = QStringLiteral("ファイルが他のプログラムで変更されています。上書きしますか？");
const QString kChangedOnDiskWarning =
    QStringLiteral("このファイルは開いた後（または前回の保存の後）に他のプログラムで変更されています。保存するとその変更は上書きされます");
const QString kBackupMadeText = QStringLiteral("上書きする前のファイルをバックアップしました:\n%1");
const QString kBackupFailedText =
    QStringLiteral("元のファイルのバックアップを作成できないため、保存を中止しました。ファイルは変更されていません。\n%1");

// The labels of the six texts, by text slot.
const std::array<QString, orba::kTextCount> kTextNames = {
    QStringLiteral("クエスト名"), QStringLiteral("成功条件"),       QStringLiteral("失敗条件"),
    QStringLiteral("依頼内容"),   QStringLiteral("主なモンスター"), QStringLiteral("依頼主")};

// A field by its path, with the caption of its edit where the basic-data
// page has one: "契約金 (contractFee)".
QString FieldName(const std::string& path) {
  static const std::map<std::string, QString> kCaptions = {
      {"questNumber", QStringLiteral("クエスト番号")}, {"contractFee", QStringLiteral("契約金")},
      {"rewardMoney", QStringLiteral("報酬金")},       {"penaltyFee", QStringLiteral("罰則金")},
      {"gPoint", QStringLiteral("GP")},                {"timeLimit", QStringLiteral("時間(分)")}};
  const QString field = QString::fromStdString(path);
  const auto caption = kCaptions.find(path);
  return caption == kCaptions.end() ? field : caption->second + QStringLiteral(" (") + field + u')';
}

// A value as a warning shows it: a number, or a text in 「」.
QString ShownValue(const orba::ChangeValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
  if (const auto* text = std::get_if<std::string>(&value))
    return QStringLiteral("「%1」").arg(QString::fromStdString(*text));
  return QStringLiteral("（なし）");
}

// "GP (gPoint)", "依頼主 (texts.client)".
QString LostFieldName(const std::string& path) {
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (path == std::string("texts.") + orba::fields::kTextKeys[slot])
      return kTextNames[slot] + QStringLiteral(" (") + QString::fromStdString(path) + u')';
  }
  return FieldName(path);
}

// A collateral change of the save, as the summary warns of it.
QString CollateralWarning(const orba::CollateralChange& change) {
  const QString path = QString::fromStdString(change.path);
  switch (change.kind) {
    case orba::CollateralKind::ListEnded:
      return QStringLiteral("%1 は読み込まれなくなります（%2 の %3 でリストが終わります）")
          .arg(path, QString::fromStdString(change.endedBy), ShownValue(change.expected));
    case orba::CollateralKind::NotRead:
      return QStringLiteral("%1 は次に読み込むと読まれなくなります（このクエストはセクションが重なっているため、保存でリストがその前で終わります）")
          .arg(path);
    case orba::CollateralKind::NewlyRead:
      return QStringLiteral("%1 が次に読み込むと新しく読まれます（このクエストはセクションが重なっているため、保存でリストの終わりがその後ろに移ります）")
          .arg(path);
    case orba::CollateralKind::ReadsOtherwise:
      return QStringLiteral("%1 は変更していませんが、このクエストはこの欄の位置でセクションが重なっているため、次に読み込むと %2 ではなく %3 になります")
          .arg(LostFieldName(change.path), ShownValue(change.expected), ShownValue(change.reread));
    case orba::CollateralKind::Lost:
      break;
  }
  return QStringLiteral("%1: %2 と入力されていますが、このクエストはこの欄の位置でセクションが重なっているため保存されません（次に読み込むと %3 になります）")
      .arg(LostFieldName(change.path), ShownValue(change.expected), ShownValue(change.reread));
}

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

std::string FilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The block the file at `path` holds at `offset` now; nothing when there is
// no whole block there or the file cannot be read (`error` says why).
std::optional<orba::QuestImage> CurrentBlock(const QString& path, std::size_t offset, qint64 size,
                                             orba::FileError& error) {
  if (size < static_cast<qint64>(offset + orba::kQuestImageSize)) return std::nullopt;
  orba::QuestFileHandle file = orba::OpenQuestFileForReading(FilePath(path), error, kLockWaitSeconds);
  if (!file) return std::nullopt;
  orba::QuestImage block{};
  if (!orba::ReadQuestImage(*file, offset, block, error)) return std::nullopt;
  return block;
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

// What a save found at its target before writing.
struct TForm1::SaveTarget {
  qint64 size = -1;                          // -1: no such file
  std::optional<orba::QuestImage> block;     // the block at the slot now, when whole
  orba::FileStamp stamp;                     // the file as the summary describes it
  bool changedOnDisk = false;                // since this window read or wrote it
};

bool TForm1::SaveQuestTo(const QString& path) {
  CommitPendingNumberEdit();
  const std::size_t offset = SelectedSlotOffset();
  const int slot = SelectedSlot();
  // Encode into a copy: the image changes only once the file holds it.
  if (ReportTextTooLong()) return false;
  const orba::SaveDescription description =
      orba::DescribeSave(questImage, baselineModel, baselineTexts, questModel, ControlTexts());
  if (description.textError) return false;
  const orba::QuestImage& encoded = description.saved;
  if (!ConfirmFileKind(this, path, slot, QuestFileUse::Save)) return false;

  SaveTarget target;
  target.stamp = orba::StampOfPath(FilePath(path));
  target.size = QuestFileSize(path);
  orba::FileError error;
  target.block = CurrentBlock(path, offset, target.size, error);
  if (error.code == orba::ErrorCode::FileInUse) {
    ReportOpenFailure(this, path, error);
    return false;
  }
  if (!ConfirmChangedOnDisk(path, target)) return false;

  // Nothing to write: the file holds these bytes already, or it holds the
  // quest as it was opened (or last saved) and nothing was edited (the
  // bytes the format rewrites on every save are left alone then too). What
  // an edit would change beyond itself (an edit the block's overlapping
  // sections would not store) is told even when the save writes nothing new.
  const bool wholeQueFile = slot != 0 || target.size == static_cast<qint64>(orba::kQuestImageSize);
  const bool unedited = target.block && *target.block == questImage && !HasUnsavedChanges();
  if (target.block && wholeQueFile && (unedited || (*target.block == encoded && description.collateral.empty()))) {
    Dialogs::instance().information(this, kCaption, kNoChangeText + QStringLiteral("\n") + path);
    FinishSave(path, *target.block);
    fileStamps[path] = target.stamp;
    return true;
  }

  SaveSummary summary;
  summary.path = path;
  summary.slot = slot;
  summary.newFile = target.size < 0;
  summary.warnings = SaveWarnings(slot, target.size);
  QStringList collateral;
  for (const orba::CollateralChange& change : description.collateral) collateral << CollateralWarning(change);
  summary.warnings = collateral + summary.warnings;
  if (target.changedOnDisk) {
    summary.warnings.prepend(kChangedOnDiskWarning);
    summary.answeredWarnings = 1;
  }
  summary.changes = SaveChanges(target.block, description) + ProblemChangeLines();
  summary.backupNote = BackupNote(path, target.size >= 0);
  if (!ConfirmSaveSummary(summary)) return false;
  return WriteQuest(path, encoded, target);
}

// A file another program changed since this window read or wrote it is
// written over only when the user says so.
bool TForm1::ConfirmChangedOnDisk(const QString& path, SaveTarget& target) {
  const auto known = fileStamps.find(path);
  if (known == fileStamps.end() || known->second == target.stamp) return true;
  if (!Dialogs::instance().confirm(this, kCaption, kChangedOnDiskQuestion + QStringLiteral("\n") + path,
                                   QStringLiteral("上書き")))
    return false;
  target.changedOnDisk = true;
  return true;
}

// Opens, backs up (once a session per file) and writes. A change made on disk
// while the summary was open is asked about again.
bool TForm1::WriteQuest(const QString& path, const orba::QuestImage& encoded, SaveTarget& target) {
  const QString file = QFileInfo(path).canonicalFilePath();
  for (;;) {
    orba::FileError error;
    orba::QuestFileHandle handle = orba::OpenQuestFileForWriting(FilePath(path), SelectedSlot() == 0, error, kLockWaitSeconds);
    if (!handle) {
      ReportOpenFailure(this, path, error);
      return false;
    }
    orba::SaveOptions options;
    options.expected = target.stamp;
    options.backup = !sessionBackups.contains(file);
    orba::SaveResult result;
    if (orba::WriteQuestImage(*handle, SelectedSlotOffset(), encoded, options, result, error)) {
      fileStamps[path] = orba::StampOf(*handle);
      handle.reset();
      FinishSave(path, encoded);
      if (!result.backupPath.empty()) {
        const QString backup = QFile::decodeName(QByteArray::fromStdString(result.backupPath));
        sessionBackups[QFileInfo(path).canonicalFilePath()] = backup;
        Dialogs::instance().information(this, kCaption, kBackupMadeText.arg(backup));
      }
      return true;
    }
    handle.reset();
    switch (error.code) {
      case orba::ErrorCode::FileChangedOnDisk:
        if (!Dialogs::instance().confirm(this, kCaption, kChangedOnDiskQuestion + QStringLiteral("\n") + path,
                                         QStringLiteral("上書き")))
          return false;
        target.stamp = orba::StampOfPath(FilePath(path));
        continue;
      case orba::ErrorCode::FileBackup:
        Dialogs::instance().warning(this, kErrorCaption, kBackupFailedText.arg(ErrorText(error)));
        return false;
      default:
        Dialogs::instance().warning(this, kErrorCaption, kWriteFailureText);
        return false;
    }
  }
}

// Where the old file goes before the first write over it in this session.
QString TForm1::BackupNote(const QString& path, bool exists) const {
  if (!exists) return {};
  const auto made = sessionBackups.find(QFileInfo(path).canonicalFilePath());
  if (made != sessionBackups.end())
    return QStringLiteral("バックアップ: このファイルは今回の起動中に保存済みです（最初のバックアップ: %1）").arg(made->second);
  return QStringLiteral("バックアップ: 書き込む前に元のファイル全体を %1 にコピーします")
      .arg(QFile::decodeName(QByteArray::fromStdString(orba::DefaultBackupFolder())));
}

// What the user should know before the file is written.
QStringList TForm1::SaveWarnings(int slot, qint64 size) const {
  QStringList warnings;
  if (const auto mismatch = FileKindMismatch(size, slot, QuestFileUse::Save)) warnings << *mismatch;
  for (const orba::Error& problem : orba::CheckStoredValues(questImage, questModel))
    warnings << ErrorText(problem, FieldName(problem.path));
  for (int text = 0; text < orba::kTextCount; ++text) {
    QString shown = ControlText(text);
    if (shown == shownTexts[text]) continue;  // left as loaded: its bytes stay
    warnings << MissingCp932Characters(kTextNames[text], shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  return warnings;
}

// One line per changed field. When the file holds the quest this window
// started from (or nothing yet), they are the user's edits; when it holds
// another quest, what the save changes in it.
// One line per changed field: what the file will hold otherwise than now.
// When the file holds the quest this window started from (or nothing yet),
// they are the user's edits and what the save does beyond them; when it
// holds another quest, what the save changes in it.
QStringList TForm1::SaveChanges(const std::optional<orba::QuestImage>& current,
                                const orba::SaveDescription& description) const {
  const orba::QuestImage& encoded = description.saved;
  std::vector<orba::QuestChange> changes = description.changes;
  QStringList lines;
  if (current && *current != questImage) {
    orba::QuestModel before;
    orba::DecodeQuestImage(*current, before);
    lines << QStringLiteral("ここにあるクエスト「%1」を置き換えます")
                 .arg(FromCp932(before.loadedTexts[orba::kQuestNameText]));
    changes = orba::DescribeBlockChanges(*current, encoded);
  }
  for (const orba::QuestChange& change : changes) lines << QString::fromStdString(orba::FormatQuestChange(change));
  if (current) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < encoded.size(); ++i) bytes += (*current)[i] != encoded[i];
    lines << QStringLiteral("（ブロック 26,640 バイトのうち %L1 バイトが変わります）").arg(bytes);
  }
  return lines;
}

// A changed text over the bytes a control text is taken with would be cut:
// refused like a text over its room. True when one is.
bool TForm1::ReportTextOverControlLimit() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    if (ControlText(slot) == shownTexts[slot]) continue;
    const std::int64_t left = orba::TextBytesLeft(ToCp932(ControlText(slot)), orba::kConvertedTextLimit + 1);
    if (left >= 0) continue;
    Dialogs::instance().warning(this, kErrorCaption,
                                QStringLiteral("「%1」が長すぎて保存できません（%2 バイト超過）").arg(kTextNames[slot]).arg(-left));
    return true;
  }
  return false;
}

// Shows the summary unless the user asked not to see it and nothing needs a
// warning the user has not answered yet. False when the user cancelled.
bool TForm1::ConfirmSaveSummary(SaveSummary& summary) {
  QSettings settings = Settings();
  summary.hideNextTime = settings.value(kHideSummaryKey, false).toBool();
  if (summary.hideNextTime && summary.warnings.size() <= summary.answeredWarnings) return true;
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
  ShowRoom(label, static_cast<std::ptrdiff_t>(orba::TextBytesLeft(display, room)), room);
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
