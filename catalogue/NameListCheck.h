#pragma once
// The checks every name list passes, whether the build compiles it in
// (GenerateCatalogue) or the program reads it from a file at start
// (CatalogueLoader.h).
//
// A list file is UTF-8 text with one name a line, in the order of the
// catalogue's positions. A UTF-8 byte-order mark at the start is skipped;
// lines may end in LF or CR LF, the last one may have no line end. Each name
// is converted to cp932 and must:
//   - be there (no empty or blank-only line) and hold no control character;
//   - be valid UTF-8 whose every character exists in cp932;
//   - take fewer than 64 bytes in cp932 (entries are read back through
//     64-byte buffers).
// The file holds exactly the catalogue's count of lines, and the entries keep
// the structure the selectors and grids rely on:
//   - items: entry 0 is "－" (no item); no two items share a name;
//   - areas: entry 0 is "なし" ("None" in an English list); every later entry
//     ends in a full-width space
//     and its own identifier as two upper-case hexadecimal digits, after a
//     name; the 28 unnamed areas may instead keep their question-mark form
//     ("???????? 20");
//   - monsters: entry 77 is the closing entry "ＮＯ　ＤＡＴＡ", which no monster
//     may be called; the variants of a monster share its name, and no other
//     two monsters share one.
// Fixed entries and names are compared in cp932, as the program holds them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"

namespace orba {

struct NameListProblem {
  int line = 0;  // 1-based line of the file; 0 when it concerns no one line
  std::string reason;
};

// A list turned into its cp932 entries (one per position), or the first
// problem found and no entries.
struct CheckedNameList {
  std::vector<std::string> entries;
  std::optional<NameListProblem> problem;
};

CheckedNameList CheckNameList(CatalogueKind kind, std::string_view utf8Text,
                              NameLanguage language = NameLanguage::Japanese);

// "items.txt", "areas.txt", "monsters.txt"; "items.en.txt", ... for English.
const char* NameListFileName(CatalogueKind kind, NameLanguage language = NameLanguage::Japanese);

// The identifiers of each monster with its variants, which share one name.
const std::vector<std::vector<int>>& MonsterNameGroups();

}  // namespace orba
