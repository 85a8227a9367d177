#pragma once
// Everything a save of an edited quest does, told before it is done: the
// editor's summary, the tool's `apply` (with and without --dry-run) and
// `diff` all take it from here.
//
// A save writes only the bytes where the encode of the edited quest differs
// from the encode of the quest as loaded, plus the quest file-name field the
// format rewrites from the quest number. What the file then holds is found by
// decoding the saved block again: every way it reads otherwise than the
// edited quest is a collateral change — a row or area the next read no longer
// holds (or holds anew), a field that reads differently because two sections
// of the block overlap, an edit that does not come back.

#include <optional>
#include <string>
#include <vector>

#include "codec/QuestChanges.h"
#include "codec/StoredValues.h"
#include "codec/UserFields.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"
#include "quest/QuestText.h"

namespace orba {

enum class CollateralKind {
  ListEnded,       // a row or area after an edited value that is its list's end mark
  NotRead,         // a row or area the next read no longer holds, for another reason
  NewlyRead,       // a row or area the next read holds that the edited quest does not
  ReadsOtherwise,  // a field nobody edited that reads back with another value
  Lost,            // an edited field whose value does not come back
  WrittenOver,     // an identifier list that grows to follow its rows onto bytes another part of the quest holds
  // A section or list the next read finds where the edited quest has none,
  // no longer finds, or finds at another offset: the save writes over its
  // presence byte, an end mark of the table that leads to it, or a link.
  // `expected` and `reread` hold its offset, nothing where it is absent.
  SectionChanged,
};

struct CollateralChange {
  CollateralKind kind = CollateralKind::ReadsOtherwise;
  // A row or area ("supply[2]", "rewards[5][3]", "areas[4]",
  // "areas[1].spawns[6]"), a field ("gPoint", "texts.client"), or a section
  // or list ("largeMonsters", "rewards[3]", "areas[1]").
  std::string path;
  ChangeValue expected;  // a field: the edited quest's value; ListEnded: the end value
  ChangeValue reread;    // a field: what the next read gives
  std::string endedBy;   // ListEnded: the field whose value ends the list ("supply[1].itemId")
  // WrittenOver: the part of the quest as read whose bytes the list takes
  // ("the placements of areas[1]"); `path` names the block ("largeMonsters", "areas[1]").
  std::string overwrites;
};

// The end values the format documents for shortening a list: item 0 in the
// supply list, area 0 in the area list. A save applies them; the rows they
// cut off are named, not refused. Every other collateral change is refused
// unless the user insists.
bool IsFormatListEnd(const CollateralChange& change);

// A run of bytes that no structure reads, in the block as read nor in the
// block the save writes, and that the save changes: only a field the user
// named (codec/UserFields.h) writes such bytes.
struct UnknownBytesChange {
  std::size_t offset = 0;
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;
};

struct SaveDescription {
  // A changed text over its room: the save writes nothing, and nothing else
  // below is filled.
  std::optional<Error> textError;
  QuestImage saved{};              // the block the save writes
  std::vector<QuestChange> edits;  // what the user changed
  // What the saved block holds otherwise than the block as read, as `diff`
  // of the two prints it: the edits that are stored, the file-name field,
  // and the collateral changes.
  std::vector<QuestChange> changes;
  std::vector<CollateralChange> collateral;
  std::vector<Error> notAsGiven;  // edited values the block cannot hold as given
  std::vector<UnknownBytesChange> unknownBytes;
};

// The save of `edited` with `editedTexts` into `image`, the block as read,
// from which `loaded` with `loadedTexts` was decoded; `asLoaded` as
// EncodeQuestEdits takes it; `userBytes`, the named fields' edits, written
// over the encode before it is read back.
SaveDescription DescribeSave(const QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                             const QuestModel& edited, const QuestTexts& editedTexts,
                             const QuestImage* asLoaded = nullptr, const UserBytes* userBytes = nullptr);

// The runs of bytes `saved` changes that no structure reads in `image` (as
// `loaded` reads it) nor in `saved` (as `edited` reads it).
std::vector<UnknownBytesChange> UnknownBytesChanged(const QuestImage& image, const QuestModel& loaded,
                                                    const QuestImage& saved, const QuestModel& edited);

// The collateral changes that the user must allow before a save goes on
// (all but those of IsFormatListEnd).
std::vector<CollateralChange> RefusedCollateral(const std::vector<CollateralChange>& collateral);

// What two blocks hold differently, field by field (DescribeQuestChanges of
// their decodes), and the quest file-name field when its bytes differ:
// "fileName: \"m00012.mi\" → \"m01234.mi\"".
std::vector<QuestChange> DescribeBlockChanges(const QuestImage& before, const QuestImage& after);

}  // namespace orba
