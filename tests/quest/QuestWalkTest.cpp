// The list descriptors, the one path grammar and the one walk over a quest.
// The descriptors are held to the decoder: a reader that knows nothing but a
// descriptor finds the same rows, at the same offsets, as the section
// decoders do, on quests of every shape the builder makes.

#include "quest/QuestWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::fields {
namespace {

using test::BuildQuest;
using test::Decode;

// ---- The path grammar -------------------------------------------------------

struct PathCase {
  const char* text;
  // Members in order: part, outer index, row and key, with -1 where an index does not apply. The
  // outer index is the reward group or, for spawns, the area.
  FieldPath path;
  // The path with its index numbers removed, so that all rows of a list share one shape.
  const char* shape;
  const char* pointer;
};

// The same index can land in different members. In "areas[1].areaId" the 1 is the row of the area
// list, but "areas[1].spawns" is a path of Part::Spawns with 1 as the outer index. "rewards[0]"
// likewise names a whole group and sets only the outer index, and a text path carries its slot as
// the row.
const PathCase kPaths[] = {
    {"contractFee", {Part::Header, -1, -1, "contractFee"}, "contractFee", "/contractFee"},
    {"fileName", {Part::Header, -1, -1, "fileName"}, "fileName", "/fileName"},
    {"texts.client", {Part::Text, -1, 5, "client"}, "texts.client", "/texts/client"},
    {"supply", {Part::Supply}, "supply", "/supply"},
    {"supply[2]", {Part::Supply, -1, 2}, "supply[]", "/supply/2"},
    {"supply[29].itemId", {Part::Supply, -1, 29, "itemId"}, "supply[].itemId", "/supply/29/itemId"},
    {"rewards", {Part::Rewards}, "rewards", "/rewards"},
    {"rewards[0]", {Part::Rewards, 0}, "rewards[]", "/rewards/0"},
    {"rewards[6][3]", {Part::Rewards, 6, 3}, "rewards[][]", "/rewards/6/3"},
    {"rewards[0][2].count", {Part::Rewards, 0, 2, "count"}, "rewards[][].count", "/rewards/0/2/count"},
    {"largeMonsters[3].angle",
     {Part::LargeMonsters, -1, 3, "angle"},
     "largeMonsters[].angle",
     "/largeMonsters/3/angle"},
    {"largeMonsters[0].areaId",
     {Part::LargeMonsters, -1, 0, "areaId"},
     "largeMonsters[].areaId",
     "/largeMonsters/0/areaId"},
    {"areas", {Part::Areas}, "areas", "/areas"},
    {"areas[4]", {Part::Areas, -1, 4}, "areas[]", "/areas/4"},
    {"areas[1].areaId", {Part::Areas, -1, 1, "areaId"}, "areas[].areaId", "/areas/1/areaId"},
    {"areas[1].spawns", {Part::Spawns, 1}, "areas[].spawns", "/areas/1/spawns"},
    {"areas[1].spawns[4]", {Part::Spawns, 1, 4}, "areas[].spawns[]", "/areas/1/spawns/4"},
    {"areas[1].spawns[4].x", {Part::Spawns, 1, 4, "x"}, "areas[].spawns[].x", "/areas/1/spawns/4/x"},
    {"areas[12].spawns[19].angle",
     {Part::Spawns, 12, 19, "angle"},
     "areas[].spawns[].angle",
     "/areas/12/spawns/19/angle"},
};

// Runs every entry both ways, text to path and path to text, so reader and writer cannot drift
// apart. The parse result is asserted first because the next line dereferences it.
TEST(FieldPath, ReadsAndWritesEveryFormOfPath) {
  for (const PathCase& c : kPaths) {
    const auto parsed = ParseFieldPath(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.path) << c.text;
    EXPECT_EQ(ToString(c.path), c.text);
    EXPECT_EQ(ShapeOf(c.path), c.shape) << c.text;
    EXPECT_EQ(PointerOf(c.path), c.pointer) << c.text;
  }
}

// The refusals cover names in the wrong case, indices that are not plain digits, the wrong number
// of indices, keys of another part, and trailing characters after a valid path. An index too high
// for the quest is not refused for that reason: "supply[30].count" parses, and it is the field
// lookup that finds nothing there.
TEST(FieldPath, RefusesWhatNamesNoPartOfAQuest) {
  for (const char* text : {"",
                           "contractfee",
                           "supplyOffset",
                           "texts",
                           "texts.",
                           "texts.title",
                           "supply.itemId",
                           "supply[]",
                           "supply[x]",
                           "supply[-1]",
                           "supply[+1]",
                           "supply[1",
                           "supply[2].",
                           "supply[2].probability",
                           "supply[2]itemId",
                           "supply[2][3]",
                           "supply[1234567890]",
                           "rewards[0].count",
                           "rewards[0][1][2]",
                           "rewards[0][1].x",
                           "largeMonsters[0].spawns",
                           "areas[1].spawns[2].areaId",
                           "areas[1].x",
                           "areas.spawns",
                           "areas[1].spawns.x",
                           "areas[1].spawns[2][3]",
                           "contractFee.x",
                           "contractFee[0]",
                           "fileName[1]",
                           "supply[2] (end mark)"}) {
    EXPECT_FALSE(ParseFieldPath(text)) << text;
  }
}

TEST(FieldPath, KeysAreTheTablesOwn) {
  // A parsed key is the table's pointer, so a path holds no string of its own.
  EXPECT_EQ(ParseFieldPath("supply[1].count")->key, kSupplyFields[1].key);
  EXPECT_EQ(ParseFieldPath("texts.request")->key, kTextKeys[kRequestText]);
  // Every slot must survive the trip through its path; -1 is the answer for a path that names no
  // text.
  for (int slot = 0; slot < kTextCount; ++slot) EXPECT_EQ(TextSlotOfPath(TextPath(slot)), slot);
  EXPECT_EQ(TextSlotOfPath("contractFee"), -1);
}

// ---- The descriptors ---------------------------------------------------------

template <class Row, std::size_t N>
void ExpectFieldsInsideEntries(const ListOf<Row, N>& list) {
  // A field reaching past entrySize would take in bytes of the next row.
  EXPECT_LE(FieldsEnd(list.fields), list.entrySize) << list.key;
}

// readBytes is how much of an entry must lie in the block before its end mark is read. The mark
// has to lie within those bytes, and they within the entry; otherwise a reader that has checked
// only readBytes could read the mark from beyond them.
void ExpectEndInsideEntry(const ListShape& list, const char* name) {
  EXPECT_LE(list.end.at + list.end.Bytes(), list.entrySize) << name;
  EXPECT_LE(list.end.at + list.end.Bytes(), list.end.readBytes) << name;
  EXPECT_LE(list.end.readBytes, list.entrySize) << name;
  EXPECT_GT(list.capacity, 0) << name;
}

TEST(ListShapes, FieldsAndEndMarksLieInsideTheirEntries) {
  ExpectFieldsInsideEntries(kSupplyList);
  ExpectFieldsInsideEntries(kRewardList);
  ExpectFieldsInsideEntries(kLargeMonsterList);
  ExpectFieldsInsideEntries(kSpawnList);
  ExpectFieldsInsideEntries(kAreaList);
  // The pairs hold references, so descriptors with different row types pass through one loop as
  // plain ListShape. The reward-group table and the identifier list take part only in this
  // end-mark check.
  for (const auto& [list, name] : {std::pair<const ListShape&, const char*>{kSupplyList, "supply"},
                                   {kRewardGroupTable, "reward-group table"},
                                   {kRewardList, "rewards"},
                                   {kLargeMonsterList, "largeMonsters"},
                                   {kSpawnList, "spawns"},
                                   {kAreaList, "areas"},
                                   {kIdList, "identifiers"}}) {
    ExpectEndInsideEntry(list, name);
  }
  // The capacities are the model's.
  EXPECT_EQ(kSupplyList.capacity, static_cast<int>(QuestModel{}.supplyRows.size()));
  // A reader trusts the capacity as its bound: a larger number than the array's size would lead it
  // past the array, a smaller one would hide the last rows.
  EXPECT_EQ(kRewardList.capacity, static_cast<int>(QuestModel{}.rewardRows[0].size()));
  EXPECT_EQ(kRewardGroupTable.capacity, static_cast<int>(QuestModel{}.rewardRows.size()));
  EXPECT_EQ(kSpawnList.capacity, static_cast<int>(MonsterBlock{}.rows.size()));
  EXPECT_EQ(kAreaList.capacity, static_cast<int>(QuestModel{}.areaBlocks.size()));
}

// The rows a read finds from `offset` knowing only the descriptor.
int RowsByShape(const QuestImage& image, const ListShape& list, std::int32_t offset) {
  int rows = 0;
  // Each exit leaves before the count goes up, so the entry that ends the list is not counted: a
  // mark in the third entry gives 2. Without a mark the loop ends at the capacity or at the
  // block's end.
  for (; rows < list.capacity; ++rows) {
    const std::size_t at = EntryAt(list, offset, rows);
    // Keeps the read of the mark inside the block. Only readBytes are asked for here, as a mark
    // may still fit where a whole entry does not.
    if (!Fits(at, list.end.readBytes)) break;
    if (ReadField(image, at + list.end.at, list.end.width) == list.end.value) break;
    // No mark, but the entry runs over the block's end: it is not a row.
    if (!Fits(at, list.entrySize)) break;
  }
  return rows;
}

// The quests of the check: the sample, the largest, lists without end marks
// (read to their capacity or the block's end) and with random bytes around.
std::vector<test::BuiltQuest> Quests() {
  std::vector<test::BuiltQuest> quests;
  for (std::uint32_t seed : {0u, 7u}) {
    quests.push_back(BuildQuest(test::SampleQuest(), seed));
    quests.push_back(BuildQuest(test::MaximalQuest(), seed));
    test::QuestBlueprint open = test::SampleQuest();
    // Without these marks a list runs on into whatever bytes follow it, so decoder and descriptor
    // must agree on stray data too, not only on well-formed lists.
    open.supplyTerminator = open.rewardListTerminators = open.spawnTerminators = open.mapTableTerminator = false;
    quests.push_back(BuildQuest(open, seed));
  }
  return quests;
}

// Compares two independent readings of the same bytes: the row count in the decoded model and the
// count that RowsByShape finds from the descriptor alone. A change to a list's layout made on one
// side only shows up here.
TEST(ListShapes, ADescriptorReadsTheRowsTheDecoderReads) {
  for (const auto& built : Quests()) {
    const QuestModel model = Decode(built.image);
    int lists = 0;
    ForEachList(
        [&](const auto& list, const FieldPath& path, const auto& rows) {
          // Counted before the early returns, so lists that are absent from the block still enter
          // the total checked below.
          ++lists;
          if (path.part == Part::Rewards && rows.offset == 0) return;        // a group without a list
          if (path.part == Part::LargeMonsters && rows.offset == 0) return;  // no large-monster section
          // An empty spawn list keeps the count it had: 0, after a fresh decode.
          EXPECT_EQ(rows.Held(), RowsByShape(built.image, list, rows.offset)) << ToString(path);
        },
        model);
    // One supply list, one call for each reward group whether or not it has a list, one
    // large-monster list, one area table, and a spawn list for each area held.
    EXPECT_EQ(lists, 1 + kRewardGroups + 1 + 1 + RowsHeld(model.areaCount, kAreaBlocks));
  }
}

using Placed = std::pair<std::string, std::size_t>;

// Checks offsets and order against the builder's own record of where it put things, which does not
// depend on the decoder.
TEST(ListShapes, TheWalkFindsEachListWhereTheBuilderPutIt) {
  const auto built = BuildQuest(test::SampleQuest(), 3);
  const QuestModel model = Decode(built.image);
  std::vector<Placed> found;
  ForEachList([&](const auto&, const FieldPath& path,
                  const auto& rows) { found.emplace_back(ToString(path), static_cast<std::size_t>(rows.offset)); },
              model);
  const auto& layout = built.layout;
  // Stops the test here if the count is wrong, because the lines below index into the vector
  // directly.
  ASSERT_EQ(found.size(), 1u + kRewardGroups + 1 + 1 + layout.areaSpawns.size());
  EXPECT_EQ(found[0], Placed("supply", layout.supply));
  for (std::size_t g = 0; g < layout.rewardLists.size(); ++g)
    EXPECT_EQ(found[1 + g], Placed("rewards[" + std::to_string(g) + "]", layout.rewardLists[g]));
  // Index 8 follows the supply list at 0 and seven reward groups at 1 to 7. The area table comes
  // next, and the spawn lists start at 10.
  EXPECT_EQ(found[8], Placed("largeMonsters", layout.largeSpawns));
  EXPECT_EQ(found[9], Placed("areas", layout.mapTable));
  for (std::size_t k = 0; k < layout.areaSpawns.size(); ++k)
    EXPECT_EQ(found[10 + k], Placed("areas[" + std::to_string(k) + "].spawns", layout.areaSpawns[k]));
}

// ---- The field walk -----------------------------------------------------------

// Collects the paths of the walk and checks each field it is shown.
struct Visitor {
  // The results are held by reference because the visitor is passed as a temporary; the test reads
  // them after the walk.
  std::vector<std::string>& paths;
  int& texts;
  const QuestImage& image;
  // Called for texts, which have a path but no field or record. Comparing the row with a running
  // count proves that the slots arrive in order from 0 without gaps.
  void operator()(const FieldPath& path) {
    EXPECT_EQ(path.part, Part::Text);
    EXPECT_EQ(path.row, texts++);
  }
  // Called for each field. Its place in the block is the sum of two offsets: entry.at, where the
  // row starts, and field.at, the distance within the row. Header fields come without a list, and
  // their bytes are not compared here.
  template <class Record>
  void operator()(const FieldPath& path, const Field<Record>& field, const ListShape* list,
                  EntryIn<const Record> entry) {
    paths.push_back(ToString(path));
    EXPECT_EQ(ParseFieldPath(paths.back()), path);
    // Leaves only this call on failure, not the test. The path has already been added, so the
    // total stays right.
    ASSERT_NE(entry.record, nullptr);
    EXPECT_EQ(list == nullptr, path.part == Part::Header);
    // The model's value is what its bytes say (an unedited decode).
    if (list) EXPECT_EQ(field.Get(*entry.record), ReadField(image, entry.at + field.at, field.width)) << paths.back();
  }
};

TEST(FieldWalk, VisitsEveryFieldInTheDumpsOrderWithItsPlaceInTheBlock) {
  test::QuestBlueprint spec = test::SampleQuest();
  const auto built = BuildQuest(spec, 5);
  const QuestModel model = Decode(built.image);
  std::vector<std::string> paths;
  int texts = 0;
  ForEachField(Visitor{paths, texts, built.image}, model);
  EXPECT_EQ(texts, kTextCount);
  // Fields per row times rows, summed over all lists. A reward group without a list adds nothing,
  // while an area adds its own fields even when it has no spawns.
  std::size_t expected = kHeaderFields.size() + kSupplyFields.size() * spec.supply.size() +
                         kLargeMonsterFields.size() * spec.largeMonsters->size();
  for (const auto& group : spec.rewardGroups) expected += group ? kRewardFields.size() * group->size() : 0;
  for (const auto& area : spec.areas) expected += kAreaFields.size() + kSmallMonsterFields.size() * area.spawns.size();
  ASSERT_EQ(paths.size(), expected);
  EXPECT_EQ(paths.front(), kHeaderFields[0].key);
  EXPECT_EQ(paths[kHeaderFields.size()], "supply[0].itemId");
  const std::string lastArea = "areas[" + std::to_string(spec.areas.size() - 1) + "]";
  const auto& lastSpawns = spec.areas.back().spawns;
  const std::string lastSpawn = lastArea + ".spawns[" + std::to_string(lastSpawns.size() - 1) + "].angle";
  // If the last area has no spawns, the walk ends with that area's own field instead.
  EXPECT_EQ(paths.back(), lastSpawns.empty() ? lastArea + ".areaId" : lastSpawn);
  const auto area1 = std::find(paths.begin(), paths.end(), "areas[1].areaId");
  ASSERT_NE(area1, paths.end());
  // Shows that areas and spawns are interleaved: all placements of area 0 come before the first
  // field of area 1. This relies on area 0 of the sample having at least one spawn.
  EXPECT_EQ(*std::prev(area1), "areas[0].spawns[" + std::to_string(spec.areas[0].spawns.size() - 1) + "].angle");
}

// Only the counts of a decoded model are changed, not its rows, which is enough to make rows
// appear or vanish for the walk. A quest that lacks a row gets a null record on its side, while
// the other side still gets its own.
TEST(FieldWalk, TwoQuestsGiveEachRowEitherHoldsAndNothingWhereOneLacksIt) {
  const QuestModel before = Decode(BuildQuest(test::SampleQuest()).image);
  QuestModel after = before;
  after.supplyCount += 2;
  after.areaCount -= 1;
  std::vector<std::string> onlyAfter, onlyBefore;
  ForEachField(
      [&](const FieldPath& path, const auto&, const ListShape*, auto a, auto b) {
        if (!a.record) onlyAfter.push_back(ToString(path));
        if (!b.record) onlyBefore.push_back(ToString(path));
        if (a.record && b.record) EXPECT_EQ(a.at, b.at);
      },
      before, after);
  const int supply = before.supplyCount;
  // Two added rows with two fields each, listed row by row with itemId first. The exact match also
  // proves that nothing else is missing from the first quest.
  EXPECT_EQ(onlyAfter, (std::vector<std::string>{"supply[" + std::to_string(supply) + "].itemId",
                                                 "supply[" + std::to_string(supply) + "].count",
                                                 "supply[" + std::to_string(supply + 1) + "].itemId",
                                                 "supply[" + std::to_string(supply + 1) + "].count"}));
  // Without this the loop below would pass on an empty list. The prefix it looks for ends in a
  // bracket, so index 1 cannot match 12, and it covers both the fields and the spawns of the one
  // area removed.
  ASSERT_FALSE(onlyBefore.empty());
  for (const std::string& path : onlyBefore)
    EXPECT_TRUE(path.starts_with("areas[" + std::to_string(after.areaCount) + "]")) << path;
}

// Each field the walk shows is the one its path finds, the same member and
// place; a path of a row the quest does not hold finds nothing.
TEST(FieldWalk, APathFindsTheFieldTheWalkShowsUnderIt) {
  // The largest quest is used so that the lookup is tried on long lists in every part.
  QuestModel model = Decode(BuildQuest(test::MaximalQuest(), 9).image);
  int fields = 0;
  ForEachField(
      [&](const FieldPath& path, const auto& field, const ListShape* list, auto entry) {
        ++fields;
        // The path goes through its text form, so parser and lookup are tested together as a
        // caller with a typed path would use them.
        const bool found =
            WithFieldAt(model, *ParseFieldPath(ToString(path)), [&](const auto& same, const ListShape* at, auto there) {
              // Compares addresses, not values, since two different fields could hold equal
              // values. The casts to void are needed because the generic lambda is compiled for
              // each pair of field and record types, and unrelated pointers cannot be compared
              // directly.
              EXPECT_EQ(static_cast<const void*>(&same), static_cast<const void*>(&field)) << ToString(path);
              EXPECT_EQ(at, list) << ToString(path);
              EXPECT_EQ(static_cast<const void*>(there.record), static_cast<const void*>(entry.record))
                  << ToString(path);
              EXPECT_EQ(there.at, entry.at) << ToString(path);
            });
        // The checks inside the callback count for nothing if it never runs, so the lookup must
        // also report that it found the field.
        EXPECT_TRUE(found) << ToString(path);
      },
      model);
  // Guards against a walk that shows few fields or none and so passes unnoticed.
  EXPECT_GT(fields, 1000);
  const auto none = [](const auto&, const ListShape*, auto) { ADD_FAILURE(); };
  // All of these parse, but none leads to a field: the first three lie beyond the rows held, and
  // the others name a text, the file name, a row without a key and a whole list.
  for (const char* path : {"supply[30].count", "rewards[7][0].count", "areas[15].areaId", "texts.client", "fileName",
                           "supply[2]", "areas[1].spawns"}) {
    EXPECT_FALSE(WithFieldAt(model, *ParseFieldPath(path), none)) << path;
  }
  // The data of row 2 is still in the model's array. The count decides what is held, so with 2
  // only rows 0 and 1 can be found.
  model.supplyCount = 2;
  EXPECT_FALSE(WithFieldAt(model, *ParseFieldPath("supply[2].count"), none));
}

// The area count must be read again after the area table has been visited. A walk that remembered
// the old count would go on to "areas[1].spawns" and show placements of an area the visitor has
// just removed.
TEST(ListWalk, PlacementsFollowTheAreasAsTheVisitorLeavesThem) {
  QuestModel model = Decode(BuildQuest(test::SampleQuest()).image);
  // With fewer than two areas there would be nothing to cut off, and the test would prove nothing.
  ASSERT_GE(model.areaCount, 2);
  std::vector<std::string> lists;
  ForEachList(
      [&](const auto&, const FieldPath& path, auto rows) {
        lists.push_back(ToString(path));
        // The rows object is a copy, but its count points into the model, so this changes the
        // quest being walked.
        if (path.part == Part::Areas) *rows.count = 1;  // the placements of one area remain
      },
      model);
  EXPECT_EQ(lists.back(), "areas[0].spawns");
  EXPECT_EQ(model.areaCount, 1);
}

}  // namespace
}  // namespace orba::fields
