/*
 * Settles where the names of each catalogue kind come from: the first matching file in an ordered
 * list of folders, or else the list compiled in. LoadCatalogues drives the path: CatalogueFolders
 * orders the places, FindList picks one candidate per kind, LoadList reads and checks it, and
 * UseCatalogue receives the result. A refused file never stops the load; it is recorded in the
 * status and that kind keeps its built-in names. Two function-local statics outlive the load: the
 * lists whose text the catalogues point into, and the status that CatalogueStatusInUse returns.
 */
#include "catalogue/CatalogueLoader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "catalogue/NameListCheck.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Appended to the system's data folders only; a folder named in the search is used exactly as
// given.
const fs::path kSubfolder = fs::path("orba2_quest") / "catalogue";
// Far more than any list takes; keeps a wrong file from being read whole.
constexpr std::uintmax_t kLargestListFile = 1 << 20;

// A list read from a file, kept until the process ends.
struct LoadedList {
  // Owns the characters that entries points at. It must not change once entries is filled: a short
  // string keeps its text inside the std::string object, so even a reallocation would leave
  // pointers dangling.
  std::vector<std::string> names;
  std::vector<const char*> entries;
};

// A deque because emplace_back at its end leaves existing elements where they are, so spans and
// pointers into earlier lists stay valid when another is added.
std::deque<LoadedList>& LoadedLists() {
  static std::deque<LoadedList> lists;
  return lists;
}

CatalogueStatus& StatusInUse() {
  static CatalogueStatus status;
  return status;
}

// A relative base is dropped, since what it names would change with the working directory.
void AddIfAbsolute(std::vector<fs::path>& folders, const fs::path& base) {
  if (base.is_absolute()) folders.push_back(base / kSubfolder);
}

#ifdef _WIN32
// The user's roaming application data (%APPDATA%), then the one of every
// user (%PROGRAMDATA%). The names are read as UTF-16: a user name in any
// script stays whole.
std::vector<fs::path> StandardFolders() {
  std::vector<fs::path> folders;
  for (const wchar_t* name : {L"APPDATA", L"PROGRAMDATA"}) {
    const wchar_t* value = _wgetenv(name);
    if (value != nullptr && *value != L'\0') AddIfAbsolute(folders, fs::path(value));
  }
  return folders;
}
#else
// Unset and empty variables both come back as an empty view, so callers need one test. The view
// points into the environment and holds only while that variable is unchanged.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<fs::path> StandardFolders() {
  std::vector<fs::path> folders;
  const std::string_view dataHome = Environment("XDG_DATA_HOME");
  // HOME is consulted only when XDG_DATA_HOME is empty; a relative XDG_DATA_HOME is dropped
  // without falling back to it.
  if (!dataHome.empty()) {
    AddIfAbsolute(folders, dataHome);
  } else if (!Environment("HOME").empty()) {
    AddIfAbsolute(folders, fs::path(Environment("HOME")) / ".local/share");
  }
  std::string_view dataDirs = Environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  // Takes one piece per pass: "/a::/b" gives "/a", an empty piece that is skipped, then "/b",
  // where no colon is left and the whole rest is removed, ending the loop.
  while (!dataDirs.empty()) {
    const std::size_t colon = dataDirs.find(':');
    const std::string_view dir = dataDirs.substr(0, colon);
    if (!dir.empty()) AddIfAbsolute(folders, dir);
    dataDirs.remove_prefix(colon == std::string_view::npos ? dataDirs.size() : colon + 1);
  }
  return folders;
}
#endif

// Only reports on the folder the caller named; the search goes on whatever it returns. Missing
// standard folders are normal and are not checked here.
std::optional<CatalogueRefusal> CheckUserFolder(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // Tested before the error code, because a missing path may set that as well.
  if (status.type() == fs::file_type::not_found) return CatalogueRefusal{folder, 0, "no such folder"};
  if (error) return CatalogueRefusal{folder, 0, "cannot be read: " + error.message()};
  if (!fs::is_directory(status)) return CatalogueRefusal{folder, 0, "is not a folder"};
  return std::nullopt;
}

// What the search found for one list: nothing, a file to read, or a refusal
// of the first candidate that is there but cannot be a list.
struct Found {
  fs::path file;
  std::optional<CatalogueRefusal> refusal;
};

// The first folder where the file exists decides, even if the file is then refused: later folders
// are not tried, so a bad file is reported rather than silently replaced by another. Returns
// nullopt when no folder has one.
std::optional<Found> FindList(const std::vector<fs::path>& folders, CatalogueKind kind, NameLanguage language) {
  for (const fs::path& folder : folders) {
    const fs::path file = folder / NameListFileName(kind, language);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) continue;
    if (error) return Found{file, CatalogueRefusal{file, 0, "cannot be read: " + error.message()}};
    if (!fs::is_regular_file(status)) return Found{file, CatalogueRefusal{file, 0, "is not a regular file"}};
    return Found{file, std::nullopt};
  }
  return std::nullopt;
}

std::optional<std::string> ReadListFile(const fs::path& file, CatalogueRefusal& refusal) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    refusal = {file, 0, std::string("cannot be read: ") + std::strerror(errno)};
    return std::nullopt;
  }
  std::error_code error;
  // A failed file_size returns the largest uintmax_t, which would pass for a huge file; the error
  // test keeps that from being a refusal. Exactly 1048576 bytes is still accepted.
  if (fs::file_size(file, error) > kLargestListFile && !error) {
    refusal = {file, 0, "is larger than 1 MiB, too large for a name list"};
    return std::nullopt;
  }
  std::ostringstream content;
  // An empty file yields an empty text here, leaving the verdict to CheckNameList.
  content << stream.rdbuf();
  if (stream.bad()) {
    refusal = {file, 0, "cannot be read"};
    return std::nullopt;
  }
  return std::move(content).str();
}

// Reads and checks one list file; the entries to put in use, or nullptr
// with `refusal` filled.
const LoadedList* LoadList(const fs::path& file, CatalogueKind kind, NameLanguage language, CatalogueRefusal& refusal) {
  const auto text = ReadListFile(file, refusal);
  if (!text) return nullptr;
  CheckedNameList checked = CheckNameList(kind, *text, language);
  if (checked.problem) {
    refusal = {file, checked.problem->line, checked.problem->reason};
    return nullptr;
  }
  // Added only after the check has passed, so refused files leave nothing behind.
  LoadedList& list = LoadedLists().emplace_back();
  list.names = std::move(checked.entries);
  // The pointers are taken once the names are in their final place.
  for (const std::string& name : list.names) list.entries.push_back(name.c_str());
  return &list;
}

}  // namespace

// Earlier folders win, and each kind is looked up separately, so the three lists may come from
// different folders.
std::vector<fs::path> CatalogueFolders(const CatalogueSearch& search) {
  std::vector<fs::path> folders;
  if (!search.folder.empty()) folders.push_back(search.folder);
  if (search.standardFolders) {
    for (fs::path& folder : StandardFolders()) folders.push_back(std::move(folder));
  }
  return folders;
}

CatalogueStatus LoadCatalogues(const CatalogueSearch& search) {
  CatalogueStatus status;
  if (!search.folder.empty()) {
    if (auto refusal = CheckUserFolder(search.folder)) status.refusals.push_back(*refusal);
  }
  const std::vector<fs::path> folders = CatalogueFolders(search);
  for (CatalogueKind kind : kCatalogueKinds) {
    // The fallback, replaced below only if a file loads completely.
    std::span<const char* const> entries = BuiltInCatalogue(kind, search.language);
    const std::optional<Found> found = FindList(folders, kind, search.language);
    if (found && found->refusal) {
      status.refusals.push_back(*found->refusal);
    } else if (found) {
      CatalogueRefusal refusal;
      if (const LoadedList* list = LoadList(found->file, kind, search.language, refusal)) {
        entries = list->entries;
        status.files[static_cast<std::size_t>(kind)] = found->file;
      } else {
        status.refusals.push_back(refusal);
      }
    }
    // Called for built-in lists too, so the requested language takes effect and a repeated load
    // replaces what an earlier one chose.
    UseCatalogue(kind, entries);
  }
  StatusInUse() = status;
  return status;
}

// Before the first LoadCatalogues this is a default-constructed status.
const CatalogueStatus& CatalogueStatusInUse() { return StatusInUse(); }

#ifdef _WIN32
std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
// Going through u8string makes the path read the bytes as UTF-8 instead of the system's code page.
fs::path PathFromText(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
#else
std::string PathText(const fs::path& path) { return path.string(); }
fs::path PathFromText(const std::string& utf8) { return fs::path(utf8); }
#endif

std::string RefusalText(const CatalogueRefusal& refusal) {
  std::string text = PathText(refusal.file);
  if (refusal.line > 0) text.append(":").append(std::to_string(refusal.line));
  return text.append(": ").append(refusal.reason);
}

std::string DescribeCatalogues(const CatalogueStatus& status) {
  // Indexed by the value of CatalogueKind, so the order must match the enum.
  static constexpr const char* kLabels[] = {"items", "areas", "monsters"};
  std::string text;
  for (CatalogueKind kind : kCatalogueKinds) {
    const fs::path& file = status.FileOf(kind);
    text += std::string(kLabels[static_cast<std::size_t>(kind)]) + ": " + (file.empty() ? "built in" : PathText(file)) +
            "\n";
  }
  for (const CatalogueRefusal& refusal : status.refusals) text += "refused: " + RefusalText(refusal) + "\n";
  return text;
}

}  // namespace orba
