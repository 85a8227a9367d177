/*
 * Turns path text into a FieldPath and back. Parsing runs left to right through one Reader, whose
 * position the helpers share: each takes its piece, and a path is accepted only once the whole
 * text is used up. Names are looked up in the field table, so a parsed key points into that table
 * and not into the caller's text. Writing goes through one function for both the indexed and the
 * index-free form, and the JSON Pointer is derived from the indexed form.
 */
#include "quest/FieldPath.h"

#include <algorithm>
#include <span>

#include "quest/QuestFields.h"

namespace orba::fields {
namespace {

constexpr std::string_view kTextsKey = "texts";
// An index has at most this many digits, so that it fits an int.
constexpr std::size_t kIndexDigits = 9;

// The keys a record of `part` has, as the field table gives them.
template <class Visit>
auto WithKeys(Part part, Visit visit) {
  // The spans differ in record type, so `visit` has to be generic, yet it must return one type for
  // every case because the result is deduced.
  switch (part) {
    case Part::Header: return visit(std::span(kHeaderFields));
    case Part::Supply: return visit(std::span(kSupplyList.fields));
    case Part::Rewards: return visit(std::span(kRewardList.fields));
    case Part::LargeMonsters: return visit(std::span(kLargeMonsterList.fields));
    case Part::Areas: return visit(std::span(kAreaList.fields));
    case Part::Spawns: return visit(std::span(kSpawnList.fields));
    case Part::Text: break;
  }
  return visit(std::span<const Field<QuestModel>>());
}

// The table's own spelling of `key` in a record of `part`, or nullptr.
const char* KeyOf(Part part, std::string_view key) {
  if (part == Part::Text) {
    const auto found = std::find(kTextKeys.begin(), kTextKeys.end(), key);
    return found == kTextKeys.end() ? nullptr : *found;
  }
  // The file name has no entry in kHeaderFields, so it is matched by hand.
  if (part == Part::Header && key == kFileNameKey) return kFileNameKey;
  return WithKeys(part, [&](auto fields) -> const char* {
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return key == f.key; });
    return found == fields.end() ? nullptr : found->key;
  });
}

const char* ListKey(Part part) {
  switch (part) {
    case Part::Supply: return kSupplyList.key;
    case Part::Rewards: return kRewardList.key;
    case Part::LargeMonsters: return kLargeMonsterList.key;
    case Part::Areas:
    case Part::Spawns: return kAreaList.key;
    case Part::Header:
    case Part::Text: break;
  }
  return "";
}

// Spawns is left out because it shares the key "areas"; a spawn path is recognised only after its
// area's index.
std::optional<Part> ListPart(std::string_view name) {
  for (Part part : {Part::Supply, Part::Rewards, Part::LargeMonsters, Part::Areas})
    if (name == ListKey(part)) return part;
  return std::nullopt;
}

// Reads a path from its start, one piece at a time.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Next(char c) const { return at_ < text_.size() && text_[at_] == c; }

  // On a mismatch the position stays put, so a caller may then try another piece.
  bool Take(char c) {
    if (!Next(c)) return false;
    ++at_;
    return true;
  }

  // The name up to the next '.' or '[' or the end.
  std::string_view Name() {
    const std::size_t end = std::min(text_.find_first_of(".[", at_), text_.size());
    const std::string_view name = text_.substr(at_, end - at_);
    at_ = end;
    return name;
  }

  // "[digits]": the index, or -1 where there is none or it is not one.
  int Index() {
    if (!Take('[')) return -1;
    const std::size_t end = text_.find(']', at_);
    // Refuses "[]" and ten or more digits; the largest index left, 999,999,999, fits an int.
    // Leading zeros pass: "[007]" is 7 and is written back as "[7]".
    if (end == std::string_view::npos || end == at_ || end - at_ > kIndexDigits) return -1;
    int index = 0;
    for (; at_ < end; ++at_) {
      if (text_[at_] < '0' || text_[at_] > '9') return -1;
      index = index * 10 + (text_[at_] - '0');
    }
    ++at_;
    return index;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The field `.key` that ends the path of a row, if it is one of the row's.
std::optional<FieldPath> Keyed(Reader& reader, FieldPath path) {
  if (!reader.Take('.')) return std::nullopt;
  path.key = KeyOf(path.part, reader.Name());
  if (!path.key || !reader.AtEnd()) return std::nullopt;
  return path;
}

// A row of a list ("[2]"), then nothing or one of its fields.
std::optional<FieldPath> Row(Reader& reader, FieldPath path) {
  // The index is not compared with the list's capacity, so "supply[999]" parses; code that indexes
  // an array with it must check the range first.
  path.row = reader.Index();
  if (path.row < 0) return std::nullopt;
  return reader.AtEnd() ? std::optional(path) : Keyed(reader, path);
}

std::optional<FieldPath> AreaMember(Reader& reader, FieldPath area) {
  if (reader.AtEnd()) return area;
  // Looks ahead on a copy: if the name is not "spawns", Keyed still starts at the dot. For
  // "areas[1].spawns[4].x" the area's row 1 becomes `outer`, then Row reads 4 and the key x.
  Reader ahead = reader;
  if (ahead.Take('.') && ahead.Name() == kSpawnsKey) {
    const FieldPath spawns{Part::Spawns, area.row};
    return ahead.AtEnd() ? std::optional(spawns) : Row(ahead, spawns);
  }
  return Keyed(reader, area);
}

void AppendIndex(std::string& out, int index, bool withIndices) {
  // A negative index stands for the whole list, so even the brackets are left out.
  if (index < 0) return;
  out += '[';
  if (withIndices) out += std::to_string(index);
  out += ']';
}

std::string Written(const FieldPath& path, bool withIndices) {
  std::string out;
  switch (path.part) {
    // Header and Text return early; a text's row is its slot and must not be appended as an index.
    case Part::Header: return path.key ? path.key : "";
    case Part::Text: return std::string(kTextsKey) + "." + (path.key ? path.key : "");
    case Part::Spawns:
      out = ListKey(path.part);
      AppendIndex(out, path.outer, withIndices);
      out.append(".").append(kSpawnsKey);
      break;
    case Part::Rewards:
      out = ListKey(path.part);
      AppendIndex(out, path.outer, withIndices);
      break;
    case Part::Supply:
    case Part::LargeMonsters:
    case Part::Areas: out = ListKey(path.part); break;
  }
  AppendIndex(out, path.row, withIndices);
  if (path.key) out.append(".").append(path.key);
  return out;
}

}  // namespace

// Keys are compared by their characters, not their addresses, and a null key equals an empty one.
bool FieldPath::operator==(const FieldPath& other) const {
  return part == other.part && outer == other.outer && row == other.row &&
         std::string_view(key ? key : "") == std::string_view(other.key ? other.key : "");
}

std::string ToString(const FieldPath& path) { return Written(path, true); }

std::string ShapeOf(const FieldPath& path) { return Written(path, false); }

std::string PointerOf(const FieldPath& path) {
  // Keys and indices hold neither '~' nor '/', so no token needs escaping.
  std::string pointer(1, '/');
  // Both '.' and '[' open a token and ']' vanishes: "rewards[0][2].count" gives
  // "/rewards/0/2/count".
  for (char c : ToString(path)) {
    if (c == '.' || c == '[') {
      pointer += '/';
    } else if (c != ']') {
      pointer += c;
    }
  }
  return pointer;
}

std::optional<FieldPath> ParseFieldPath(std::string_view text) {
  Reader reader(text);
  const std::string_view name = reader.Name();
  if (name == kTextsKey) {
    FieldPath path{Part::Text};
    if (!reader.Take('.')) return std::nullopt;
    path.key = KeyOf(Part::Text, reader.Name());
    if (!path.key || !reader.AtEnd()) return std::nullopt;
    // This find compares pointers, which works because KeyOf returned the table's own element;
    // "texts.client" gets slot 5.
    path.row = static_cast<int>(std::find(kTextKeys.begin(), kTextKeys.end(), path.key) - kTextKeys.begin());
    return path;
  }
  const std::optional<Part> list = ListPart(name);
  if (!list) {
    const char* key = KeyOf(Part::Header, name);
    // A header field takes no index or member, so "contractFee[0]" names nothing.
    if (!key || !reader.AtEnd()) return std::nullopt;
    return FieldPath{Part::Header, -1, -1, key};
  }
  FieldPath path{*list};
  if (reader.AtEnd()) return path;
  // The first index is the group and the second the row, so "rewards[0].count" is refused for lack
  // of a row.
  if (*list == Part::Rewards) {
    path.outer = reader.Index();
    if (path.outer < 0) return std::nullopt;
    return reader.AtEnd() ? std::optional(path) : Row(reader, path);
  }
  if (*list == Part::Areas) {
    path.row = reader.Index();
    return path.row < 0 ? std::nullopt : AreaMember(reader, path);
  }
  return Row(reader, path);
}

std::string TextPath(int slot) {
  // A slot outside the table, negative ones included, makes at() throw std::out_of_range.
  return ToString(FieldPath{Part::Text, -1, slot, kTextKeys.at(static_cast<std::size_t>(slot))});
}

int TextSlotOfPath(std::string_view path) {
  const auto parsed = ParseFieldPath(path);
  return parsed && parsed->part == Part::Text ? parsed->row : -1;
}

}  // namespace orba::fields
