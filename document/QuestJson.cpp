#include "document/QuestJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <span>
#include <type_traits>
#include <variant>

#include "catalogue/Catalogue.h"
#include "codec/NewRows.h"
#include "codec/QuestChanges.h"
#include "codec/StoredValues.h"
#include "codec/UserFields.h"
#include "document/QuestDocument.h"
#include "document/ToolMessages.h"
#include "quest/FieldPath.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

constexpr const auto& kTextKeys = fields::kTextKeys;
constexpr const char* kSpawnsKey = fields::kSpawnsKey;
constexpr const char* kFileKey = "file";
// The members of a quest beside its header fields.
constexpr std::array<const char*, 5> kQuestListKeys = {"texts", "supply", "rewards", "largeMonsters", "areas"};
constexpr const char* kSlotKey = "slot";
constexpr const char* kExtraKey = "extra";  // the named fields, by name
// Placements of all areas the editor's small-monster grid shows.
constexpr std::int32_t kSmallMonsterGridRows = 100;
// Bytes a dump line starts with room for: a maximal quest takes about 32 KB.
constexpr std::size_t kDumpLineReserve = 40 * 1024;

// RFC 6901: "~" is written "~0" and "/" "~1" in a reference token.
void AppendToken(std::string& pointer, std::string_view token) {
  pointer += '/';
  for (char c : token) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

using fields::Child;
using fields::Field;
using fields::FieldPath;
using fields::Indexed;
using fields::kAreaFields;
using fields::kAreaList;
using fields::kHeaderFields;
using fields::kLargeMonsterFields;
using fields::kRewardFields;
using fields::kSmallMonsterFields;
using fields::kSupplyFields;
using fields::Part;
using fields::RowsRead;

// The JSON key of the catalogue name that goes beside an identifier; empty
// for a field that is no identifier.
template <class Record>
std::string_view NameKey(const Field<Record>& field) {
  return fields::NameKey(field.names);
}

// The values the model's member of `field` holds.
template <class Record>
std::pair<std::int64_t, std::int64_t> MemberRange(const Field<Record>& field) {
  return std::visit(
      [](auto m) -> std::pair<std::int64_t, std::int64_t> {
        using Member = std::remove_reference_t<decltype(std::declval<Record&>().*m)>;
        return {std::numeric_limits<Member>::min(), std::numeric_limits<Member>::max()};
      },
      field.member);
}

// The catalogue name of `field`'s value in UTF-8, or null when the
// catalogue has no entry for it.
template <class Record>
Json NameOf(const Field<Record>& field, std::int64_t value) {
  const char* name = CatalogueName(field.names, value);
  return name == nullptr ? Json(nullptr) : Json(Cp932ToUtf8(name));
}

template <class Record, std::size_t N>
void AddFields(Json& object, const Record& record, const std::array<Field<Record>, N>& fields, bool withNames) {
  for (const auto& field : fields) {
    object[field.key] = field.Get(record);
    if (withNames && !NameKey(field).empty()) object[NameKey(field)] = NameOf(field, field.Get(record));
  }
}

template <class Record, std::size_t N>
Json RecordToJson(const Record& record, const std::array<Field<Record>, N>& fields, bool withNames) {
  Json object = Json::object();
  AddFields(object, record, fields, withNames);
  return object;
}

// Each text's bytes as `image` stores them ("" for a text the quest lacks).
std::array<std::string, kTextCount> StoredTexts(const QuestModel& model, const QuestImage& image) {
  std::array<std::string, kTextCount> texts;
  const auto offsets = TextOffsets(model);
  for (int slot = 0; slot < kTextCount; ++slot) texts[slot] = ImageTextAt(image, offsets[slot]).value_or("");
  return texts;
}

Json TextsToJson(const QuestModel& model, const QuestImage& image) {
  Json object = Json::object();
  const auto texts = StoredTexts(model, image);
  for (int slot = 0; slot < kTextCount; ++slot) object[kTextKeys[slot]] = FileNameToJson(texts[slot]);
  return object;
}

// The same document as compact text, written straight into a string as
// nlohmann's dump() writes it: a batch dump writes thousands of quests, and
// building each document first took most of its time. Keys are plain ASCII
// and go out as they are; strings and nulls go through nlohmann's own
// serializer.
class CompactWriter {
 public:
  explicit CompactWriter(std::string& out) : out_(out) {}

  void Key(std::string_view key) {
    Separate();
    out_ += '"';
    out_ += key;
    out_ += "\":";
    comma_ = false;
  }
  void Number(std::int64_t value) {
    Separate();
    char digits[24];
    out_.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
    comma_ = true;
  }
  void Value(const Json& value) {
    Separate();
    out_ += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    comma_ = true;
  }
  void Open(char bracket) {
    Separate();
    out_ += bracket;
    comma_ = false;
  }
  void Close(char bracket) {
    out_ += bracket;
    comma_ = true;
  }

 private:
  void Separate() {
    if (comma_) out_ += ',';
  }

  std::string& out_;
  bool comma_ = false;  // a member or element came before
};

template <class Record, std::size_t N>
void WriteFields(CompactWriter& out, const Record& record, const std::array<Field<Record>, N>& fields, bool withNames) {
  for (const auto& field : fields) {
    const std::int64_t value = field.Get(record);
    out.Key(field.key);
    out.Number(value);
    if (withNames && !NameKey(field).empty()) {
      out.Key(NameKey(field));
      out.Value(NameOf(field, value));
    }
  }
}

template <class Row, std::size_t N>
void WriteRows(CompactWriter& out, std::span<const Row> rows, const std::array<Field<Row>, N>& fields, bool withNames) {
  out.Open('[');
  for (const Row& row : rows) {
    out.Open('{');
    WriteFields(out, row, fields, withNames);
    out.Close('}');
  }
  out.Close(']');
}

// The members of QuestToJson, in its order. The walk gives an area's
// placements after all the areas: each area is written when its placements
// come, the last one closes the areas.
void WriteQuestMembers(CompactWriter& out, const QuestModel& model, const QuestImage& image, bool withNames) {
  WriteFields(out, model, kHeaderFields, withNames);
  out.Key("texts");
  out.Open('{');
  const auto texts = StoredTexts(model, image);
  for (int slot = 0; slot < kTextCount; ++slot) {
    out.Key(kTextKeys[slot]);
    out.Value(FileNameToJson(texts[slot]));
  }
  out.Close('}');
  std::span<const MonsterBlock> areas;
  fields::ForEachList(
      [&](const auto& list, const FieldPath& path, auto rows) {
        switch (path.part) {
          case Part::Rewards:
            if (path.outer == 0) {
              out.Key(list.key);
              out.Open('[');
            }
            WriteRows(out, rows.HeldRows(), list.fields, withNames);
            if (path.outer == kRewardGroups - 1) out.Close(']');
            return;
          case Part::Areas:
            out.Key(list.key);
            out.Open('[');
            areas = std::span<const MonsterBlock>(model.areaBlocks).first(static_cast<std::size_t>(rows.Held()));
            return;
          case Part::Spawns:
            out.Open('{');
            WriteFields(out, areas[static_cast<std::size_t>(path.outer)], kAreaFields, withNames);
            out.Key(list.key);
            WriteRows(out, rows.HeldRows(), list.fields, withNames);
            out.Close('}');
            return;
          default: out.Key(list.key); WriteRows(out, rows.HeldRows(), list.fields, withNames);
        }
      },
      model);
  out.Close(']');  // the areas
}

// Applies edits to a document, through its SetField, SetText and
// SetRowCount, as the editor makes them; the first error stops it.
class EditApplier {
 public:
  EditApplier(QuestDocument& document, EditsForm form) : document_(document), whole_(form == EditsForm::WholeQuest) {}

  const std::optional<EditError>& error() const { return error_; }

  bool Quest(const Json& edits) {
    if (!edits.is_object()) return Fail("", "must be an object");
    if (!HasEvery(edits, "", kHeaderFields) || !HasEvery(edits, "", kQuestListKeys)) return false;
    for (const auto& [key, value] : edits.items()) {
      if (key == kFileKey) continue;  // where a dump line came from, not a field
      if (!QuestMember(key, value)) return false;
    }
    return true;
  }

 private:
  const QuestModel& model() const { return document_.model(); }

  bool Fail(std::string path, std::string message) {
    error_ = EditError{std::move(path), std::move(message)};
    return false;
  }

  // A whole quest (what a patch leaves) has every member: a replace sets the
  // whole value, and a row without its item is no row.
  bool HasEvery(const Json& object, const std::string& path, std::span<const char* const> keys) {
    if (!whole_) return true;
    for (const char* key : keys) {
      if (!object.contains(key)) {
        return Fail(Child(path, key),
                    "is missing; what the patch leaves must hold every field (replace sets the "
                    "whole value)");
      }
    }
    return true;
  }

  template <class Record, std::size_t N>
  bool HasEvery(const Json& object, const std::string& path, const std::array<Field<Record>, N>& fields) {
    std::array<const char*, N> keys{};
    std::transform(fields.begin(), fields.end(), keys.begin(), [](const auto& field) { return field.key; });
    return HasEvery(object, path, keys);
  }

  bool QuestMember(const std::string& key, const Json& value) {
    if (key == "texts") return Texts(value, key);
    if (key == "supply") return Supply(value, key);
    if (key == "rewards") return Rewards(value, key);
    if (key == "largeMonsters") return Rows(value, key, model().largeMonsters.rows, kLargeMonsterFields);
    if (key == "areas") return Areas(value, key);
    if (key == kSlotKey) return true;  // which slot a dump line came from, not a field
    if (key == kExtraKey) return Extra(value, key);
    return NumberMember(key, value, "", kHeaderFields);
  }

  // The named fields (--fields) by name, through the document's checks.
  bool Extra(const Json& value, const std::string& path) {
    if (!value.is_object()) return Fail(path, "must be an object of the named fields");
    for (const auto& [name, given] : value.items()) {
      const std::string where = path + "." + name;
      const UserField* field = document_.userFields().Find(name);
      if (!field) return Fail(where, UnusableField(name));
      UserValue stored;
      if (field->IsNumber()) {
        std::int64_t number = 0;
        if (!Integer(given, where, number)) return false;
        stored = number;
      } else {
        const std::optional<std::string> bytes = FileNameFromJson(given);
        const bool text = field->type == UserFieldType::Text;
        if (!bytes || (!text && given.is_string()))
          return Fail(where, text ? "must be a string or {\"bytes\": HEX}" : "must be {\"bytes\": HEX}");
        stored = text ? UserValue(*bytes) : UserValue(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
      }
      const FieldOutcome outcome = document_.SetUserField(name, stored);
      if (outcome.problem) return Fail(where, tool::ErrorReason(*outcome.problem));
    }
    return true;
  }

  // Why `name` is no field apply can set: refused, or named by no field file.
  std::string UnusableField(const std::string& name) const {
    for (const UserFieldRefusal& refusal : document_.userFields().refusals)
      if (refusal.field == name) return "the named field is refused: " + refusal.reason;
    return "names no field of the field files (see --fields)";
  }

  // `key` of the record at `path`, one of `fields`; anything else is an
  // unknown key. The document takes a value only when the block stores it
  // as given.
  template <class Record, std::size_t N>
  bool NumberMember(const std::string& key, const Json& value, const std::string& path,
                    const std::array<Field<Record>, N>& fields) {
    const std::string where = Child(path, key);
    auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return key == f.key; });
    if (field == fields.end()) return Fail(where, "unknown key");
    std::int64_t number = 0;
    if (!Integer(value, where, number)) return false;
    const FieldOutcome outcome = document_.SetField(where, number, StoredValueRule::Refuse);
    if (outcome.refusal == FieldRefusal::UnknownField) return Fail(where, "unknown key");
    if (outcome.refusal == FieldRefusal::None) return true;
    if (outcome.problem) return Fail(where, tool::ErrorReason(*outcome.problem));
    const auto [min, max] = MemberRange(*field);
    return Fail(where, std::to_string(number) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
  }

  // Any integer that a 64-bit number holds. The parse refuses a number
  // with a fraction or an exponent, so a number here is an integer as written.
  bool Integer(const Json& value, const std::string& path, std::int64_t& number) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      number = value.get<std::int64_t>();
      return true;
    }
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()) {
      number = static_cast<std::int64_t>(value.get<std::uint64_t>());
      return true;
    }
    if (value.is_number_unsigned()) return Fail(path, value.dump() + " is too large for any field");
    return Fail(path, "must be an integer");
  }

  // The fields of the record at `path`; `record` is the document's, which
  // the edits change.
  template <class Record, std::size_t N>
  bool Object(const Json& value, const std::string& path, const Record& record,
              const std::array<Field<Record>, N>& fields) {
    if (!value.is_object()) return Fail(path, "must be an object");
    if (!HasEvery(value, path, fields)) return false;
    const Record before = record;
    for (const auto& [key, member] : value.items()) {
      if (IsNameKey(key, fields)) continue;  // checked once the identifiers are set
      if (!NumberMember(key, member, path, fields)) return false;
    }
    return Names(value, path, before, record, fields);
  }

  template <class Record, std::size_t N>
  static bool IsNameKey(const std::string& key, const std::array<Field<Record>, N>& fields) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const auto& f) { return !NameKey(f).empty() && key == NameKey(f); });
  }

  // A name a dump wrote beside an identifier may come back with the edits,
  // so a dump with names applies as it is. It is never stored: it must be
  // the name of the identifier the record ends up with, or still the name of
  // the identifier it had (an edited identifier whose name was left as
  // dumped: the identifier wins).
  template <class Record, std::size_t N>
  bool Names(const Json& value, const std::string& path, const Record& before, const Record& record,
             const std::array<Field<Record>, N>& fields) {
    for (const auto& field : fields) {
      if (NameKey(field).empty() || !value.contains(NameKey(field))) continue;
      const Json expected = NameOf(field, field.Get(record));
      const Json stale = NameOf(field, field.Get(before));  // left as dumped: the identifier wins
      if (value[NameKey(field)] != expected && value[NameKey(field)] != stale) {
        return Fail(Child(path, NameKey(field)),
                    "is " + value[NameKey(field)].dump() + ", but " + std::string(field.key) + " " +
                        std::to_string(field.Get(record)) + " is " + expected.dump() +
                        "; a name follows its identifier: change " + std::string(field.key) + " instead");
      }
    }
    return true;
  }

  bool List(const Json& value, const std::string& path, std::size_t length) {
    if (!value.is_array()) return Fail(path, "must be an array");
    if (value.size() != length) {
      return Fail(path,
                  "must keep its " + std::to_string(length) + " entries (has " + std::to_string(value.size()) + ")");
    }
    return true;
  }

  // Why the list at `path` keeps its length, in words.
  std::string RowRefusalText(RowRefusal refusal, const std::string& path) const {
    switch (refusal) {
      case RowRefusal::NoSection: return "the quest has no large-monster section";
      case RowRefusal::NoList:
        if (path.rfind("rewards", 0) == 0) return "the quest's reward table has no list for this group";
        if (path == "largeMonsters") return "the large-monster list lies at offset 0, over the header";
        return "the area's placements would lie over the header";
      default: return "";
    }
  }

  // The rows as given, added or removed at the end, up to what the editor's
  // grid shows (the document clears the rows that come and go), then each
  // row's fields. `rows` are the document's.
  template <class Row, std::size_t Capacity, std::size_t N>
  bool Rows(const Json& value, const std::string& path, const std::array<Row, Capacity>& rows,
            const std::array<Field<Row>, N>& fields) {
    if (!value.is_array()) return Fail(path, "must be an array");
    const int held = document_.RowCount(path).value_or(0);
    const std::string given = std::to_string(value.size());
    if (value.size() > Capacity) {
      return Fail(path,
                  "holds at most " + std::to_string(Capacity) + " rows, as the editor's grid does (has " + given + ")");
    }
    const RowRefusal refusal = document_.SetRowCount(path, static_cast<int>(value.size())).refusal;
    switch (refusal) {
      case RowRefusal::None: break;
      case RowRefusal::NoSection:
      case RowRefusal::NoList:
        return Fail(path, "must keep its " + std::to_string(held) + " entries (has " + given +
                              "): " + RowRefusalText(refusal, path));
      case RowRefusal::PastBlockEnd:
        return Fail(path, "has " + given + " rows, the quest " + std::to_string(held) + ": the list starts at offset " +
                              std::to_string(ListOffset(path)) + ", and its new rows would lie past the end of the " +
                              "block (" + std::to_string(kQuestImageSize) + " bytes)");
      default: return Fail(path, "cannot hold " + given + " rows");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!Object(value[i], Indexed(path, static_cast<int>(i)), rows[i], fields)) return false;
    }
    return true;
  }

  std::int32_t ListOffset(const std::string& path) const {
    const QuestModel& m = model();
    if (path == "supply") return m.supplyOffset;
    if (path == "largeMonsters") return m.largeMonsters.spawnListOffset;
    for (int g = 0; g < kRewardGroups; ++g) {
      if (path == Indexed("rewards", g)) return m.rewardListOffset[g];
    }
    for (int k = 0; k < kAreaBlocks; ++k) {
      if (path == Child(Indexed("areas", k), kSpawnsKey)) return m.areaBlocks[k].spawnListOffset;
    }
    return 0;
  }

  // Item 0 ends the supply list: a new row must name an item.
  bool Supply(const Json& value, const std::string& path) {
    const int held = fields::RowsHeld(model().supplyCount, kSupplyRows);
    if (!Rows(value, path, model().supplyRows, kSupplyFields)) return false;
    for (int i = held; i < model().supplyCount; ++i) {
      if (model().supplyRows[i].itemId == 0) {
        return Fail(Child(Indexed(path, i), "itemId"), "a new row needs an item other than 0, which ends the list");
      }
    }
    return true;
  }

  bool Texts(const Json& value, const std::string& path) {
    if (!value.is_object()) return Fail(path, "must be an object");
    if (!HasEvery(value, path, kTextKeys)) return false;
    for (const auto& [key, text] : value.items()) {
      const std::string where = Child(path, key);
      auto slot = std::find(kTextKeys.begin(), kTextKeys.end(), key) - kTextKeys.begin();
      if (slot == kTextCount) return Fail(where, "unknown key");
      const std::optional<std::string> given = FileNameFromJson(text);
      if (!given) return Fail(where, "must be a string, or {\"bytes\": HEX} as dump gives a text that is not UTF-8");
      // The text as stored (as dump gives it) is handed back as the very
      // display text that was loaded, so the encoder keeps its bytes; any
      // other must come back from the block as given.
      const std::string& loaded = model().loadedTexts[slot];
      if (*given == document_.StoredText(static_cast<int>(slot)).value_or("")) {
        document_.SetText(static_cast<int>(slot), loaded);
        continue;
      }
      if (!IsUtf8(*given)) {
        return Fail(where, "a changed text must be UTF-8: {\"bytes\": HEX} gives back a text as stored, not a new one");
      }
      if (auto problem = CheckStorableText(*given)) return Fail(where, tool::ErrorReason(*problem));
      document_.SetText(static_cast<int>(slot), Utf8ToDisplayText(*given));
    }
    return true;
  }

  bool Rewards(const Json& value, const std::string& path) {
    if (!List(value, path, kRewardGroups)) return false;
    for (int g = 0; g < kRewardGroups; ++g) {
      if (!Rows(value[g], Indexed(path, g), model().rewardRows[g], kRewardFields)) return false;
    }
    return true;
  }

  // Areas can be removed from the end (area 0 then ends the table), not
  // added: an area's lists would need a place of their own in the block.
  bool Areas(const Json& value, const std::string& path) {
    if (!value.is_array()) return Fail(path, "must be an array");
    const int held = document_.RowCount(path).value_or(0);
    if (value.size() > static_cast<std::size_t>(held)) {
      return Fail(path, "has " + std::to_string(value.size()) + " areas, the quest " + std::to_string(held) +
                            ": areas can be removed, not added (an area needs lists of its own in the block)");
    }
    document_.SetRowCount(path, static_cast<int>(value.size()));
    const std::int32_t placementsBefore = document_.loaded().smallRowTotal;
    for (std::size_t k = 0; k < value.size(); ++k) {
      if (!Area(value[k], Indexed(path, static_cast<int>(k)), model().areaBlocks[k])) return false;
    }
    if (model().smallRowTotal > std::max(kSmallMonsterGridRows, placementsBefore)) {
      return Fail(path, "hold " + std::to_string(model().smallRowTotal) + " placements; the editor's grid shows " +
                            std::to_string(kSmallMonsterGridRows));
    }
    return true;
  }

  bool Area(const Json& value, const std::string& path, const MonsterBlock& block) {
    if (!value.is_object()) return Fail(path, "must be an object");
    if (!HasEvery(value, path, kAreaFields) || !HasEvery(value, path, std::array{kSpawnsKey})) return false;
    const MonsterBlock before = block;
    for (const auto& [key, member] : value.items()) {
      if (IsNameKey(key, kAreaFields)) continue;
      bool ok = key == kSpawnsKey ? Rows(member, Child(path, key), block.rows, kSmallMonsterFields)
                                  : NumberMember(key, member, path, kAreaFields);
      if (!ok) return false;
    }
    return Names(value, path, before, block, kAreaFields);
  }

  QuestDocument& document_;
  const bool whole_;
  std::optional<EditError> error_;
};

}  // namespace

const char* TextKey(int slot) { return kTextKeys.at(static_cast<std::size_t>(slot)); }

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80)
      length = 1, code = lead;
    else if (lead >= 0xC2 && lead < 0xE0)
      length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead < 0xF0)
      length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead < 0xF5)
      length = 4, code = lead & 0x07;
    else
      return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

namespace {
constexpr const char* kBytesKey = "bytes";
}  // namespace

namespace {

// Two lowercase hex digits a byte.
std::string HexOf(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

}  // namespace

Json FileNameToJson(const std::string& name) {
  if (IsUtf8(name)) return name;
  return Json{{kBytesKey, HexOf(name)}};
}

std::optional<std::string> FileNameFromJson(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_object() || value.size() != 1 || !value.contains(kBytesKey) || !value[kBytesKey].is_string())
    return std::nullopt;
  const std::string& hex = value[kBytesKey].get_ref<const std::string&>();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string name;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    name += static_cast<char>(byte);
  }
  return name;
}

Json QuestToJson(const QuestModel& model, const QuestImage& image, bool withNames) {
  Json quest = Json::object();
  AddFields(quest, model, kHeaderFields, withNames);
  quest["texts"] = TextsToJson(model, image);
  fields::ForEachList(
      [&](const auto& list, const FieldPath& path, auto rows) {
        Json array = Json::array();
        for (const auto& row : rows.HeldRows()) array.push_back(RecordToJson(row, list.fields, withNames));
        switch (path.part) {
          case Part::Rewards: quest[list.key].push_back(std::move(array)); return;
          case Part::Spawns: quest[kAreaList.key][path.outer][list.key] = std::move(array); return;
          default: quest[list.key] = std::move(array);
        }
      },
      model);
  return quest;
}

std::string QuestDumpLine(const std::string& file, int slot, const QuestModel& model, const QuestImage& image,
                          bool withNames) {
  std::string line;
  line.reserve(kDumpLineReserve);
  CompactWriter out(line);
  out.Open('{');
  out.Key(kFileKey);
  out.Value(FileNameToJson(file));
  if (slot != 0) {
    out.Key(kSlotKey);
    out.Number(slot);
  }
  WriteQuestMembers(out, model, image, withNames);
  out.Close('}');
  line += '\n';
  return line;
}

namespace {

// The operations of RFC 6902 on a JSON document, to the letter: each target
// must exist (or, for add, its parent, with an index no further than the
// end), a test compares as JSON does (members in any order, numbers by
// value), and the first operation that cannot apply stops the patch. move
// and copy are not taken: a copy can double the document at each step.
class PatchRunner {
 public:
  explicit PatchRunner(Json& document) : document_(document) {}

  // The error's path names the operation by its position.
  std::optional<EditError> Run(const Json& operation, std::size_t index) {
    std::string where = "operation " + std::to_string(index);
    if (!operation.is_object()) return EditError{where, "must be an object"};
    const Json* op = Member(operation, "op");
    const Json* path = Member(operation, "path");
    if (op == nullptr || !op->is_string()) return EditError{where, "needs an \"op\" that is a string"};
    if (path == nullptr || !path->is_string()) return EditError{where, "needs a \"path\" that is a string"};
    const std::string& name = op->get_ref<const std::string&>();
    const std::string& pointer = path->get_ref<const std::string&>();
    where += " (" + name + " " + pointer + ")";
    if (name != "replace" && name != "test" && name != "add" && name != "remove") {
      return EditError{where, "only add, remove, replace and test are accepted"};
    }
    const std::optional<std::vector<std::string>> tokens = Tokens(pointer);
    if (!tokens) {
      return EditError{where,
                       "the path is not a JSON Pointer (\"\" or \"/\" and the keys, with ~0 for ~ and ~1 "
                       "for /)"};
    }
    const Json* value = Member(operation, "value");
    if (name != "remove" && value == nullptr) return EditError{where, "needs a \"value\""};
    std::optional<std::string> error;
    if (name == "add")
      error = Add(*tokens, *value);
    else if (name == "remove")
      error = Remove(*tokens);
    else if (name == "replace")
      error = Replace(*tokens, *value);
    else
      error = Test(*tokens, *value);
    if (error) return EditError{where, *error};
    return std::nullopt;
  }

 private:
  using Tokens_ = std::vector<std::string>;

  static const Json* Member(const Json& object, const char* key) {
    const auto member = object.find(key);
    return member == object.end() ? nullptr : &*member;
  }

  // RFC 6901: "" is the whole document, else "/" before each reference
  // token, in which "~0" stands for "~" and "~1" for "/".
  static std::optional<Tokens_> Tokens(const std::string& pointer) {
    Tokens_ tokens;
    if (pointer.empty()) return tokens;
    if (pointer[0] != '/') return std::nullopt;
    std::string token;
    for (std::size_t i = 1; i <= pointer.size(); ++i) {
      if (i == pointer.size() || pointer[i] == '/') {
        tokens.push_back(std::move(token));
        token.clear();
      } else if (pointer[i] != '~') {
        token += pointer[i];
      } else if (i + 1 < pointer.size() && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
        token += pointer[++i] == '0' ? '~' : '/';
      } else {
        return std::nullopt;
      }
    }
    return tokens;
  }

  static std::string PointerText(std::span<const std::string> tokens) {
    std::string pointer;
    for (const std::string& token : tokens) AppendToken(pointer, token);
    return pointer.empty() ? "the document" : pointer;
  }

  // An array index as RFC 6901 writes it: decimal digits, no leading zero.
  static std::optional<std::size_t> Index(const std::string& token) {
    if (token.empty() || token.size() > 9 || (token.size() > 1 && token[0] == '0')) return std::nullopt;
    if (!std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return static_cast<std::size_t>(std::stoul(token));
  }

  static std::string Rows(std::size_t n) { return std::to_string(n) + (n == 1 ? " element" : " elements"); }

  // The value `tokens` name, or why there is none.
  Json* Find(std::span<const std::string> tokens, std::string& error) {
    Json* at = &document_;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const std::string& token = tokens[i];
      const std::string parent = PointerText(tokens.first(i));
      if (at->is_object()) {
        const auto member = at->find(token);
        if (member == at->end()) {
          error =
              "there is no " + PointerText(tokens.first(i + 1)) + ": " + parent + " has no member \"" + token + "\"";
          return nullptr;
        }
        at = &*member;
      } else if (at->is_array()) {
        const std::optional<std::size_t> index = Index(token);
        if (!index || *index >= at->size()) {
          error = "there is no " + PointerText(tokens.first(i + 1)) + ": " + parent + " has " + Rows(at->size());
          return nullptr;
        }
        at = &(*at)[*index];
      } else {
        error = "there is no " + PointerText(tokens.first(i + 1)) + ": " + parent + " is " + TypeName(*at) +
                ", not an object or an array";
        return nullptr;
      }
    }
    return at;
  }

  static std::string TypeName(const Json& value) {
    const std::string name = value.type_name();
    return (name == "array" || name == "object" ? "an " : "a ") + name;
  }

  static std::size_t Depth(const Json& value) {
    std::size_t deepest = 0;
    if (value.is_structured()) {
      for (const Json& element : value) deepest = std::max(deepest, Depth(element));
      return deepest + 1;
    }
    return 0;
  }

  // A value placed at `tokens` keeps the document within the nesting limit
  // its input had, so copying and comparing it stay within the stack.
  static std::optional<std::string> CheckDepth(const Tokens_& tokens, const Json& value) {
    if (tokens.size() + Depth(value) <= kJsonDepthLimit) return std::nullopt;
    return "the document would nest deeper than " + std::to_string(kJsonDepthLimit) + " levels";
  }

  std::optional<std::string> Add(const Tokens_& tokens, const Json& value) {
    if (auto deep = CheckDepth(tokens, value)) return deep;
    if (tokens.empty()) {
      document_ = value;
      return std::nullopt;
    }
    std::string error;
    Json* parent = Find(std::span(tokens).first(tokens.size() - 1), error);
    if (parent == nullptr) return error;
    const std::string& last = tokens.back();
    if (parent->is_object()) {
      (*parent)[last] = value;
    } else if (!parent->is_array()) {
      return "nothing can be added under " + PointerText(std::span(tokens).first(tokens.size() - 1)) + ", which is " +
             TypeName(*parent);
    } else if (last == "-") {
      parent->push_back(value);
    } else if (const std::optional<std::size_t> index = Index(last); index && *index <= parent->size()) {
      parent->insert(parent->begin() + static_cast<std::ptrdiff_t>(*index), value);
    } else {
      return "the index must be 0.." + std::to_string(parent->size()) +
             " or \"-\": " + PointerText(std::span(tokens).first(tokens.size() - 1)) + " has " + Rows(parent->size());
    }
    return std::nullopt;
  }

  // Every field is in every quest: what comes and goes is a row of a list.
  std::optional<std::string> Remove(const Tokens_& tokens) {
    std::string error;
    if (Find(tokens, error) == nullptr) return error;
    Json* parent = tokens.empty() ? nullptr : Find(std::span(tokens).first(tokens.size() - 1), error);
    if (parent == nullptr || !parent->is_array()) return "only a row of a list can be removed";
    parent->erase(*Index(tokens.back()));
    return std::nullopt;
  }

  std::optional<std::string> Replace(const Tokens_& tokens, const Json& value) {
    std::string error;
    Json* target = Find(tokens, error);
    if (target == nullptr) return error;
    if (auto deep = CheckDepth(tokens, value)) return deep;
    *target = value;
    return std::nullopt;
  }

  std::optional<std::string> Test(const Tokens_& tokens, const Json& value) {
    std::string error;
    const Json* target = Find(tokens, error);
    if (target == nullptr) return error;
    if (SameValue(*target, value)) return std::nullopt;
    return "the value there is " + Shown(*target) + ", not " + Shown(value);
  }

  // RFC 6902's equality: objects by their members in any order.
  static bool SameValue(const Json& a, const Json& b) {
    if (a.is_object() && b.is_object()) {
      if (a.size() != b.size()) return false;
      for (const auto& [key, member] : a.items()) {
        const auto other = b.find(key);
        if (other == b.end() || !SameValue(member, *other)) return false;
      }
      return true;
    }
    if (a.is_array() && b.is_array()) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameValue(a[i], b[i])) return false;
      }
      return true;
    }
    return a == b;
  }

  // A value in a message, cut short where it is long.
  static std::string Shown(const Json& value) {
    constexpr std::size_t kShownLimit = 200;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kShownLimit) text = text.substr(0, kShownLimit) + "...";
    return text;
  }

  Json& document_;
};

}  // namespace

std::optional<EditError> ApplyQuestPatch(const Json& patch, QuestDocument& document) {
  if (!patch.is_array()) return EditError{"", "must be an array of operations"};
  Json quest = QuestToJson(document.model(), document.image());
  PatchRunner runner(quest);
  for (std::size_t i = 0; i < patch.size(); ++i) {
    if (auto error = runner.Run(patch[i], i)) return error;
  }
  return ApplyQuestEdits(quest, document, EditsForm::WholeQuest);
}

std::optional<EditError> ApplyQuestEdits(const Json& edits, QuestDocument& document, EditsForm form) {
  const QuestEdits before = document.edits();
  EditApplier applier(document, form);
  if (applier.Quest(edits)) return std::nullopt;
  document.SetEdits(before);
  return applier.error();
}

namespace {

// The outermost member or row on the way to `pointer` that `document` lacks:
// a row one quest holds and the other does not is added or removed whole.
Json::json_pointer FirstMissing(Json::json_pointer pointer, const Json& document) {
  while (!pointer.empty() && !document.contains(pointer.parent_pointer())) pointer = pointer.parent_pointer();
  return pointer;
}

Json Operation(const char* op, const Json::json_pointer& path) { return Json{{"op", op}, {"path", path.to_string()}}; }

Json Operation(const char* op, const Json::json_pointer& path, const Json& value) {
  Json operation = Operation(op, path);
  operation["value"] = value;
  return operation;
}

}  // namespace

std::string JsonPointerOf(std::string_view path) {
  if (const auto parsed = fields::ParseFieldPath(path)) return fields::PointerOf(*parsed);
  // A path of no field (the whole quest's, "") as one token.
  std::string pointer;
  if (!path.empty()) AppendToken(pointer, path);
  return pointer;
}

Json QuestChangesPatch(const std::vector<QuestChange>& changes, const Json& before, const Json& after) {
  Json tests = Json::array();
  Json replaces = Json::array();
  std::vector<Json> removes;
  Json adds = Json::array();
  std::set<std::string> whole;  // rows already added or removed
  for (const QuestChange& change : changes) {
    const Json::json_pointer field(JsonPointerOf(change.path));
    const bool old = before.contains(field);
    const bool now = after.contains(field);
    if (old && now) {
      tests.push_back(Operation("test", field, before.at(field)));
      replaces.push_back(Operation("replace", field, after.at(field)));
    } else if (now) {
      const Json::json_pointer row = FirstMissing(field, before);
      if (whole.insert(row.to_string()).second) adds.push_back(Operation("add", row, after.at(row)));
    } else if (old) {
      const Json::json_pointer row = FirstMissing(field, after);
      if (whole.insert(row.to_string()).second) {
        tests.push_back(Operation("test", row, before.at(row)));
        removes.push_back(Operation("remove", row));
      }
    }
    // A change neither document shows (bytes the dump leaves out) has no
    // place in a patch of dumps.
  }
  Json patch = std::move(tests);
  for (Json& operation : replaces) patch.push_back(std::move(operation));
  // Later rows first, so that each remove finds its row where the dump had it.
  for (auto operation = removes.rbegin(); operation != removes.rend(); ++operation) patch.push_back(*operation);
  for (Json& operation : adds) patch.push_back(std::move(operation));
  return patch;
}

Json UserFieldsToJson(const std::vector<UserField>& fields, const QuestImage& image) {
  Json extra = Json::object();
  for (const UserField& field : fields) {
    const UserValue value = ReadUserField(field, image);
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      extra[field.name] = *number;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      extra[field.name] = FileNameToJson(*text);
    } else {
      const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
      // Bytes always in the bytes form, also where they happen to be UTF-8.
      extra[field.name] = Json{{kBytesKey, HexOfBytes(bytes)}};
    }
  }
  return extra;
}

std::string LibraryRowJsonLine(const LibraryRow& row, const std::string& brokenText) {
  Json line = Json::object();
  line["file"] = FileNameToJson(row.file);
  if (row.slot != 0) line["slot"] = row.slot;
  if (row.Broken()) {
    line["error"] = brokenText;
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

}  // namespace orba
