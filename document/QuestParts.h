#pragma once
// The parts of a quest a user takes from another quest as a whole: a field,
// a row, a list, or one of the four sections the editor's pages show. The
// compare window takes them; the values go into the open quest through
// TakeQuestValues (document/QuestTake.h), with the checks of any edit.

#include <optional>

#include "document/QuestDocument.h"
#include "quest/FieldPath.h"

namespace orba {

// The sections of the editor's pages.
enum class QuestSection { BasicData, Texts, SupplyAndRewards, Monsters };

// A whole section, or the field, text, row or list `path` names
// ("contractFee", "texts.client", "supply[2]", "rewards[1]",
// "largeMonsters", "areas[1]" with its placements, "areas[1].spawns").
struct QuestPart {
  std::optional<QuestSection> section;
  fields::FieldPath path;
};

// The section the pages show a path in.
QuestSection SectionOf(fields::Part part);

// Whether `part` takes in the list, row, field or text at `path`: a list
// takes its rows and their fields, an area its placements, a section every
// list, field and text it shows.
bool PartCovers(const QuestPart& part, const fields::FieldPath& path);

// `into` with what `from` holds of `part`: the row count of each list the
// part covers, and the fields of its rows. A row or a field of a row that
// `into` does not hold yet brings the rows before it that `from` holds, so
// the list grows to it. Links, offsets and text rooms stay `into`'s.
QuestEdits WithPartOf(const QuestEdits& into, const QuestEdits& from, const QuestPart& part);

}  // namespace orba
