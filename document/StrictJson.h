#pragma once
// Strict JSON, as the tool's edits and the editor's clipboard take it: one
// document, no key given twice in one object, every number an integer as
// written (no fraction, no exponent, none too large for any field), nesting at
// most kJsonDepthLimit deep (checked before any value is built: copying and
// comparing JSON values recurses once a level).

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "document/QuestJson.h"

namespace orba {

struct JsonRefusal {
  // "nests arrays and objects 70 deep; edits may nest at most 64", "supply[0]:
  // the key is given twice", "not valid JSON: ...".
  std::string reason;
  bool tooDeep = false;  // the nesting: `line` is where it goes too deep
  std::size_t line = 0;
};

std::variant<Json, JsonRefusal> ParseStrictJson(std::string_view text);

}  // namespace orba
