#pragma once
// The checks every name list passes, whether the build compiles it in
// (GenerateCatalogue) or the program reads it from a file at start
// (CatalogueLoader.h); docs/NAME-LISTS.md lists them. Names and fixed entries
// are compared in cp932, as the program holds them; a name takes fewer than
// 64 bytes there because entries are read back through 64-byte buffers.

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
