/*
 * Checks with plain tables that a file's size alone decides its kind and that numbers are grouped
 * in threes with commas.
 */
#include "storage/FileKind.h"

#include <gtest/gtest.h>

#include <vector>

namespace orba {
namespace {

TEST(FileKind, SizeTellsTheKind) {
  // 342064 is where slot 3 ends: its start at 315424 plus one block of 26640 bytes. One byte less
  // is no longer save data.
  const std::vector<std::pair<std::uint64_t, FileKind>> cases = {
      {26640, FileKind::Que},     {342064, FileKind::SaveData}, {1048576, FileKind::SaveData},
      {0, FileKind::Other},       {26641, FileKind::Other},     {26639, FileKind::Other},
      {342063, FileKind::Other},  // the third slot would run past the end
      {12, FileKind::Other},
  };
  for (const auto& [size, kind] : cases) EXPECT_EQ(FileKindOfSize(size), kind) << size;
}

TEST(FileKind, GroupedNumbers) {
  const std::vector<std::pair<std::uint64_t, const char*>> cases = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {26640, "26,640"}, {1234567890, "1,234,567,890"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(GroupedNumber(number), text);
}

}  // namespace
}  // namespace orba
