#pragma once
// Reading the EDITS of `apply`: a regular file, or '-' for standard input,
// of at most 16 MiB, parsed as strict JSON (one document, or JSON Lines for a
// batch). A key given twice in one object, a number that is not an integer as
// written (a fraction or an exponent) or too large for any field, nesting
// deeper than kJsonDepthLimit and malformed JSON are refused with the tool's
// own message, which names the file and, where it can, the field or the line.

#include <cstddef>
#include <string>
#include <vector>

#include "document/QuestJson.h"

namespace orba::tool {

inline constexpr std::size_t kEditsLimit = 16 * 1024 * 1024;

// "standard input" for '-', else the path.
std::string EditsName(const std::string& path);

// What messages call EDITS: "\"edits.json\"", "\"standard input\" line 3".
std::string EditsLabel(const std::string& name, std::size_t line = 0);

// Throws ToolError: exit 1 when the file cannot be opened or read, exit 2
// when it is too large, not a regular file, not acceptable JSON, or more
// than one value (JSON Lines, which only a batch takes).
Json ReadEditsFile(const std::string& path);

// One value of EDITS and what messages call it.
struct EditsValue {
  Json json;
  std::string label;
};

// EDITS as a batch: JSON Lines, one value a line (blank lines skipped), each
// checked as above and named by its line; a text that is not JSON Lines is
// one value.
std::vector<EditsValue> ReadEditsValues(const std::string& path);

// The same checks on text already read; `name` is what messages call it,
// `line` the line of a batch it came from.
Json ParseEdits(const std::string& text, const std::string& name, std::size_t line = 0);

}  // namespace orba::tool
