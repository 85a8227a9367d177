/*
 * Checks how supply and reward lists are read from a quest image into the model and written back.
 * The usual path is to describe a quest as a QuestBlueprint, turn it into bytes with BuildQuest,
 * Decode them, perhaps edit the model, and save with EncodeUnedited. Bytes to inspect are found
 * through the layout returned beside the image, while the block-end tests place pointers and
 * entries by hand in a zeroed image. Saves are compared with WithFileName(image, 0), so what that
 * helper changes does not count as a difference.
 */
#include <gtest/gtest.h>

#include "sections/RewardLists.h"
#include "sections/SupplyList.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// With terminator false the list is built without its end entry, so that only the row limit can
// stop the reader.
QuestBlueprint WithSupply(std::vector<std::pair<std::uint16_t, std::uint16_t>> rows, bool terminator = true) {
  QuestBlueprint spec;
  spec.supply = std::move(rows);
  spec.supplyTerminator = terminator;
  return spec;
}

// Item ids start at 100 because item 0 ends a supply list, so none of these rows can cut it short.
// Row 0 is {100, 0}, a count of 0 that must still be read as a row.
std::vector<std::pair<std::uint16_t, std::uint16_t>> SupplyRows(int n) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> rows;
  for (int i = 0; i < n; ++i) rows.push_back({static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i)});
  return rows;
}

TEST(SupplyList, DecodesUpToTheTerminatorOrThirtyRows) {
  struct Case {
    const char* what;
    QuestBlueprint spec;
    int rows;
  };
  const std::vector<Case> cases = {
      {"first entry ends the list", WithSupply({}), 0},
      {"count 0 and item 65535 are rows", WithSupply({{5, 0}, {65535, 9}, {7, 65535}}), 3},
      {"thirty rows without terminator", WithSupply(SupplyRows(30), false), 30},
  };
  for (const Case& c : cases) {
    BuiltQuest built = BuildQuest(c.spec, 31);
    QuestModel model = Decode(built.image);
    ASSERT_EQ(model.supplyCount, c.rows) << c.what;
    for (int i = 0; i < c.rows; ++i) {
      EXPECT_EQ(model.supplyRows[i].itemId, c.spec.supply[i].first) << c.what;
      EXPECT_EQ(model.supplyRows[i].count, c.spec.supply[i].second) << c.what;
    }
    // Slots past the count must hold default rows, so a reader that let bytes after the list into
    // the model fails here.
    for (int i = c.rows; i < kSupplyRows; ++i) EXPECT_EQ(model.supplyRows[i], SupplyRow{}) << c.what;
    // Saving without an edit must give back the same bytes, also for the full list: the save may
    // not add an end entry that was not there.
    EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, 0)) << c.what;
  }
}

TEST(SupplyList, WritesExactlyTheRowsThatWereRead) {
  BuiltQuest built = BuildQuest(WithSupply(SupplyRows(10)), 32);
  QuestModel model = Decode(built.image);
  model.supplyRows[1].count = -5;
  model.supplyRows[3].itemId = 0;   // the next load stops here
  model.supplyRows[10].itemId = 9;  // beyond the list: never written
  QuestImage saved = EncodeUnedited(built.image, model);
  std::size_t at = built.layout.supply;
  // An entry is four bytes, item then count, so the count of row 1 lies at 4 + 2. The old count 1
  // was 01 00 and -5 is expected as FB 00, not FB FF, which is why only at + 6 differs.
  EXPECT_EQ(BytesAt(saved, at + 4 + 2, 2), (Bytes{0xFB, 0x00}));
  EXPECT_EQ(BytesAt(saved, at + 12, 2), (Bytes{0x00, 0x00}));
  std::vector<std::size_t> changed = ChangedOffsets(WithFileName(built.image, 0), saved);
  EXPECT_EQ(changed, (std::vector<std::size_t>{at + 6, at + 12}));  // only the bytes whose value changed
  // Item 0 in row 3 now acts as the end entry, so rows 0 to 2 remain for the next reader.
  EXPECT_EQ(Decode(saved).supplyCount, 3);
}

TEST(SupplyList, EntriesPastTheBlockEndTheList) {
  QuestImage image{};
  // Offset 8 of the image holds the position of the supply list. The last six bytes give the row
  // {12, 3} and then item 44, whose count would lie past the block, so that half entry must not
  // become a row.
  WriteU16(image, 8, kQuestImageSize - 6);  // room for one entry and a half
  WriteU16(image, kQuestImageSize - 6, 12);
  WriteU16(image, kQuestImageSize - 4, 3);
  WriteU16(image, kQuestImageSize - 2, 44);
  QuestModel model = Decode(image);
  EXPECT_EQ(model.supplyCount, 1);
  EXPECT_EQ(model.supplyRows[0], (SupplyRow{12, 3}));
}

TEST(SupplyList, ResetBeforeEachLoadClearsLaterRows) {
  QuestModel model = Decode(BuildQuest(WithSupply(SupplyRows(20))).image);
  QuestImage second = BuildQuest(WithSupply(SupplyRows(12))).image;
  // Starting from a fresh model is what guarantees that rows 12 to 19 of the first quest are gone
  // before the shorter list is read.
  model = QuestModel{};
  DecodeQuestImage(second, model);
  EXPECT_EQ(model.supplyCount, 12);
  for (int i = 12; i < kSupplyRows; ++i) EXPECT_EQ(model.supplyRows[i], SupplyRow{});
}

// Row i is {i * 10, first + i, i + 1}; row 0 has probability 0 and must still count as a row.
std::vector<RewardBlueprint> RewardRows(int n, std::uint16_t first = 1) {
  std::vector<RewardBlueprint> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back(
        {static_cast<std::uint16_t>(i * 10), static_cast<std::uint16_t>(first + i), static_cast<std::uint8_t>(i + 1)});
  return rows;
}

// An empty optional stands for a table entry without a list, an empty vector for a list that ends
// at its first entry.
QuestBlueprint WithRewards(std::vector<std::optional<std::vector<RewardBlueprint>>> groups, bool tableEnd = true,
                           bool listEnd = true) {
  QuestBlueprint spec;
  spec.rewardGroups = std::move(groups);
  spec.rewardTableTerminator = tableEnd;
  spec.rewardListTerminators = listEnd;
  return spec;
}

TEST(RewardLists, FollowsTheGroupTable) {
  struct Case {
    const char* what;
    QuestBlueprint spec;
    std::array<int, 7> counts;
  };
  // The entry without a list gives its group 0 rows but does not end the table: the group after it
  // still gets its one row, hence {2, 0, 1}.
  const std::vector<Case> cases = {
      {"end mark first", WithRewards({}), {0, 0, 0, 0, 0, 0, 0}},
      {"three entries then end mark",
       WithRewards({RewardRows(2), RewardRows(1), RewardRows(3)}),
       {2, 1, 3, 0, 0, 0, 0}},
      {"seven entries, no end mark",
       WithRewards(
           {RewardRows(1), RewardRows(2), RewardRows(3), RewardRows(4), RewardRows(5), RewardRows(6), RewardRows(7)},
           false),
       {1, 2, 3, 4, 5, 6, 7}},
      {"an entry without a list", WithRewards({RewardRows(2), std::nullopt, RewardRows(1)}), {2, 0, 1, 0, 0, 0, 0}},
      {"a list whose first entry ends it", WithRewards({RewardRows(0)}), {0, 0, 0, 0, 0, 0, 0}},
      {"fifteen rows, no end mark", WithRewards({RewardRows(15)}, true, false), {15, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BuiltQuest built = BuildQuest(c.spec, 41);
    QuestModel model = Decode(built.image);
    for (int g = 0; g < kRewardGroups; ++g) {
      EXPECT_EQ(model.rewardCount[g], c.counts[g]) << c.what << " group " << g;
      // Groups past the end of the table must keep list offset 0.
      std::size_t expectedOffset =
          g < static_cast<int>(built.layout.rewardLists.size()) ? built.layout.rewardLists[g] : 0;
      EXPECT_EQ(model.rewardListOffset[g], static_cast<std::int32_t>(expectedOffset)) << c.what << " group " << g;
      for (int j = 0; j < c.counts[g]; ++j) {
        // The optional is dereferenced only when a row is expected, so groups that are absent or
        // have no list are not touched.
        const RewardBlueprint& row = (*c.spec.rewardGroups[g])[j];
        EXPECT_EQ(model.rewardRows[g][j], (RewardRow{row.probability, row.itemId, row.count})) << c.what;
      }
    }
    EXPECT_EQ(EncodeUnedited(built.image, model), WithFileName(built.image, 0)) << c.what;
  }
}

TEST(RewardLists, WritesFiveOfEverySixBytes) {
  BuiltQuest built = BuildQuest(WithRewards({RewardRows(3)}), 42);
  QuestModel model = Decode(built.image);
  model.rewardRows[0][1] = {-5, 0x0203, 0xFE};
  model.rewardRows[0][2].probability = 150;  // limits are the editor's business
  model.rewardRows[0][3] = {1, 1, 1};        // beyond the list: never written
  QuestImage saved = EncodeUnedited(built.image, model);
  // An entry takes six bytes: probability at 0, item at 2, count at 4, and byte 5, which a save
  // must leave alone. Row 1 therefore starts 6 bytes into the list, and the two edited rows span
  // 12 bytes.
  std::size_t row1 = built.layout.rewardLists[0] + 6;
  EXPECT_EQ(BytesAt(saved, row1, 5), (Bytes{0xFB, 0x00, 0x03, 0x02, 0xFE}));
  EXPECT_EQ(ReadU16(saved, row1 + 6), 150);
  for (std::size_t offset : ChangedOffsets(WithFileName(built.image, 0), saved)) {
    EXPECT_GE(offset, row1);
    EXPECT_LT(offset, row1 + 12);
    EXPECT_NE((offset - row1) % 6, 5u) << "byte 5 of an entry";
  }
}

TEST(RewardLists, GroupsSharingAListLeaveTheLaterGroupsRows) {
  BuiltQuest built = BuildQuest(WithRewards({RewardRows(2), RewardRows(2)}), 43);
  QuestImage image = built.image;
  // Table entries are eight bytes with the list position at byte 4, so 8 + 4 points the second
  // group at the first group's list.
  WriteU16(image, built.layout.rewardTable + 8 + 4, static_cast<std::uint16_t>(built.layout.rewardLists[0]));
  QuestModel model = Decode(image);
  ASSERT_EQ(model.rewardListOffset[0], model.rewardListOffset[1]);
  model.rewardRows[0][0].itemId = 500;
  model.rewardRows[1][0].itemId = 600;
  QuestImage saved = EncodeUnedited(image, model);
  EXPECT_EQ(ReadU16(saved, built.layout.rewardLists[0] + 2), 600);
}

TEST(RewardLists, TablesAndListsPastTheBlockEndQuietly) {
  QuestImage table{};
  // Offset 12 of the image holds the position of the reward table.
  WriteU16(table, 12, kQuestImageSize - 4);  // the first table entry does not fit
  EXPECT_EQ(Decode(table).rewardListOffset, (std::array<std::int32_t, 7>{}));

  QuestImage list{};
  WriteU16(list, 12, 0x100);
  // The first entry fills bytes -9 to -4 counted from the block's end, leaving three bytes where
  // the next would need six. Its count byte was never set, so the row reads {50, 77, 0}.
  WriteU16(list, 0x104, kQuestImageSize - 9);  // one entry fits, the second does not
  WriteU16(list, kQuestImageSize - 9, 50);
  WriteU16(list, kQuestImageSize - 7, 77);
  QuestModel model = Decode(list);
  EXPECT_EQ(model.rewardCount[0], 1);
  EXPECT_EQ(model.rewardRows[0][0], (RewardRow{50, 77, 0}));
}

}  // namespace
}  // namespace orba::test
