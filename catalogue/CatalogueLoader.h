#pragma once
// Name lists installed as files, read once at start in place of the built-in
// catalogues: looked for in the folder the tool's --catalogue names, then
// $XDG_DATA_HOME/orba2_quest/catalogue, then below each folder of
// $XDG_DATA_DIRS (relative folders in the variables are ignored, as the XDG
// base directory rules ask). The first file found decides, passed or refused:
// docs/NAME-LISTS.md.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace orba {

struct CatalogueSearch {
  std::filesystem::path folder;  // given by the user and searched first; empty: none
  bool standardFolders = true;   // then the XDG data folders
  NameLanguage language = NameLanguage::Japanese;
};

struct CatalogueRefusal {
  std::filesystem::path file;  // the list file (or the user's folder)
  int line = 0;                // 1-based; 0 when the reason concerns no one line
  std::string reason;
};

struct CatalogueStatus {
  // The file each list in use comes from, by CatalogueKind; empty for the
  // built-in list.
  std::array<std::filesystem::path, 3> files;
  std::vector<CatalogueRefusal> refusals;

  const std::filesystem::path& FileOf(CatalogueKind kind) const { return files[static_cast<std::size_t>(kind)]; }
};

// A path as UTF-8 text, and back, on every platform (a std::string path
// means the ANSI code page to Windows's std::filesystem).
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(const std::string& utf8);

// The folders searched, in order.
std::vector<std::filesystem::path> CatalogueFolders(const CatalogueSearch& search);

// Decides each of the three lists, puts them in use (see UseCatalogue: call
// before the first window) and returns what came from where. The previous
// lists stay valid: lists once in use are never freed.
CatalogueStatus LoadCatalogues(const CatalogueSearch& search = {});

// The status of the last LoadCatalogues (all built in before the first).
const CatalogueStatus& CatalogueStatusInUse();

// "FILE:LINE: reason", or "FILE: reason" for line 0.
std::string RefusalText(const CatalogueRefusal& refusal);

// One line per list and per refusal, each ending in a newline:
//   items: built in
//   areas: /home/me/.local/share/orba2_quest/catalogue/areas.txt
//   monsters: built in
//   refused: /home/me/.local/share/orba2_quest/catalogue/monsters.txt:37: ...
std::string DescribeCatalogues(const CatalogueStatus& status);

}  // namespace orba
