// The layout of a block: every byte with the structures that read it, the
// known fields where the field table puts them, overlaps with both owners.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "codec/BlockLayout.h"
#include "quest/QuestFields.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

using namespace fields;

// Decodes the very image it lays out, so a link altered beforehand is followed in both arguments.
BlockLayout LayoutOf(const QuestImage& image) { return LayoutOfBlock(image, Decode(image)); }

// Names the owners of the first range that holds the byte, with the range's end excluded. An
// unowned byte gives an empty list, while a byte outside all ranges gives "(no range)", so a hole
// in the layout can't pass for an unknown byte.
std::vector<std::string> OwnersAt(const BlockLayout& layout, std::size_t offset) {
  for (const auto& range : layout.ranges) {
    if (offset < range.offset || offset >= range.offset + range.length) continue;
    std::vector<std::string> names;
    for (const auto& owner : range.owners) names.push_back(OwnerName(owner));
    return names;
  }
  return {"(no range)"};
}

// Where the bytes owned by `name` start and how many there are; {0, 0} for none.
std::pair<std::size_t, std::size_t> ExtentOf(const BlockLayout& layout, const std::string& name) {
  // The start values are crossed on purpose: if no range matches, from stays above to and the
  // result is {0, 0}. The length runs from the first matching byte to the last, with anything
  // between them included: ranges at 10 to 11 and at 20 alone give {10, 11}.
  std::size_t from = kQuestImageSize, to = 0;
  for (const auto& range : layout.ranges) {
    for (const auto& owner : range.owners) {
      if (OwnerName(owner) != name) continue;
      from = std::min(from, range.offset);
      to = std::max(to, range.offset + range.length);
    }
  }
  return from < to ? std::pair{from, to - from} : std::pair<std::size_t, std::size_t>{0, 0};
}

// Recounts the layout's totals from its ranges and compares them with the totals it reports. The
// ASSERT macros need a void function and leave only this helper, so the calling test goes on after
// a failure here.
void ExpectEveryByteAccountedFor(const BlockLayout& layout, const char* what) {
  std::size_t next = 0, owned = 0, unknown = 0, overlapping = 0;
  for (std::size_t i = 0; i < layout.ranges.size(); ++i) {
    const auto& range = layout.ranges[i];
    // Each range must start where the one before it ended, the first at 0. Together with the check
    // on the final value of next, this rules out gaps, double cover and wrong order.
    ASSERT_EQ(range.offset, next) << what;
    ASSERT_GT(range.length, 0u) << what;
    // Neighbours with equal owners should have been joined into one range, so each boundary marks
    // a change of owners.
    if (i > 0) EXPECT_FALSE(range.owners == layout.ranges[i - 1].owners) << what << ": unmerged at " << range.offset;
    next += range.length;
    (range.owners.empty() ? unknown : owned) += range.length;
    // Overlapping bytes are also counted as owned, which is why the closing sum adds only owned
    // and unknown.
    if (range.Overlap()) overlapping += range.length;
  }
  EXPECT_EQ(next, kQuestImageSize) << what;
  EXPECT_EQ(layout.owned, owned) << what;
  EXPECT_EQ(layout.unknown, unknown) << what;
  EXPECT_EQ(layout.overlapping, overlapping) << what;
  EXPECT_EQ(layout.owned + layout.unknown, kQuestImageSize) << what;
}

// OwnedBytes marks exactly the bytes the layout gives an owner.
void ExpectOwnedBytesAgree(const QuestImage& image, const BlockLayout& layout, const char* what) {
  const std::vector<std::uint8_t> owned = OwnedBytes(image, Decode(image));
  // The size has to hold before the loop indexes the marks by offset.
  ASSERT_EQ(owned.size(), kQuestImageSize) << what;
  for (const auto& range : layout.ranges) {
    for (std::size_t i = range.offset; i < range.offset + range.length; ++i)
      ASSERT_EQ(owned[i], range.owners.empty() ? 0 : 1) << what << " at " << i;
  }
}

TEST(BlockLayout, EveryByteOfTheSampleHasOneOwnerOrNone) {
  struct Case {
    const char* what;
    QuestBlueprint quest;
  };
  // Both blueprints are laid out without shared bytes, so an overlap reported here would come from
  // the layout code and not from the quest.
  const std::vector<Case> cases = {{"sample", SampleQuest()}, {"maximal", MaximalQuest()}};
  for (const auto& c : cases) {
    const QuestImage image = BuildQuest(c.quest, 7).image;
    const BlockLayout layout = LayoutOf(image);
    ExpectEveryByteAccountedFor(layout, c.what);
    ExpectOwnedBytesAgree(image, layout, c.what);
    EXPECT_EQ(layout.overlapping, 0u) << c.what;
    EXPECT_GT(layout.unknown, 0u) << c.what;  // the header has bytes the decoder does not read
  }
}

TEST(BlockLayout, KnownFieldsLieWhereTheFieldTablePutsThem) {
  const BuiltQuest built = BuildQuest(SampleQuest(), 0);
  const BlockLayout layout = LayoutOf(built.image);
  const auto& at = built.layout;
  struct Case {
    std::string owner;
    std::size_t offset;
    std::size_t length;
  };
  // Expected places are computed from the builder's own layout, not from the code under test. A
  // bracketed index n means n whole entries are skipped before the field's offset is added:
  // supply[2].itemId lies two supply entries past the list start, plus the offset of the item
  // field.
  const std::vector<Case> cases = {
      {"contractFee", HeaderField("contractFee").at, 2},
      {"timeLimit", kTimeLimitField.at, 4},
      {"starLevel", HeaderField("starLevel").at, 1},
      {"supplyOffset", kSupplyLink.at, 2},
      {"fileName", kQuestFileNameAt, kQuestFileNameSize},
      {"textTable", at.textTable, kTextTableSize},
      {"texts.questName", at.texts[kQuestNameText], std::string("森丘の飛竜").size() + 1},
      {"supply[2].itemId", at.supply + 2 * kSupplyEntrySize + kSupplyItemField.at, 2},
      {"supply", at.supply + 5 * kSupplyEntrySize, kSupplyEntrySize},  // the end mark after five rows
      {"rewards[2][1].count", at.rewardLists[2] + kRewardEntrySize + kRewardFields[2].at, 1},
      {"largeMonsters[1].x", at.largeSpawns + kSpawnRecordSize + kLargeMonsterFields[4].at, 4},
      {"areas[1].areaId", at.mapTable + kAreaEntrySize + kAreaIdField.at, 1},
      {"areas[1].spawnListOffset", at.mapTable + kAreaEntrySize + kMonsterBlockLinks[1].at, 2},
      {"areas[2].spawns[1].angle", at.areaSpawns[2] + kSpawnRecordSize + kSmallAngleField.at, 4},
  };
  for (const auto& c : cases) {
    // The extent proves the start and length under this name; the owner check then proves that no
    // second structure claims the first byte.
    EXPECT_EQ(ExtentOf(layout, c.owner), (std::pair{c.offset, c.length})) << c.owner;
    EXPECT_EQ(OwnersAt(layout, c.offset), std::vector<std::string>{c.owner}) << c.owner;
  }
  // A byte of a reward row that no field reads belongs to the row.
  EXPECT_EQ(OwnersAt(layout, at.rewardLists[0] + kRewardEntrySize - 1), std::vector<std::string>{"rewards[0][0]"});
}

TEST(BlockLayout, BytesTwoStructuresReadHaveBothOwners) {
  struct Case {
    const char* what;
    std::function<std::size_t(QuestImage&, const QuestLayout&)> overlap;  // gives a byte both read
    std::vector<std::string> owners;
  };
  // Each case redirects one link and leaves the linked data where it was, so the offsets recorded
  // by the builder still hold. Expected owners are listed in alphabetical order to match the sort
  // below.
  const std::vector<Case> cases = {
      {"two reward groups link one list",
       [](QuestImage& image, const QuestLayout& at) {
         // Reward group 2 now points at group 0's list, so the same rows are read once for each
         // group.
         WriteU16(image, at.rewardTable + 2 * kRewardTableEntrySize + kRewardListLinkAt,
                  static_cast<std::int32_t>(at.rewardLists[0]));
         // Picks the item field of the first row, which has the same meaning for both groups; only
         // the group number in the owner names differs.
         return at.rewardLists[0] + kRewardFields[1].at;
       },
       {"rewards[0][0].itemId", "rewards[2][0].itemId"}},
      {"the supply list starts in a reward list",
       [](QuestImage& image, const QuestLayout& at) {
         // Here the two readers disagree about the meaning: the list's first bytes are a
         // probability to the reward group and an item identifier to the supply list.
         WriteU16(image, kSupplyLink.at, static_cast<std::int32_t>(at.rewardLists[0]));
         return at.rewardLists[0];
       },
       {"rewards[0][0].probability", "supply[0].itemId"}},
  };
  for (const auto& c : cases) {
    // Built afresh for each case, since the callback writes into the image.
    BuiltQuest built = BuildQuest(SampleQuest(), 0);
    // Must run before the layout is taken, because this call makes the overlap.
    const std::size_t offset = c.overlap(built.image, built.layout);
    const BlockLayout layout = LayoutOf(built.image);
    // The accounting rules hold for overlapping blocks too: a byte with two owners still lies in
    // one range and counts once as owned.
    ExpectEveryByteAccountedFor(layout, c.what);
    ExpectOwnedBytesAgree(built.image, layout, c.what);
    auto owners = OwnersAt(layout, offset);
    // Sorted so that the comparison does not depend on the order in which the layout records its
    // owners.
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ(owners, c.owners) << c.what;
    EXPECT_GT(layout.overlapping, 0u) << c.what;
  }
}

}  // namespace
}  // namespace orba::test
