#pragma once
// The two kinds of file a quest lives in, told apart by their size: a QUE file
// is the block alone (exactly 26,640 bytes); a save-data file holds all three
// quest slots (at least 342,064 bytes, the end of the third slot). What a
// path names is decided here once, for the editor and the tool, which each
// word it: a file of the other kind is asked about (or refused without
// --force), while a folder, a FIFO, a device or a file too large for either
// kind is refused by its kind before any question about its size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "quest/QuestImage.h"

namespace orba {

// Where slot 1, 2 and 3 of a save-data file start (index 0: a QUE file).
inline constexpr std::size_t kSlotOffsets[4] = {0, 0x40000, 0x46810, 0x4D020};

inline constexpr std::uint64_t kQueFileSize = kQuestImageSize;
inline constexpr std::uint64_t kSaveDataMinSize = kSlotOffsets[3] + kQuestImageSize;  // 342,064
// No save writes a file larger than a save-data file; a file beyond this
// (room to spare for save data with more after the slots) is refused before
// it is read, so a mistaken choice of file cannot make a save copy gigabytes.
inline constexpr std::uint64_t kLargestQuestFileSize = 1 << 20;  // 1 MiB

enum class FileKind {
  Que,       // exactly kQueFileSize bytes
  SaveData,  // kSaveDataMinSize to kLargestQuestFileSize bytes
  Other,     // any other size up to kLargestQuestFileSize, empty included
  TooLarge,  // a regular file larger than kLargestQuestFileSize
  Missing,   // no such file (a save makes it), or none that can be looked at (the open says why)
  Folder,
  Fifo,
  Device,
  Socket,
  NotRegular,  // any other kind of file
};

// The kind of a regular file of `size` bytes: Que, SaveData, Other or TooLarge.
FileKind FileKindOfSize(std::uint64_t size);

struct FileLook {
  FileKind kind = FileKind::Missing;
  std::uint64_t size = 0;  // a regular file's
};

// The file at `path`, links followed.
FileLook LookAtFile(const std::string& path);

// A file of `kind` holds no quest and takes none, whatever its size says.
bool IsRefusedByKind(FileKind kind);

// Whether a file of `kind` is what a use as `slot` expects (0: a QUE file;
// 1 to 3: a slot of a save-data file); a missing file is (a save makes it).
// A file that does not fit and is not refused by its kind is of the other
// kind, or of neither: the front ends ask (the editor) or want --force (the
// tool).
bool FitsSlot(FileKind kind, int slot);

// "1,048,576": a size with thousands separators.
std::string GroupedNumber(std::uint64_t number);

}  // namespace orba
