/*
 * Turns the core's error codes, refused file kinds, file sizes and caught exceptions into
 * sentences for the user. ErrorText and FileKindRefusal pick a sentence by a code and fill its
 * numbered markers, while FileSizeText classifies a bare size first. The sentences go through Qt's
 * translation lookup at the time of the call, so the result follows the translators installed
 * then. Nothing is kept between calls.
 */
#include "editor/Messages.h"

#include <QCoreApplication>

#include "editor/TextConversion.h"
#include "storage/FileKind.h"

namespace {

struct Messages {
  // Gives the struct a static tr() with the context "Messages"; translations are looked up under
  // that name, so renaming the struct would lose them.
  Q_DECLARE_TR_FUNCTIONS(Messages)
};

QString Grouped(std::uint64_t number) { return QString::fromStdString(orba::GroupedNumber(number)); }
QString Text(const std::string& text) { return QString::fromStdString(text); }
QString LocalText(const std::string& text) { return FromLocalPath(text); }

}  // namespace

QString ErrorText(const orba::Error& error, const QString& fieldName) {
  using orba::ErrorCode;
  const QString path = LocalText(error.path);
  const QString detail = LocalText(error.detail);
  // For value errors error.path is a field's path, not a file's, so it is converted as plain UTF-8
  // instead of through FromLocalPath.
  const QString field = fieldName.isEmpty() ? Text(error.path) : fieldName;
  switch (error.code) {
    case ErrorCode::None: return {};
    case ErrorCode::ValueNotStored:
      return Messages::tr("%1: %2 と入力されていますが、この欄に入るのは %3〜%4 のため %5 として保存されます")
          .arg(field)
          .arg(error.value)
          .arg(error.min)
          .arg(error.max)
          .arg(error.stored);
    case ErrorCode::ValueEndsList:
      return Messages::
          tr("%1: %2 と入力されていますが、この値ではこの行がリストの終わりの印になり、この行から後ろは読み込まれなくなります（この欄に入るのは %3〜%4）")
              .arg(field)
              .arg(error.value)
              .arg(error.min)
              .arg(error.max);
    // The limit shown is one less than error.max, so a max of 32 is shown as 31; a max of 0 stays
    // 0 instead of dropping below it.
    case ErrorCode::TextTooLong:
      return Messages::tr("「%1」が長すぎて保存できません（%2 バイト、入るのは %3 バイトまで）")
          .arg(field)
          .arg(error.value)
          .arg(error.max > 0 ? error.max - 1 : 0);
    case ErrorCode::TextMissingCharacter:
      return Messages::tr("%1 文字目「%2」はゲームの文字コード (cp932) にありません")
          .arg(error.value)
          .arg(Text(error.detail));
    case ErrorCode::TextMalformed: return Messages::tr("%1 文字目は UTF-8 ではありません").arg(error.value);
    case ErrorCode::TextNul: return Messages::tr("%1 文字目は NUL で、テキストはそこで終わります").arg(error.value);
    case ErrorCode::TextTooManyDisplayBytes:
    case ErrorCode::TextTooManyConvertedBytes:
      return Messages::tr("テキストは %1 バイトで、保存されるのは %2 バイトまでです").arg(error.value).arg(error.max);
    case ErrorCode::UserFieldLength:
      return Messages::tr("%1: %2 バイトが入力されましたが、このフィールドは %3 バイトです")
          .arg(field)
          .arg(error.value)
          .arg(error.max);
    // One arg call with both strings replaces the markers in a single pass, so a path that itself
    // contains "%2" is shown unchanged.
    case ErrorCode::FileOpen: return Messages::tr("「%1」を開けません（%2）").arg(path, detail);
    case ErrorCode::FileInUse: return Messages::tr("「%1」は他のプログラムが使用中です").arg(path);
    case ErrorCode::FileRead: return Messages::tr("「%1」を読み込めません（%2）").arg(path, detail);
    case ErrorCode::FileWrite: return Messages::tr("「%1」に書き込めません（%2）").arg(path, detail);
    case ErrorCode::FileChangedOnDisk:
      return Messages::tr("「%1」は他のプログラムで変更されています（%2）").arg(path, detail);
    case ErrorCode::FileBackup:
      return Messages::tr("「%1」を「%2」にバックアップできません（%3）").arg(path, LocalText(error.folder), detail);
    // The same source text stands in FileKindRefusal and shares its translation; change both
    // together.
    case ErrorCode::FileTooLarge:
      return Messages::
          tr("「%1」は %2 バイトあり、クエストのファイル（%3 バイトまで）より大きいため使えません。何も読み込んでいません")
              .arg(path, Grouped(static_cast<std::uint64_t>(error.value)),
                   Grouped(static_cast<std::uint64_t>(error.max)));
    case ErrorCode::FileWriteUndone:
      return Messages::
          tr("「%1」に書き込めません（%2）。書き込みの途中だったため元の内容を書き戻しました。ファイルは保存前のままです")
              .arg(path, detail);
    case ErrorCode::FileWriteUnsure: {
      const QString text =
          Messages::tr(
              "「%1」に書き込めません（%2）。新しいブロックを書き込んだ後で失敗し、元の内容を書き戻せませんでした。ファイルには新しい内容、元の内容、またはその混ざったものが入っている可能性があり、ディスクに保存されていない可能性もあります")
              .arg(path, detail);
      // Here error.folder names the backup, and empty means that none was made; under FileBackup
      // it is the destination that failed.
      if (error.folder.empty()) return text + Messages::tr("。バックアップはありません");
      return text + Messages::tr("。元のファイルはバックアップ「%1」にあります").arg(LocalText(error.folder));
    }
  }
  // The switch has no default, so a compiler can warn about a code without a sentence; such a
  // value ends here as an empty string.
  return {};
}

QString FileKindRefusal(const QString& path, const orba::FileLook& look) {
  switch (look.kind) {
    case orba::FileKind::TooLarge:
      return Messages::
          tr("「%1」は %2 バイトあり、クエストのファイル（%3 バイトまで）より大きいため使えません。何も読み込んでいません")
              .arg(path, Grouped(look.size), Grouped(orba::kLargestQuestFileSize));
    case orba::FileKind::Folder:
      return Messages::tr("「%1」はフォルダです。クエストはファイルにしか読み書きできません").arg(path);
    case orba::FileKind::Fifo:
      return Messages::tr("「%1」は FIFO（名前付きパイプ）です。クエストはふつうのファイルにしか読み書きできません")
          .arg(path);
    case orba::FileKind::Device:
      return Messages::tr("「%1」はデバイスです。クエストはふつうのファイルにしか読み書きできません").arg(path);
    case orba::FileKind::Socket:
      return Messages::tr("「%1」はソケットです。クエストはふつうのファイルにしか読み書きできません").arg(path);
    // Any kind not listed above lands here, ordinary quest files included, so call this only for a
    // kind that was refused.
    default:
      return Messages::tr("「%1」はふつうのファイルではありません。クエストはふつうのファイルにしか読み書きできません")
          .arg(path);
  }
}

QString FileSizeText(std::uint64_t size) {
  const QString bytes = Messages::tr("%1 バイト").arg(Grouped(size));
  switch (orba::FileKindOfSize(size)) {
    case orba::FileKind::Que: return Messages::tr("QUEファイルの大きさです（%1）。").arg(bytes);
    case orba::FileKind::SaveData: return Messages::tr("セーブデータの大きさです（%1、クエスト枠 3 つ）。").arg(bytes);
    default: break;  // the kinds refused by their kind never reach a question about their size
  }
  // Tested before the general sentence, which would otherwise describe an empty file as one of the
  // wrong size.
  if (size == 0) return Messages::tr("空です（0 バイト）。");
  // The text in bytes already carries its unit, so %1 has none after it, unlike %2 and %3.
  return Messages::tr("%1で、QUEファイル（ちょうど %2 バイト）でもセーブデータ（%3 バイト以上）でもありません。")
      .arg(bytes, Grouped(orba::kQueFileSize), Grouped(orba::kSaveDataMinSize));
}

QString FailedActionText(std::exception_ptr failure) {
  QString reason = QStringLiteral("unknown exception");
  try {
    // Rethrowing is how the type behind the pointer is found; failure must not be null. Anything
    // not derived from std::exception keeps the default reason.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    reason = QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  // Looked up under "TForm1", not "Messages". The sentence says the quest was restored, but this
  // function only builds text, so the caller must have done the restoring.
  return QCoreApplication::translate("TForm1", "操作を完了できませんでした：%1\nクエストは操作の前の状態に戻しました。")
      .arg(reason);
}
