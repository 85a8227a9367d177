#include "tools/QuestJson.h"

#include <algorithm>
#include <cmath>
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
#include "quest/QuestFields.h"
#include "codec/StoredValues.h"
#include "quest/QuestText.h"
#include "tools/ToolMessages.h"

namespace orba {
namespace {

constexpr const auto& kTextKeys = fields::kTextKeys;
constexpr const char* kSpawnsKey = fields::kSpawnsKey;
constexpr const char* kFileKey = "file";
constexpr const char* kSlotKey = "slot";
// Placements of all areas the editor's small-monster grid shows.
constexpr std::int32_t kSmallMonsterGridRows = 100;
// Bytes a dump line starts with room for: a maximal quest takes about 32 KB.
constexpr std::size_t kDumpLineReserve = 40 * 1024;

using fields::Field;
using fields::kHeaderFields;
using fields::kSupplyFields;
using fields::kRewardFields;
using fields::kLargeMonsterFields;
using fields::kSmallMonsterFields;
using fields::kAreaFields;
using fields::RowsRead;
using fields::Indexed;
using fields::Child;

// The JSON key of the catalogue name that goes beside an identifier; empty
// for a field that is no identifier.
template <class Record>
std::string_view NameKey(const Field<Record>& field) {
  switch (field.names) {
    case fields::Names::None: break;
    case fields::Names::Item: return "itemName";
    case fields::Names::Area: return "areaName";
    case fields::Names::Monster: return "monsterName";
  }
  return {};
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

template <class Row, std::size_t N>
Json RowsToJson(std::span<const Row> rows, const std::array<Field<Row>, N>& fields, bool withNames) {
  Json array = Json::array();
  for (const Row& row : rows) array.push_back(RecordToJson(row, fields, withNames));
  return array;
}

Json TextsToJson(const QuestTexts& texts) {
  Json object = Json::object();
  for (int slot = 0; slot < kTextCount; ++slot) object[kTextKeys[slot]] = DisplayTextToUtf8(texts[slot]);
  return object;
}

Json RewardsToJson(const QuestModel& model, bool withNames) {
  Json groups = Json::array();
  for (int g = 0; g < kRewardGroups; ++g) {
    groups.push_back(RowsToJson(RowsRead(model.rewardRows[g], model.rewardCount[g]), kRewardFields, withNames));
  }
  return groups;
}

Json AreasToJson(const QuestModel& model, bool withNames) {
  Json areas = Json::array();
  for (const MonsterBlock& block : RowsRead(model.areaBlocks, model.areaCount)) {
    Json area = RecordToJson(block, kAreaFields, withNames);
    area[kSpawnsKey] = RowsToJson(RowsRead(block.rows, block.spawnCount), kSmallMonsterFields, withNames);
    areas.push_back(std::move(area));
  }
  return areas;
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
void WriteFields(CompactWriter& out, const Record& record, const std::array<Field<Record>, N>& fields,
                 bool withNames) {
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
void WriteRows(CompactWriter& out, std::span<const Row> rows, const std::array<Field<Row>, N>& fields,
               bool withNames) {
  out.Open('[');
  for (const Row& row : rows) {
    out.Open('{');
    WriteFields(out, row, fields, withNames);
    out.Close('}');
  }
  out.Close(']');
}

// The members of QuestToJson, in its order.
void WriteQuestMembers(CompactWriter& out, const QuestModel& model, bool withNames) {
  WriteFields(out, model, kHeaderFields, withNames);
  out.Key("texts");
  out.Open('{');
  for (int slot = 0; slot < kTextCount; ++slot) {
    out.Key(kTextKeys[slot]);
    out.Value(DisplayTextToUtf8(model.loadedTexts[slot]));
  }
  out.Close('}');
  out.Key("supply");
  WriteRows(out, RowsRead(model.supplyRows, model.supplyCount), kSupplyFields, withNames);
  out.Key("rewards");
  out.Open('[');
  for (int g = 0; g < kRewardGroups; ++g) {
    WriteRows(out, RowsRead(model.rewardRows[g], model.rewardCount[g]), kRewardFields, withNames);
  }
  out.Close(']');
  out.Key("largeMonsters");
  WriteRows(out, RowsRead(model.largeMonsters.rows, model.largeMonsters.spawnCount), kLargeMonsterFields,
            withNames);
  out.Key("areas");
  out.Open('[');
  for (const MonsterBlock& block : RowsRead(model.areaBlocks, model.areaCount)) {
    out.Open('{');
    WriteFields(out, block, kAreaFields, withNames);
    out.Key(kSpawnsKey);
    WriteRows(out, RowsRead(block.rows, block.spawnCount), kSmallMonsterFields, withNames);
    out.Close('}');
  }
  out.Close(']');
}

// Applies edits to a copy of the model; the first error stops it.
class EditApplier {
 public:
  EditApplier(const QuestImage& image, QuestModel& model, QuestTexts& texts)
      : image_(image), loaded_(model), checked_(image), model_(model), texts_(texts) {}

  const std::optional<EditError>& error() const { return error_; }

  bool Quest(const Json& edits) {
    if (!edits.is_object()) return Fail("", "must be an object");
    for (const auto& [key, value] : edits.items()) {
      if (key == kFileKey) continue;  // where a dump line came from, not a field
      if (!QuestMember(key, value)) return false;
    }
    return true;
  }

 private:
  bool Fail(std::string path, std::string message) {
    error_ = EditError{std::move(path), std::move(message)};
    return false;
  }

  bool QuestMember(const std::string& key, const Json& value) {
    if (key == "texts") return Texts(value, key);
    if (key == "supply") return Supply(value, key);
    if (key == "rewards") return Rewards(value, key);
    if (key == "largeMonsters") {
      MonsterBlock& large = model_.largeMonsters;
      const char* fixed = large.spawnListOffset == 0 ? "the quest has no large-monster section" : nullptr;
      return Rows(value, key, large.rows, large.spawnCount, kLargeMonsterFields, {kSpawnRows, fixed});
    }
    if (key == "areas") return Areas(value, key);
    if (key == kSlotKey) return true;  // which slot a dump line came from, not a field
    return NumberMember(model_, key, value, "", kHeaderFields);
  }

  // `key` of `record`, one of `fields`; anything else is an unknown key. A
  // value is set only when the block stores it as given.
  template <class Record, std::size_t N>
  bool NumberMember(Record& record, const std::string& key, const Json& value, const std::string& path,
                    const std::array<Field<Record>, N>& fields) {
    const std::string where = Child(path, key);
    auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return key == f.key; });
    if (field == fields.end()) return Fail(where, "unknown key");
    std::int64_t number = 0;
    if (!Integer(value, where, number)) return false;
    if (auto problem = CheckStoredValue(checked_, model_, where, number)) {
      return Fail(where, tool::ErrorReason(*problem));
    }
    if (const auto [min, max] = MemberRange(*field); number < min || number > max) {
      return Fail(where, std::to_string(number) + " is out of range " + std::to_string(min) + ".." +
                             std::to_string(max));
    }
    field->Set(record, number);
    return true;
  }

  // "path: message" -> "message"; the error carries the path itself.
  // Any integer that a 64-bit number holds; JSON writes 1000 as 1e3 too.
  bool Integer(const Json& value, const std::string& path, std::int64_t& number) {
    constexpr double kBeyond = 9223372036854775808.0;  // 2^63
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      number = value.get<std::int64_t>();
      return true;
    }
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()) {
      number = static_cast<std::int64_t>(value.get<std::uint64_t>());
      return true;
    }
    if (value.is_number_float() && std::trunc(value.get<double>()) == value.get<double>() &&
        std::abs(value.get<double>()) < kBeyond) {
      number = static_cast<std::int64_t>(value.get<double>());
      return true;
    }
    if (value.is_number_unsigned() || (value.is_number_float() && std::abs(value.get<double>()) >= kBeyond)) {
      return Fail(path, value.dump() + " is too large for any field");
    }
    return Fail(path, "must be an integer");
  }

  template <class Record, std::size_t N>
  bool Object(const Json& value, const std::string& path, Record& record,
              const std::array<Field<Record>, N>& fields) {
    if (!value.is_object()) return Fail(path, "must be an object");
    const Record before = record;
    for (const auto& [key, member] : value.items()) {
      if (IsNameKey(key, fields)) continue;  // checked once the identifiers are set
      if (!NumberMember(record, key, member, path, fields)) return false;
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
      return Fail(path, "must keep its " + std::to_string(length) + " entries (has " + std::to_string(value.size()) +
                            ")");
    }
    return true;
  }

  // How long a list may be: up to what the editor's grid shows, or, where
  // `fixed` says why, only as long as it is.
  struct Length {
    int capacity;
    const char* fixed = nullptr;
  };

  // The rows as given, added or removed at the end. A new row starts from
  // zero and takes the values given; a row no longer held is cleared, as a
  // read leaves it. The encoder writes the list's end mark after the last row.
  template <class Row, std::size_t Capacity, std::size_t N>
  bool Rows(const Json& value, const std::string& path, std::array<Row, Capacity>& rows, std::int32_t& count,
            const std::array<Field<Row>, N>& fields, Length length) {
    if (!value.is_array()) return Fail(path, "must be an array");
    const std::size_t held = static_cast<std::size_t>(fields::RowsHeld(count, Capacity));
    if (length.fixed && value.size() != held) {
      return Fail(path, "must keep its " + std::to_string(held) + " entries (has " + std::to_string(value.size()) +
                            "): " + length.fixed);
    }
    if (value.size() > static_cast<std::size_t>(length.capacity)) {
      return Fail(path, "holds at most " + std::to_string(length.capacity) + " rows, as the editor's grid does (has " +
                            std::to_string(value.size()) + ")");
    }
    for (std::size_t i = std::min(held, value.size()); i < std::max(held, value.size()); ++i) rows[i] = Row{};
    if (value.size() != held) {
      count = static_cast<std::int32_t>(value.size());
      checked_ = WithListLengths(image_, loaded_, model_);
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!Object(value[i], Indexed(path, static_cast<int>(i)), rows[i], fields)) return false;
    }
    return true;
  }

  // Item 0 ends the supply list: a new row must name an item.
  bool Supply(const Json& value, const std::string& path) {
    const int held = fields::RowsHeld(model_.supplyCount, kSupplyRows);
    if (!Rows(value, path, model_.supplyRows, model_.supplyCount, kSupplyFields, {kSupplyRows})) return false;
    for (int i = held; i < model_.supplyCount; ++i) {
      if (model_.supplyRows[i].itemId == 0) {
        return Fail(Child(Indexed(path, static_cast<int>(i)), "itemId"), "a new row needs an item other than 0, which ends the list");
      }
    }
    return true;
  }

  bool Texts(const Json& value, const std::string& path) {
    if (!value.is_object()) return Fail(path, "must be an object");
    for (const auto& [key, text] : value.items()) {
      const std::string where = Child(path, key);
      auto slot = std::find(kTextKeys.begin(), kTextKeys.end(), key) - kTextKeys.begin();
      if (slot == kTextCount) return Fail(where, "unknown key");
      if (!text.is_string()) return Fail(where, "must be a string");
      // The text the dump gave is handed back as the very display text that
      // was loaded, so the encoder keeps its bytes; any other must come back
      // from the block as given.
      const std::string& jsonText = text.get_ref<const std::string&>();
      const std::string& loaded = model_.loadedTexts[slot];
      if (jsonText == DisplayTextToUtf8(loaded)) {
        texts_[slot] = loaded;
        continue;
      }
      if (auto problem = CheckStorableText(jsonText)) return Fail(where, tool::ErrorReason(*problem));
      texts_[slot] = Utf8ToDisplayText(jsonText);
    }
    return true;
  }

  bool Rewards(const Json& value, const std::string& path) {
    if (!List(value, path, kRewardGroups)) return false;
    for (int g = 0; g < kRewardGroups; ++g) {
      const char* fixed = model_.rewardListOffset[g] == 0 ? "the quest's reward table has no list for this group"
                                                          : nullptr;
      if (!Rows(value[g], Indexed(path, g), model_.rewardRows[g], model_.rewardCount[g], kRewardFields,
                {kRewardRows, fixed})) {
        return false;
      }
    }
    return true;
  }

  // Areas can be removed from the end (area 0 then ends the table), not
  // added: an area's lists would need a place of their own in the block.
  bool Areas(const Json& value, const std::string& path) {
    if (!value.is_array()) return Fail(path, "must be an array");
    const std::size_t held = static_cast<std::size_t>(fields::RowsHeld(model_.areaCount, kAreaBlocks));
    if (value.size() > held) {
      return Fail(path, "has " + std::to_string(value.size()) + " areas, the quest " + std::to_string(held) +
                            ": areas can be removed, not added (an area needs lists of its own in the block)");
    }
    for (std::size_t k = value.size(); k < held; ++k) model_.areaBlocks[k] = MonsterBlock{};
    model_.areaCount = static_cast<std::int32_t>(value.size());
    const std::int32_t placementsBefore = model_.smallRowTotal;
    for (std::size_t k = 0; k < value.size(); ++k) {
      if (!Area(value[k], Indexed(path, static_cast<int>(k)), model_.areaBlocks[k])) return false;
    }
    model_.smallRowTotal = 0;
    for (std::size_t k = 0; k < value.size(); ++k) model_.smallRowTotal += model_.areaBlocks[k].spawnCount;
    if (model_.smallRowTotal > std::max(kSmallMonsterGridRows, placementsBefore)) {
      return Fail(path, "hold " + std::to_string(model_.smallRowTotal) + " placements; the editor's grid shows " +
                            std::to_string(kSmallMonsterGridRows));
    }
    return true;
  }

  bool Area(const Json& value, const std::string& path, MonsterBlock& block) {
    if (!value.is_object()) return Fail(path, "must be an object");
    const char* fixed = block.spawnListOffset == 0 ? "the area's placements would lie over the header" : nullptr;
    const MonsterBlock before = block;
    for (const auto& [key, member] : value.items()) {
      if (IsNameKey(key, kAreaFields)) continue;
      bool ok = key == kSpawnsKey ? Rows(member, Child(path, key), block.rows, block.spawnCount, kSmallMonsterFields,
                                         {kSpawnRows, fixed})
                                  : NumberMember(block, key, member, path, kAreaFields);
      if (!ok) return false;
    }
    return Names(value, path, before, block, kAreaFields);
  }

  const QuestImage& image_;
  const QuestModel loaded_;
  // The block values are checked against: `image_` with the entries of the
  // rows added so far cleared, as the save writes them.
  QuestImage checked_;
  QuestModel& model_;
  QuestTexts& texts_;
  std::optional<EditError> error_;
};

}  // namespace

const char* TextKey(int slot) { return kTextKeys.at(static_cast<std::size_t>(slot)); }

Json QuestToJson(const QuestModel& model, bool withNames) {
  Json quest = Json::object();
  AddFields(quest, model, kHeaderFields, withNames);
  quest["texts"] = TextsToJson(model.loadedTexts);
  quest["supply"] = RowsToJson(RowsRead(model.supplyRows, model.supplyCount), kSupplyFields, withNames);
  quest["rewards"] = RewardsToJson(model, withNames);
  quest["largeMonsters"] = RowsToJson(RowsRead(model.largeMonsters.rows, model.largeMonsters.spawnCount),
                                      kLargeMonsterFields, withNames);
  quest["areas"] = AreasToJson(model, withNames);
  return quest;
}

std::string QuestDumpLine(const std::string& file, int slot, const QuestModel& model, bool withNames) {
  std::string line;
  line.reserve(kDumpLineReserve);
  CompactWriter out(line);
  out.Open('{');
  out.Key(kFileKey);
  out.Value(file);
  if (slot != 0) {
    out.Key(kSlotKey);
    out.Number(slot);
  }
  WriteQuestMembers(out, model, withNames);
  out.Close('}');
  line += '\n';
  return line;
}

namespace {

// nlohmann's messages start with "[json.exception.NAME.ID] ".
std::string WithoutExceptionId(const std::string& what) {
  const std::size_t end = what.rfind("] ", what.find(' '));
  return what.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

// A malformed pointer gives the whole document's, which no operation here takes.
Json::json_pointer PointerOrEmpty(const std::string& text) {
  try {
    return Json::json_pointer(text);
  } catch (const Json::exception&) {
    return Json::json_pointer();
  }
}

// Applies one operation to `document`; the error names it by its position.
std::optional<EditError> PatchOperation(const Json& operation, std::size_t index, Json& document) {
  std::string where = "operation " + std::to_string(index);
  if (!operation.is_object()) return EditError{where, "must be an object"};
  const Json& op = operation.contains("op") ? operation["op"] : Json();
  const Json& path = operation.contains("path") ? operation["path"] : Json();
  if (!op.is_string()) return EditError{where, "needs an \"op\" that is a string"};
  if (!path.is_string()) return EditError{where, "needs a \"path\" that is a string"};
  where += " (" + op.get<std::string>() + " " + path.get<std::string>() + ")";
  if (op != "replace" && op != "test" && op != "add" && op != "remove") {
    return EditError{where, "only add, remove, replace and test are accepted"};
  }
  // Every field is in every quest: what comes and goes is a row of a list.
  if (op == "remove") {
    const Json::json_pointer pointer = PointerOrEmpty(path.get<std::string>());
    if (pointer.empty() || !document.contains(pointer.parent_pointer()) ||
        !document.at(pointer.parent_pointer()).is_array()) {
      return EditError{where, "only a row of a list can be removed"};
    }
  }
  try {
    document = document.patch(Json::array({operation}));
  } catch (const Json::other_error&) {
    // The one other_error of a patch: a test that did not hold.
    return EditError{where, "the value there is " + document.at(Json::json_pointer(path)).dump() + ", not " +
                                operation["value"].dump()};
  } catch (const Json::exception& e) {
    return EditError{where, WithoutExceptionId(e.what())};
  }
  return std::nullopt;
}

}  // namespace

std::optional<EditError> ApplyQuestPatch(const Json& patch, const QuestImage& image, QuestModel& model,
                                         QuestTexts& texts) {
  if (!patch.is_array()) return EditError{"", "must be an array of operations"};
  Json document = QuestToJson(model);
  for (std::size_t i = 0; i < patch.size(); ++i) {
    if (auto error = PatchOperation(patch[i], i, document)) return error;
  }
  return ApplyQuestEdits(document, image, model, texts);
}

std::optional<EditError> ApplyQuestEdits(const Json& edits, const QuestImage& image, QuestModel& model,
                                         QuestTexts& texts) {
  QuestModel editedModel = model;
  QuestTexts editedTexts = texts;
  EditApplier applier(image, editedModel, editedTexts);
  if (!applier.Quest(edits)) return applier.error();
  model = std::move(editedModel);
  texts = std::move(editedTexts);
  return std::nullopt;
}

namespace {

// RFC 6901: "~" is written "~0" and "/" "~1" in a reference token.
void AppendToken(std::string& pointer, std::string_view token) {
  pointer += '/';
  for (char c : token) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
}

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
  std::string pointer;
  std::size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '.') ++at;
    if (path[at] == '[') {
      const std::size_t close = path.find(']', at);
      AppendToken(pointer, path.substr(at + 1, close - at - 1));
      at = close == std::string_view::npos ? path.size() : close + 1;
      continue;
    }
    const std::size_t end = std::min(path.find_first_of(".[", at), path.size());
    AppendToken(pointer, path.substr(at, end - at));
    at = end;
  }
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

}  // namespace orba
