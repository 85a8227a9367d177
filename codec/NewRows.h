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
// at its capacity (30, 15, 20 rows, 20 identifiers, 15 areas) needs no end
// mark, and a spawn or identifier list at offset 0 gets none. An identifier
// list's length is the idCount of `edited` (WithIdentifierLists). The block the save encodes into, and the one
// the edited values are checked against.
QuestImage WithListLengths(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited);

// `edited` with the length (idCount) of each identifier list as a save
// writes it. Where the rows of a block name other monsters than they did as
// loaded (a row added, removed or given another monster), its list follows
// them: the encoder writes every identifier the rows give
// (LargeMonsterIdentifiers, AreaIdentifiers) and WithListLengths the end mark
// after the last, so the list grows into the place of its end mark and on,
// or ends sooner. Every other list keeps its length, and an entry the rows
// give no value keeps what was read. A list at offset 0 lies over the header
// and is left as it is.
QuestModel WithIdentifierLists(const QuestModel& loaded, const QuestModel& edited);

// A new row, or the end mark after it, on bytes that another part of the
// quest as read holds: a header, a table, a list, an identifier list, the
// file-name field. Reading the saved block again shows only what the decoder
// reads; this shows every byte of those parts, the ones the format does not
// interpret too.
struct RowOverlap {
  std::string row;        // "supply[5]", "areas[1].spawns[3]"; "supply[6] (end mark)"
  std::string structure;  // "the reward-group table", "the identifier list of areas[2]"
  friend bool operator==(const RowOverlap&, const RowOverlap&) = default;
};

// The overlaps of the rows `edited` adds to the lists of `loaded`, read from
// `image`. A full list or table (30, 15 or 20 rows, 7 reward groups, 20
// identifiers) has no end mark: the bytes after it belong to none of them.
std::vector<RowOverlap> NewRowsOverStructures(const QuestImage& image, const QuestModel& loaded,
                                              const QuestModel& edited);

// The same for the identifier entries and end marks of the lists that
// `followed` (WithIdentifierLists) makes longer: `row` names the block
// ("largeMonsters", "areas[1]"), once for each part its new bytes lie on.
std::vector<RowOverlap> IdentifiersOverStructures(const QuestImage& image, const QuestModel& loaded,
                                                  const QuestModel& followed);

}  // namespace orba
