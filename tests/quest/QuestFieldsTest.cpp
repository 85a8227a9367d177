// The field table itself: within one record no two fields share a byte, and
// every field lies inside its entry, so a slip in an offset or a width shows
// here before any codec test has to find it; and no other source of the
// program names an offset.

#include "quest/QuestFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace orba::fields {
namespace {

struct Extent {
  std::string key;
  std::size_t from;
  std::size_t to;
};

template <class Record, std::size_t N>
std::vector<Extent> ExtentsOf(const std::array<Field<Record>, N>& table) {
  std::vector<Extent> extents;
  for (const auto& field : table) extents.push_back({field.key, field.at, field.End()});
  return extents;
}

template <class... Tables>
std::vector<Extent> Joined(const Tables&... tables) {
  std::vector<Extent> all;
  for (const auto& extents : {ExtentsOf(tables)...}) all.insert(all.end(), extents.begin(), extents.end());
  return all;
}

void ExpectDisjointWithin(const std::vector<Extent>& extents, std::size_t size, const char* record) {
  for (std::size_t i = 0; i < extents.size(); ++i) {
    EXPECT_LE(extents[i].to, size) << record << ": " << extents[i].key;
    for (std::size_t j = i + 1; j < extents.size(); ++j) {
      EXPECT_TRUE(extents[i].to <= extents[j].from || extents[j].to <= extents[i].from)
          << record << ": " << extents[i].key << " and " << extents[j].key << " share a byte";
    }
  }
}

TEST(FieldTable, FieldsOfOneRecordShareNoByteAndLieInsideIt) {
  ExpectDisjointWithin(Joined(kHeaderFields, kHeaderLinks), kHeaderEnd, "header");
  ExpectDisjointWithin(ExtentsOf(kSupplyFields), kSupplyEntrySize, "supply entry");
  ExpectDisjointWithin(ExtentsOf(kRewardFields), kRewardEntrySize, "reward entry");
  ExpectDisjointWithin(ExtentsOf(kLargeMonsterFields), kSpawnRecordSize, "large-monster record");
  ExpectDisjointWithin(ExtentsOf(kSmallMonsterFields), kSpawnRecordSize, "small-monster record");
  ExpectDisjointWithin(Joined(kAreaFields, kMonsterBlockLinks), kAreaEntrySize, "area entry");
  ExpectDisjointWithin(ExtentsOf(kMonsterBlockLinks), kLargeHeaderSize, "large-monster header");
  EXPECT_LE(kHeaderEnd, kQuestFileNameAt);
}

// Each width writes the bytes it reads back: read, write and read again
// over a block of one pattern gives the same value and the same bytes.
TEST(FieldTable, EveryWidthWritesBackWhatItReads) {
  QuestImage image{};
  for (std::size_t i = 0; i < 16; ++i) image[i] = static_cast<std::uint8_t>(0x11 * i + 3);
  for (Width width : {Width::U8, Width::U16, Width::I32, Width::KeptUpper16}) {
    QuestImage copy = image;
    WriteField(copy, 4, width, ReadField(image, 4, width));
    EXPECT_EQ(copy, image) << static_cast<int>(width);
  }
  // Minutes keep whole minutes only: 1,799 ticks read as 0 and write as 0.
  QuestImage ticks{};
  WriteU32(ticks, 0, 3 * kTicksPerMinute + 1799);
  EXPECT_EQ(ReadField(ticks, 0, Width::Minutes), 3);
  WriteField(ticks, 0, Width::Minutes, 3);
  EXPECT_EQ(ReadU32(ticks, 0), 3 * kTicksPerMinute);
}

// The table is the only place that names an offset: no block access in the
// program's sources has a number of 2 or more in its offset (1 is "the next
// byte"), and no constant named like an offset is a bare number.
TEST(FieldTable, NoOtherSourceNamesAnOffset) {
  namespace fs = std::filesystem;
  const fs::path root = ORBA_SOURCE_DIR;
  const std::regex access(R"(\b(?:Read|Write)(?:U8|U16|U32|Low16|Link|Field)\()");
  const std::regex number(R"((?:^|[^\w.])(?:0x[0-9A-Fa-f]+|[2-9]|[1-9][0-9]+)(?![\w.]))");
  const std::regex offsetConstant(R"(constexpr[^=;]*\bk\w*At\s*=\s*(?:0x)?[0-9])");
  for (const char* folder : {"quest", "sections", "storage", "codec", "document", "tools", "editor"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      if (path.filename() == "QuestFields.h" || path.filename() == "QuestImage.h") continue;
      std::ifstream in(path);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      const std::string where = fs::relative(path, root).string();
      EXPECT_FALSE(std::regex_search(text, offsetConstant)) << where;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), access); it != std::sregex_iterator(); ++it) {
        // The second argument, up to the comma or parenthesis that ends it.
        std::size_t at = text.find(',', static_cast<std::size_t>(it->position() + it->length()));
        std::size_t end = at;
        for (int depth = 0; end + 1 < text.size(); ++end) {
          const char c = text[end + 1];
          if (c == '(') ++depth;
          if (c == ')' && depth-- == 0) break;
          if (c == ',' && depth == 0) break;
        }
        const std::string offset = text.substr(at + 1, end - at);
        EXPECT_FALSE(std::regex_search(offset, number)) << where << ": " << it->str() << offset;
      }
    }
  }
}

}  // namespace
}  // namespace orba::fields
