#pragma once
// QuestModel <-> JSON: the command-line tool's dumps and edits, and the rows and
// quests the editor copies to and pastes from the clipboard.
//
// The JSON holds the fields a user edits: the header values, the six texts
// and the rows of every list. Rows are arrays that keep the length the
// decoder found; the links, offsets and counts are not part of it.
//
// Texts are given as the block stores them: their UTF-8 bytes exactly (not
// through the display's code page, so "é" stays "é" and 〜 stays 〜), or
// {"bytes": HEX} where the bytes are not UTF-8. A text given back as stored
// is passed to the encoder as the very display text that was loaded, so the
// encoder leaves its bytes as read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codec/QuestChanges.h"
#include "codec/UserFields.h"
#include "document/QuestDocument.h"
#include "document/QuestLibrary.h"
#include "quest/QuestModel.h"

namespace orba {

using Json = nlohmann::ordered_json;

// The JSON key of a text slot: "questName", "successCondition", ...
const char* TextKey(int slot);

// A JSON text is a display text (cp932, CR LF) as UTF-8 with LF line
// breaks: DisplayTextToUtf8 and Utf8ToDisplayText (quest/QuestText.h).

// Every editable field of a decoded quest, its texts as `image` (the block
// `model` was decoded from) stores them.
// With names, each item, area and monster identifier is followed by its
// catalogue name ("itemName", "areaName", "monsterName"; null when the
// catalogue has no entry).
Json QuestToJson(const QuestModel& model, const QuestImage& image, bool withNames = false);

// The named fields (codec/UserFields.h) of the quest in `image`, by name
// (dump's "extra"): a number; a text as a string, or {"bytes": HEX} where it
// is not UTF-8; bytes as {"bytes": HEX}.
Json UserFieldsToJson(const std::vector<UserField>& fields, const QuestImage& image);

// A file name in JSON: the name itself when it is valid UTF-8, else
// {"bytes": HEX}, two lowercase hex digits for each byte of the name, which
// no string takes: every name has one form, and the form gives back the very
// bytes (a name that is not UTF-8 was shown with U+FFFD before, and so could
// name another file).
Json FileNameToJson(const std::string& name);
// The name a JSON form gives; nothing for a value that is neither form.
std::optional<std::string> FileNameFromJson(const Json& value);
// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool IsUtf8(std::string_view text);

// One line of a batch dump (JSON Lines): {"file": FILE (FileNameToJson), "slot": SLOT (for a
// slot of a save-data file; none for 0), then the members of
// QuestToJson(model, image, withNames)} and a newline, the very text of nlohmann's
// compact dump of that document, written without building it.
std::string QuestDumpLine(const std::string& file, int slot, const QuestModel& model, const QuestImage& image,
                          bool withNames = false);

// One row of a quest library as a JSON line (orba2_questtool list --json and
// the editor's export of a selection): {"file", "slot" (none for 0), then
// "questNumber", "starLevel", "contractFee", "timeLimit", "texts" (the stored
// bytes as dump gives them), "problems"; "noQuest": true for an empty block},
// or for a file that gives no quest {"file", "slot", "error": `brokenText`}.
std::string LibraryRowJsonLine(const LibraryRow& row, const std::string& brokenText);

// How deep a JSON document the tool takes may nest arrays and objects: far
// beyond the deepest edit (a field of a placement of an area, 5 levels), far
// below what would exhaust a stack (copying a JSON value recurses once a level).
inline constexpr std::size_t kJsonDepthLimit = 64;

// What ApplyQuestEdits takes: any subset of the fields (EDITS as an object),
// or a whole quest with every field (what a patch leaves of a dump).
enum class EditsForm { Subset, WholeQuest };

struct EditError {
  std::string path;     // the field, like "rewards[2][0].count"; empty for the whole document
  std::string message;  // what is wrong with it
};

// Sets every field present in `edits` (any subset of QuestToJson's fields)
// in `document`, through its SetField (refusing a value the block would not
// store as given), SetText and SetRowCount, as the editor edits. A value that
// does not fit its field, an unknown key or a value of the wrong type is an
// error; then the document keeps the edits it had. The "file" and "slot"
// keys (a dump's) are skipped, and a name beside an identifier must be that
// identifier's name.
//
// A list may be longer or shorter than the quest's, up to what the editor's
// grid holds: 30 supply rows, 15 rows a reward group, 20 large monsters, 20
// placements an area and 100 in all areas. Rows come and go at the end; a new
// row starts from zero with the values given (a new supply row must name an
// item: item 0 ends the list). A list the quest has no place for (a reward
// group without a list, no large-monster section, rows past the block's end)
// keeps its length, and areas can be removed but not added. A changed text
// is taken only when it comes back as given (every character in cp932, no
// NUL, within the limits).
std::optional<EditError> ApplyQuestEdits(const Json& edits, QuestDocument& document,
                                         EditsForm form = EditsForm::Subset);

// A JSON Patch (RFC 6902, an array of operations) applied to the quest's
// JSON, then taken as the whole quest (every field must be there). "add",
// "remove", "replace" and "test" are accepted and follow the RFC: the first
// operation that cannot apply (a missing target or parent, an add under a
// number, an index past the end, a test that fails) stops the patch, and
// replace sets the whole value. A remove takes only a row of a list (every
// quest has every field), and the lists then follow the rules of
// ApplyQuestEdits. Errors name the operation by its position ("operation 2
// (replace /x)").
std::optional<EditError> ApplyQuestPatch(const Json& patch, QuestDocument& document);

// A path of the change description as a JSON Pointer (RFC 6901):
// "rewards[0][2].itemId" -> "/rewards/0/2/itemId", "texts.client" ->
// "/texts/client". Machine-readable output names fields this way; text keeps
// the readable form.
std::string JsonPointerOf(std::string_view path);

// The changes from `before` to `after` (QuestToJson of either quest) as a JSON
// Patch (RFC 6902) that turns the one into the other: first a "test" of every
// old value, then a "replace" of every changed field, then the rows only
// `before` holds removed (the last first) and the rows only `after` holds
// added, each as one "remove" or "add" of the whole row.
Json QuestChangesPatch(const std::vector<QuestChange>& changes, const Json& before, const Json& after);

}  // namespace orba
