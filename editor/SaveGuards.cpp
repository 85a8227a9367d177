/*
 * Compares the kind a file's size suggests with the slot chosen for it, and words what the user is
 * told before and after a quest file is opened or saved. ConfirmFileKind looks at the file on disk
 * and asks the question; FileKindMismatch judges from size and slot alone, and Consequence words
 * what going on would do. The other functions word a failed open, the characters cp932 cannot hold
 * and the room left for a text. No state is kept between calls.
 */
#include "editor/SaveGuards.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "editor/DialogSeam.h"
#include "editor/Messages.h"
#include "editor/TextConversion.h"
#include "quest/QuestImage.h"
#include "storage/FileKind.h"
#include "storage/QuestFile.h"

namespace {

struct SaveGuards {
  Q_DECLARE_TR_FUNCTIONS(SaveGuards)
};

// %L1 groups the digits by the default locale, which InstallTranslations sets: 8192 reads 8,192.
QString Bytes(qint64 size) { return SaveGuards::tr("%L1 バイト").arg(size); }

// What reading or writing the file as chosen would do.
QString Consequence(qint64 size, int slot, QuestFileUse use, orba::FileKind kind) {
  // Slot 0 takes the whole file as one quest, so it is answered before kSlotOffsets is consulted.
  if (slot == 0) {
    if (use == QuestFileUse::Open)
      return kind == orba::FileKind::SaveData
                 ? SaveGuards::tr("スロットのクエストを読むには、スロットを選んでから読み込んでください。")
                 : SaveGuards::tr("先頭から %1 をクエストとして読み込みます。").arg(Bytes(orba::kQuestImageSize));
    QString text = SaveGuards::tr("QUEファイルとして保存すると、ファイル全体がクエスト 1 つ（%1）に置き換わります。")
                       .arg(Bytes(orba::kQuestImageSize));
    if (kind == orba::FileKind::SaveData) text += SaveGuards::tr("ほかのスロットとセーブデータは失われます。");
    return text;
  }
  // The first byte after the slot. A file of exactly this size holds the whole slot; one byte less
  // counts as too short.
  const qint64 slotEnd = static_cast<qint64>(orba::kSlotOffsets[slot] + orba::kQuestImageSize);
  QString text;
  if (use == QuestFileUse::Open)
    text = size < slotEnd
               ? SaveGuards::tr("スロット %1 はファイルの外にあり、空のクエストとして読み込まれます。").arg(slot)
               : SaveGuards::tr("スロット %1 の位置にあるバイトをクエストとして読み込みます。").arg(slot);
  else
    text = size < slotEnd
               ? SaveGuards::tr("スロット %1 に保存すると、ファイルは %2 に伸びます。").arg(slot).arg(Bytes(slotEnd))
               : SaveGuards::tr("スロット %1 に保存すると、ファイルのその位置が書き換わります。").arg(slot);
  if (kind == orba::FileKind::Que) text += SaveGuards::tr("QUEファイルなら「QUEファイル」を選んでください。");
  return text;
}

}  // namespace

std::optional<QString> FileKindMismatch(qint64 size, int slot, QuestFileUse use) {
  // Must come before the cast below, which would turn -1 into an enormous unsigned size.
  if (size < 0) return std::nullopt;
  const orba::FileKind kind = orba::FileKindOfSize(static_cast<std::uint64_t>(size));
  if (orba::FitsSlot(kind, slot)) return std::nullopt;
  return SaveGuards::tr("このファイルは") + FileSizeText(static_cast<std::uint64_t>(size)) +
         Consequence(size, slot, use, kind);
}

bool ConfirmFileKind(QWidget* parent, const QString& path, int slot, QuestFileUse use) {
  const orba::FileLook look = orba::LookAtFile(LocalPath(path));
  if (orba::IsRefusedByKind(look.kind)) {
    Dialogs::instance().warning(parent, kErrorCaption, FileKindRefusal(path, look));
    return false;
  }
  // A missing file becomes -1, so saving under a new name asks nothing.
  const qint64 size = look.kind == orba::FileKind::Missing ? -1 : static_cast<qint64>(look.size);
  const std::optional<QString> mismatch = FileKindMismatch(size, slot, use);
  if (!mismatch) return true;
  const QString text = *mismatch + QStringLiteral("\n\n") + path + SaveGuards::tr("\n\n続行しますか？");
  return Dialogs::instance().confirm(parent, kQuestCaption, text, SaveGuards::tr("続行"));
}

// An error with code None has no reason to give, so the path alone stands under the message.
void ReportOpenFailure(QWidget* parent, const QString& path, const orba::FileError& error) {
  if (error.code == orba::ErrorCode::FileInUse) {
    Dialogs::instance().warning(
        parent, kErrorCaption,
        SaveGuards::tr("ファイルは他のプログラムが使用中です。しばらくしてからもう一度お試しください。\n%1").arg(path));
    return;
  }
  // The layout's message, and under it the file and the system's reason.
  Dialogs::instance().warning(parent, kErrorCaption,
                              SaveGuards::tr("ファイルがオープン出来ません\n") +
                                  (error.code == orba::ErrorCode::None ? path : ErrorText(error)));
}

QStringList MissingCp932Characters(const QString& label, const QString& text) {
  QStringList lines;
  int position = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // One character: a surrogate pair counts as one.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    // Counts characters from 1, line breaks included, while i counts UTF-16 units: in "a😀é" the é
    // is character 3, though its index is 3 counted from 0.
    ++position;
    // A character is missing when it does not survive the trip to cp932 and back; a real "?" does
    // survive.
    if (character != QStringLiteral("\r") && character != QStringLiteral("\n") &&
        FromCp932(ToCp932(character)) != character)
      lines << SaveGuards::tr(
                   "「%1」の %2 文字目「%3」(U+%4) はゲームの文字コード (cp932) にないため「?」として保存されます")
                   .arg(label)
                   .arg(position)
                   .arg(character)
                   .arg(QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'));
    // Steps over the low half of a surrogate pair; the loop's own ++i adds the other unit.
    i += length - 1;
  }
  return lines;
}

QString TextRoomText(std::ptrdiff_t bytesLeft) {
  // Exactly full still fits and shows 0 bytes left.
  if (bytesLeft >= 0) return SaveGuards::tr("残り %1 バイト").arg(bytesLeft);
  return SaveGuards::tr("%1 バイト超過").arg(-bytesLeft);
}
