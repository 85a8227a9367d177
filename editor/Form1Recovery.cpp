// Unsaved edits that survive a crash (Recovery.h): the keeper that writes
// them while the window runs, and the offer to bring them back at the next
// start.

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <optional>
#include <utility>

#include "editor/DialogSeam.h"
#include "editor/Recovery.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"

namespace {

// Far more than the edits of a whole quest take (a few hundred kilobytes).
constexpr qint64 kRecoveryFileLimit = 16 * 1024 * 1024;

}  // namespace

void TForm1::SetUpRecovery() {
  recovery = std::make_unique<RecoveryKeeper>(document);
  connect(recovery.get(), &RecoveryKeeper::writeFailed, this, [this](const QString& why) {
    Dialogs::instance().warning(
        this, kErrorCaption,
        tr("保存していない変更を復元用に書き残せません：%1\n編集は続けられますが、異常終了すると変更は失われます。")
            .arg(why));
  });
}

// The recovery files no running editor holds, the newest first: the first
// that can be read is offered; one that cannot is reported and set aside.
bool TForm1::OfferRecovery() {
  for (FoundRecovery& found : OrphanedRecoveries()) {
    QString why;
    QFile file(found.file);
    std::optional<RecoveryRecord> record;
    if (file.size() > kRecoveryFileLimit)
      why = tr("%L1 バイトあり、復元ファイルとしては大きすぎます").arg(file.size());
    else if (file.open(QIODevice::ReadOnly))
      record = ParseRecovery(file.readAll(), why);
    if (!record) {
      if (why.isEmpty()) why = file.errorString();
      file.close();
      const QString aside = SetRecoveryAside(found.file);
      Dialogs::instance().warning(
          this, kErrorCaption,
          tr("復元ファイル「%1」を使えません（%2）。次からは出さないよう「%3」として残しました。")
              .arg(found.file, why, aside));
      continue;
    }
    return OfferRecoveredEdits(*record, found.file);
  }
  return false;
}

bool TForm1::OfferRecoveredEdits(const RecoveryRecord& record, const QString& recoveryFile) {
  const QString path = FromLocalPath(record.path);
  const QString where = record.slot == 0 ? tr("QUEファイル") : tr("セーブデータのスロット %1").arg(record.slot);
  const QString question =
      tr("前回は、保存していない変更を残したまま終了しました。\n\n%1（%2）\n変更 %3 件、%4 の時点\n\n"
         "この変更を、今のファイルの内容の上に戻しますか？戻した変更は、保存するまでファイルに書き込まれません。")
          .arg(path, where)
          .arg(record.changeCount)
          .arg(QLocale().toString(record.written.toLocalTime(), QLocale::ShortFormat));
  switch (Dialogs::instance().askRecovery(this, kQuestCaption, question)) {
    case RecoveryChoice::Later: return false;
    case RecoveryChoice::Discard: QFile::remove(recoveryFile); return false;
    case RecoveryChoice::Restore: break;
  }
  const auto keep = [&](const QString& reason) {
    Dialogs::instance().warning(
        this, kErrorCaption,
        tr("%1\n変更は戻していません。復元ファイルはそのまま残します：%2").arg(reason, recoveryFile));
    return false;
  };
  OpenQuestFromOutside(path, record.slot);
  const orba::QuestLocation opened = document.quest().location();
  if (!document.quest().isOpen() || opened.path != record.path || opened.slot != record.slot)
    return keep(tr("「%1」（%2）を開けませんでした。").arg(path, where));
  // Edits are replayed only on the very block they were made on.
  if (BlockHash(document.quest().image()) != record.block)
    return keep(tr("「%1」（%2）は、変更を書き残した後に別の内容になっています。この変更は別のクエストのものです。")
                    .arg(path, where));
  QString why;
  std::optional<orba::QuestEdits> edits = ReplayRecovery(record, document.quest(), why);
  if (!edits) return keep(why);
  pendingRecovery = std::move(*edits);
  RunUserAction(&TForm1::ApplyRecoveredEdits);
  return HasUnsavedChanges();
}

// One undo step back to the file as it is.
void TForm1::ApplyRecoveredEdits() {
  if (pendingRecovery) document.SetEdits(*std::exchange(pendingRecovery, std::nullopt));
}
