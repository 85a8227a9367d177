/*
 * Classifies a file by its byte count alone and formats such counts for display.
 */
#include "storage/FileKind.h"

namespace orba {

FileKind FileKindOfSize(std::uint64_t size) {
  if (size == kQueFileSize) return FileKind::Que;
  if (size >= kSaveDataMinSize) return FileKind::SaveData;
  return FileKind::Other;
}

std::string GroupedNumber(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Working from the right keeps earlier positions valid: 1048576 becomes 1048,576, then
  // 1,048,576.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace orba
