#pragma once
// The tool's message table: the core's errors (quest/Error.h) in the tool's
// English, which also words why JSON edits (QuestJson.h) are refused.

#include <string>

#include "codec/SaveDescription.h"
#include "quest/Error.h"
#include "storage/FileKind.h"

namespace orba::tool {

// A file name as messages quote it: in double quotes, with line breaks,
// quotes, backslashes and every other control character escaped as the
// change description escapes a text (\n, \x1b, \u009b), so a name never
// reaches a terminal as a control sequence.
std::string QuotedName(const std::string& path);

// The error as one line: "contractFee: 70000 does not fit its field, which
// holds 0..65535; it would be stored as 4464", "Cannot open "q.que": No such
// file or directory".
std::string ErrorText(const Error& error);

// The same without the leading "PATH: " of a field's error, for a caller that
// names the field itself: "character 4 'é' (U+00E9) has no cp932 form".
std::string ErrorReason(const Error& error);

// What a save does beyond the edits, as one line: "supply[2] will no
// longer be read: supply[1].itemId is 0, which ends the list there",
// "gPoint: 500 would not be stored: the block's sections overlap there, and
// the next read gives 1234".
std::string CollateralText(const CollateralChange& change);

// Why a file of a kind refused by its kind cannot be used: "\"p\" is a FIFO:
// a quest is read from and saved in regular files only".
std::string FileKindRefusal(const std::string& path, const FileLook& look);

}  // namespace orba::tool
