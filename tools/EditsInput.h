#pragma once
// Reading the EDITS of `apply`: a regular file, or '-' for standard input,
// of at most 16 MiB, parsed as strict JSON. A key given twice in one object,
// a number too large for any field and malformed JSON are refused with the
// tool's own message, which names the file and, where it can, the field.

#include <cstddef>
#include <string>

#include "tools/QuestJson.h"

namespace orba::tool {

inline constexpr std::size_t kEditsLimit = 16 * 1024 * 1024;

// "standard input" for '-', else the path.
std::string EditsName(const std::string& path);

// Throws ToolError: exit 1 when the file cannot be opened or read, exit 2
// when it is too large, not a regular file, or not acceptable JSON.
Json ReadEditsFile(const std::string& path);

// The same checks on text already read; `name` is what messages call it.
Json ParseEdits(const std::string& text, const std::string& name);

}  // namespace orba::tool
