#pragma once
// Lists that an edit makes longer or shorter. The section encoders write the
// rows a model holds and nothing after them; where a list's length changed,
// the block a save writes into is prepared first: the entry of every new row
// is cleared (its fields are then written as for any row, and the bytes no
// field covers are zero, not what lay in that place), and the list's end mark
// is written after its new last row, as the read will look for it. A list
// whose length did not change keeps every byte as read.

#include <string>
#include <vector>

#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

// `image` prepared for a save of `edited` over `loaded` as said above: for
// the supply list, every reward list, the large-monster list and the
// placements of each area, and the area table (area 0 after its last area).
// Entries and end marks are written as far as they lie in the block; a list
// at its capacity (30, 15, 20 rows, 15 areas) needs no end mark, and a spawn
// list at offset 0 gets none. The block the save encodes into, and the one
// the edited values are checked against.
QuestImage WithListLengths(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited);

// A new row, or the end mark after it, on bytes that another part of the
// quest as read holds: a header, a table, a list, an identifier list, the
// file-name field. Reading the saved block again shows only what the decoder
// reads; this shows every byte of those parts, the ones the format does not
// interpret too.
struct RowOverlap {
  std::string row;        // "supply[5]", "areas[1].spawns[3]"; "supply[6] (end mark)"
  std::string structure;  // "the reward-group table", "the identifier list of areas[2]"
};

// The overlaps of the rows `edited` adds to the lists of `loaded`, read from
// `image`. A full list or table (30, 15 or 20 rows, 7 reward groups, 20
// identifiers) has no end mark: the bytes after it belong to none of them.
std::vector<RowOverlap> NewRowsOverStructures(const QuestImage& image, const QuestModel& loaded,
                                              const QuestModel& edited);

}  // namespace orba
