// The tool's words for the core's errors.

#include "document/ToolMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quest/QuestText.h"

namespace orba::tool {
namespace {

using namespace std::string_literals;

// Builds the error for a failed file operation on one fixed path, so the expected sentences can
// all quote "/data/q.que". The detail is text handed in by the caller and shows up word for word
// in the message; the in-use case passes an empty one, and its sentence then carries fixed wording
// alone. Only the backup case gives a folder, because only that sentence names a second place.
Error FileFailure(ErrorCode code, std::string detail, std::string folder = {}) {
  Error error{.code = code, .path = "/data/q.que"};
  error.detail = std::move(detail);
  error.folder = std::move(folder);
  return error;
}

TEST(ToolMessages, EveryErrorInOneLine) {
  // The numbers are worked, not arbitrary. 70000 kept in 16 bits is 70000 - 65536 = 4464. The
  // angle's range starts at 65536 because its upper half stays 1, so 7 becomes 65536 + 7 = 65543.
  // A room of 0 selects a different sentence from a room that is merely too small. Character
  // positions count from 1 and by character, not byte: the two bytes C3 A9 are together character
  // 4. CheckStorableText's result is dereferenced while the table is built, so these rows must
  // hold texts it refuses.
  const std::vector<std::pair<Error, std::string>> cases = {
      {Error{.code = ErrorCode::ValueNotStored, .path = "contractFee", .value = 70000, .max = 65535, .stored = 4464},
       "contractFee: 70000 does not fit its field, which holds 0..65535; it would be stored as 4464"},
      {Error{.code = ErrorCode::ValueNotStored,
             .path = "areas[0].spawns[1].angle",
             .value = 7,
             .min = 65536,
             .max = 131071,
             .stored = 65543},
       "areas[0].spawns[1].angle: 7 does not fit its field, which holds 65536..131071 (the record keeps the "
       "upper 16 bits of this angle); it would be stored as 65543"},
      {Error{.code = ErrorCode::TextTooLong, .path = "texts.client", .value = 9, .max = 7},
       "texts.client: the new text is 9 bytes of UTF-8, but its room holds 7 bytes with the terminator"},
      {Error{.code = ErrorCode::TextTooLong, .path = "texts.request", .value = 3, .max = 0},
       "texts.request: the new text is 3 bytes of UTF-8, but this quest has no room for it (room 0 bytes)"},
      {*CheckStorableText("Caf\xC3\xA9"), "character 4 '\xC3\xA9' (U+00E9) has no cp932 form"},
      {*CheckStorableText("ab"s + '\0'), "character 3 is a NUL, which would end the text there"},
      {*CheckStorableText("a\xFF"), "character 2 is a malformed UTF-8 byte 0xFF"},
      {*CheckStorableText(std::string(700, 'x')),
       "the text is 700 bytes in cp932 with CR LF line breaks; at most 511 are stored"},
      {Error{.code = ErrorCode::TextTooManyConvertedBytes, .value = 1200, .max = 1023},
       "the text is 1200 bytes of UTF-8; at most 1023 are stored"},
      {FileFailure(ErrorCode::FileOpen, "No such file or directory"),
       "Cannot open \"/data/q.que\": No such file or directory"},
      {FileFailure(ErrorCode::FileInUse, ""), "Cannot use \"/data/q.que\": in use by another program"},
      {FileFailure(ErrorCode::FileRead, "Input/output error"), "Cannot read \"/data/q.que\": Input/output error"},
      {FileFailure(ErrorCode::FileWrite, "No space left on device"),
       "Cannot write \"/data/q.que\": No space left on device"},
      {FileFailure(ErrorCode::FileChangedOnDisk, "was changed by another program since it was read"),
       "Not saved: \"/data/q.que\" was changed by another program since it was read; reload it or save again to "
       "overwrite"},
      {FileFailure(ErrorCode::FileBackup, "No space left on device", "/b"),
       "Cannot back up \"/data/q.que\" into \"/b\": No space left on device; nothing was saved"},
  };
  // Compares whole sentences, so a change of wording or punctuation needs the same change in the
  // table. EXPECT_EQ does not stop the loop, and one run reports every row that differs.
  for (const auto& [error, text] : cases) EXPECT_EQ(ErrorText(error), text);
}

// The path is set here on purpose: ErrorText would put "gPoint: " in front, and the expected text
// shows that ErrorReason drops it.
TEST(ToolMessages, ReasonLeavesTheFieldToTheCaller) {
  EXPECT_EQ(ErrorReason(Error{
                .code = ErrorCode::ValueNotStored, .path = "gPoint", .value = 70000, .max = 65535, .stored = 4464}),
            "70000 does not fit its field, which holds 0..65535; it would be stored as 4464");
}

// What a save does beyond the edits, one sentence each.
TEST(ToolMessages, EveryCollateralChangeInOneLine) {
  using K = CollateralKind;
  // Rows are filled by position, and an empty {} means the value is absent, which is not the same
  // as 0. SectionChanged depends on this: only a new offset gives "as a new section", only an old
  // one gives "no longer be read", and both give "310 instead of 300". In the ListEnded row the 0
  // belongs to supply[1].itemId, the entry that ends the list, not to supply[3], which is lost
  // behind it. Control bytes in texts are expected as visible escapes, hence the doubled
  // backslashes.
  const std::vector<std::pair<CollateralChange, std::string>> cases = {
      {{K::ListEnded, "supply[3]", std::int64_t{0}, {}, "supply[1].itemId", {}},
       "supply[3] will no longer be read: supply[1].itemId is 0, which ends the list there"},
      {{K::NotRead, "rewards[0][3]", {}, {}, {}, {}},
       "rewards[0][3] will no longer be read: the block's sections overlap, and the save ends the list before it"},
      {{K::NewlyRead, "rewards[5][0]", {}, {}, {}, {}},
       "rewards[5][0] will be read as a new entry: the block's sections overlap, and the save moves the end of "
       "the list past it"},
      {{K::ReadsOtherwise, "texts.client", "\x01"s, "AA\x02"s, {}, {}},
       "texts.client was not edited but will read \"AA\\x02\" instead of \"\\x01\": the block's sections overlap "
       "there"},
      {{K::Lost, "gPoint", std::int64_t{500}, std::int64_t{1234}, {}, {}},
       "gPoint: 500 would not be stored: the block's sections overlap there, and the next read gives 1234"},
      {{K::SectionChanged, "largeMonsters", {}, std::int64_t{476}, {}, {}},
       "largeMonsters will be read as a new section at offset 476: the save writes over its presence byte, an end "
       "mark or a link"},
      {{K::SectionChanged, "rewards[2]", std::int64_t{300}, {}, {}, {}},
       "rewards[2] will no longer be read: the save writes over its presence byte, an end mark or a link"},
      {{K::SectionChanged, "areas[0]", std::int64_t{300}, std::int64_t{310}, {}, {}},
       "areas[0] will be read at offset 310 instead of 300: the save writes over a link to it"},
      {{K::WrittenOver, "areas[1]", {}, {}, {}, "the placements of areas[1]"},
       "the identifier list of areas[1] would be written over the placements of areas[1]: it grows to name the "
       "monsters of the rows"},
  };
  // A mismatch prints both sentences but no row number; the path in the sentence tells which row
  // failed.
  for (const auto& [change, text] : cases) EXPECT_EQ(CollateralText(change), text);
}

}  // namespace
}  // namespace orba::tool
