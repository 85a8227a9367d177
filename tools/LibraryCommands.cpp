// The commands over many quests at once: list (one row per quest of some
// folders).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/QuestLibrary.h"
#include "quest/FieldPath.h"
#include "storage/FileKind.h"
#include "document/QuestJson.h"
#include "tools/ToolCommands.h"
#include "document/ToolMessages.h"

namespace orba::tool {
namespace {

std::string Bytes(std::uint64_t size) { return GroupedNumber(size) + (size == 1 ? " byte" : " bytes"); }

// What is wrong with a file that gives no quest.
std::string BrokenText(const LibraryRow& row) {
  if (row.error) return ErrorText(*row.error);
  if (IsRefusedByKind(row.kind)) return FileKindRefusal(row.file, FileLook{row.kind, row.size});
  return QuotedName(row.file) + " is " + Bytes(row.size) + ", neither a QUE file (" + Bytes(kQueFileSize) +
         ") nor a save-data file (at least " + Bytes(kSaveDataMinSize) + ")";
}

// A text on one line of the table: line breaks and tabs as spaces.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The columns of the text table; the texts come last, as they vary in width.
constexpr const char* kListHeader[] = {"FILE", "SLOT", "NUMBER", "STARS", "FEE", "TIME", "PROBLEMS", "NAME",
                                       "MAIN MONSTERS"};

std::vector<std::string> TableCells(const LibraryRow& row) {
  const std::string slot = row.slot == 0 ? "-" : std::to_string(row.slot);
  if (row.Broken()) return {row.file, slot, "-", "-", "-", "-", "-", "broken: " + BrokenText(row), ""};
  if (!row.holdsQuest) return {row.file, slot, "-", "-", "-", "-", std::to_string(row.problems), "(no quest)", ""};
  return {row.file,
          slot,
          std::to_string(row.questNumber),
          std::to_string(row.starLevel),
          std::to_string(row.contractFee),
          std::to_string(row.timeLimit),
          std::to_string(row.problems),
          OneLine(row.texts[kQuestNameText]),
          OneLine(row.texts[kMainMonstersText])};
}

std::string TableText(const std::vector<LibraryRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  cells.emplace_back(std::begin(kListHeader), std::end(kListHeader));
  for (const LibraryRow& row : rows) cells.push_back(TableCells(row));
  // The file and number columns are as wide as their widest cell.
  constexpr std::size_t kAligned = 7;
  std::vector<std::size_t> widths(kAligned, 0);
  for (const auto& line : cells) {
    for (std::size_t i = 0; i < kAligned; ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::string text;
  for (const auto& line : cells) {
    std::string out = Padded(line[0], widths[0]);
    for (std::size_t i = 1; i < kAligned; ++i) out += "  " + RightAligned(line[i], widths[i]);
    out += "  " + line[7];
    if (!line[8].empty()) out += "  " + line[8];
    while (!out.empty() && out.back() == ' ') out.pop_back();
    text += out + "\n";
  }
  return text;
}

std::string JsonLine(const LibraryRow& row) {
  Json line = Json::object();
  line["file"] = FileNameToJson(row.file);
  if (row.slot != 0) line["slot"] = row.slot;
  if (row.Broken()) {
    line["error"] = BrokenText(row);
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  if (!row.holdsQuest) line["noQuest"] = true;
  line["questNumber"] = row.questNumber;
  line["starLevel"] = row.starLevel;
  line["contractFee"] = row.contractFee;
  line["timeLimit"] = row.timeLimit;
  Json texts = Json::object();
  // The stored bytes, as dump gives them: UTF-8, or {"bytes": HEX}.
  for (int slot = 0; slot < kTextCount; ++slot) texts[TextKey(slot)] = FileNameToJson(row.texts[slot]);
  line["texts"] = texts;
  line["problems"] = row.problems;
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

// Every quest of the folders (and files) given, one row each; a broken file
// is a row of its own, and exit 1 tells that one was met.
int List(const Options& options) {
  std::vector<Error> folderErrors;
  const std::vector<std::string> files = LibraryFiles(options.files, folderErrors);
  for (const Error& error : folderErrors) Note(ErrorText(error));
  bool broken = !folderErrors.empty();
  std::vector<LibraryRow> rows;
  std::string json;
  for (const std::string& file : files) {
    for (LibraryRow& row : ReadLibraryFile(file, options.waitSeconds)) {
      broken = broken || row.Broken();
      if (options.json) {
        json += JsonLine(row);
      } else {
        rows.push_back(std::move(row));
      }
    }
    // JSON Lines go out as they come, in pieces of a useful size.
    if (json.size() > (1 << 16)) {
      PrintToStdout(json);
      json.clear();
    }
  }
  PrintToStdout(options.json ? json : TableText(rows));
  return broken ? kExitFile : kExitDone;
}

}  // namespace orba::tool
