/*
 * Lists what looks doubtful in a decoded quest, each finding with a path, a severity, a code, the
 * value found and a limit. The block is judged first: if it is all zero or no header link leads
 * into it, that is the sole finding and the model is not examined. Otherwise the checks append to
 * one ProblemList in a fixed order, reading rows up to their bounded counts. CompareProblems runs
 * this listing for the loaded and the edited quest and returns the differences between the two.
 */
#include "codec/QuestProblems.h"

#include <algorithm>
#include <array>

#include "catalogue/Catalogue.h"
#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"

namespace orba {
namespace {

using fields::Indexed;
using fields::RowsHeld;

constexpr int kWholePercent = 100;  // reward probabilities are percentages


bool AllZero(const QuestImage& image) {
  return std::all_of(image.begin(), image.end(), [](std::uint8_t byte) { return byte == 0; });
}

// A link of 0 points at the header itself; one past the block leads nowhere.
bool LeadsIntoBlock(const QuestImage& image, std::size_t at) {
  const std::uint16_t link = ReadU16(image, at);
  return link != 0 && Fits(link, 2);
}

// A single link that leads into the block is enough for the model to be checked; the block counts
// as holding no quest only if all of them fail.
bool HoldsNoQuest(const QuestImage& image) {
  // The header words that lead to the sections and the text table.
  return std::none_of(fields::kHeaderLinks.begin(), fields::kHeaderLinks.end(),
                      [&](const auto& link) { return LeadsIntoBlock(image, link.at); });
}

// Collects findings in call order. Item, Monster and Count take the path of a row and append the
// field name themselves, while Area takes a finished path, because an area identifier sits both in
// large-monster rows and in the area entries. They add nothing for a value that passes, so callers
// hand over each row untested.
class ProblemList {
 public:
  // What `limit` means depends on the code: a catalogue size, a text's room or the index of an
  // earlier row. It stays 0 where a code has no use for it.
  void Add(std::string path, ProblemSeverity severity, ProblemCode code, std::int64_t value, std::int64_t limit = 0) {
    problems_.push_back({std::move(path), severity, code, value, limit});
  }
  void Warn(std::string path, ProblemCode code, std::int64_t value, std::int64_t limit = 0) {
    Add(std::move(path), ProblemSeverity::Warning, code, value, limit);
  }

  void Item(const std::string& row, std::int64_t itemId) {
    if (!ItemName(itemId)) Warn(row + ".itemId", ProblemCode::UnknownItem, itemId, kItemCatalogueSize);
  }
  void Area(const std::string& path, std::int64_t areaId) {
    if (!AreaName(areaId)) Warn(path, ProblemCode::UnknownArea, areaId, kAreaCatalogueSize);
  }
  void Monster(const std::string& row, std::int64_t monsterId) {
    if (!MonsterName(monsterId)) Warn(row + ".monsterId", ProblemCode::UnknownMonster, monsterId, kMonsterCatalogueSize);
  }
  void Count(const std::string& row, std::int64_t count) {
    if (count == 0) Warn(row + ".count", ProblemCode::ZeroCount, 0);
  }

  std::vector<QuestProblem> Take() { return std::move(problems_); }

 private:
  std::vector<QuestProblem> problems_;
};

void CheckBasicData(ProblemList& list, const QuestModel& model) {
  // Star levels and places count from 1, so 0 is reported too; special conditions below count from
  // 0 and need only the upper bound.
  if (model.starLevel < 1 || model.starLevel > kStarLevels)
    list.Warn("starLevel", ProblemCode::StarLevelNotOffered, model.starLevel);
  if (model.place < 1 || model.place > kPlaces) list.Warn("place", ProblemCode::PlaceNotOffered, model.place);
  if (model.specialCondition >= kSpecialConditions)
    list.Warn("specialCondition", ProblemCode::SpecialConditionNotOffered, model.specialCondition);
  // The codes have gaps (1, 2, 4, 129, 136), so this is a lookup and not a range test.
  if (!IsEventTypeCode(model.eventType)) list.Warn("eventType", ProblemCode::EventTypeNotOffered, model.eventType);
}

// A changed text that a save would refuse: its bytes and terminator pass its room.
void CheckTexts(ProblemList& list, const QuestModel& model, const QuestTexts& texts) {
  for (int slot = 0; slot < kTextCount; ++slot) {
    // The save leaves an unchanged text as read, so its length does not matter here.
    if (texts[slot] == model.loadedTexts[slot]) continue;
    // The 1 is the terminator: 20 encoded bytes in a room of 20 are reported as 21 over 20. The
    // test matches the one in EncodeChangedTexts, whose error gives the length without the
    // terminator.
    const auto bytes = static_cast<std::int64_t>(EncodeQuestTextBytes(texts[slot]).size()) + 1;
    if (bytes > model.textRoom[slot])
      list.Warn(std::string("texts.") + fields::kTextKeys[slot], ProblemCode::TextOverRoom, bytes,
                model.textRoom[slot]);
  }
}

void CheckSupply(ProblemList& list, const QuestModel& model) {
  const int held = RowsHeld(model.supplyCount, kSupplyRows);
  for (int i = 0; i < held; ++i) {
    const SupplyRow& row = model.supplyRows[i];
    const std::string path = Indexed("supply", i);
    list.Item(path, row.itemId);
    list.Count(path, row.count);
    // The supply list ends at its first entry of item 0: a row set to it
    // is written, but the next read stops there and drops it and the rows after it.
    if (row.itemId == 0) {
      list.Warn(path + ".itemId", ProblemCode::SupplyEndsAtNoItem, 0);
      // Skips the search for duplicates, so two rows of item 0 each get the warning above but no
      // note about a repeated item.
      continue;
    }
    // Searches only the rows before this one; when none matches, the result is begin() + i, not
    // the end of the array. For items 7, 9, 7 the note falls on row 2 with 0 as its limit, the
    // index of the first row with that item. A third 7 would point to row 0 as well.
    const auto first = std::find_if(model.supplyRows.begin(), model.supplyRows.begin() + i,
                                    [&](const SupplyRow& other) { return other.itemId == row.itemId; });
    if (first != model.supplyRows.begin() + i)
      list.Add(path + ".itemId", ProblemSeverity::Note, ProblemCode::SupplyItemTwice, row.itemId,
               first - model.supplyRows.begin());
  }
}

void CheckRewards(ProblemList& list, const QuestModel& model) {
  for (int g = 0; g < kRewardGroups; ++g) {
    const int held = RowsHeld(model.rewardCount[g], kRewardRows);
    // An empty group adds up to 0 and would otherwise be reported below as not reaching 100.
    if (held == 0) continue;
    const std::string group = Indexed("rewards", g);
    std::int64_t sum = 0;
    for (int i = 0; i < held; ++i) {
      const RewardRow& row = model.rewardRows[g][i];
      const std::string path = Indexed(group, i);
      sum += row.probability;
      if (row.probability > kWholePercent) list.Warn(path + ".probability", ProblemCode::ProbabilityOver100, row.probability);
      list.Item(path, row.itemId);
      // Here item 0 is only a note, while in the supply list it is a warning because it ends the
      // list.
      if (row.itemId == 0) list.Add(path + ".itemId", ProblemSeverity::Note, ProblemCode::RewardOfNoItem, 0);
      list.Count(path, row.count);
    }
    // Reported on the group, not on a row: 60 and 30 give one warning with the value 90. A lone
    // row of 120 gives two, one for the row and one for the sum.
    if (sum != kWholePercent) list.Warn(group, ProblemCode::ProbabilitySum, sum);
  }
}

bool AreaListed(const QuestModel& model, std::uint8_t areaId) {
  const int held = RowsHeld(model.areaCount, kAreaBlocks);
  // Blocks past the count are left out, so an identifier left over in an unused block does not
  // count as listed.
  return std::any_of(model.areaBlocks.begin(), model.areaBlocks.begin() + held,
                     [&](const MonsterBlock& block) { return block.areaId == areaId; });
}

void CheckLargeMonsters(ProblemList& list, const QuestModel& model) {
  const MonsterBlock& block = model.largeMonsters;
  for (int i = 0; i < RowsHeld(block.spawnCount, kSpawnRows); ++i) {
    const SpawnRow& row = block.rows[i];
    const std::string path = Indexed("largeMonsters", i);
    list.Monster(path, row.monsterId);
    list.Count(path, row.count);
    // An unknown area gets this warning alone; the note below requires a catalogue name, so one
    // row does not receive both.
    list.Area(path + ".areaId", row.areaId);
    // The area list names the areas with small monsters; a large monster may
    // well roam one without any, so this is only a note.
    if (AreaName(row.areaId) && !AreaListed(model, row.areaId))
      list.Add(path + ".areaId", ProblemSeverity::Note, ProblemCode::LargeMonsterAreaNotListed, row.areaId);
  }
}

void CheckAreas(ProblemList& list, const QuestModel& model) {
  for (int k = 0; k < RowsHeld(model.areaCount, kAreaBlocks); ++k) {
    const MonsterBlock& block = model.areaBlocks[k];
    const std::string area = Indexed("areas", k);
    list.Area(area + ".areaId", block.areaId);
    for (int i = 0; i < RowsHeld(block.spawnCount, kSpawnRows); ++i) {
      // Builds paths such as areas[1].spawns[3], to which the list adds the field name.
      const std::string path = Indexed(area + "." + fields::kSpawnsKey, i);
      list.Monster(path, block.rows[i].monsterId);
      list.Count(path, block.rows[i].count);
    }
  }
}

}  // namespace

// `model` must come from a decode of `image`, or be an edited copy of one: the text check relies
// on the loaded texts and rooms measured there.
std::vector<QuestProblem> ListQuestProblems(const QuestImage& image, const QuestModel& model,
                                            const QuestTexts& texts) {
  ProblemList list;
  // Tested before the links, because a zero block has no usable link either and would be reported
  // as NoQuest.
  if (AllZero(image)) {
    list.Warn("", ProblemCode::EmptyBlock, 0);
    return list.Take();
  }
  if (HoldsNoQuest(image)) {
    list.Warn("", ProblemCode::NoQuest, 0);
    return list.Take();
  }
  CheckBasicData(list, model);
  CheckTexts(list, model, texts);
  CheckSupply(list, model);
  CheckRewards(list, model);
  CheckLargeMonsters(list, model);
  CheckAreas(list, model);
  return list.Take();
}

ProblemChanges CompareProblems(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited,
                               const QuestTexts& editedTexts) {
  // The loaded texts are compared with themselves, so this list has no TextOverRoom; such a
  // finding can only come from the edits. Both calls use the same image, so an empty block or one
  // without a quest gives the same single finding in both lists.
  const std::vector<QuestProblem> before = ListQuestProblems(image, loaded, loaded.loadedTexts);
  const std::vector<QuestProblem> after = ListQuestProblems(image, edited, editedTexts);
  const auto missingFrom = [](const std::vector<QuestProblem>& list, const std::vector<QuestProblem>& other) {
    std::vector<QuestProblem> missing;
    // Keeps the order of `list`. Occurrences are not counted: one equal finding in `other` is
    // enough to drop all its equals.
    for (const QuestProblem& problem : list)
      if (std::find(other.begin(), other.end(), problem) == other.end()) missing.push_back(problem);
    return missing;
  };
  // First the findings only the edited quest has, then those only the loaded quest had.
  return {missingFrom(after, before), missingFrom(before, after)};
}

}  // namespace orba
