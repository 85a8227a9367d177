// The three-way merge of two quests over their common ancestor, on models:
// which version each field, text and row count comes from, and which are
// conflicts. The bytes a merge saves are tested through the tool
// (tests/tools/QuestToolTest.cpp).

#include <gtest/gtest.h>

#include <functional>

#include "codec/QuestMerge.h"
#include "quest/QuestText.h"
#include "util/CodecHelpers.h"
#include "util/QuestBuilder.h"

namespace orba::test {
namespace {

struct Version {
  QuestModel model;
  QuestTexts texts;
};

using Edit = std::function<void(Version&)>;

Version Sample() {
  Version v{Decode(BuildQuest(SampleQuest(), 5).image), {}};
  v.texts = v.model.loadedTexts;
  return v;
}

Version Edited(const Edit& edit) {
  Version v = Sample();
  if (edit) edit(v);
  return v;
}

QuestMerge Merge(const Version& base, const Version& ours, const Version& theirs, const MergeChoices& choices = {}) {
  return MergeQuests({base.model, base.texts}, {ours.model, ours.texts}, {theirs.model, theirs.texts}, choices);
}

std::string Conflicts(const QuestMerge& merge) {
  std::string lines;
  for (const MergeConflict& conflict : merge.conflicts) lines += FormatMergeConflict(conflict) + "\n";
  return lines;
}

// Without conflicts, each case's merge is the quest both edits give.
TEST(QuestMerge, ChangesOfEitherSideAreTakenAndTheSameChangeOnce) {
  struct Case {
    const char* name;
    Edit ours, theirs, merged;
  };
  const std::vector<Case> cases = {
      {"nothing changed", nullptr, nullptr, nullptr},
      {"ours only", [](Version& v) { v.model.contractFee = 9; }, nullptr, [](Version& v) { v.model.contractFee = 9; }},
      {"theirs only", nullptr, [](Version& v) { v.model.rewardRows[2][1].count = 7; },
       [](Version& v) { v.model.rewardRows[2][1].count = 7; }},
      {"both, different fields", [](Version& v) { v.model.largeMonsters.rows[1].x = 5; },
       [](Version& v) { v.model.areaBlocks[2].rows[0].angle = 12; },
       [](Version& v) {
         v.model.largeMonsters.rows[1].x = 5;
         v.model.areaBlocks[2].rows[0].angle = 12;
       }},
      {"the same change on both", [](Version& v) { v.model.starLevel = 6; }, [](Version& v) { v.model.starLevel = 6; },
       [](Version& v) { v.model.starLevel = 6; }},
      {"a text on one side, another on the other", [](Version& v) { v.texts[kClientText] = Utf8ToCp932("村長さん"); },
       [](Version& v) { v.texts[kQuestNameText] = Utf8ToCp932("沼地"); },
       [](Version& v) {
         v.texts[kClientText] = Utf8ToCp932("村長さん");
         v.texts[kQuestNameText] = Utf8ToCp932("沼地");
       }},
      {"a row added on theirs", nullptr,
       [](Version& v) {
         v.model.supplyCount = 6;
         v.model.supplyRows[5] = {7, 2};
       },
       [](Version& v) {
         v.model.supplyCount = 6;
         v.model.supplyRows[5] = {7, 2};
       }},
      {"a row removed on ours, an unedited one",
       [](Version& v) {
         v.model.supplyCount = 4;
         v.model.supplyRows[4] = {};
       },
       [](Version& v) { v.model.supplyRows[0].count = 8; },
       [](Version& v) {
         v.model.supplyCount = 4;
         v.model.supplyRows[4] = {};
         v.model.supplyRows[0].count = 8;
       }},
      {"the same row added on both",
       [](Version& v) {
         v.model.rewardCount[0] = 5;
         v.model.rewardRows[0][4] = {5, 6, 1};
       },
       [](Version& v) {
         v.model.rewardCount[0] = 5;
         v.model.rewardRows[0][4] = {5, 6, 1};
       },
       [](Version& v) {
         v.model.rewardCount[0] = 5;
         v.model.rewardRows[0][4] = {5, 6, 1};
       }},
      {"an area removed on ours, the placements of another edited on theirs",
       [](Version& v) {
         v.model.areaCount = 2;
         v.model.areaBlocks[2] = {};
       },
       [](Version& v) { v.model.areaBlocks[0].rows[1].count = 4; },
       [](Version& v) {
         v.model.areaCount = 2;
         v.model.areaBlocks[2] = {};
         v.model.areaBlocks[0].rows[1].count = 4;
       }},
  };
  const Version base = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuestMerge merge = Merge(base, Edited(c.ours), Edited(c.theirs));
    const Version expected = Edited(c.merged);
    EXPECT_EQ(Conflicts(merge), "");
    EXPECT_EQ(merge.model, expected.model);
    EXPECT_EQ(merge.texts, expected.texts);
  }
}

// Different changes of one field, text or row count are listed with the
// three values, and the choices decide them.
TEST(QuestMerge, DifferentChangesAreConflictsThatTheChoicesDecide) {
  const Version base = Sample();
  const Version ours = Edited([](Version& v) {
    v.model.contractFee = 10;
    v.model.rewardRows[0][2].itemId = 40;
    v.texts[kClientText] = Utf8ToCp932("村長さん");
    v.model.supplyCount = 6;  // a row added here,
    v.model.supplyRows[5] = {7, 1};
  });
  const Version theirs = Edited([](Version& v) {
    v.model.contractFee = 20;
    v.model.rewardRows[0][2].itemId = 41;
    v.texts[kClientText] = Utf8ToCp932("長老");
    v.model.supplyCount = 7;  // two there
    v.model.supplyRows[5] = {7, 1};
    v.model.supplyRows[6] = {8, 2};
  });
  const QuestMerge merge = Merge(base, ours, theirs);
  EXPECT_EQ(Conflicts(merge),
            "supply (rows): 5 | 6 | 7\n"
            "contractFee: 300 | 10 | 20\n"
            "texts.client: \"村長\" | \"村長さん\" | \"長老\"\n"
            "rewards[0][2].itemId: 12 (アイテム012) | 40 (アイテム040) | 41 (アイテム041)\n");
  EXPECT_TRUE(merge.conflicts[0].rowCount);
  EXPECT_EQ(merge.model, ours.model);  // every conflict for ours by default
  EXPECT_EQ(merge.texts, ours.texts);

  const QuestMerge mostlyTheirs = Merge(
      base, ours, theirs, {MergeSide::Theirs, {{"contractFee", MergeSide::Base}, {"texts.client", MergeSide::Ours}}});
  EXPECT_EQ(mostlyTheirs.model.contractFee, 300);
  EXPECT_EQ(mostlyTheirs.texts[kClientText], ours.texts[kClientText]);
  EXPECT_EQ(mostlyTheirs.model.supplyCount, 7);
  EXPECT_EQ(mostlyTheirs.model.supplyRows[6], (SupplyRow{8, 2}));  // the row only theirs holds
  EXPECT_EQ(mostlyTheirs.model.rewardRows[0][2].itemId, 41);
  EXPECT_EQ(Conflicts(mostlyTheirs), Conflicts(merge));  // the list does not depend on the choices

  // The ancestor's row count drops the rows both added.
  const QuestMerge asBase = Merge(base, ours, theirs, {MergeSide::Base, {}});
  EXPECT_EQ(asBase.model.supplyCount, 5);
}

// A row one side removes and the other edits is a conflict of the list's
// row count; decided for the edit, the row keeps the edited values.
TEST(QuestMerge, ARowRemovedOnOneSideAndEditedOnTheOtherIsAConflict) {
  const Version base = Sample();
  const Version ours = Edited([](Version& v) { v.model.largeMonsters.rows[2].count = 3; });
  const Version theirs = Edited([](Version& v) {
    v.model.largeMonsters.spawnCount = 2;
    v.model.largeMonsters.rows[2] = {};
  });
  EXPECT_EQ(Conflicts(Merge(base, ours, theirs)), "largeMonsters (rows): 3 | 3 | 2\n");
  EXPECT_EQ(Merge(base, ours, theirs).model, ours.model);
  EXPECT_EQ(Merge(base, ours, theirs, {MergeSide::Theirs, {}}).model, theirs.model);

  // The same for an area whose placements one side edits.
  const Version placements = Edited([](Version& v) { v.model.areaBlocks[2].rows[0].x = 1; });
  const Version removed = Edited([](Version& v) {
    v.model.areaCount = 2;
    v.model.areaBlocks[2] = {};
  });
  EXPECT_EQ(Conflicts(Merge(base, removed, placements)), "areas (rows): 3 | 2 | 3\n");
}

// Rows both add at the same place merge field by field, with nothing as
// the ancestor's value.
TEST(QuestMerge, RowsBothAddDifferentlyConflictFieldByField) {
  const Version base = Sample();
  const Version ours = Edited([](Version& v) {
    v.model.supplyCount = 6;
    v.model.supplyRows[5] = {7, 1};
  });
  const Version theirs = Edited([](Version& v) {
    v.model.supplyCount = 6;
    v.model.supplyRows[5] = {7, 3};
  });
  const QuestMerge merge = Merge(base, ours, theirs, {MergeSide::Base, {}});
  EXPECT_EQ(Conflicts(merge), "supply[5].count: (none) | 1 | 3\n");
  EXPECT_EQ(merge.model.supplyRows[5].count, 1);  // the ancestor has none: ours
}

}  // namespace
}  // namespace orba::test
