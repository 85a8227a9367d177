// Parts of another quest taken into the one being edited: which rows,
// counts, fields and texts each part brings (WithPartOf), and the document
// taking them through its own edits (TakeQuestValues), refusing what the
// quest's block cannot hold.

#include <gtest/gtest.h>

#include <functional>

#include "document/QuestParts.h"
#include "document/QuestTake.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

using fields::FieldPath;
using fields::Part;

QuestEdits Sample() {
  const QuestModel model = Decode(BuildQuest(SampleQuest(), 9).image);
  return {model, model.loadedTexts};
}

// The other quest: every section changed, one more supply row, one reward
// row less, another area and placement.
QuestEdits Other() {
  QuestEdits other = Sample();
  other.model.contractFee = 999;
  other.texts[kClientText] = Utf8ToCp932("長老");
  other.model.supplyRows[1].count = 77;
  other.model.supplyCount = 6;
  other.model.supplyRows[5] = {9, 4};
  other.model.rewardCount[0] = 3;
  other.model.rewardRows[0][3] = {};
  other.model.rewardRows[0][0].itemId = 55;
  other.model.largeMonsters.rows[0].x = 4321;
  other.model.areaBlocks[0].areaId = 7;
  other.model.areaBlocks[0].rows[2].count = 9;
  other.model.areaBlocks[2].rows[0].count = 8;
  return other;
}

TEST(QuestParts, EachPartBringsItsValuesAndNothingElse) {
  struct Case {
    const char* name;
    QuestPart part;
    std::function<void(QuestEdits&)> expected;  // the sample with what the part brings
  };
  const std::vector<Case> cases = {
      {"a header field",
       {std::nullopt, {Part::Header, -1, -1, "contractFee"}},
       [](QuestEdits& e) { e.model.contractFee = 999; }},
      {"a text",
       {std::nullopt, {Part::Text, -1, kClientText, "client"}},
       [](QuestEdits& e) { e.texts[kClientText] = Utf8ToCp932("長老"); }},
      {"a field of a row",
       {std::nullopt, {Part::Supply, -1, 1, "count"}},
       [](QuestEdits& e) { e.model.supplyRows[1].count = 77; }},
      {"a row", {std::nullopt, {Part::Rewards, 0, 0}}, [](QuestEdits& e) { e.model.rewardRows[0][0].itemId = 55; }},
      {"a row past the open quest's rows",
       {std::nullopt, {Part::Supply, -1, 5}},
       [](QuestEdits& e) {
         e.model.supplyCount = 6;
         e.model.supplyRows[5] = {9, 4};
       }},
      {"a list, shorter",
       {std::nullopt, {Part::Rewards, 0}},
       [](QuestEdits& e) {
         e.model.rewardCount[0] = 3;
         e.model.rewardRows[0][3] = {};
         e.model.rewardRows[0][0].itemId = 55;
       }},
      {"an area with its placements",
       {std::nullopt, {Part::Areas, -1, 0}},
       [](QuestEdits& e) {
         e.model.areaBlocks[0].areaId = 7;
         e.model.areaBlocks[0].rows[2].count = 9;
       }},
      {"an area's placements",
       {std::nullopt, {Part::Spawns, 2}},
       [](QuestEdits& e) { e.model.areaBlocks[2].rows[0].count = 8; }},
      {"the basic data", {QuestSection::BasicData, {}}, [](QuestEdits& e) { e.model.contractFee = 999; }},
      {"the texts", {QuestSection::Texts, {}}, [](QuestEdits& e) { e.texts[kClientText] = Utf8ToCp932("長老"); }},
      {"the monsters",
       {QuestSection::Monsters, {}},
       [](QuestEdits& e) {
         e.model.largeMonsters.rows[0].x = 4321;
         e.model.areaBlocks[0].areaId = 7;
         e.model.areaBlocks[0].rows[2].count = 9;
         e.model.areaBlocks[2].rows[0].count = 8;
       }},
  };
  const QuestEdits open = Sample();
  const QuestEdits other = Other();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestEdits expected = open;
    c.expected(expected);
    const QuestEdits taken = WithPartOf(open, other, c.part);
    EXPECT_EQ(taken.model, expected.model);
    EXPECT_EQ(taken.texts, expected.texts);
  }
  // Supply and rewards as a section: both lists as the other quest has them.
  const QuestEdits items = WithPartOf(open, other, {QuestSection::SupplyAndRewards, {}});
  EXPECT_EQ(items.model.supplyCount, 6);
  EXPECT_EQ(items.model.supplyRows, other.model.supplyRows);
  EXPECT_EQ(items.model.rewardRows, other.model.rewardRows);
  EXPECT_EQ(items.model.contractFee, open.model.contractFee);
}

// The document takes the values through its edits: a row count its block
// cannot hold is refused by name, the rest is taken.
TEST(QuestParts, TheDocumentTakesWhatItsBlockHolds) {
  QuestBlueprint spec = SampleQuest();
  spec.roomForRows = 3;
  QuestDocument document;
  document.Load(BuildQuest(spec, 9).image, {});
  QuestEdits wanted = document.edits();
  wanted.model.supplyCount = 6;
  wanted.model.supplyRows[5] = {9, 4};
  wanted.model.areaCount = 4;  // areas are never added
  wanted.model.contractFee = 999;
  wanted.texts[kClientText] = Utf8ToCp932("長老");
  const std::vector<TakeRefusal> refused = TakeQuestValues(document, wanted.model, wanted.texts);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].path, "areas");
  EXPECT_EQ(refused[0].rows, RowRefusal::AreasGrow);
  EXPECT_EQ(document.model().supplyCount, 6);
  EXPECT_EQ(document.model().supplyRows[5], (SupplyRow{9, 4}));
  EXPECT_EQ(document.model().contractFee, 999);
  EXPECT_EQ(document.texts()[kClientText], Utf8ToCp932("長老"));
  EXPECT_EQ(document.model().areaCount, 3);
}

}  // namespace
}  // namespace orba::test
