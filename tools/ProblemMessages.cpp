/*
 * Puts the codes and numbers of quest problems and reward odds into English. ProblemLine sets the
 * path and severity in front of what ProblemMessage says, and RewardOddsMessage joins item names
 * with percentages from PercentText. The functions only return UTF-8 strings; they print nothing
 * and keep no state.
 */
#include "tools/ProblemMessages.h"

#include <cmath>
#include <cstdio>

#include "catalogue/Catalogue.h"
#include "quest/QuestText.h"

namespace orba::tool {
namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// "1 (アイテム001)", or the number alone where the list has no name.
std::string Named(std::int64_t id, const char* name) {
  // Catalogue names are CP932, so they are converted before they join the UTF-8 message.
  return name ? Number(id) + " (" + Cp932ToUtf8(name) + ")" : Number(id);
}

// `size` counts the entries, so the last identifier is first + size - 1: 960 items from 0 give
// "0..959", while a list from 1 ends at its size.
std::string NotInList(const char* what, std::int64_t id, std::int64_t first, std::int64_t size) {
  return std::string(what) + " " + Number(id) + " is not in the " + what + " list (" + Number(first) + ".." +
         Number(first + size - 1) + ")";
}

std::string NotOffered(const char* what, std::int64_t code, const char* offered) {
  return std::string(what) + " " + Number(code) + " is none of the " + offered + " the editor offers";
}

}  // namespace

// What `value` and `limit` mean depends on the code: `limit` is a number of list entries for an
// unknown item, the bytes of room for a text, and a row index for an item supplied twice. A new
// code needs its case here and the same reading of both where the problem is made.
std::string ProblemMessage(const QuestProblem& p) {
  switch (p.code) {
    case ProblemCode::EmptyBlock: return "the quest is empty: every byte of the block is zero";
    case ProblemCode::NoQuest: return "the block holds no quest: no link of its header leads into it";
    case ProblemCode::StarLevelNotOffered:
      // The temporary string lives until the end of the whole return expression, so the pointer
      // from c_str() stays valid while NotOffered copies it.
      return NotOffered("star level", p.value, ("levels 1.." + Number(kStarLevels)).c_str());
    case ProblemCode::PlaceNotOffered: return NotOffered("place", p.value, ("places 1.." + Number(kPlaces)).c_str());
    case ProblemCode::SpecialConditionNotOffered:
      return NotOffered("special condition", p.value, ("conditions 0.." + Number(kSpecialConditions - 1)).c_str());
    // The types have gaps and are written out by hand, so this text must be changed along with the
    // set that is checked.
    case ProblemCode::EventTypeNotOffered: return NotOffered("event type", p.value, "types 1, 2, 4, 129, 136");
    case ProblemCode::TextOverRoom:
      return "the text takes " + Number(p.value) + " bytes with its terminator, but its room holds " + Number(p.limit) +
             "; a save refuses it";
    case ProblemCode::UnknownItem: return NotInList("item", p.value, 0, p.limit);
    case ProblemCode::UnknownArea: return NotInList("area", p.value, 0, p.limit);
    case ProblemCode::UnknownMonster: return NotInList("monster", p.value, 1, p.limit);
    case ProblemCode::ZeroCount: return "the count is 0";
    case ProblemCode::SupplyItemTwice:
      return "item " + Named(p.value, ItemName(p.value)) + " is already supplied in supply[" + Number(p.limit) + "]";
    case ProblemCode::SupplyEndsAtNoItem:
      return "item 0 (no item) ends the supply list: read again, the list stops before this row";
    case ProblemCode::RewardOfNoItem: return "item 0 (no item): this reward gives nothing";
    case ProblemCode::ProbabilityOver100: return "probability " + Number(p.value) + " is over 100 percent";
    case ProblemCode::ProbabilitySum:
      return "the probabilities of the group add up to " + Number(p.value) + ", not 100 percent";
    case ProblemCode::LargeMonsterAreaNotListed:
      return "area " + Named(p.value, AreaName(p.value)) + " is none of the quest's areas with small monsters";
    case ProblemCode::MonsterNotInIdentifiers:
      return "monster " + Named(p.value, MonsterName(p.value)) +
             " is not in its section's identifier list (the monsters the section uses)";
  }
  // The switch has no default, so a compiler can warn about a code left without a case; a value
  // outside the enumeration ends here.
  return "unknown problem";
}

const char* SeverityName(ProblemSeverity severity) { return severity == ProblemSeverity::Note ? "note" : "warning"; }

std::string ProblemLine(const QuestProblem& problem) {
  const std::string where = problem.path.empty() ? "" : problem.path + ": ";
  return where + SeverityName(problem.severity) + ": " + ProblemMessage(problem);
}

// `chance` is a fraction of one: 0.4 prints as "40.0" and is cut to "40%", and 1.0 / 3 gives
// "33.3%". Rounding to one decimal means 0.9996 shows as "100%" and 0.0001 as "0%".
std::string PercentText(double chance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", chance * 100);
  std::string percent = text;
  // The length test comes first because size() - 2 would wrap around for a shorter text.
  if (percent.size() > 2 && percent.compare(percent.size() - 2, 2, ".0") == 0) percent.resize(percent.size() - 2);
  return percent + "%";
}

std::string RewardOddsMessage(const RewardGroupOdds& odds) {
  std::string message = "one run:";
  const char* separator = " ";
  for (const ItemOdds& item : odds.items) {
    message += separator + ("item " + Named(item.itemId, ItemName(item.itemId))) + " " + PercentText(item.chance);
    separator = ", ";
  }
  // The chance of no item is left out when it is zero, except for a group without items, where the
  // sentence would otherwise end at its colon. The separator is a semicolon after items and a
  // space without them.
  if (odds.items.empty() || odds.nothing > 0)
    message += (odds.items.empty() ? " " : "; ") + ("no item " + PercentText(odds.nothing));
  return message;
}

}  // namespace orba::tool
