#pragma once
// The tool's sentences for the problems of a quest (codec/QuestProblems.h).

#include <string>

#include "codec/QuestProblems.h"
#include "codec/RewardOdds.h"

namespace orba::tool {

// "item 5000 is not in the item list (0..959)".
std::string ProblemMessage(const QuestProblem& problem);
// "warning" or "note".
const char* SeverityName(ProblemSeverity severity);
// "supply[1].itemId: warning: item 5000 is not in the item list (0..959)";
// a problem of the whole quest has no path in front.
std::string ProblemLine(const QuestProblem& problem);

// A percentage as check prints it: "40%", "33.3%", "0.5%".
std::string PercentText(double chance);
// "one run: item 10 (アイテム010) 40%, item 11 (アイテム011) 30%; no item 30%".
std::string RewardOddsMessage(const RewardGroupOdds& odds);

}  // namespace orba::tool
