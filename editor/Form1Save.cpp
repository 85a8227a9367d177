// The save of the main window: the checks before a file is written, the
// change summary, the write, and the bytes left beside the text controls.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codec/QuestChanges.h"
#include "codec/QuestCodec.h"
#include "codec/SaveDescription.h"
#include "codec/StoredValues.h"
#include "document/QuestDocument.h"
#include "editor/ChangeCaptions.h"
#include "editor/ChangeSummaryDialog.h"
#include "editor/DialogSeam.h"
#include "editor/FieldCaptions.h"
#include "editor/Messages.h"
#include "editor/SaveGuards.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFile.h"
#include "ui_Unit1.h"

namespace {

const char* const kWriteFailureText = QT_TRANSLATE_NOOP("TForm1", "ファイルに書き込めません");
const char* const kNoChangeText =
    QT_TRANSLATE_NOOP("TForm1", "変更はありません。ファイルには何も書き込みませんでした。");
const QString kHideSummaryKey = QStringLiteral("saveSummary/hide");
const char* const kSavedText = QT_TRANSLATE_NOOP("TForm1", "保存しました: %1");
const char* const kBackupMadeText = QT_TRANSLATE_NOOP("TForm1", "上書きする前のファイルをバックアップしました: %1");
const char* const kInPlaceText = QT_TRANSLATE_NOOP(
    "TForm1",
    "このファイルは置き換えられないため（別の名前がある、フォルダが読み取り専用など）、ファイルそのものに書き込みました。");
const char* const kBackupFailedText = QT_TRANSLATE_NOOP(
    "TForm1", "元のファイルのバックアップを作成できないため、保存を中止しました。ファイルは変更されていません。\n%1");

// The question before a save writes over another program's change names
// what it writes over: the slot (a slot save keeps the rest of the file) or
// the whole file.
QString ChangedOnDiskQuestion(const orba::QuestLocation& target, const QString& path) {
  const QString what =
      target.wholeFile()
          ? TForm1::tr(
                "ファイルが他のプログラムで変更されています。保存するとファイル全体が置き換わり、その変更は失われます。")
          : TForm1::tr(
                "スロット %1 が他のプログラムで変更されています。保存するとスロット %1 のその変更は失われます（ほかのスロットとファイルの残りはそのまま残ります）。")
                .arg(target.slot);
  return what + TForm1::tr("上書きする前に今のファイルをバックアップします。上書きしますか？") + QStringLiteral("\n") +
         path;
}

// The same on top of the summary.
QString ChangedOnDiskWarning(const orba::QuestLocation& target) {
  if (target.wholeFile())
    return TForm1::tr(
        "このファイルは開いた後（または前回の保存の後）に他のプログラムで変更されています。保存するとその変更は上書きされます");
  return TForm1::
      tr("スロット %1 は開いた後（または前回の保存の後）に他のプログラムで変更されています。保存するとスロット %1 のその変更は上書きされます")
          .arg(target.slot);
}

// A value as a warning shows it: a number, or a text in 「」.
QString ShownValue(const orba::ChangeValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
  if (const auto* text = std::get_if<std::string>(&value))
    return TForm1::tr("「%1」").arg(QString::fromStdString(*text));
  return TForm1::tr("（なし）");
}

// A collateral change of the save, as the summary warns of it.
QString CollateralWarning(const orba::CollateralChange& change) {
  const QString path = FieldCaption(change.path);
  switch (change.kind) {
    case orba::CollateralKind::ListEnded:
      return TForm1::tr("%1 は読み込まれなくなります（%2 の %3 でリストが終わります）")
          .arg(path, FieldCaption(change.endedBy), ShownValue(change.expected));
    case orba::CollateralKind::NotRead:
      return TForm1::
          tr("%1 は次に読み込むと読まれなくなります（このクエストはセクションが重なっているため、保存でリストがその前で終わります）")
              .arg(path);
    case orba::CollateralKind::NewlyRead:
      return TForm1::
          tr("%1 が次に読み込むと新しく読まれます（このクエストはセクションが重なっているため、保存でリストの終わりがその後ろに移ります）")
              .arg(path);
    case orba::CollateralKind::ReadsOtherwise:
      return TForm1::
          tr("%1 は変更していませんが、このクエストはこの欄の位置でセクションが重なっているため、次に読み込むと %2 ではなく %3 になります")
              .arg(FieldCaption(change.path), ShownValue(change.expected), ShownValue(change.reread));
    case orba::CollateralKind::SectionChanged:
      if (std::holds_alternative<std::monostate>(change.expected))
        return TForm1::
            tr("%1 が次に読み込むと新しく読まれます（保存で、その有無を決めるバイト、リストの終わりの印またはリンクに書き込むため）")
                .arg(path);
      if (std::holds_alternative<std::monostate>(change.reread))
        return TForm1::
            tr("%1 は次に読み込むと読まれなくなります（保存で、その有無を決めるバイト、リストの終わりの印またはリンクに書き込むため）")
                .arg(path);
      return TForm1::tr("%1 は次に読み込むと %2 ではなく %3 の位置から読まれます（保存でそこへのリンクに書き込むため）")
          .arg(path, ShownValue(change.expected), ShownValue(change.reread));
    case orba::CollateralKind::WrittenOver:
      return TForm1::
          tr("%1 の識別子リスト（出現するモンスターの一覧）は行に合わせて長くなり、クエストの別の部分に重なって書き込まれます")
              .arg(path);
    case orba::CollateralKind::Lost: break;
  }
  return TForm1::
      tr("%1: %2 と入力されていますが、このクエストはこの欄の位置でセクションが重なっているため保存されません（次に読み込むと %3 になります）")
          .arg(FieldCaption(change.path), ShownValue(change.expected), ShownValue(change.reread));
}

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

}  // namespace

bool TForm1::SaveQuestTo(const QString& path) {
  CommitPendingNumberEdit();
  if (ReportTextTooLong()) return false;
  const orba::QuestLocation target{LocalPath(path), SelectedSlot()};
  if (!ConfirmFileKind(this, path, target.slot, QuestFileUse::Save)) return false;

  orba::FileError error;
  const orba::SavePlan plan = document.quest().PlanSave(target, nullptr, error, kLockWaitSeconds);
  if (plan.textTooLong) return false;
  if (error.code == orba::ErrorCode::FileInUse) {
    ReportOpenFailure(this, path, error);
    return false;
  }
  // A file another program changed since this window read or wrote it is
  // written over only when the user says so.
  if (plan.changedOnDisk &&
      !Dialogs::instance().confirm(this, kQuestCaption, ChangedOnDiskQuestion(target, path), tr("上書き")))
    return false;

  if (plan.nothingToWrite) {
    Dialogs::instance().information(this, kQuestCaption, tr(kNoChangeText) + QStringLiteral("\n") + path);
    document.file().TakeAsSaved(plan);
    FinishSave(path);
    return true;
  }

  SaveSummary summary;
  summary.path = path;
  summary.slot = target.slot;
  summary.newFile = plan.targetSize < 0;
  summary.warnings = SaveWarnings(plan);
  // What the save does beyond the edits stands on top too, after the warnings.
  for (const orba::CollateralChange& change : plan.collateral) summary.collateral << CollateralWarning(change);
  if (plan.changedOnDisk) {
    summary.warnings.prepend(ChangedOnDiskWarning(target));
    summary.answeredWarnings = 1;
  }
  DescribeSaveChanges(plan, summary);
  summary.afterNotes += ProblemChangeLines();
  summary.backupNote = BackupNote(path, plan.targetSize >= 0, plan.changedOnDisk);
  if (!ConfirmSaveSummary(summary)) return false;
  return WriteQuest(path, plan);
}

// Backs up (once a session per file) and writes the planned block. A change
// made on disk while the summary was open is asked about again.
namespace {

// The file as it is now becomes what the save expects (the user chose to
// write over another program's change): its stamp and the block at the slot.
void TakeAsExpected(const orba::QuestLocation& target, orba::SaveOptions& options) {
  orba::FileError ignored;
  options.expected = orba::StampOfPath(target.path);
  options.expectedBlock.reset();
  const orba::QuestFileHandle file = orba::OpenQuestFileForReading(target.path, ignored, kLockWaitSeconds);
  if (!file) return;
  options.expected = orba::StampOf(*file);
  orba::QuestImage block{};
  if (options.expected->size >= static_cast<std::int64_t>(target.offset() + orba::kQuestImageSize) &&
      orba::ReadQuestImage(*file, target.offset(), block, ignored))
    options.expectedBlock = block;
}

}  // namespace

bool TForm1::WriteQuest(const QString& path, const orba::SavePlan& plan) {
  const QString file = QFileInfo(path).canonicalFilePath();
  orba::SaveOptions options;
  options.expected = plan.targetStamp;
  options.expectedBlock = plan.targetBlock;  // the block the summary described
  // Writing over another program's change (the user chose 上書き) keeps a
  // copy of the file as that program left it, whatever the session made.
  options.backup = plan.changedOnDisk || !sessionBackups.contains(file);
  int changesElsewhere = 0;
  for (;;) {
    orba::FileError error;
    orba::SaveResult result;
    if (document.file().Save(plan, options, result, error, kLockWaitSeconds)) {
      FinishSave(path);
      // Said in the status bar by the files' names, the backup's a link to
      // its folder; the whole paths in its tooltip.
      QStringList html{tr(kSavedText).toHtmlEscaped().arg(QFileInfo(path).fileName().toHtmlEscaped())};
      QStringList full{tr(kSavedText).arg(QDir::toNativeSeparators(path))};
      if (result.inPlace) {
        html << tr(kInPlaceText).toHtmlEscaped();
        full << tr(kInPlaceText);
      }
      if (!result.backupPath.empty()) {
        const QString backup = FromLocalPath(result.backupPath);
        sessionBackups.try_emplace(QFileInfo(path).canonicalFilePath(), backup);  // the first stays the one named
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QUrl::fromLocalFile(QFileInfo(backup).absolutePath()).toString().toHtmlEscaped(),
                                      QFileInfo(backup).fileName().toHtmlEscaped());
        html << tr(kBackupMadeText).toHtmlEscaped().arg(link);
        full << tr(kBackupMadeText).arg(QDir::toNativeSeparators(backup));
      }
      ShowStatusHtml(html.join(QStringLiteral(" ")), full.join(u'\n'));
      return true;
    }
    switch (error.code) {
      case orba::ErrorCode::FileOpen:
      case orba::ErrorCode::FileInUse: ReportOpenFailure(this, path, error); return false;
      case orba::ErrorCode::FileChangedOnDisk: {
        orba::SaveOptions now = options;
        TakeAsExpected(plan.target, now);
        // A slot that still holds the block the summary described: the
        // change lies elsewhere in the file, and the slot save keeps it.
        const bool slotAsShown = !plan.target.wholeFile() && plan.targetBlock && now.expectedBlock &&
                                 *now.expectedBlock == *plan.targetBlock && ++changesElsewhere <= 3;
        if (!slotAsShown) {
          if (!Dialogs::instance().confirm(this, kQuestCaption, ChangedOnDiskQuestion(plan.target, path),
                                           TForm1::tr("上書き")))
            return false;
          now.backup = true;
        }
        options = now;
        continue;
      }
      case orba::ErrorCode::FileBackup:
        Dialogs::instance().warning(this, kErrorCaption, tr(kBackupFailedText).arg(ErrorText(error)));
        return false;
      case orba::ErrorCode::FileTooLarge:
      case orba::ErrorCode::FileWriteUndone:
      case orba::ErrorCode::FileWriteUnsure:
        Dialogs::instance().warning(this, kErrorCaption,
                                    tr(kWriteFailureText) + QStringLiteral("\n") + ErrorText(error));
        return false;
      default: Dialogs::instance().warning(this, kErrorCaption, tr(kWriteFailureText)); return false;
    }
  }
}

// Where the old file goes before the first write over it in this session.
QString TForm1::BackupNote(const QString& path, bool exists, bool overwritesAChange) const {
  if (!exists) return {};
  if (overwritesAChange)
    return tr("バックアップ: 他のプログラムが変更した今のファイル全体を、書き込む前に %1 にコピーします")
        .arg(FromLocalPath(orba::DefaultBackupFolder()));
  const auto made = sessionBackups.find(QFileInfo(path).canonicalFilePath());
  if (made != sessionBackups.end())
    return tr("バックアップ: このファイルは今回の起動中に保存済みです（最初のバックアップ: %1）").arg(made->second);
  return tr("バックアップ: 書き込む前に元のファイル全体を %1 にコピーします")
      .arg(FromLocalPath(orba::DefaultBackupFolder()));
}

// What the user should know before the file is written.
QStringList TForm1::SaveWarnings(const orba::SavePlan& plan) const {
  QStringList warnings;
  if (const auto mismatch = FileKindMismatch(plan.targetSize, plan.target.slot, QuestFileUse::Save))
    warnings << *mismatch;
  for (const orba::Error& problem : plan.storedValueProblems)
    warnings << ErrorText(problem, FieldCaption(problem.path));
  // A text left as loaded keeps its bytes; one typed holds "?" for each
  // character cp932 lacks.
  for (int text = 0; text < orba::kTextCount; ++text) {
    if (basicPage->TypedText(text).isEmpty() ||
        document.quest().texts()[text] == document.quest().loaded().loadedTexts[text])
      continue;
    warnings << MissingCp932Characters(TextCaption(text), CollapseLineBreaks(basicPage->TypedText(text)));
  }
  return warnings;
}

// One row per changed field: what the file will hold otherwise than now.
// When the file holds the quest this window started from (or nothing yet),
// they are the user's edits and what the save does beyond them; when it
// holds another quest, what the save changes in it.
void TForm1::DescribeSaveChanges(const orba::SavePlan& plan, SaveSummary& summary) const {
  const bool emptySlot = plan.target.slot != 0 && plan.targetSize >= 0 &&
                         (!plan.targetBlock || std::all_of(plan.targetBlock->begin(), plan.targetBlock->end(),
                                                           [](auto b) { return b == 0; }));
  if (emptySlot)
    summary.notes << TForm1::tr("空のスロットに書き込みます");
  else if (plan.replaced)
    summary.notes << TForm1::tr("ここにあるクエスト「%1」を置き換えます")
                         .arg(FromCp932(plan.replaced->loadedTexts[orba::kQuestNameText]));
  for (const orba::QuestChange& change : plan.changes)
    summary.changes.push_back({FieldCaption(change.path), SummaryValueText(change.before, change.beforeName),
                               SummaryValueText(change.after, change.afterName)});
  // Bytes no structure reads: only a field the user named writes them.
  for (const orba::UnknownBytesChange& run : plan.unknownBytes) {
    const auto hex = [](std::size_t offset) {
      return QStringLiteral("0x") + QString::number(offset, 16).toUpper().rightJustified(4, u'0');
    };
    const QString where = run.before.size() == 1
                              ? hex(run.offset)
                              : QStringLiteral("%1〜%2").arg(hex(run.offset), hex(run.offset + run.before.size() - 1));
    summary.afterNotes
        << TForm1::tr("不明なバイト %1 を書き換えます（どの構造も読まないバイト、追加フィールドのもの）").arg(where);
  }
  if (plan.targetBlock)
    summary.afterNotes
        << TForm1::tr("（ブロック 26,640 バイトのうち %L1 バイトが変わります）").arg(plan.ChangedBytes());
}

// A changed text over the bytes a control text is taken with would be cut:
// refused like a text over its room. True when one is.
bool TForm1::ReportTextOverControlLimit() {
  for (int slot = 0; slot < orba::kTextCount; ++slot) {
    const std::string& text = document.quest().texts()[slot];
    if (text == document.quest().loaded().loadedTexts[slot]) continue;
    const std::int64_t left = orba::TextBytesLeft(text, orba::kConvertedTextLimit + 1);
    if (left >= 0) continue;
    Dialogs::instance().warning(
        this, kErrorCaption,
        TForm1::tr("「%1」が長すぎて保存できません（%2 バイト超過）").arg(TextCaption(slot)).arg(-left));
    return true;
  }
  return false;
}

// Shows the summary unless the user asked not to see it and nothing needs a
// warning the user has not answered yet. False when the user cancelled.
bool TForm1::ConfirmSaveSummary(SaveSummary& summary) {
  QSettings settings = Settings();
  summary.hideNextTime = settings.value(kHideSummaryKey, false).toBool();
  if (summary.hideNextTime && summary.warnings.size() + summary.collateral.size() <= summary.answeredWarnings)
    return true;
  ChangeSummaryDialog dialog(summary, this);
  if (Dialogs::instance().execChangeSummary(dialog) != QDialog::Accepted) return false;
  settings.setValue(kHideSummaryKey, dialog.hideNextTime());
  return true;
}

// The document holds the saved file now: the window names it.
void TForm1::FinishSave(const QString& path) {
  savePath = path;
  UpdateTitleBar(savePath);
  RememberQuestFile(savePath);
}
