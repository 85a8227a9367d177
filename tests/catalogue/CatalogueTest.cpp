/*
 * Pins the item, area and monster name lists and the lookups from identifier to name that sit on
 * them. The catalogue functions hand out the raw lists, and these are checked for size, byte
 * length, uniqueness and a few fixed entries. ItemName, AreaName and MonsterName are then checked
 * against the same lists by position. Text is compared as raw cp932 bytes, so the expected strings
 * are written as escapes. The tests share only constants and can run in any order.
 */
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orba {
namespace {

// Fixed entries, spelled out in cp932.
const std::string kNoItem = "\x81\x7C";          // －
const std::string kNoArea = "\x82\xC8\x82\xB5";  // なし
// The literal is split before "0A" because a hex escape takes every hex digit that follows it;
// joined, \x40 and 0A would be read as the single escape \x400A.
const std::string kArea0A =
    "\x8D\xD4\x83\x4C\x83\x83\x83\x93\x83\x76\x81\x40"
    "0A";                                                                                // 砦キャンプ　0A
const std::string kNoData = "\x82\x6D\x82\x6E\x81\x40\x82\x63\x82\x60\x82\x73\x82\x60";  // ＮＯ　ＤＡＴＡ
const std::string kFullWidthSpace = "\x81\x40";

std::string Hex2(int value) {
  // Eight hex digits of a 32-bit value plus the terminator fit; %02X pads but does not cut, so
  // 0x0A gives "0A" and a larger value gives more digits.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
  return digits;
}

// Marks of the unnamed areas by identifier.
std::map<int, int> UnnamedAreaMarks() {
  // These three, the four listed next and the runs of 7, 8 and 6 identifiers make 28 entries, the
  // size the area test asserts before relying on the map.
  std::map<int, int> marks = {{0x20, 8}, {0x39, 8}, {0x40, 9}};
  std::vector<int> eleven = {0x56, 0x57, 0x5B, 0x7E};
  for (int id = 0x4C; id <= 0x52; ++id) eleven.push_back(id);
  for (int id = 0x83; id <= 0x8A; ++id) eleven.push_back(id);
  for (int id = 0xAA; id <= 0xAF; ++id) eleven.push_back(id);
  for (int id : eleven) marks[id] = 11;
  return marks;
}

// The size test must come first, since the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Catalogue, CountsAndEntrySizes) {
  struct Case {
    const char* name;
    std::span<const char* const> catalogue;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"items", ItemCatalogue(), 960}, {"areas", AreaCatalogue(), 180}, {"monsters", MonsterCatalogue(), 78}};
  for (const auto& c : cases) {
    ASSERT_EQ(c.catalogue.size(), c.count) << c.name;
    for (std::size_t p = 0; p < c.catalogue.size(); ++p) {
      // Asserted rather than expected, because strlen on a null entry is undefined.
      ASSERT_NE(c.catalogue[p], nullptr) << c.name << " " << p;
      EXPECT_GT(std::strlen(c.catalogue[p]), 0u) << c.name << " " << p;
      EXPECT_LT(std::strlen(c.catalogue[p]), 64u) << c.name << " " << p << ": read back through 64-byte buffers";
    }
  }
}

TEST(Catalogue, FixedEntries) {
  EXPECT_EQ(ItemCatalogue()[0], kNoItem);
  EXPECT_EQ(AreaCatalogue()[0], kNoArea);
  EXPECT_EQ(AreaCatalogue()[10], kArea0A);
  EXPECT_EQ(MonsterCatalogue()[77], kNoData);
}

TEST(Catalogue, ItemNamesAreAllDifferent) {
  const auto items = ItemCatalogue();
  // Copying into strings makes the set compare contents; a set of the raw pointers would miss
  // equal names stored at different addresses.
  const std::set<std::string> names(items.begin(), items.end());
  EXPECT_EQ(names.size(), items.size());
}

TEST(Catalogue, AreaEntriesEndInTheirOwnIdentifier) {
  const auto areas = AreaCatalogue();
  const std::set<std::string> names(areas.begin(), areas.end());
  EXPECT_EQ(names.size(), areas.size());

  const auto unnamed = UnnamedAreaMarks();
  ASSERT_EQ(unnamed.size(), 28u);
  // Starts at 1 because entry 0 is the "none" entry, which carries no identifier.
  for (int p = 1; p < static_cast<int>(areas.size()); ++p) {
    const std::string entry = areas[p];
    const auto marks = unnamed.find(p);
    if (marks != unnamed.end()) {
      // Unnamed entries use an ASCII space where named ones use the full-width space: identifier
      // 0x40 must be nine question marks, a space and "40".
      EXPECT_EQ(entry, std::string(marks->second, '?') + " " + Hex2(p)) << "unnamed area " << Hex2(p);
    } else {
      EXPECT_TRUE(EndsWith(entry, kFullWidthSpace + Hex2(p))) << "area " << Hex2(p);
      // Two bytes of space and two digits make 4, so a named entry needs at least 5 bytes.
      EXPECT_GT(entry.size(), kFullWidthSpace.size() + 2) << "area " << Hex2(p) << " has a name";
    }
  }
}

TEST(Catalogue, MonsterVariantsShareTheirName) {
  // The 13 groups hold 29 identifiers; 61 distinct names less these 13 leaves 48 used once, and 48
  // + 29 gives 77 selectable identifiers.
  const std::set<std::set<int>> expectedGroups = {{1, 37, 42}, {2, 36, 71}, {6, 38},  {7, 50},  {11, 41, 49},
                                                  {14, 43},    {15, 45},    {17, 47}, {20, 39}, {21, 46},
                                                  {26, 44},    {54, 60},    {58, 72}};
  std::map<std::string, std::set<int>> idsByName;
  for (int id = 1; id <= kMonsterSelectorSize; ++id) idsByName[MonsterCatalogue()[id - 1]].insert(id);
  EXPECT_EQ(idsByName.size(), 61u);

  std::set<std::set<int>> groups;
  for (const auto& [name, ids] : idsByName) {
    if (ids.size() > 1) groups.insert(ids);
  }
  EXPECT_EQ(groups, expectedGroups);
  EXPECT_EQ(idsByName.count(kNoData), 0u) << "the closing entry is no selectable monster";
}

TEST(Catalogue, IdentifierToPosition) {
  struct Case {
    const char* name;
    const char* actual;
    const char* expected;  // nullptr: no entry
  };
  const auto items = ItemCatalogue();
  const auto areas = AreaCatalogue();
  const auto monsters = MonsterCatalogue();
  // Item and area identifiers equal their position, while monster identifiers start at 1:
  // MonsterName(78) is position 77, and 0 has no entry.
  const std::vector<Case> cases = {
      {"item 0", ItemName(0), items[0]},
      {"item 959", ItemName(959), items[959]},
      {"item 960", ItemName(960), nullptr},
      {"item -1", ItemName(-1), nullptr},
      {"item 65535", ItemName(65535), nullptr},
      {"area 0", AreaName(0), areas[0]},
      {"area B3", AreaName(0xB3), areas[179]},
      {"area 180", AreaName(180), nullptr},
      {"area -1", AreaName(-1), nullptr},
      {"monster 0", MonsterName(0), nullptr},
      {"monster 1", MonsterName(1), monsters[0]},
      {"monster 77", MonsterName(77), monsters[76]},
      {"monster 78", MonsterName(78), monsters[77]},
      {"monster 79", MonsterName(79), nullptr},
      {"monster -1", MonsterName(-1), nullptr},
      {"huge identifier", MonsterName(std::int64_t{1} << 40), nullptr},
  };
  // Both sides are const char*, so this compares addresses: a lookup must return the catalogue's
  // own pointer, not an equal copy.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;

  EXPECT_EQ(ItemName(0), kNoItem);
  EXPECT_TRUE(EndsWith(AreaName(0xB3), "B3"));
  EXPECT_EQ(MonsterName(78), kNoData);
}

}  // namespace
}  // namespace orba
