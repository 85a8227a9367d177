// New rows and their end marks are checked against every part of the quest
// as read, byte for byte: a header, a table, a list, an identifier list. A
// full table or list has no end mark, so the bytes right after it are free.

#include <gtest/gtest.h>

#include <functional>

#include "codec/NewRows.h"
#include "codec/SaveDescription.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

namespace orba::test {
namespace {

constexpr std::size_t kRewardTableLinkAt = 12;
constexpr std::size_t kLargeHeaderLinkAt = 24;
constexpr std::size_t kFarAway = 0x1000;  // past every part an empty blueprint lays out

std::vector<std::string> Overlaps(const QuestImage& image, const std::function<void(QuestModel&)>& edit) {
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edit(edited);
  std::vector<std::string> named;
  for (const RowOverlap& overlap : NewRowsOverStructures(image, loaded, edited))
    named.push_back(overlap.row + " over " + overlap.structure);
  return named;
}

// A reward-group table at kFarAway: one entry per link (0 is a present
// entry without a list), with an end mark after fewer than seven.
QuestImage WithRewardTable(const std::vector<std::uint16_t>& links) {
  QuestImage image = BuildQuest(QuestBlueprint{}).image;
  WriteU16(image, kRewardTableLinkAt, kFarAway);
  for (std::size_t g = 0; g < links.size(); ++g) {
    WriteU16(image, kFarAway + 8 * g, 0);
    WriteU16(image, kFarAway + 8 * g + 4, links[g]);
  }
  if (links.size() < 7) WriteU16(image, kFarAway + 8 * links.size(), 0xFFFF);
  for (std::uint16_t link : links)
    if (link != 0) WriteU16(image, link, 0xFFFF);  // an empty list
  return image;
}

// Reward group 0's empty list right after a large-monster identifier list
// of `ids` entries: after twenty, or on the end mark of fewer (the mark ends
// both lists).
QuestImage WithIdentifiersBeforeRewards(int ids) {
  const std::size_t header = kFarAway + 0x100, idList = kFarAway + 0x200, spawns = kFarAway + 0x300;
  QuestImage image = WithRewardTable({static_cast<std::uint16_t>(idList + 4 * ids)});
  WriteU16(image, kLargeHeaderLinkAt, header);
  WriteU8(image, header, 1);
  WriteU16(image, header + 8, idList);
  WriteU16(image, header + 12, spawns);
  WriteU16(image, spawns, 0xFFFF);
  for (int i = 0; i < ids; ++i) WriteU16(image, idList + 4 * i, 1);
  return image;
}

void AddReward(QuestModel& m, int group) { m.rewardRows[group][m.rewardCount[group]++] = {10, 21, 1}; }

// The sample with its large-monster section switched off (presence byte 0)
// and its placements' first word an end mark: the header right after reward
// group 1's list is still a part of the quest.
QuestImage SampleWithoutLargeMonsters() {
  const BuiltQuest built = BuildQuest(StarterQuest());
  QuestImage image = StarterQuestImage();
  EXPECT_EQ(built.layout.largeHeader, 452u);  // as in samples/sample.que
  EXPECT_EQ(built.layout.largeSpawns, 476u);
  image[built.layout.largeHeader] = 0;
  WriteU16(image, built.layout.largeSpawns, 0xFFFF);
  return image;
}

TEST(NewRows, AreCheckedAgainstThePartsOfTheQuestAsRead) {
  struct Case {
    const char* what;
    QuestImage image;
    std::function<void(QuestModel&)> edit;
    std::vector<std::string> overlaps;
  };
  const std::vector<Case> cases = {
      {"a full reward-group table has no end mark",
       WithRewardTable({kFarAway + 56, 0, 0, 0, 0, 0, 0}),
       [](QuestModel& m) { AddReward(m, 0); },
       {}},
      {"the end mark of a shorter table is two bytes",
       WithRewardTable({kFarAway + 10}),
       [](QuestModel& m) { AddReward(m, 0); },
       {}},
      {"a list on the end mark of a shorter table",
       WithRewardTable({kFarAway + 8}),
       [](QuestModel& m) { AddReward(m, 0); },
       {"rewards[0][0] over the reward-group table"}},
      // Group 0 has no list, yet its entry is present: the table goes on.
      {"a present entry without a list",
       WithRewardTable({0, kFarAway + 10}),
       [](QuestModel& m) { AddReward(m, 1); },
       {"rewards[1][0] over the reward-group table", "rewards[1][1] (end mark) over the reward-group table"}},
      {"twenty identifiers have no end mark",
       WithIdentifiersBeforeRewards(20),
       [](QuestModel& m) { AddReward(m, 0); },
       {}},
      {"the end mark of nineteen",
       WithIdentifiersBeforeRewards(19),
       [](QuestModel& m) { AddReward(m, 0); },
       {"rewards[0][0] over the identifier list of largeMonsters"}},
      {"the header of an absent large-monster section",
       SampleWithoutLargeMonsters(),
       [](QuestModel& m) { AddReward(m, 1); },
       {"rewards[1][2] (end mark) over the large-monster header"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlaps(c.image, c.edit), c.overlaps) << c.what;
  }
}

// ---- Identifier lists follow the rows ---------------------------------------

// The starter sample, with room for one more entry after each identifier list
// and one more row after each list when `room`.
QuestImage Starter(bool room) {
  QuestBlueprint spec = StarterQuest();
  spec.roomForRows = room ? 1 : 0;
  spec.roomForIdentifiers = room ? 1 : 0;
  return WithFileName(BuildQuest(spec).image, spec.questNumber);
}

SpawnRow Placement(std::uint8_t monsterId) { return SpawnRow{monsterId, 1, 0, 0, 10, 20, 0, 0}; }

struct IdCase {
  const char* what;
  QuestImage image;
  std::function<void(QuestModel&)> edit;
  bool large;  // the large-monster list, else areas[area]
  int area;
  std::vector<std::uint8_t> ids;  // the list's bytes after the save, from its offset
};

// The save writes each identifier list as its rows give it: the bytes of the
// list are as given, and every other byte is what the save writes without
// the identifier lists (the full encode of the edited rows).
TEST(IdentifierLists, FollowTheRowsEditsAddRemoveOrChange) {
  const std::vector<IdCase> cases = {
      {"a placement of a new monster grows an area's list into its end mark's place",
       Starter(true),
       [](QuestModel& m) { m.areaBlocks[1].rows[m.areaBlocks[1].spawnCount++] = Placement(6); },
       false,
       1,
       {5, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF}},
      {"a placement of the area's last monster leaves the list",
       Starter(true),
       [](QuestModel& m) { m.areaBlocks[1].rows[m.areaBlocks[1].spawnCount++] = Placement(5); },
       false,
       1,
       {5, 0, 0, 0, 0xFF, 0xFF}},
      {"two runs joined shorten the list",
       Starter(false),
       [](QuestModel& m) { m.areaBlocks[0].rows[1].monsterId = 5; },
       false,
       0,
       {5, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}},
      {"the only placement removed leaves no entry",
       Starter(false),
       [](QuestModel& m) { m.areaBlocks[1].rows[--m.areaBlocks[1].spawnCount] = {}; },
       false,
       1,
       {0xFF, 0xFF, 0, 0, 0xFF, 0xFF}},
      {"the only large monster removed writes no identifier 0",
       Starter(false),
       [](QuestModel& m) { m.largeMonsters.rows[--m.largeMonsters.spawnCount] = {}; },
       true,
       0,
       {0xFF, 0xFF, 0, 0, 0xFF, 0xFF}},
      {"a large monster added names its monster, duplicates included",
       Starter(true),
       [](QuestModel& m) { m.largeMonsters.rows[m.largeMonsters.spawnCount++] = Placement(1); },
       true,
       0,
       {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF}},
      {"another monster in place",
       Starter(false),
       [](QuestModel& m) { m.largeMonsters.rows[0].monsterId = 2; },
       true,
       0,
       {2, 0, 0, 0, 0xFF, 0xFF}},
  };
  for (const IdCase& c : cases) {
    const QuestModel loaded = Decode(c.image);
    QuestModel edited = loaded;
    c.edit(edited);
    QuestImage saved = c.image;
    ASSERT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, edited, loaded.loadedTexts)) << c.what;

    QuestImage expected = WithListLengths(c.image, loaded, edited);
    EncodeQuestImage(expected, edited, loaded.loadedTexts);
    const MonsterBlock& block = c.large ? loaded.largeMonsters : loaded.areaBlocks[c.area];
    const auto at = static_cast<std::size_t>(block.idListOffset);
    std::copy(c.ids.begin(), c.ids.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_EQ(BytesAt(saved, at, c.ids.size()), c.ids) << c.what;
    EXPECT_EQ(ChangedOffsets(expected, saved), std::vector<std::size_t>{}) << c.what;

    const SaveDescription description = DescribeSave(c.image, loaded, loaded.loadedTexts, edited, loaded.loadedTexts);
    EXPECT_EQ(description.saved, saved) << c.what;
    EXPECT_TRUE(description.collateral.empty()) << c.what << ": " << description.collateral.front().path;
  }
}

// Lists whose rows name the monsters they did keep every entry as read, a
// mismatching one too: an unedited save, and an edit of another value.
TEST(IdentifierLists, ListsOfUnchangedMonstersKeepTheirEntries) {
  QuestImage image = Starter(false);
  const std::size_t ids = static_cast<std::size_t>(Decode(image).areaBlocks[1].idListOffset);
  image[ids] = 7;  // the list names monster 7, the placement is monster 5
  const QuestModel loaded = Decode(image);
  for (const auto& edit : std::vector<std::function<void(QuestModel&)>>{
           [](QuestModel&) {}, [](QuestModel& m) { m.areaBlocks[1].rows[0].count = 9; },
           [](QuestModel& m) { m.areaBlocks[0].rows[0].x = 1; }}) {
    QuestModel edited = loaded;
    edit(edited);
    EXPECT_EQ(WithIdentifierLists(loaded, edited), edited);
    QuestImage saved = image;
    ASSERT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, edited, loaded.loadedTexts));
    EXPECT_EQ(saved[ids], 7);
  }
}

// Where the entry after the end mark's place belongs to another part (in
// the sample the placements follow the identifiers at once), the growth is
// a change beyond the edits, named and refused unless the user insists.
TEST(IdentifierLists, GrowingOverAnotherPartIsToldAndRefused) {
  const QuestImage image = StarterQuestImage();
  const QuestModel loaded = Decode(image);
  QuestModel edited = loaded;
  edited.areaBlocks[1].rows[edited.areaBlocks[1].spawnCount++] = Placement(6);
  ASSERT_EQ(BytesAt(image, static_cast<std::size_t>(loaded.areaBlocks[1].idListOffset), 6),
            (std::vector<std::uint8_t>{5, 0, 0, 0, 0xFF, 0xFF}));
  const SaveDescription description = DescribeSave(image, loaded, loaded.loadedTexts, edited, loaded.loadedTexts);
  ASSERT_FALSE(description.collateral.empty());
  const CollateralChange& grown = description.collateral.back();
  EXPECT_EQ(grown.kind, CollateralKind::WrittenOver);
  EXPECT_EQ(grown.path, "areas[1]");
  EXPECT_EQ(grown.overwrites, "the placements of areas[1]");
  EXPECT_FALSE(RefusedCollateral(description.collateral).empty());
}

TEST(IdentifierLists, AListNearTheEndOfTheBlockFollowsAsFarAsItLies) {
  QuestImage image = Starter(true);
  const QuestModel original = Decode(image);
  // Area 1's identifier list moved to the last four bytes of the block.
  const std::size_t entry = static_cast<std::size_t>(original.mapTableOffset) + 16;
  WriteU16(image, entry + 8, kQuestImageSize - 4);
  WriteU16(image, kQuestImageSize - 4, 5);
  const QuestModel loaded = Decode(image);
  ASSERT_EQ(loaded.areaBlocks[1].idCount, 1);
  QuestModel edited = loaded;
  edited.areaBlocks[1].rows[edited.areaBlocks[1].spawnCount++] = Placement(6);
  EXPECT_EQ(WithIdentifierLists(loaded, edited).areaBlocks[1].idCount, 1);
  QuestImage saved = image;
  EXPECT_FALSE(EncodeQuestEdits(saved, loaded, loaded.loadedTexts, edited, loaded.loadedTexts));
}

}  // namespace
}  // namespace orba::test
