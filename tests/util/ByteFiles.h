#pragma once
// Byte patterns for file tests: reproducible filler for save-data files and
// blocks, so a test can tell every byte of a file from every other; whole
// files read and written, and a folder's entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "quest/QuestImage.h"
#include "storage/QuestFile.h"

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

inline QuestImage PatternBlock(std::uint32_t seed) {
  QuestImage image{};
  const std::vector<std::uint8_t> bytes = Pattern(kQuestImageSize, seed);
  std::copy(bytes.begin(), bytes.end(), image.begin());
  return image;
}

// The file as a slot save must leave it: extended with zeros up to the slot's
// end when shorter, the slot replaced, every other byte as it was.
inline std::vector<std::uint8_t> WithSlot(std::vector<std::uint8_t> file, std::size_t offset, const QuestImage& image) {
  if (file.size() < offset + kQuestImageSize) file.resize(offset + kQuestImageSize, 0);
  std::copy(image.begin(), image.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  return file;
}

// The whole file; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out.good()) << path;
}

// A new empty folder in the system's temporary folder, named `prefix` and a
// random number; the caller removes it.
inline std::string NewScratchFolder(const std::string& prefix) {
  std::random_device random;
  for (;;) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return folder.string();
  }
}

// The names in a folder, sorted.
inline std::vector<std::string> DirectoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orba::test
