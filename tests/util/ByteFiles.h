#pragma once
// Byte patterns for file tests: reproducible filler for save-data files and
// blocks, so a test can tell every byte of a file from every other.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quest/QuestFile.h"
#include "quest/QuestImage.h"

namespace orba::test {

// A save-data file a little longer than its last slot.
inline constexpr std::size_t kSaveDataSize = kSlotOffsets[3] + kQuestImageSize + 4000;

inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return bytes;
}

}  // namespace orba::test
