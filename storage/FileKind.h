#pragma once
// The two kinds of file a quest lives in, told apart by their size: a QUE file
// is the block alone (exactly 26,640 bytes); a save-data file holds all three
// quest slots (at least 342,064 bytes, the end of the third slot).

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
  SaveData,  // at least kSaveDataMinSize bytes
  Other,     // any other size, empty included
};

FileKind FileKindOfSize(std::uint64_t size);

// "1,048,576": a size with thousands separators.
std::string GroupedNumber(std::uint64_t number);

}  // namespace orba
