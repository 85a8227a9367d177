#include "storage/FileKind.h"

#include <gtest/gtest.h>

#include <vector>

namespace orba {
namespace {

TEST(FileKind, SizeTellsTheKindAndHowItLooks) {
  struct Case {
    std::uint64_t size;
    FileKind kind;
    const char* english;
    const char* japanese;
  };
  const std::vector<Case> cases = {
      {26640, FileKind::Que, "a QUE file (26,640 bytes)", "QUEファイルの大きさです（26,640 バイト）。"},
      {342064, FileKind::SaveData, "a save-data file (342,064 bytes, with its three quest slots)",
       "セーブデータの大きさです（342,064 バイト、クエスト枠 3 つ）。"},
      {1048576, FileKind::SaveData, "a save-data file (1,048,576 bytes, with its three quest slots)",
       "セーブデータの大きさです（1,048,576 バイト、クエスト枠 3 つ）。"},
      {0, FileKind::Other, "an empty file", "空です（0 バイト）。"},
      {26641, FileKind::Other,
       "a file of 26,641 bytes, neither a QUE file (exactly 26,640 bytes) nor a save-data file (at least 342,064 bytes)",
       "26,641 バイトで、QUEファイル（ちょうど 26,640 バイト）でもセーブデータ（342,064 バイト以上）でもありません。"},
      {26639, FileKind::Other, nullptr, nullptr},
      {342063, FileKind::Other, nullptr, nullptr},  // the third slot would run past the end
      {12, FileKind::Other, "a file of 12 bytes, neither a QUE file (exactly 26,640 bytes) nor a save-data file "
                            "(at least 342,064 bytes)", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileKindOfSize(c.size), c.kind) << c.size;
    if (c.english) {
      EXPECT_EQ(DescribeFileSize(c.size), c.english);
    }
    if (c.japanese) {
      EXPECT_EQ(DescribeFileSizeJapanese(c.size), c.japanese);
    }
  }
}

TEST(FileKind, GroupedNumbers) {
  const std::vector<std::pair<std::uint64_t, const char*>> cases = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {26640, "26,640"}, {1234567890, "1,234,567,890"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(GroupedNumber(number), text);
}

}  // namespace
}  // namespace orba
