#include "editor/SaveGuards.h"

#include <QFileInfo>

#include "editor/DialogSeam.h"
#include "editor/TextConversion.h"
#include "quest/QuestFile.h"
#include "quest/QuestImage.h"

namespace {

constexpr qint64 kQueFileSize = static_cast<qint64>(orba::kQuestImageSize);
// A save-data file holds all three slots.
constexpr qint64 kSaveDataMinSize = static_cast<qint64>(orba::kSlotOffsets[3] + orba::kQuestImageSize);

QString Bytes(qint64 size) { return QStringLiteral("%L1 バイト").arg(size); }

QString QueMismatch(qint64 size, QuestFileUse use) {
  QString text;
  if (size >= kSaveDataMinSize) {
    text = QStringLiteral("このファイルはセーブデータファイルのようです（%1）。QUEファイルは %2 です。")
               .arg(Bytes(size), Bytes(kQueFileSize));
    text += use == QuestFileUse::Open
                ? QStringLiteral("スロットのクエストを読むには、スロットを選んでから読み込んでください。")
                : QStringLiteral("QUEファイルとして保存すると、ファイル全体がクエスト 1 つ（%1）に置き換わり、"
                                 "ほかのスロットとセーブデータは失われます。")
                      .arg(Bytes(kQueFileSize));
  } else {
    text = QStringLiteral("このファイルはQUEファイルではないようです（%1。QUEファイルは %2 です）。")
               .arg(Bytes(size), Bytes(kQueFileSize));
    if (use == QuestFileUse::Save)
      text += QStringLiteral("QUEファイルとして保存すると、ファイル全体がクエスト 1 つに置き換わります。");
  }
  return text;
}

QString SlotMismatch(qint64 size, int slot, QuestFileUse use) {
  QString text;
  if (size == kQueFileSize)
    text = QStringLiteral("このファイルはQUEファイルのようです（%1）。セーブデータファイルは %2 以上です。")
               .arg(Bytes(size), Bytes(kSaveDataMinSize));
  else
    text = QStringLiteral("このファイルはセーブデータファイルにしては小さすぎます（%1。セーブデータファイルは %2 以上です）。")
               .arg(Bytes(size), Bytes(kSaveDataMinSize));
  const qint64 slotEnd = static_cast<qint64>(orba::kSlotOffsets[slot] + orba::kQuestImageSize);
  if (use == QuestFileUse::Open)
    text += size < slotEnd ? QStringLiteral("スロット %1 はファイルの外にあり、空のクエストとして読み込まれます。").arg(slot)
                           : QStringLiteral("スロット %1 の位置にあるバイトをクエストとして読み込みます。").arg(slot);
  else if (size < slotEnd)
    text += QStringLiteral("スロット %1 に保存すると、ファイルは %2 に伸びます。").arg(slot).arg(Bytes(slotEnd));
  else
    text += QStringLiteral("スロット %1 に保存すると、ファイルのその位置が書き換わります。").arg(slot);
  return text;
}

}  // namespace

std::optional<QString> FileKindMismatch(qint64 size, int slot, QuestFileUse use) {
  if (size < 0) return std::nullopt;
  if (slot == 0) {
    if (size == kQueFileSize) return std::nullopt;
    return QueMismatch(size, use);
  }
  if (size >= kSaveDataMinSize) return std::nullopt;
  return SlotMismatch(size, slot, use);
}

qint64 QuestFileSize(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.size() : -1;
}

bool ConfirmFileKind(QWidget* parent, const QString& path, int slot, QuestFileUse use) {
  const std::optional<QString> mismatch = FileKindMismatch(QuestFileSize(path), slot, use);
  if (!mismatch) return true;
  const QString text = *mismatch + QStringLiteral("\n\n") + path + QStringLiteral("\n\n続行しますか？");
  return Dialogs::instance().confirm(parent, QStringLiteral("ORBA_QUEST"), text, QStringLiteral("続行"));
}

QStringList MissingCp932Characters(const QString& label, const QString& text) {
  QStringList lines;
  int position = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // One character: a surrogate pair counts as one.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    ++position;
    if (character != QStringLiteral("\r") && character != QStringLiteral("\n") &&
        FromCp932(ToCp932(character)) != character)
      lines << QStringLiteral("「%1」の %2 文字目「%3」(U+%4) はゲームの文字コード (cp932) にないため「?」として保存されます")
                   .arg(label)
                   .arg(position)
                   .arg(character)
                   .arg(QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'));
    i += length - 1;
  }
  return lines;
}

QString TextRoomText(std::ptrdiff_t bytesLeft) {
  if (bytesLeft >= 0) return QStringLiteral("残り %1 バイト").arg(bytesLeft);
  return QStringLiteral("%1 バイト超過").arg(-bytesLeft);
}
