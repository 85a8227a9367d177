#pragma once
// The changes between two quests, field by field, under the tool's JSON
// paths: the editor's summary before a save, the tool's `apply --dry-run` and
// `diff` all describe changes through this one function.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quest/QuestFields.h"
#include "quest/QuestModel.h"

namespace orba {

// A number, a text (UTF-8 with LF line breaks), or nothing where the quest
// holds no such row.
using ChangeValue = std::variant<std::monostate, std::int64_t, std::string>;

struct QuestChange {
  std::string path;  // "contractFee", "rewards[0][2].itemId", "texts.questName"
  ChangeValue before;
  ChangeValue after;
  // The catalogue names (UTF-8) of an item, area or monster identifier;
  // empty where the field is none of those or the catalogue has no name.
  std::string beforeName;
  std::string afterName;
};

// Every field that differs, in the order of the tool's dump: header values,
// texts (display texts, compared as given), supply, rewards, large monsters,
// areas. Lists are compared row by row over the rows either quest holds; a row
// only one of them holds gives nothing on the other side.
std::vector<QuestChange> DescribeQuestChanges(const QuestModel& before, const QuestTexts& beforeTexts,
                                              const QuestModel& after, const QuestTexts& afterTexts);

// "contractFee: 54239 → 100", "rewards[0][2].itemId: 12 (アイテム012) → 40
// (アイテム040)", "texts.questName: \"村長\" → \"村長さん\"" (texts quoted with
// \n, \", \\ escaped, other control characters as \x1b or \u009b),
// "supply[5].itemId: (none) → 7".
std::string FormatQuestChange(const QuestChange& change);

// One formatted change a line, each ending in "\n"; empty for no change.
std::string FormatQuestChanges(const std::vector<QuestChange>& changes);

// The catalogue name (cp932) of identifier `id` of a field named by `names`;
// nullptr for a field that is no identifier and an identifier the catalogue
// does not have.
const char* CatalogueName(fields::Names names, std::int64_t id);
// The same name in UTF-8 for a value of such a field; empty where it has none.
std::string CatalogueNameOf(fields::Names names, const ChangeValue& value);

// One side of a change as FormatQuestChange writes it: "12 (アイテム012)",
// "\"村長\"", "(none)".
std::string FormatChangeValue(const ChangeValue& value, const std::string& name = {});

}  // namespace orba
