/*
 * Sorts paths and sizes into FileKind values and answers questions about them. LookAtFile gets a
 * status from the platform and hands a regular file's size to FileKindOfSize; FitsSlot and
 * IsRefusedByKind then judge by the kind alone.
 */
#include "storage/FileKind.h"

#include "storage/FilePlatform.h"

namespace orba {

FileKind FileKindOfSize(std::uint64_t size) {
  // Tested first, so the SaveData test below needs no upper bound.
  if (size > kLargestQuestFileSize) return FileKind::TooLarge;
  if (size == kQueFileSize) return FileKind::Que;
  if (size >= kSaveDataMinSize) return FileKind::SaveData;
  return FileKind::Other;
}

FileLook LookAtFile(const std::string& path) {
  platform::Status status;
  int err = 0;
  // A failed status call, whatever its error, gives the default FileLook: Missing with size 0.
  if (!platform::StatusOfPath(path, status, err)) return {};
  switch (status.kind) {
    case platform::Kind::Regular:
      return {FileKindOfSize(static_cast<std::uint64_t>(status.size)), static_cast<std::uint64_t>(status.size)};
    case platform::Kind::Directory: return {FileKind::Folder, 0};
    case platform::Kind::Fifo: return {FileKind::Fifo, 0};
    case platform::Kind::Device: return {FileKind::Device, 0};
    case platform::Kind::Socket: return {FileKind::Socket, 0};
    case platform::Kind::Link:
    case platform::Kind::Other: break;
  }
  return {FileKind::NotRegular, 0};
}

bool FitsSlot(FileKind kind, int slot) {
  return kind == FileKind::Missing || kind == (slot == 0 ? FileKind::Que : FileKind::SaveData);
}

bool IsRefusedByKind(FileKind kind) {
  switch (kind) {
    case FileKind::Que:
    case FileKind::SaveData:
    case FileKind::Other:
    case FileKind::Missing: return false;
    case FileKind::TooLarge:
    case FileKind::Folder:
    case FileKind::Fifo:
    case FileKind::Device:
    case FileKind::Socket:
    case FileKind::NotRegular: return true;
  }
  return true;
}

std::string GroupedNumber(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so a comma already placed does not shift the next position: 1048576
  // becomes 1048,576, then 1,048,576, while 999 stays as it is.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace orba
