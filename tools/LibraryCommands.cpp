// The commands over many quests at once: list (one row per quest of some
// folders) and survey (the bytes no structure owns, over the quests given).
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "codec/QuestCodec.h"
#include "codec/QuestSurvey.h"
#include "document/QuestJson.h"
#include "document/QuestLibrary.h"
#include "document/ToolMessages.h"
#include "quest/FieldPath.h"
#include "storage/FileKind.h"
#include "tools/FileKindChecks.h"
#include "tools/ToolCommands.h"

namespace orba::tool {
namespace {

// What is wrong with a file that gives no quest.
std::string BrokenText(const LibraryRow& row) {
  if (row.error) return ErrorText(*row.error);
  if (IsRefusedByKind(row.kind)) return FileKindRefusal(row.file, FileLook{row.kind, row.size});
  return QuotedName(row.file) + " " + NeitherKindText(static_cast<std::int64_t>(row.size));
}

// A text on one line of the table: line breaks and tabs as spaces.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The columns of the text table; the texts come last, as they vary in width.
constexpr const char* kListHeader[] = {"FILE", "SLOT",     "NUMBER", "STARS",        "FEE",
                                       "TIME", "PROBLEMS", "NAME",   "MAIN MONSTERS"};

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

// The quest files of the folders (and files) given; a folder that cannot be
// read is told and sets `broken`.
std::vector<std::string> LibraryFilesTold(const std::vector<std::string>& paths, bool& broken) {
  std::vector<Error> folderErrors;
  std::vector<std::string> files = LibraryFiles(paths, folderErrors);
  for (const Error& error : folderErrors) Note(ErrorText(error));
  broken = !folderErrors.empty();
  return files;
}

}  // namespace

// Every quest of the folders (and files) given, one row each; a broken file
// is a row of its own, and exit 1 tells that one was met.
int List(const Options& options) {
  bool broken = false;
  const std::vector<std::string> files = LibraryFilesTold(options.files, broken);
  std::vector<LibraryRow> rows;
  std::string json;
  for (const std::string& file : files) {
    for (LibraryRow& row : ReadLibraryFile(file, options.waitSeconds)) {
      broken = broken || row.Broken();
      if (options.json) {
        json += LibraryRowJsonLine(row, BrokenText(row));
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

namespace {

// How many values of a range a survey prints: all of a few, the commonest of many.
constexpr std::size_t kValuesShown = 8;
constexpr std::size_t kJsonValuesShown = 64;
constexpr std::size_t kConstantBytesShown = 16;
constexpr std::size_t kJsonBytesShown = 32;  // of a long range's value: its first bytes, "cut": true

std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t limit = SIZE_MAX) {
  std::ostringstream text;
  text << std::hex << std::setfill('0');
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) text << std::setw(2) << static_cast<int>(bytes[i]);
  if (bytes.size() > limit) text << "...";
  return text.str();
}

std::string OffsetText(std::size_t offset) {
  std::ostringstream text;
  text << "0x" << std::hex << std::setw(4) << std::setfill('0') << offset;
  return text.str();
}

const char* RelationName(SurveyPartner::Kind kind) {
  return kind == SurveyPartner::Kind::FunctionOfField ? "fixes" : "same quests";
}

// "0x0127 1: 30 of 50 quests differ; 5 values: 00 (20), 01 (8), ...; with 0x012f 1; same quests as starLevel".
std::string SurveyLine(const SurveyRange& range, std::size_t quests) {
  std::string line = OffsetText(range.offset) + " " + std::to_string(range.length) + ": ";
  if (range.differing == 0 && range.values.size() == 1) {
    return line + "constant " + Hex(range.values.front().bytes, kConstantBytesShown) + "\n";
  }
  line += std::to_string(range.differing) + " of " + std::to_string(quests) + " quests differ; " +
          std::to_string(range.values.size()) + " values: ";
  for (std::size_t v = 0; v < range.values.size() && v < kValuesShown; ++v) {
    line += (v ? ", " : "") + Hex(range.values[v].bytes) + " (" + std::to_string(range.values[v].quests) + ")";
  }
  if (range.values.size() > kValuesShown) line += ", " + std::to_string(range.values.size() - kValuesShown) + " more";
  for (const SurveyPartner& partner : range.partners) {
    if (partner.kind == SurveyPartner::Kind::SameQuests) {
      line += "; with " + OffsetText(partner.offset) + " " + std::to_string(partner.length);
    } else if (partner.kind == SurveyPartner::Kind::SameAsField) {
      line += std::string("; same quests as ") + partner.field;
    } else {
      line += std::string("; fixed by ") + partner.field;
    }
  }
  return line + "\n";
}

std::string SurveyJson(const SurveyRange& range) {
  Json values = Json::array();
  for (std::size_t v = 0; v < range.values.size() && v < kJsonValuesShown; ++v) {
    const std::vector<std::uint8_t>& bytes = range.values[v].bytes;
    const std::vector<std::uint8_t> shown(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kJsonBytesShown)));
    Json value = {{"bytes", Hex(shown)}, {"quests", range.values[v].quests}};
    if (shown.size() < bytes.size()) value["cut"] = true;
    values.push_back(value);
  }
  Json line = {{"offset", range.offset}, {"length", range.length}, {"differing", range.differing}, {"values", values}};
  if (range.values.size() > kJsonValuesShown) line["moreValues"] = range.values.size() - kJsonValuesShown;
  Json together = Json::array();
  Json fieldsWith = Json::array();
  for (const SurveyPartner& partner : range.partners) {
    if (partner.kind == SurveyPartner::Kind::SameQuests) {
      together.push_back(Json{{"offset", partner.offset}, {"length", partner.length}});
    } else {
      fieldsWith.push_back(Json{{"path", JsonPointerOf(partner.field)}, {"relation", RelationName(partner.kind)}});
    }
  }
  if (!together.empty()) line["together"] = together;
  if (!fieldsWith.empty()) line["fields"] = fieldsWith;
  return line.dump() + "\n";
}

bool AllZero(const QuestImage& image) {
  return std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

// The quests of every file (and folder) given; a file that gives none is
// told and the others are surveyed; empty slots are left out.
int Survey(const Options& options) {
  bool broken = false;
  const std::vector<std::string> files = LibraryFilesTold(options.files, broken);
  std::size_t empty = 0;
  QuestSurvey survey;
  QuestImage image{};
  QuestModel model;
  for (const std::string& file : files) {
    const LibraryBlocks blocks = ReadLibraryBlocks(file, options.waitSeconds);
    if (blocks.file.Broken()) {
      Note(BrokenText(blocks.file));
      broken = true;
      continue;
    }
    for (const auto& [slot, block] : blocks.quests) {
      if (AllZero(block)) {
        ++empty;
        continue;
      }
      PrepareForLoad(model, image);
      image = block;
      DecodeQuestImage(image, model);
      survey.Add(image, model);
    }
  }
  if (empty > 0) Tell(Counted(empty, "empty slot", "empty slots") + " left out");
  const SurveyResult result = survey.Result();
  std::string text;
  if (!options.json) {
    text = Counted(result.quests, "quest", "quests") + ": " + std::to_string(result.unowned) +
           " bytes no structure owns, " + std::to_string(result.varying) + " of them varying\n";
  }
  for (const SurveyRange& range : result.ranges)
    text += options.json ? SurveyJson(range) : SurveyLine(range, result.quests);
  if (options.json) {
    const Json summary = {{"summary",
                           {{"quests", result.quests},
                            {"unowned", result.unowned},
                            {"varying", result.varying},
                            {"ranges", result.ranges.size()}}}};
    text += summary.dump() + "\n";
  }
  PrintToStdout(text);
  return broken ? kExitFile : kExitDone;
}

}  // namespace orba::tool
