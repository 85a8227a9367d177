#pragma once
// A library of quests: the QUE files and save-data files of some folders,
// one row per quest (a QUE file, or each of the three slots of a save-data
// file) with the values a list of many quests shows. A file that gives no
// quest (of neither kind, too large, unreadable) is a row of its own with
// what is wrong, so one broken file never stops a scan. Nothing is written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quest/Error.h"
#include "quest/QuestModel.h"
#include "storage/FileKind.h"

namespace orba {

struct LibraryRow {
  std::string file;  // the path as found
  int slot = 0;      // 0: a QUE file (or a broken file); 1..3: a slot of a save-data file
  // What the file was: Que or SaveData for a quest's row, any other kind
  // for a file that holds no quest (its size tells a file of neither kind).
  FileKind kind = FileKind::Missing;
  std::uint64_t size = 0;
  std::optional<Error> error;  // the file could not be opened or read

  // The rest is set for a quest's row only.
  bool holdsQuest = false;  // false: an empty block, or no link of the header leads into it
  std::int32_t questNumber = 0;
  std::uint8_t starLevel = 0;
  std::int32_t contractFee = 0;
  std::int32_t timeLimit = 0;                   // whole minutes
  std::array<std::string, kTextCount> texts{};  // UTF-8 as the block stores them, by slot
  std::size_t problems = 0;                     // what ListQuestProblems finds

  // A file that gives no quest: of neither kind, or not readable.
  bool Broken() const { return error.has_value() || (kind != FileKind::Que && kind != FileKind::SaveData); }
};

// The files a scan of `paths` reads, in order: each folder's regular files
// (not its subfolders, nor hidden files such as the file layer's temporary
// ones) sorted by name, and each path that is no folder as it is. A folder
// that cannot be listed adds to `errors` (FileOpen) and is skipped.
std::vector<std::string> LibraryFiles(const std::vector<std::string>& paths, std::vector<Error>& errors);

// The blocks of one file, for a look at the quests themselves: one (slot 0)
// for a QUE file, three (slots 1 to 3) for a save-data file; none for a file
// that gives no quest, which `file` then describes (Broken()). `file` holds
// the path, kind and size in every case.
struct LibraryBlocks {
  LibraryRow file;
  std::vector<std::pair<int, QuestImage>> quests;
};
LibraryBlocks ReadLibraryBlocks(const std::string& path, double waitSeconds = 0);

// The rows of one file: one for a QUE file or a file that gives no quest,
// three for a save-data file. Reading waits up to `waitSeconds` for a file
// another program is writing.
std::vector<LibraryRow> ReadLibraryFile(const std::string& path, double waitSeconds = 0);

// The row of a quest already read, decoded here; or of `image` as
// DecodeQuestImage left it with its `model`, for a reader that decodes anyway.
LibraryRow LibraryRowOf(const QuestImage& image);
LibraryRow LibraryRowOf(const QuestImage& image, const QuestModel& model);

}  // namespace orba
