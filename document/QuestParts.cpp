/*
 * Decides which fields a chosen part of a quest covers and copies that part from one set of edits
 * into another. WithPartOf works on a copy of `into`: it first settles the length of each list,
 * then copies the covered fields and those of new rows, and last the texts. PartCovers answers for
 * all three steps.
 */
#include "document/QuestParts.h"

#include <algorithm>

#include "quest/QuestWalk.h"

namespace orba {

using fields::FieldPath;
using fields::Part;

QuestSection SectionOf(Part part) {
  switch (part) {
    case Part::Header: return QuestSection::BasicData;
    case Part::Text: return QuestSection::Texts;
    case Part::Supply:
    case Part::Rewards: return QuestSection::SupplyAndRewards;
    case Part::LargeMonsters:
    case Part::Areas:
    case Part::Spawns: break;
  }
  return QuestSection::Monsters;
}

bool PartCovers(const QuestPart& part, const FieldPath& path) {
  if (part.section) return SectionOf(path.part) == *part.section;
  const FieldPath& taken = part.path;
  // An area takes its placements along.
  if (taken.part == Part::Areas && path.part == Part::Spawns) return taken.row < 0 || taken.row == path.outer;
  // Lists of the same kind differ by `outer`, so a row of one reward group never covers a row of
  // another.
  if (taken.part != path.part || taken.outer != path.outer) return false;
  if (taken.key) return taken == path;
  if (taken.part == Part::Text) return taken.row == path.row;
  return taken.row < 0 || taken.row == path.row;
}

namespace {

// The row a part names in the list at `list`, or -1 (none, or the whole list).
int RowTakenIn(const QuestPart& part, const FieldPath& list) {
  // The caller compares the result with a row count, which is never above -1 for "no row".
  if (part.section || part.path.part != list.part || part.path.outer != list.outer) return -1;
  return part.path.row;
}

}  // namespace

QuestEdits WithPartOf(const QuestEdits& into, const QuestEdits& from, const QuestPart& part) {
  QuestEdits taken = into;
  fields::ForEachList(
      [&](const auto&, const FieldPath& list, auto rows, auto fromRows) {
        if (!rows.count || !fromRows.count) return;
        int count = rows.Held();
        if (PartCovers(part, list)) {
          // A whole list takes the length of `from`, longer or shorter. A single row only
          // lengthens: with 2 rows held, taking row 4 of 6 gives a count of 5, and rows 2 and 3
          // come along.
          count = fromRows.Held();
        } else if (const int row = RowTakenIn(part, list); row >= count && row < fromRows.Held()) {
          count = row + 1;
        }
        // Clears the rows dropped or gained: 4 to 2 clears rows 2 and 3, 2 to 5 clears 2 to 4. The
        // bounds use Held(), so the new count is stored afterwards.
        for (int i = std::min(rows.Held(), count); i < std::max(rows.Held(), count); ++i)
          rows.rows[static_cast<std::size_t>(i)] = {};
        *rows.count = count;
      },
      taken.model, from.model);
  // A row `into` did not hold comes whole from `from`.
  fields::ForEachField(
      [&](const FieldPath& path, const auto& field, const fields::ListShape*, auto target, auto before, auto source) {
        // `before` is the untouched `into`; `taken` already has its new counts and could not tell
        // which rows are new.
        if (!target.record || !source.record) return;
        if (PartCovers(part, path) || !before.record) field.Set(*target.record, field.Get(*source.record));
      },
      taken.model, into.model, from.model);
  for (int slot = 0; slot < kTextCount; ++slot) {
    if (PartCovers(part, {Part::Text, -1, slot, fields::kTextKeys[static_cast<std::size_t>(slot)]}))
      taken.texts[static_cast<std::size_t>(slot)] = from.texts[static_cast<std::size_t>(slot)];
  }
  return taken;
}

}  // namespace orba
