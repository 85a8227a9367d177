#include "storage/FileKind.h"

namespace orba {

FileKind FileKindOfSize(std::uint64_t size) {
  if (size == kQueFileSize) return FileKind::Que;
  if (size >= kSaveDataMinSize) return FileKind::SaveData;
  return FileKind::Other;
}

std::string GroupedNumber(std::uint64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string DescribeFileSize(std::uint64_t size) {
  const std::string bytes = GroupedNumber(size) + " bytes";
  switch (FileKindOfSize(size)) {
    case FileKind::Que: return "a QUE file (" + bytes + ")";
    case FileKind::SaveData: return "a save-data file (" + bytes + ", with its three quest slots)";
    case FileKind::Other: break;
  }
  if (size == 0) return "an empty file";
  return "a file of " + bytes + ", neither a QUE file (exactly " + GroupedNumber(kQueFileSize) +
         " bytes) nor a save-data file (at least " + GroupedNumber(kSaveDataMinSize) + " bytes)";
}

std::string DescribeFileSizeJapanese(std::uint64_t size) {
  const std::string bytes = GroupedNumber(size) + " バイト";
  switch (FileKindOfSize(size)) {
    case FileKind::Que: return "QUEファイルの大きさです（" + bytes + "）。";
    case FileKind::SaveData: return "セーブデータの大きさです（" + bytes + "、クエスト枠 3 つ）。";
    case FileKind::Other: break;
  }
  if (size == 0) return "空です（0 バイト）。";
  return bytes + "で、QUEファイル（ちょうど " + GroupedNumber(kQueFileSize) + " バイト）でもセーブデータ（" +
         GroupedNumber(kSaveDataMinSize) + " バイト以上）でもありません。";
}

}  // namespace orba
