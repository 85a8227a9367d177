#include "codec/QuestChanges.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

using namespace fields;

// The change of a number field between two quests, where it is one (a row
// only one quest holds gives nothing on the other side).
template <class Record>
void AddChange(std::vector<QuestChange>& changes, const FieldPath& path, const Field<Record>& field,
               EntryIn<const Record> before, EntryIn<const Record> after) {
  ChangeValue old = before.record ? ChangeValue(field.Get(*before.record)) : ChangeValue();
  ChangeValue now = after.record ? ChangeValue(field.Get(*after.record)) : ChangeValue();
  if (old == now) return;
  std::string oldName = CatalogueNameOf(field.names, old);
  std::string newName = CatalogueNameOf(field.names, now);
  changes.push_back({ToString(path), std::move(old), std::move(now), std::move(oldName), std::move(newName)});
}

// The length of the well-formed UTF-8 character at `at` of `text`; 0 for a
// byte that starts none (no overlong forms, surrogates or code points past
// U+10FFFF).
std::size_t Utf8CharacterAt(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0)
    length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead < 0xF0)
    length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead < 0xF5)
    length = 4, code = lead & 0x07u;
  else
    return 0;
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  return overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF ? 0 : length;
}

// Quoted, with line breaks, quotes and backslashes escaped, every other
// control character (C0, DEL, C1) as \xNN or \u00NN and every byte that is
// not UTF-8 as \xNN: a text never reaches a terminal as a control sequence,
// and a text stored as bytes that are not UTF-8 shows them.
void AppendQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 0xF]);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      const auto low = static_cast<unsigned char>(text[++i]);  // U+0080..U+009F
      out.append("\\u00").append(1, kHex[low >> 4]).append(1, kHex[low & 0xF]);
    } else if (const std::size_t length = Utf8CharacterAt(text, i); length == 0) {
      out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 0xF]);
    } else {
      out.append(text, i, length);
      i += length - 1;
    }
  }
  out += '"';
}

}  // namespace

const char* CatalogueName(Names names, std::int64_t id) {
  switch (names) {
    case Names::None: return nullptr;
    case Names::Item: return ItemName(id);
    case Names::Area: return AreaName(id);
    case Names::Monster: return MonsterName(id);
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return nullptr;
}

std::string CatalogueNameOf(Names names, const ChangeValue& value) {
  const auto* id = std::get_if<std::int64_t>(&value);
  const char* name = id ? CatalogueName(names, *id) : nullptr;
  return name ? Cp932ToUtf8(name) : std::string();
}

// The name is used for numbers only. Quoting keeps an empty text, shown as two quotes, apart from
// an absent value, shown as (none).
std::string FormatChangeValue(const ChangeValue& value, const std::string& name) {
  std::string out;
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    out += std::to_string(*number);
    if (!name.empty()) out.append(" (").append(name).append(")");
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    AppendQuoted(out, *text);
  } else {
    out += "(none)";
  }
  return out;
}

std::vector<QuestChange> DescribeQuestChanges(const QuestModel& before, const QuestTexts& beforeTexts,
                                              const QuestModel& after, const QuestTexts& afterTexts) {
  std::vector<QuestChange> changes;
  const auto text = [&](const FieldPath& path) {
    const std::string& old = beforeTexts[path.row];
    const std::string& now = afterTexts[path.row];
    if (old != now) changes.push_back({ToString(path), DisplayTextToUtf8(old), DisplayTextToUtf8(now), {}, {}});
  };
  const auto number = [&](const FieldPath& path, const auto& field, const ListShape*, auto old, auto now) {
    AddChange(changes, path, field, old, now);
  };
  ForEachField(Overloaded{text, number}, before, after);
  return changes;
}

std::string FormatQuestChange(const QuestChange& change) {
  std::string line = change.path;
  line += ": ";
  line += FormatChangeValue(change.before, change.beforeName);
  line += " \xE2\x86\x92 ";  // →
  line += FormatChangeValue(change.after, change.afterName);
  return line;
}

std::string FormatQuestChanges(const std::vector<QuestChange>& changes) {
  std::string text;
  // Line breaks inside texts were escaped when quoted, so a text of several lines still takes one
  // line here.
  for (const QuestChange& change : changes) text.append(FormatQuestChange(change)).append("\n");
  return text;
}

}  // namespace orba
