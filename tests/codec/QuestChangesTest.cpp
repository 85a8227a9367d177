// The field-by-field description of the changes between two quests.

#include <gtest/gtest.h>

#include "codec/QuestChanges.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

// Runs the comparison and the formatter in one go, so a test checks wording and order together.
// Each change ends up as one line closed by a newline.
std::string Lines(const QuestModel& before, const QuestTexts& beforeTexts, const QuestModel& after,
                  const QuestTexts& afterTexts) {
  return FormatQuestChanges(DescribeQuestChanges(before, beforeTexts, after, afterTexts));
}

TEST(QuestChanges, NoChangeGivesNothing) {
  // The same model and texts stand on both sides. An empty list of changes formats to an empty
  // string, with no heading and no newline.
  const QuestModel model = Decode(BuildQuest(SampleQuest(), 1).image);
  EXPECT_TRUE(DescribeQuestChanges(model, model.loadedTexts, model, model.loadedTexts).empty());
  EXPECT_EQ(FormatQuestChanges({}), "");
}

// Edits of one quest, listed in the order of the dump, with catalogue names.
TEST(QuestChanges, EditsAreListedFieldByFieldWithNames) {
  const QuestModel loaded = Decode(BuildQuest(SampleQuest(), 2).image);
  QuestModel edited = loaded;
  QuestTexts texts = loaded.loadedTexts;
  edited.contractFee = 100;
  // The description compares model values, not saved bytes: 2386093 is printed in full although
  // its ticks would wrap around in the block's four-byte field.
  edited.timeLimit = 2386093;
  edited.rewardRows[0][2].itemId = 40;
  edited.supplyRows[0].count = 3;
  edited.largeMonsters.rows[0].monsterId = 7;
  edited.largeMonsters.rows[2].areaId = 0;  // area 0 has a name of its own
  edited.areaBlocks[1].areaId = 9;
  edited.areaBlocks[2].rows[1].angle = -1;
  // The count of this row was edited earlier, yet itemId is listed first below: the order comes
  // from the walk over the fields, not from the order of the edits.
  edited.supplyRows[0].itemId = 5000;  // beyond the catalogue: no name
  texts[kClientText] = Utf8ToCp932("村長さん");
  // Texts are handed over in cp932 and described in UTF-8. The CR LF pair shows as a single \n,
  // and quotes and backslashes inside the text get a backslash, so a text stays on one line.
  texts[kRequestText] = Utf8ToCp932("一行目\r\n\"二\"行目\\");
  EXPECT_EQ(Lines(loaded, loaded.loadedTexts, edited, texts),
            "timeLimit: 50 → 2386093\n"
            "contractFee: 300 → 100\n"
            "texts.request: \"村の近くに\\n飛竜が現れた。\" → \"一行目\\n\\\"二\\\"行目\\\\\"\n"
            "texts.client: \"村長\" → \"村長さん\"\n"
            "supply[0].itemId: 1 (アイテム001) → 5000\n"
            "supply[0].count: 2 → 3\n"
            "rewards[0][2].itemId: 12 (アイテム012) → 40 (アイテム040)\n"
            "largeMonsters[0].monsterId: 1 (モンスター01) → 7 (モンスター07)\n"
            "largeMonsters[2].areaId: 8 (エリア　08) → 0 (なし)\n"
            "areas[1].areaId: 4 (エリア　04) → 9 (エリア　09)\n"
            "areas[2].spawns[1].angle: 45 → -1\n");
  const auto changes = DescribeQuestChanges(loaded, loaded.loadedTexts, edited, texts);
  // Numbers are held as 64-bit integers and texts as UTF-8 strings, so the expected values name
  // those types. The indexes follow the lines above: 1 is contractFee, 3 is texts.client and 6 is
  // the reward's itemId.
  EXPECT_EQ(changes[1].before, ChangeValue(std::int64_t{300}));
  EXPECT_EQ(changes[3].after, ChangeValue(std::string("村長さん")));
  EXPECT_EQ(changes[6].afterName, "アイテム040");
}

// Two different quests: rows only one of them holds show nothing on the other side.
TEST(QuestChanges, ListsOfDifferentLengthsAreComparedOverEveryRowHeld) {
  QuestBlueprint shorter = SampleQuest();
  // The sample has five supply rows, so only supply[4] goes missing. Likewise the last of its
  // three areas and the third spawn of area 0 are dropped.
  shorter.supply.resize(4);
  shorter.areas.pop_back();
  shorter.areas[0].spawns.pop_back();
  const QuestModel before = Decode(BuildQuest(SampleQuest(), 3).image);
  const QuestModel after = Decode(BuildQuest(shorter, 3).image);
  // A missing row is spelled out field by field: two lines for a supply row and seven for a spawn.
  // A missing area gives its areaId and then every field of each spawn it held.
  EXPECT_EQ(Lines(before, before.loadedTexts, after, after.loadedTexts),
            "supply[4].itemId: 101 (アイテム101) → (none)\n"
            "supply[4].count: 5 → (none)\n"
            "areas[0].spawns[2].monsterId: 9 (モンスター09) → (none)\n"
            "areas[0].spawns[2].count: 1 → (none)\n"
            "areas[0].spawns[2].special: 1 → (none)\n"
            "areas[0].spawns[2].x: 12 → (none)\n"
            "areas[0].spawns[2].y: 22 → (none)\n"
            "areas[0].spawns[2].z: 2 → (none)\n"
            "areas[0].spawns[2].angle: 270 → (none)\n"
            "areas[2].areaId: 5 (エリア　05) → (none)\n"
            "areas[2].spawns[0].monsterId: 9 (モンスター09) → (none)\n"
            "areas[2].spawns[0].count: 4 → (none)\n"
            "areas[2].spawns[0].special: 0 → (none)\n"
            "areas[2].spawns[0].x: -256 → (none)\n"
            "areas[2].spawns[0].y: 5 → (none)\n"
            "areas[2].spawns[0].z: 6 → (none)\n"
            "areas[2].spawns[0].angle: -65531 → (none)\n"
            "areas[2].spawns[1].monsterId: 12 (モンスター12) → (none)\n"
            "areas[2].spawns[1].count: 1 → (none)\n"
            "areas[2].spawns[1].special: 3 → (none)\n"
            "areas[2].spawns[1].x: 7 → (none)\n"
            "areas[2].spawns[1].y: 8 → (none)\n"
            "areas[2].spawns[1].z: 9 → (none)\n"
            "areas[2].spawns[1].angle: 45 → (none)\n");
  // The other way round the rows appear.
  const auto added = DescribeQuestChanges(after, after.loadedTexts, before, before.loadedTexts);
  // The next line reads the first element, so an empty list has to stop the test here.
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(FormatQuestChange(added[0]), "supply[4].itemId: (none) → 101 (アイテム101)");
}

// A text never reaches a terminal as a control sequence: C0 controls, DEL
// and the C1 range are escaped, everything else is printed as it is.
TEST(QuestChanges, ControlCharactersInTextsAreEscaped) {
  // The literal is split before the c because c is a hex digit and would otherwise be read as part
  // of the \x9B escape. C2 9B is the UTF-8 form of U+009B, a C1 control, while C3 A9 is an
  // ordinary letter.
  const QuestChange change{"texts.client",
                           std::string("a\x1b[31mb\x7f\xC2\x9B"
                                       "c\t\xC3\xA9"),
                           std::string("村"),
                           {},
                           {}};
  EXPECT_EQ(FormatQuestChange(change), "texts.client: \"a\\x1b[31mb\\x7f\\u009bc\\t\xC3\xA9\" → \"村\"");
}

}  // namespace
}  // namespace orba::test
