/*
 * Checks how monster placements are read and saved, for the one large section and for the small
 * monsters grouped by area. Quests are built from blueprints, decoded, sometimes edited and
 * encoded again, and the bytes are then inspected at the offsets the builder reports. Beside each
 * spawn list stands an identifier list that a save derives from the rows, by different rules for
 * the two kinds. The last test works on a hand-made model and checks how one running row number
 * maps to an area block and a slot.
 */
#include <gtest/gtest.h>

#include "sections/SpawnLists.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The values grow with the index so that a row read from the wrong record shows up. The fourth
// value, i + 1, lands in byte 7 of the record, which is the area for large monsters and ignored
// for small ones.
std::vector<SpawnBlueprint> Spawns(std::vector<std::uint16_t> ids) {
  std::vector<SpawnBlueprint> spawns;
  for (std::size_t i = 0; i < ids.size(); ++i)
    spawns.push_back({ids[i], static_cast<std::uint8_t>(i), 1, static_cast<std::uint8_t>(i + 1),
                      static_cast<std::uint32_t>(i * 10), static_cast<std::uint32_t>(i * 20),
                      static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(i * 3)});
  return spawns;
}

QuestBlueprint WithLarge(std::optional<std::vector<SpawnBlueprint>> spawns, bool terminators = true) {
  QuestBlueprint spec;
  spec.largeMonsters = std::move(spawns);
  spec.spawnTerminators = terminators;
  return spec;
}

TEST(LargeMonsters, DecodesEveryFieldOfARecord) {
  // The values sit at the limits of their fields: 0xFFFFFFFF must come back as -1 and 0x80000000
  // as INT32_MIN, while the angle 0x0001FFFF loses its upper half and becomes 65535.
  QuestBlueprint spec =
      WithLarge(std::vector<SpawnBlueprint>{{0x0105, 7, 3, 9, 0xFFFFFFFF, 0x80000000, 65535, 0x0001FFFF}});
  BuiltQuest built = BuildQuest(spec, 51);
  const MonsterBlock& block = Decode(built.image).largeMonsters;
  ASSERT_EQ(block.spawnCount, 1);
  EXPECT_EQ(block.idCount, 1);
  EXPECT_EQ(block.idListOffset, static_cast<std::int32_t>(built.layout.largeIds));
  EXPECT_EQ(block.spawnListOffset, static_cast<std::int32_t>(built.layout.largeSpawns));
  // The low byte of 0x0105 is the monster; large sections read the angle as 16 bits.
  EXPECT_EQ(block.rows[0], (SpawnRow{5, 3, 9, 7, -1, INT32_MIN, 65535, 65535}));
}

TEST(LargeMonsters, ListLengths) {
  std::vector<std::uint16_t> twenty(20, 4);
  struct Case {
    const char* what;
    QuestBlueprint spec;
    int spawns, ids;
  };
  // A missing section and a section whose list ends at once must look the same in the model: no
  // spawns and no identifiers. Twenty records without end markers must stop at the limit.
  const std::vector<Case> cases = {
      {"no section", WithLarge(std::nullopt), 0, 0},
      {"end marker first", WithLarge(std::vector<SpawnBlueprint>{}), 0, 0},
      {"three records", WithLarge(Spawns({1, 2, 3})), 3, 3},
      {"twenty records, no end markers", WithLarge(Spawns(twenty), false), 20, 20},
  };
  for (const Case& c : cases) {
    BuiltQuest built = BuildQuest(c.spec, 52);
    QuestModel model = Decode(built.image);
    EXPECT_EQ(model.largeMonsters.spawnCount, c.spawns) << c.what;
    EXPECT_EQ(model.largeMonsters.idCount, c.ids) << c.what;
    EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, 0)) << c.what;
  }
}

TEST(LargeMonsters, EncodesTheWrittenFieldsOnly) {
  QuestBlueprint spec = WithLarge(Spawns({0x0105, 2}));
  spec.largeIds = std::vector<std::uint16_t>{5, 2, 9};  // three entries for two records
  BuiltQuest built = BuildQuest(spec, 53);
  QuestModel model = Decode(built.image);
  SpawnRow& row = model.largeMonsters.rows[0];
  // Each field gets a value unlike the old one, so that the bytes checked below show where it is
  // stored. 70000 is 0x00011170 and needs more than 16 bits.
  row = {6, 0xF0, 0x22, 0x33, -2, 70000, -1, -1};
  QuestImage saved = EncodeUnedited(built.image, model);
  std::size_t p = built.layout.largeSpawns;
  // Byte 1 holds the 01 of the built 0x0105, which the model does not carry. Byte 3 is only
  // compared with itself here; that it stays unchanged follows from the allowed offsets below,
  // which leave out p + 3.
  EXPECT_EQ(BytesAt(saved, p, 5), (Bytes{6, 0x01, 0x33, saved[p + 3], 0xF0}));  // byte 1 kept
  EXPECT_EQ(saved[p + 7], 0x22);
  EXPECT_EQ(BytesAt(saved, p + 28, 2), (Bytes{0xFF, 0x00}));  // -1 through WriteU16
  EXPECT_EQ(BytesAt(saved, p + 32, 4), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(BytesAt(saved, p + 38, 2), (Bytes{0xFF, 0x00}));
  EXPECT_EQ(BytesAt(saved, p + 40, 4), (Bytes{0x70, 0x11, 0x01, 0x00}));
  // Positional identifiers: rows 0 and 1, then 0 for the entry past the rows.
  std::size_t ids = built.layout.largeIds;
  // Identifier entries are four bytes apart and only byte 0 is written. The third entry held 9 but
  // has no row, so it becomes 0, and the end marker after it stays.
  EXPECT_EQ((Bytes{saved[ids], saved[ids + 4], saved[ids + 8]}), (Bytes{6, 2, 0}));
  EXPECT_EQ(ReadU16(saved, ids + 12), 0xFFFF);
  // Offsets that may differ from the built image. ids + 4 is absent because row 1 still has
  // monster 2, so writing it changes nothing.
  std::set<std::size_t> allowed = {p,      p + 2,  p + 4,  p + 7,  p + 28, p + 29, p + 32, p + 33, p + 34,
                                   p + 35, p + 38, p + 39, p + 40, p + 41, p + 42, p + 43, ids,    ids + 8};
  for (std::size_t offset : ChangedOffsets(WithFileName(built.image, 0), saved))
    EXPECT_TRUE(allowed.count(offset)) << offset;
}

TEST(LargeMonsters, ListsPastTheBlockEndQuietly) {
  QuestImage image{};
  // Offset 24 of the image leads to the section at 0x100, which holds the identifier list position
  // at byte 8 and the spawn list position at byte 12.
  WriteU16(image, 24, 0x100);
  image[0x100] = 1;
  WriteU16(image, 0x108, kQuestImageSize - 4);
  // A record takes 60 bytes, so the first one leaves 40 and a second would cross the end of the
  // block. The identifier list has room for exactly one entry of four bytes.
  WriteU16(image, 0x10C, kQuestImageSize - 100);  // one record fits, the second does not
  image[kQuestImageSize - 100] = 9;
  QuestModel model = Decode(image);
  EXPECT_EQ(model.largeMonsters.spawnCount, 1);
  EXPECT_EQ(model.largeMonsters.idCount, 1);
  EXPECT_EQ(model.largeMonsters.rows[0].monsterId, 9);
  // Saving must respect the same limits as loading, since the lists still run up to the end of the
  // block.
  QuestImage saved = image;
  EXPECT_NO_THROW(EncodeQuestImage(saved, model, model.loadedTexts));
}

QuestBlueprint WithAreas(std::vector<AreaBlueprint> areas, bool tableEnd = true) {
  QuestBlueprint spec;
  spec.areas = std::move(areas);
  spec.mapTableTerminator = tableEnd;
  return spec;
}

TEST(SmallMonsters, DecodesTheMapTable) {
  struct Case {
    const char* what;
    QuestBlueprint spec;
    int areas, total;
  };
  std::vector<AreaBlueprint> fifteen;
  // Area ids run from 1 because an id of 0 ends the table.
  for (int k = 0; k < 15; ++k) fifteen.push_back({static_cast<std::uint8_t>(k + 1), Spawns({1}), {}});
  // In the second case area 4 has no spawns but still takes a block, giving three areas and 2 + 0
  // + 1 = 3 rows.
  const std::vector<Case> cases = {
      {"empty table", WithAreas({}), 0, 0},
      {"an empty spawn list still counts", WithAreas({{3, Spawns({1, 1}), {}}, {4, {}, {}}, {5, Spawns({2}), {}}}), 3,
       3},
      {"fifteen areas, no end marker", WithAreas(fifteen, false), 15, 15},
  };
  for (const Case& c : cases) {
    BuiltQuest built = BuildQuest(c.spec, 61);
    QuestModel model = Decode(built.image);
    EXPECT_EQ(model.areaCount, c.areas) << c.what;
    EXPECT_EQ(model.smallRowTotal, c.total) << c.what;
    for (int k = 0; k < c.areas; ++k) {
      EXPECT_EQ(model.areaBlocks[k].areaId, c.spec.areas[k].areaId) << c.what;
      EXPECT_EQ(model.areaBlocks[k].spawnCount, static_cast<int>(c.spec.areas[k].spawns.size())) << c.what;
    }
    EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, 0)) << c.what;
  }
}

TEST(SmallMonsters, AnglesAreReadAs32BitsAndWrittenAsTheLow16) {
  std::vector<SpawnBlueprint> spawns = Spawns({1, 2, 3});
  spawns[0].angle = 0x00010005;  // bytes 5, 0, 1, 0
  spawns[1].angle = 0xFFFF0005;  // negative as 32 bits
  BuiltQuest built = BuildQuest(WithAreas({{7, spawns, {}}}), 62);
  QuestModel model = Decode(built.image);
  const auto& rows = model.areaBlocks[0].rows;
  // 0x00010005 is 65536 + 5, and 0xFFFF0005 read as a signed number is 5 - 65536 = -65531.
  EXPECT_EQ(rows[0].angle, 65541);
  EXPECT_EQ(rows[1].angle, -65531);
  EXPECT_EQ(rows[0].areaId, 0);  // byte 7 belongs to large sections only
  // Writing only the low half loses nothing here, because the upper two bytes stay in the image as
  // they were.
  EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, 0));

  model.areaBlocks[0].rows[2].angle = -1;
  model.areaBlocks[0].rows[2].count = 9;
  QuestImage saved = EncodeUnedited(built.image, model);
  // Start of the third record, at 60 bytes each. An angle of -1 gives FF FF in bytes 28 and 29 and
  // leaves bytes 30 and 31 alone.
  std::size_t p = built.layout.areaSpawns[0] + 2 * 60;
  EXPECT_EQ(BytesAt(saved, p + 28, 4), (Bytes{0xFF, 0xFF, built.image[p + 30], built.image[p + 31]}));
  // The image holds 3 here while the decoded row has area 0, so a save that wrote the area for
  // small monsters would destroy this byte.
  EXPECT_EQ(saved[p + 7], built.image[p + 7]);
}

TEST(SmallMonsters, IdentifierListsCollapseRuns) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> monsters;
    std::vector<std::uint16_t> listAsRead;
    Bytes written;  // byte 0 of each entry after the save
  };
  // The save never makes the list longer: 3, 3, 7 shortens to 3, 7, and with room for one entry
  // only 3 is stored. Entries beyond the sequence keep their bytes, so 4, 4 leaves the 2 in place.
  // With no placements at all the single entry is set to 0 instead of kept.
  const std::vector<Case> cases = {
      {"3, 3, 7 into two entries", {3, 3, 7}, {1, 1}, {3, 7}},
      {"3, 3, 7 into one entry", {3, 3, 7}, {1}, {3}},
      {"only neighbours collapse", {3, 3, 7, 3}, {1, 1, 1}, {3, 7, 3}},
      {"entries past the sequence keep their bytes", {4, 4}, {1, 2}, {4, 2}},
      {"no placements", {}, {5}, {0}},
  };
  for (const Case& c : cases) {
    BuiltQuest built = BuildQuest(WithAreas({{2, Spawns(c.monsters), c.listAsRead}}), 63);
    QuestImage saved = EncodeUnedited(built.image, Decode(built.image));
    Bytes written;
    for (std::size_t i = 0; i < c.listAsRead.size(); ++i) written.push_back(saved[built.layout.areaIds[0] + 4 * i]);
    EXPECT_EQ(written, c.written) << c.what;
  }
}

// What the rows give an identifier list: the large monsters one entry per
// row, an area each run once, no rows nothing.
TEST(IdentifierLists, TheRowsGiveTheIdentifiers) {
  struct Case {
    std::vector<std::uint8_t> monsters;
    std::vector<std::uint8_t> large, area;
  };
  // Monster 0 is an ordinary value, so 0, 0 must give one area identifier; a comparison that began
  // with 0 as the previous monster would lose it.
  const std::vector<Case> cases = {
      {{}, {}, {}},
      {{3}, {3}, {3}},
      {{3, 3, 7, 3}, {3, 3, 7, 3}, {3, 7, 3}},
      {{0, 0}, {0, 0}, {0}},
  };
  for (const Case& c : cases) {
    MonsterBlock block;
    for (std::uint8_t id : c.monsters) block.rows[block.spawnCount++].monsterId = id;
    block.rows[block.spawnCount].monsterId = 9;  // past the rows: not one of them
    EXPECT_EQ(LargeMonsterIdentifiers(block), c.large);
    EXPECT_EQ(AreaIdentifiers(block), c.area);
  }
}

TEST(SmallMonsters, AreaIdentifierIsWrittenToItsEntry) {
  BuiltQuest built = BuildQuest(WithAreas({{3, Spawns({1}), {}}, {4, Spawns({2}), {}}}), 64);
  QuestModel model = Decode(built.image);
  model.areaBlocks[0].areaId = 0;  // the next load stops here
  QuestImage saved = EncodeUnedited(built.image, model);
  // Table entries are 16 bytes with the area id in byte 0. The second entry still says 4, yet the
  // next load finds no areas because the 0 before it ends the table.
  EXPECT_EQ(saved[built.layout.mapTable], 0);
  EXPECT_EQ(saved[built.layout.mapTable + 16], 4);
  EXPECT_EQ(Decode(saved).areaCount, 0);
}

TEST(SmallMonsters, FlatRowsRunAcrossTheAreaBlocks) {
  QuestModel model;
  model.areaCount = 3;
  model.areaBlocks[0].spawnCount = 2;
  model.areaBlocks[1].spawnCount = 0;
  model.areaBlocks[2].spawnCount = 3;
  model.smallRowTotal = 5;
  // Block 1 is empty and is passed over, so flat row 2 is the first slot of block 2. Numbers past
  // the total of 5 fall back to block 0 with the remainder as slot: 7 gives slot 2, although that
  // block has only two rows.
  const std::vector<std::array<int, 3>> cases = {
      // flat row, area block, slot
      {0, 0, 0}, {1, 0, 1}, {2, 2, 0}, {3, 2, 1}, {4, 2, 2}, {5, 0, 0}, {7, 0, 2}};
  for (auto [flat, area, slot] : cases) {
    EXPECT_EQ(AreaOfFlatRow(model, flat), area) << flat;
    EXPECT_EQ(RowOfFlatRow(model, flat), slot) << flat;
  }
}

}  // namespace
}  // namespace orba::test
