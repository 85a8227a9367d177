/*
 * Turns the text of a name list into cp932 entries, or into the first problem met. CheckNameList
 * hands the text to Check, which splits it into lines, decodes and converts them one by one,
 * compares the line count and then applies the rules of the list's kind. A broken rule throws a
 * Failure with its line and reason; CheckNameList catches it and returns a NameListProblem
 * instead. The checks for each kind index entries by position, so they must run after the count
 * check.
 */
#include "catalogue/NameListCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "catalogue/StrictCp932.h"

namespace orba {
namespace {

constexpr std::size_t kEntryBuffer = 64;  // entries are read back through 64-byte buffers

// The fixed entries, in cp932 as the lists hold them and in UTF-8 as a
// message quotes them.
struct FixedEntry {
  // Compared with converted entries byte by byte, while `utf8` serves only the messages: change
  // the two spellings together.
  std::string cp932;
  const char* utf8;
};
const FixedEntry kNoItem = {"\x81\x7C", "\xEF\xBC\x8D"};                      // －
const FixedEntry kNoArea = {"\x82\xC8\x82\xB5", "\xE3\x81\xAA\xE3\x81\x97"};  // なし
const FixedEntry kNoAreaEnglish = {"None", "None"};
// ＮＯ　ＤＡＴＡ
const FixedEntry kNoData = {"\x82\x6D\x82\x6E\x81\x40\x82\x63\x82\x60\x82\x73\x82\x60",
                            "\xEF\xBC\xAE\xEF\xBC\xAF\xE3\x80\x80\xEF\xBC\xA4\xEF\xBC\xA1\xEF\xBC\xB4\xEF\xBC\xA1"};
const std::string kFullWidthSpace = "\x81\x40";

struct Failure {
  int line;
  std::string reason;
};

// Two upper-case digits, so 10 gives "0A". The buffer holds two digits and the terminator; a value
// above 0xFF would be cut short.
std::string Hex2(std::size_t value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
  return digits;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

int LineOf(std::size_t position) { return static_cast<int>(position) + 1; }

// Decodes one UTF-8 character at `text[at]`, advancing `at`; nullopt when
// the bytes there are no well-formed UTF-8 (overlong forms, surrogates and
// values past U+10FFFF included).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  // `at` must lie inside the text. It moves only on success, so after a failure it still points at
  // the character's first byte.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  char32_t c;
  char32_t minimum;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    // Each following byte adds six bits: E3 81 AA starts as 3, becomes 0xC1 and then 0x306A, the
    // first character of kNoArea.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // `minimum` catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

// The views point into `text`, which must outlive them. Empty lines are kept, as dropping one
// would move later names to wrong positions; a final newline adds no line, so "a\nb\n" and "a\nb"
// both give two.
std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte-order mark
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string ConvertName(StrictCp932& converter, std::string_view name, std::size_t position) {
  const int line = LineOf(position);
  const std::string entry = "entry " + std::to_string(position);
  if (name.find_first_not_of(" \t") == std::string_view::npos) throw Failure{line, entry + " is empty"};
  // The whole line is decoded before the conversion, because Convert steps through it with
  // Utf8LeadLength, which expects well-formed text.
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    const auto c = DecodeUtf8(name, at);
    if (!c) {
      throw Failure{line, entry + " is not valid UTF-8 (byte " + std::to_string(start + 1) +
                              " of the line); lists are saved as UTF-8"};
    }
    if (*c < 0x20 || *c == 0x7F) throw Failure{line, entry + " holds the control character " + CodePointName(*c)};
  }
  std::size_t failedAt = 0;
  std::string readsBackAs;
  const auto cp932 = converter.Convert(name, failedAt, &readsBackAs);
  // A failure at the end of the text leaves no character to quote; the iconv converter reports one
  // when its closing flush fails.
  if (!cp932 && failedAt >= name.size()) throw Failure{line, entry + " does not convert to cp932"};
  if (!cp932) {
    std::size_t end = failedAt;
    const char32_t c = DecodeUtf8(name, end).value_or(0);
    if (!readsBackAs.empty()) {
      std::size_t backEnd = 0;
      const char32_t back = DecodeUtf8(readsBackAs, backEnd).value_or(0);
      throw Failure{line, entry + " has a character cp932 stores as another: \"" +
                              std::string(name.substr(failedAt, end - failedAt)) + "\" (" + CodePointName(c) +
                              ") would read back as \"" + readsBackAs + "\" (" + CodePointName(back) + "); write \"" +
                              readsBackAs + "\" instead"};
    }
    throw Failure{line, entry + " has a character cp932 lacks: \"" +
                            std::string(name.substr(failedAt, end - failedAt)) + "\" (" + CodePointName(c) + ")"};
  }
  // The limit counts bytes, not characters: 31 full-width characters take 62 bytes and pass, 32
  // take 64 and are refused.
  if (cp932->size() >= kEntryBuffer) {
    throw Failure{line, entry + " takes " + std::to_string(cp932->size()) + " bytes in cp932, names must stay under " +
                            std::to_string(kEntryBuffer)};
  }
  return *cp932;
}

void CheckCount(std::size_t lines, CatalogueKind kind) {
  const std::size_t count = CatalogueSize(kind);
  if (lines == count) return;
  throw Failure{lines > count ? LineOf(count) : 0, "has " + std::to_string(lines) + " lines, the list needs exactly " +
                                                       std::to_string(count) + " (one name a line)"};
}

void CheckFixedEntry(const std::vector<std::string>& entries, std::size_t position, const FixedEntry& expected) {
  if (entries[position] != expected.cp932) {
    throw Failure{LineOf(position), "entry " + std::to_string(position) + " must be \"" + expected.utf8 + "\""};
  }
}

void CheckItems(const std::vector<std::string>& entries) {
  CheckFixedEntry(entries, 0, kNoItem);
  std::map<std::string, std::size_t> firstByName;
  for (std::size_t p = 0; p < entries.size(); ++p) {
    // emplace leaves the earlier item in place when the name is taken, so `first` gives the item
    // that had it first.
    const auto [first, added] = firstByName.emplace(entries[p], p);
    if (!added) {
      throw Failure{LineOf(p), "item " + std::to_string(p) + " has the name of item " + std::to_string(first->second) +
                                   " (line " + std::to_string(LineOf(first->second)) + "); every item needs its own"};
    }
  }
}

// The question-mark runs of the unnamed areas by identifier.
int UnnamedAreaMarks(std::size_t areaId) {
  // A result of 0 means the area has no question-mark form and needs a name.
  if (areaId == 0x20 || areaId == 0x39) return 8;
  if (areaId == 0x40) return 9;
  const bool eleven = (areaId >= 0x4C && areaId <= 0x52) || areaId == 0x56 || areaId == 0x57 || areaId == 0x5B ||
                      areaId == 0x7E || (areaId >= 0x83 && areaId <= 0x8A) || (areaId >= 0xAA && areaId <= 0xAF);
  return eleven ? 11 : 0;
}

void CheckAreas(const std::vector<std::string>& entries, NameLanguage language) {
  const FixedEntry& noArea = language == NameLanguage::English ? kNoAreaEnglish : kNoArea;
  CheckFixedEntry(entries, 0, noArea);
  for (std::size_t p = 1; p < entries.size(); ++p) {
    const std::string& entry = entries[p];
    // The number is the entry's own position, so a name moved to another line is refused: position
    // 26 must end in a full-width space and "1A".
    const std::string suffix = kFullWidthSpace + Hex2(p);
    const int marks = UnnamedAreaMarks(p);
    if (marks > 0 && entry == std::string(marks, '?') + " " + Hex2(p)) continue;
    if (entry.size() > suffix.size() && entry.ends_with(suffix)) continue;
    std::string reason = "area " + Hex2(p) + " must be a name, a full-width space (U+3000) and \"" + Hex2(p) + "\"";
    if (marks > 0) reason += ", or \"" + std::string(marks, '?') + " " + Hex2(p) + "\"";
    throw Failure{LineOf(p), reason};
  }
}

std::string MonsterAt(int id) { return "monster " + std::to_string(id) + " (line " + std::to_string(id) + ")"; }

void CheckMonsters(const std::vector<std::string>& entries) {
  CheckFixedEntry(entries, kMonsterCatalogueSize - 1, kNoData);
  const auto name = [&](int id) -> const std::string& { return entries[static_cast<std::size_t>(id - 1)]; };

  std::map<int, int> leaders;  // identifier of a variant -> the first identifier of its group
  for (const auto& group : MonsterNameGroups()) {
    for (int id : group) leaders[id] = group.front();
  }
  const auto leaderOf = [&](int id) {
    const auto found = leaders.find(id);
    return found == leaders.end() ? id : found->second;
  };
  std::map<std::string, int> firstByName;
  for (int id = 1; id <= kMonsterSelectorSize; ++id) {
    if (name(id) == kNoData.cp932) {
      throw Failure{id,
                    "monster " + std::to_string(id) + " has the name of the closing entry \"" + kNoData.utf8 + "\""};
    }
    // A leader has the lowest identifier of its group, so its name has passed these checks before
    // a variant is held against it: 1 comes before 37 and 42.
    const int leader = leaderOf(id);
    if (name(id) != name(leader)) {
      throw Failure{
          id, "monster " + std::to_string(id) + " is a variant of " + MonsterAt(leader) + " and must have its name"};
    }
    const auto [first, added] = firstByName.emplace(name(id), id);
    // A repeated name is allowed within one group: 37 finds 1, and both have leader 1. Were 3 to
    // repeat the name of 1, the leaders would be 3 and 1 and the list refused.
    if (!added && leaderOf(first->second) != leader) {
      throw Failure{id, "monster " + std::to_string(id) + " has the name of " + MonsterAt(first->second) +
                            "; only a monster's variants share its name"};
    }
  }
}

CheckedNameList Check(CatalogueKind kind, std::string_view text, NameLanguage language) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    throw Failure{0, "is UTF-16 text; lists are saved as UTF-8"};
  }
  // Optional, so that it can be built inside the try block and still be there for the loop below.
  std::optional<StrictCp932> converter;
  try {
    converter.emplace();
  } catch (const std::runtime_error& error) {
    throw Failure{0, error.what()};
  }
  const auto lines = SplitLines(text);
  CheckedNameList list;
  // Names first, so that a stray line inside the list is reported where it
  // is; lines past the count only make the count wrong.
  for (std::size_t p = 0; p < std::min(lines.size(), CatalogueSize(kind)); ++p) {
    list.entries.push_back(ConvertName(*converter, lines[p], p));
  }
  CheckCount(lines.size(), kind);
  switch (kind) {
    case CatalogueKind::Items: CheckItems(list.entries); break;
    case CatalogueKind::Areas: CheckAreas(list.entries, language); break;
    case CatalogueKind::Monsters: CheckMonsters(list.entries); break;
  }
  return list;
}

}  // namespace

// The entries are copies, so `utf8Text` need only last for the call. Exceptions other than
// Failure, such as a failed allocation, pass through.
CheckedNameList CheckNameList(CatalogueKind kind, std::string_view utf8Text, NameLanguage language) {
  try {
    return Check(kind, utf8Text, language);
  } catch (const Failure& failure) {
    return {{}, NameListProblem{failure.line, failure.reason}};
  }
}

const char* NameListFileName(CatalogueKind kind, NameLanguage language) {
  const bool english = language == NameLanguage::English;
  switch (kind) {
    case CatalogueKind::Items: return english ? "items.en.txt" : "items.txt";
    case CatalogueKind::Areas: return english ? "areas.en.txt" : "areas.txt";
    case CatalogueKind::Monsters: return english ? "monsters.en.txt" : "monsters.txt";
  }
  return "";
}

const std::vector<std::vector<int>>& MonsterNameGroups() {
  // Built on the first call and kept, so the reference stays valid. CheckMonsters takes the first
  // identifier of a group as its leader and maps an identifier to one leader, so list the lowest
  // first and put no identifier in two groups.
  static const std::vector<std::vector<int>> groups = {{1, 37, 42}, {2, 36, 71}, {6, 38},  {7, 50},  {11, 41, 49},
                                                       {14, 43},    {15, 45},    {17, 47}, {20, 39}, {21, 46},
                                                       {26, 44},    {54, 60},    {58, 72}};
  return groups;
}

}  // namespace orba
