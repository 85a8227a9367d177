#pragma once
// What looks wrong in a quest: values the game is unlikely to accept, though
// the block holds them. These are warnings for the user, never refusals: a
// save writes such a quest all the same.
//
// Each problem names its field by the tool's JSON path ("supply[2].itemId",
// "rewards[0]" for a whole reward group, "" for the whole quest), a code and
// the values involved; each front end words it in its own language.

#include <cstdint>
#include <string>
#include <vector>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

enum class ProblemSeverity { Warning, Note };

enum class ProblemCode {
  EmptyBlock,                  // every byte of the block is zero
  NoQuest,                     // no link of the header leads into the block
  StarLevelNotOffered,         // value: the level; the selector offers 1..kStarLevels
  PlaceNotOffered,             // value: the place; the selector offers 1..kPlaces
  SpecialConditionNotOffered,  // value: the condition; the selector offers 0..kSpecialConditions - 1
  EventTypeNotOffered,         // value: the code; the selector offers 1, 2, 4, 129, 136
  TextOverRoom,                // value: the text's bytes with terminator; limit: its room
  UnknownItem,                 // value: the identifier; limit: the size of the item list
  UnknownArea,                 // value: the identifier; limit: the size of the area list
  UnknownMonster,              // value: the identifier; limit: the size of the monster list (from 1)
  ZeroCount,                   // a listed row whose count is 0
  SupplyItemTwice,             // value: the item; limit: the supply row that holds it first
  SupplyEndsAtNoItem,          // a listed supply row of item 0 ("－"): the next read ends the list there
  RewardOfNoItem,              // a listed reward row of item 0 ("－"): it gives no item
  ProbabilityOver100,          // value: the probability (a percentage)
  ProbabilitySum,              // value: the sum of the group's probabilities
  LargeMonsterAreaNotListed,   // value: the area, which no area entry of the quest holds
  MonsterNotInIdentifiers,     // value: the monster of a placement, which its section's identifier list does not name
};

struct QuestProblem {
  std::string path;
  ProblemSeverity severity = ProblemSeverity::Warning;
  ProblemCode code = ProblemCode::EmptyBlock;
  std::int64_t value = 0;
  std::int64_t limit = 0;  // the second value a code names, 0 where it names none
  bool operator==(const QuestProblem&) const = default;
};

// What the selectors of the basic data offer.
inline constexpr int kStarLevels = 8;          // codes 1..8
inline constexpr int kPlaces = 26;             // codes 1..26
inline constexpr int kSpecialConditions = 18;  // codes 0..17

// Every problem of `model` (decoded from `image`, the block as read) with
// the display texts `texts`, in the order of the tool's dump. An empty block
// gives only that problem.
std::vector<QuestProblem> ListQuestProblems(const QuestImage& image, const QuestModel& model, const QuestTexts& texts);

// What edits bring in and clear: the problems of `edited` (with its display
// texts) that `loaded` does not have, and the other way round, both on the
// block as read. A problem counts as the same when its path, code and
// values are.
struct ProblemChanges {
  std::vector<QuestProblem> added;
  std::vector<QuestProblem> cleared;
};
ProblemChanges CompareProblems(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited,
                               const QuestTexts& editedTexts);

}  // namespace orba
