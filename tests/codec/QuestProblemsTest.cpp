// What the problem list says about a quest: one small fixture per rule,
// made from the sample quest by one edit.

#include <gtest/gtest.h>

#include <functional>

#include "codec/QuestProblems.h"
#include "util/CodecHelpers.h"
#include "util/StarterQuest.h"

namespace orba {

// Found by GoogleTest beside the type, for readable failures.
void PrintTo(const QuestProblem& p, std::ostream* out) {
  *out << '{' << (p.path.empty() ? "(quest)" : p.path) << " code " << static_cast<int>(p.code) << ' ' << p.value << ' '
       << p.limit << (p.severity == ProblemSeverity::Note ? " note}" : " warning}");
}

namespace test {
namespace {

using Code = ProblemCode;
constexpr auto kWarning = ProblemSeverity::Warning;
constexpr auto kNote = ProblemSeverity::Note;

// Holds the three inputs of ListQuestProblems. The image stays the block as it was loaded while
// edits go to the model and texts, so a check can tell an edited section from one still stored as
// read.
struct Edited {
  QuestImage image;
  QuestModel model;
  QuestTexts texts;
};

// Gives each caller a sample of its own, so no case sees another's edits. The texts start as the
// loaded ones, which makes them count as unedited until a case replaces one.
Edited Sample() {
  Edited quest{StarterQuestImage(), {}, {}};
  quest.model = Decode(quest.image);
  quest.texts = quest.model.loadedTexts;
  return quest;
}

std::vector<QuestProblem> Problems(const Edited& quest) {
  return ListQuestProblems(quest.image, quest.model, quest.texts);
}

// The baseline for the tests below: as the untouched sample gives an empty list, whatever a case
// reports comes from its own edit.
TEST(QuestProblems, TheSampleHasNone) { EXPECT_EQ(Problems(Sample()), std::vector<QuestProblem>{}); }

// One edit of a fresh sample and the whole list it must give. An empty list marks a value that is
// still accepted, often the last one before a refused neighbour.
struct RuleCase {
  const char* name;
  std::function<void(Edited&)> edit;
  std::vector<QuestProblem> expected;
};

// A placement whose monster the identifier list of its section does not
// name, as the block holds the list; a list the edits rebuild names every
// monster of its rows.
TEST(QuestProblems, APlacementsMonsterIsNamedByItsIdentifierList) {
  struct Case {
    const char* name;
    std::function<void(Edited&)> edit;
    std::vector<QuestProblem> expected;
  };
  // Makes the identifier list disagree with the rows as if the block had been loaded that way.
  // Decoding again replaces the model and texts, so an edit made before this call is lost.
  const auto entry = [](Edited& q, const MonsterBlock& block, std::uint8_t monster) {
    // The block is usually a reference into q.model, so its offset has to be used before the next
    // line assigns a new model over it.
    q.image[static_cast<std::size_t>(block.idListOffset)] = monster;
    q.model = Decode(q.image);
    q.texts = q.model.loadedTexts;
  };
  // The value reported is the row's monster, not the one put in the list: with 7 written over the
  // list's entry and the row still holding 5, the problem carries 5. Where the list names two,
  // only the row whose name was overwritten is reported.
  const std::vector<Case> cases = {
      {"an area's list names another monster",
       [&](Edited& q) { entry(q, q.model.areaBlocks[1], 7); },
       {{"areas[1].spawns[0].monsterId", kWarning, Code::MonsterNotInIdentifiers, 5}}},
      {"the large monsters' list names another",
       [&](Edited& q) { entry(q, q.model.largeMonsters, 2); },
       {{"largeMonsters[0].monsterId", kWarning, Code::MonsterNotInIdentifiers, 1}}},
      {"the list of two names one of them",
       [&](Edited& q) { entry(q, q.model.areaBlocks[0], 6); },
       {{"areas[0].spawns[0].monsterId", kWarning, Code::MonsterNotInIdentifiers, 5}}},
      {"an edit rebuilds the list",
       [&](Edited& q) {
         entry(q, q.model.areaBlocks[1], 7);
         // Comes after the decoding, which would undo it. Changing 5 to 8 changes which monsters
         // the rows use, so the stored list with its 7 no longer counts and nothing is reported.
         q.model.areaBlocks[1].rows[0].monsterId = 8;
       },
       {}},
      {"an edit of another value keeps it",
       [&](Edited& q) {
         entry(q, q.model.areaBlocks[1], 7);
         // The identifier list does not depend on a count, so the stored list with its 7 stays in
         // force and monster 5 is still missing from it.
         q.model.areaBlocks[1].rows[0].count = 4;
       },
       {{"areas[1].spawns[0].monsterId", kWarning, Code::MonsterNotInIdentifiers, 5}}},
  };
  for (const Case& c : cases) {
    Edited quest = Sample();
    c.edit(quest);
    EXPECT_EQ(Problems(quest), c.expected) << c.name;
  }
}

TEST(QuestProblems, EachRuleNamesItsField) {
  // Neighbouring values pin each limit. For items the limit is the first refused id: 959 passes
  // and 960 is reported with limit 960. For monsters it is the last accepted one: 78 passes under
  // limit 78. A row's own problem comes before that of its group, as the probability of 150 shows.
  const std::vector<RuleCase> cases = {
      {"star level 99",
       [](Edited& q) { q.model.starLevel = 99; },
       {{"starLevel", kWarning, Code::StarLevelNotOffered, 99}}},
      {"star level 0",
       [](Edited& q) { q.model.starLevel = 0; },
       {{"starLevel", kWarning, Code::StarLevelNotOffered, 0}}},
      {"star level 8", [](Edited& q) { q.model.starLevel = 8; }, {}},
      {"place 27", [](Edited& q) { q.model.place = 27; }, {{"place", kWarning, Code::PlaceNotOffered, 27}}},
      {"place 26", [](Edited& q) { q.model.place = 26; }, {}},
      {"special condition 18",
       [](Edited& q) { q.model.specialCondition = 18; },
       {{"specialCondition", kWarning, Code::SpecialConditionNotOffered, 18}}},
      {"special condition 17", [](Edited& q) { q.model.specialCondition = 17; }, {}},
      {"event type 3",
       [](Edited& q) { q.model.eventType = 3; },
       {{"eventType", kWarning, Code::EventTypeNotOffered, 3}}},
      {"event type 136", [](Edited& q) { q.model.eventType = 136; }, {}},
      // The client's room is its 18 bytes and terminator, with no zero bytes after it.
      {"a text over its room",
       [](Edited& q) { q.texts[kClientText] = Utf8ToCp932("村の見張り番と門番"); },
       {{"texts.client", kWarning, Code::TextOverRoom, 28, 19}}},
      {"a text that fits", [](Edited& q) { q.texts[kClientText] = Utf8ToCp932("門番"); }, {}},
      {"item 5000",
       [](Edited& q) { q.model.supplyRows[1].itemId = 5000; },
       {{"supply[1].itemId", kWarning, Code::UnknownItem, 5000, 960}}},
      {"item 959", [](Edited& q) { q.model.supplyRows[1].itemId = 959; }, {}},
      {"reward item 960",
       [](Edited& q) { q.model.rewardRows[1][0].itemId = 960; },
       {{"rewards[1][0].itemId", kWarning, Code::UnknownItem, 960, 960}}},
      {"the same item twice",
       [](Edited& q) { q.model.supplyRows[2].itemId = 1; },
       {{"supply[2].itemId", kNote, Code::SupplyItemTwice, 1, 0}}},
      // A supply row of item 0 ends the list at the next read; a reward of it gives nothing.
      {"supply item 0",
       [](Edited& q) { q.model.supplyRows[1].itemId = 0; },
       {{"supply[1].itemId", kWarning, Code::SupplyEndsAtNoItem, 0}}},
      {"reward item 0",
       [](Edited& q) { q.model.rewardRows[0][1].itemId = 0; },
       {{"rewards[0][1].itemId", kNote, Code::RewardOfNoItem, 0}}},
      {"supply count 0",
       [](Edited& q) { q.model.supplyRows[0].count = 0; },
       {{"supply[0].count", kWarning, Code::ZeroCount, 0}}},
      {"reward count 0",
       [](Edited& q) { q.model.rewardRows[0][2].count = 0; },
       {{"rewards[0][2].count", kWarning, Code::ZeroCount, 0}}},
      {"probabilities adding up to 30",
       [](Edited& q) {
         // All three rows are set so that the sum does not depend on the sample's values: 10 + 10
         // + 10 = 30. Each row is within 100 by itself, so the path names the group and no row.
         q.model.rewardRows[0][0].probability = 10;
         q.model.rewardRows[0][1].probability = 10;
         q.model.rewardRows[0][2].probability = 10;
       },
       {{"rewards[0]", kWarning, Code::ProbabilitySum, 30}}},
      {"a probability over 100",
       [](Edited& q) { q.model.rewardRows[1][0].probability = 150; },
       {{"rewards[1][0].probability", kWarning, Code::ProbabilityOver100, 150},
        {"rewards[1]", kWarning, Code::ProbabilitySum, 150}}},
      {"monster 200",
       [](Edited& q) { q.model.areaBlocks[1].rows[0].monsterId = 200; },
       {{"areas[1].spawns[0].monsterId", kWarning, Code::UnknownMonster, 200, 78}}},
      {"large monster 0",
       [](Edited& q) { q.model.largeMonsters.rows[0].monsterId = 0; },
       {{"largeMonsters[0].monsterId", kWarning, Code::UnknownMonster, 0, 78}}},
      {"monster 78", [](Edited& q) { q.model.areaBlocks[0].rows[1].monsterId = 78; }, {}},
      {"small monster count 0",
       [](Edited& q) { q.model.areaBlocks[0].rows[1].count = 0; },
       {{"areas[0].spawns[1].count", kWarning, Code::ZeroCount, 0}}},
      {"area 250",
       [](Edited& q) { q.model.areaBlocks[1].areaId = 250; },
       {{"areas[1].areaId", kWarning, Code::UnknownArea, 250, 180}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Edited quest = Sample();
    c.edit(quest);
    // Compares the complete list in order, so an additional problem or a changed order fails the
    // case as well as a missing one.
    EXPECT_EQ(Problems(quest), c.expected);
  }
}

// The area list names the areas with small monsters (3 and 4 in the sample).
TEST(QuestProblems, ALargeMonsterOutsideTheAreaListIsANote) {
  Edited quest = Sample();
  // Area 1 is a known area, so the sole objection is that the list of 3 and 4 lacks it, which is a
  // note and not a warning.
  quest.model.largeMonsters.rows[0].areaId = 1;
  EXPECT_EQ(Problems(quest),
            (std::vector<QuestProblem>{{"largeMonsters[0].areaId", kNote, Code::LargeMonsterAreaNotListed, 1}}));
  quest.model.largeMonsters.rows[0].areaId = 200;  // an unknown area is warned about once
  // Area 200 is missing from the area list too, but the warning that it is above 180 takes the
  // place of that note.
  EXPECT_EQ(Problems(quest),
            (std::vector<QuestProblem>{{"largeMonsters[0].areaId", kWarning, Code::UnknownArea, 200, 180}}));
}

// Rows past a list's count are not the quest's: nothing is said about them.
TEST(QuestProblems, OnlyListedRowsCount) {
  Edited quest = Sample();
  // The sample lists supply rows 0 to 2, and no count is raised here. Were this row read, both its
  // item 5000 and its count 0 would be reported.
  quest.model.supplyRows[3] = {5000, 0};
  // Breaks several rules at once, with probability 500, item 5000 and count 0, so reading past the
  // group's single row could not go unnoticed.
  quest.model.rewardRows[1][1] = {500, 5000, 0};
  quest.model.largeMonsters.rows[1].monsterId = 200;
  quest.model.areaBlocks[2].areaId = 250;
  EXPECT_EQ(Problems(quest), std::vector<QuestProblem>{});
}

TEST(QuestProblems, AnEmptySlotSaysOnlyThat) {
  QuestImage empty{};
  // An empty path means the quest as a whole. The single entry shows that the rules for separate
  // fields are not applied to an empty block.
  EXPECT_EQ(ListQuestProblems(empty, Decode(empty), {}),
            (std::vector<QuestProblem>{{"", kWarning, Code::EmptyBlock, 0}}));

  // Header values alone, as a save into an empty slot leaves them, make no quest;
  // nor do links that lead past the block.
  QuestImage values{};
  // A nonzero byte is enough to change the answer from EmptyBlock to NoQuest, still without
  // problems of separate fields.
  values[102] = 99;
  values[8] = 0xFF;
  values[9] = 0xFF;
  EXPECT_EQ(ListQuestProblems(values, Decode(values), {}),
            (std::vector<QuestProblem>{{"", kWarning, Code::NoQuest, 0}}));
}

TEST(QuestProblems, EditsBringInAndClearProblems) {
  Edited quest = Sample();
  quest.model.starLevel = 99;
  // The copy must be taken between the two star level edits: it keeps 99 as the loaded state,
  // while the later edits reach only the other copy.
  const Edited loaded = quest;
  quest.model.starLevel = 0;
  quest.model.supplyRows[0].count = 0;
  const ProblemChanges changes = CompareProblems(loaded.image, loaded.model, quest.model, quest.texts);
  // The star level breaks the same rule before and after, but a problem is matched by its value
  // too: 0 is added and 99 is cleared.
  EXPECT_EQ(changes.added, (std::vector<QuestProblem>{{"starLevel", kWarning, Code::StarLevelNotOffered, 0},
                                                      {"supply[0].count", kWarning, Code::ZeroCount, 0}}));
  EXPECT_EQ(changes.cleared, (std::vector<QuestProblem>{{"starLevel", kWarning, Code::StarLevelNotOffered, 99}}));
}

}  // namespace
}  // namespace test
}  // namespace orba
