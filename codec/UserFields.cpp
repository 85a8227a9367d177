/*
 * Reads JSON descriptions of named block fields into a checked set, and converts the values of
 * those fields from and to block bytes. Each file is parsed, held against the schema, and then
 * taken entry by entry into a UserFieldSet, where whatever cannot be taken becomes a refusal
 * beside the accepted fields and does not stop the load. FieldsOverUnknownBytes then narrows the
 * set for one quest's layout. ReadUserField does no bounds check of its own, so a field must have
 * passed the range check made while loading before it is read from a block.
 */
#include "codec/UserFields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "catalogue/CatalogueLoader.h"
#include "storage/FilePlatform.h"

namespace orba {
namespace {

using Json = nlohmann::json;

// The limits are inclusive and 64-bit signed, so that the full u32 and s32 ranges fit one type.
// They carry no meaning for bytes and text.
struct TypeInfo {
  UserFieldType type;
  const char* name;
  std::size_t width;  // 0: sized by the file ("length", "room")
  std::int64_t min;
  std::int64_t max;
};

// InfoOf indexes this table by the enumerator's value, so the rows must stand in the order of
// UserFieldType.
constexpr std::array<TypeInfo, 7> kTypes = {{
    {UserFieldType::U8, "u8", 1, 0, 0xFF},
    {UserFieldType::U16, "u16", 2, 0, 0xFFFF},
    {UserFieldType::S16, "s16", 2, -0x8000, 0x7FFF},
    {UserFieldType::U32, "u32", 4, 0, 0xFFFFFFFF},
    {UserFieldType::S32, "s32", 4, -0x80000000LL, 0x7FFFFFFF},
    {UserFieldType::Bytes, "bytes", 0, 0, 0},
    {UserFieldType::Text, "text", 0, 0, 0},
}};

const TypeInfo& InfoOf(UserFieldType type) { return kTypes[static_cast<std::size_t>(type)]; }

// Null for an unknown name. SchemaBreach refuses such a type, which is why FieldOf can dereference
// the result unchecked.
const TypeInfo* TypeNamed(const std::string& name) {
  const auto found = std::find_if(kTypes.begin(), kTypes.end(), [&](const TypeInfo& t) { return name == t.name; });
  return found == kTypes.end() ? nullptr : &*found;
}

// The casts to unsigned char are needed because the character functions are undefined for negative
// values, which a byte of a non-ASCII name can be.
bool IsName(const std::string& name) {
  if (name.empty() || name.size() > 64 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string Hex(std::size_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04zX", value);
  return text;
}

// The schema's rules (schema/fields.schema.json), checked here: the first
// member that breaks one, as a JSON Pointer and why; nothing for a file that
// follows it.
std::optional<std::string> SchemaBreach(const Json& file) {
  if (!file.is_object()) return "/: must be an object with \"fields\"";
  for (const auto& [key, value] : file.items())
    if (key != "fields" && key != "$schema") return "/" + key + ": not a member of a field file";
  // The presence test comes first because indexing a const JSON object with a missing key is
  // undefined; the checks of each entry below keep the same order.
  if (!file.contains("fields") || !file["fields"].is_array()) return "/fields: must be an array";
  const Json& fields = file["fields"];
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Json& field = fields[i];
    const std::string at = "/fields/" + std::to_string(i);
    if (!field.is_object()) return at + ": must be an object";
    static constexpr const char* kMembers[] = {"name", "offset", "type", "length", "room", "caption"};
    for (const auto& member : field.items()) {
      const std::string key = member.key();
      if (std::find_if(std::begin(kMembers), std::end(kMembers), [&](const char* m) { return key == m; }) ==
          std::end(kMembers))
        return at + "/" + key + ": not a member of a field";
    }
    if (!field.contains("name") || !field["name"].is_string() || !IsName(field["name"].get<std::string>()))
      return at + "/name: must be a letter followed by letters, digits or '_' (at most 64)";
    // The parser stores -1 as signed and 1.0 as floating point, so this one test refuses both.
    if (!field.contains("offset") || !field["offset"].is_number_unsigned())
      return at + "/offset: must be a whole number from 0";
    if (!field.contains("type") || !field["type"].is_string() || !TypeNamed(field["type"].get<std::string>()))
      return at + "/type: must be one of u8, u16, s16, u32, s32, bytes, text";
    const std::string type = field["type"];
    // The one size member this type needs, or null for the number types, whose width is fixed by
    // the table.
    const char* size = type == "bytes" ? "length" : type == "text" ? "room" : nullptr;
    for (const char* member : {"length", "room"}) {
      if (!field.contains(member)) continue;
      // Compared through string_view because two plain char pointers would compare by address.
      if (!size || std::string_view(member) != size)
        return at + "/" + member + ": not a member of a " + type + " field";
      if (!field[member].is_number_unsigned() || field[member].get<std::uint64_t>() == 0)
        return at + "/" + member + ": must be a whole number from 1";
    }
    if (size && !field.contains(size)) return at + ": a " + type + " field needs \"" + size + "\"";
    if (field.contains("caption")) {
      const Json& caption = field["caption"];
      if (!caption.is_object()) return at + "/caption: must be an object of \"ja\" and \"en\"";
      for (const auto& [key, value] : caption.items()) {
        if (key != "ja" && key != "en") return at + "/caption/" + key + ": only \"ja\" and \"en\"";
        if (!value.is_string()) return at + "/caption/" + key + ": must be a string";
      }
    }
  }
  return std::nullopt;
}

// Needs an entry that SchemaBreach has passed: members are read here without checking that they
// exist or have the right type.
UserField FieldOf(const Json& json, const std::string& file) {
  UserField field;
  field.name = json["name"];
  // An offset beyond the block is cut to one past its size. FieldRefusal still refuses it, and
  // adding the field's size to it cannot wrap round to a small number.
  field.offset =
      json["offset"].get<std::uint64_t>() > kQuestImageSize ? kQuestImageSize + 1 : json["offset"].get<std::size_t>();
  const TypeInfo& info = *TypeNamed(json["type"].get<std::string>());
  field.type = info.type;
  const char* sized = field.type == UserFieldType::Bytes ? "length" : "room";
  // Cut in the same way: a size of kQuestImageSize + 1 is too long even at offset 0, so it is
  // still refused.
  field.size =
      info.width != 0
          ? info.width
          : static_cast<std::size_t>(std::min<std::uint64_t>(json[sized].get<std::uint64_t>(), kQuestImageSize + 1));
  if (json.contains("caption")) {
    field.captionJa = json["caption"].value("ja", "");
    field.captionEn = json["caption"].value("en", "");
  }
  field.file = file;
  return field;
}

// Checks against the fields accepted so far, so the first of two clashing fields wins, and a
// refused field does not block later ones.
std::optional<std::string> FieldRefusal(const UserField& field, const UserFieldSet& set) {
  if (field.offset >= kQuestImageSize || field.End() > kQuestImageSize)
    return "lies past the end of the block (" + std::to_string(kQuestImageSize) + " bytes)";
  for (const UserField& other : set.fields) {
    if (other.name == field.name) return "is named in " + other.file + " already";
    // Ends are exclusive: a field of 4 bytes at 10 ends at 14 and does not clash with one that
    // starts at 14.
    if (field.offset < other.End() && other.offset < field.End())
      return "shares bytes with the field \"" + other.name + "\" (" + other.file + ")";
  }
  return std::nullopt;
}

// Lowest byte first. A negative number arrives in two's complement, so -2 in width 2 gives FE FF.
std::vector<std::uint8_t> Little(std::uint64_t value, std::size_t width) {
  std::vector<std::uint8_t> bytes(width);
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

}  // namespace

const char* UserFieldTypeName(UserFieldType type) { return InfoOf(type).name; }

// The pointer leads into the vector, so it is invalid once a field is added to the set.
const UserField* UserFieldSet::Find(std::string_view name) const {
  const auto found = std::find_if(fields.begin(), fields.end(), [&](const UserField& f) { return f.name == name; });
  return found == fields.end() ? nullptr : &*found;
}

// Appends to `set`, so calls for several files build one set. Broken JSON or a schema breach drops
// the whole file; a clash or a bad range drops only that entry.
void ReadUserFieldFile(std::string_view text, const std::string& file, UserFieldSet& set) {
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    set.refusals.push_back({file, {}, "not valid JSON"});
    return;
  }
  if (const auto breach = SchemaBreach(json)) {
    set.refusals.push_back({file, {}, "breaks the field file's schema at " + *breach});
    return;
  }
  for (const Json& entry : json["fields"]) {
    const UserField field = FieldOf(entry, file);
    if (const auto reason = FieldRefusal(field, set)) {
      set.refusals.push_back({file, field.name, *reason});
    } else {
      set.fields.push_back(field);
    }
  }
}

std::string UserFieldsFolder() {
  const std::string data = platform::LocalDataFolder();
  if (data.empty()) return {};
  return platform::ProgramFolderIn(data, "fields");
}

// Files given by the caller replace the folder and are read in the order given.
UserFieldSet ReadUserFieldFiles(const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  for (const std::string& file : files) paths.push_back(PathFromText(file));
  if (const std::string folder = files.empty() ? UserFieldsFolder() : std::string(); !folder.empty()) {
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries, and so no refusal.
    for (const auto& entry : fs::directory_iterator(PathFromText(folder), error))
      if (entry.path().extension() == ".json" && entry.is_regular_file(error)) paths.push_back(entry.path());
    // Directory order is unspecified; sorting makes it repeatable which of two clashing fields is
    // kept.
    std::sort(paths.begin(), paths.end());
  }
  UserFieldSet set;
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For an empty file the failure is set on `text`, not on `in`, so the file is refused as
    // invalid JSON and not as unreadable.
    if (in) text << in.rdbuf();
    if (!in) {
      set.refusals.push_back({PathText(path), {}, "cannot be read"});
      continue;
    }
    ReadUserFieldFile(text.str(), PathText(path), set);
  }
  return set;
}

// Depends on the quest, so it returns a new set and leaves `set` whole for the next one. Refusals
// from loading are carried over.
UserFieldSet FieldsOverUnknownBytes(const UserFieldSet& set, const BlockLayout& layout) {
  UserFieldSet usable;
  usable.refusals = set.refusals;
  for (const UserField& field : set.fields) {
    // A range without owners is unknown bytes; touching an owned range by a single byte is enough
    // to refuse the field.
    const auto known = std::find_if(layout.ranges.begin(), layout.ranges.end(), [&](const LayoutRange& range) {
      return !range.owners.empty() && range.offset < field.End() && field.offset < range.offset + range.length;
    });
    if (known == layout.ranges.end()) {
      usable.fields.push_back(field);
      continue;
    }
    // The first byte both hold: a field at 100 over a range that starts at 102 is reported at 102.
    const std::size_t shared = std::max(field.offset, known->offset);
    usable.refusals.push_back({field.file, field.name,
                               "lies over " + OwnerName(known->owners.front()) + " at " + Hex(shared) +
                                   ", which this quest reads; a named field may only take unknown bytes"});
  }
  return usable;
}

UserValue ReadUserField(const UserField& field, const QuestImage& block) {
  const std::uint8_t* at = block.data() + field.offset;
  switch (field.type) {
    case UserFieldType::U8: return static_cast<std::int64_t>(at[0]);
    case UserFieldType::U16: return static_cast<std::int64_t>(ReadU16(block, field.offset));
    // The narrowing to 16 bits restores the sign: FE FF reads as 65534 and becomes -2.
    case UserFieldType::S16: return static_cast<std::int64_t>(static_cast<std::int16_t>(ReadU16(block, field.offset)));
    case UserFieldType::U32: return static_cast<std::int64_t>(ReadU32(block, field.offset));
    case UserFieldType::S32: return static_cast<std::int64_t>(static_cast<std::int32_t>(ReadU32(block, field.offset)));
    case UserFieldType::Bytes: return std::vector<std::uint8_t>(at, at + field.size);
    case UserFieldType::Text: {
      const auto* text = reinterpret_cast<const char*>(at);
      // Stops at the first NUL or at the end of the room, so text without a terminator does not
      // run into the bytes behind it.
      return std::string(text, ::strnlen(text, field.size));
    }
  }
  return std::int64_t{0};
}

std::variant<std::vector<std::uint8_t>, Error> UserFieldBytes(const UserField& field, const UserValue& value) {
  const TypeInfo& info = InfoOf(field.type);
  if (field.IsNumber()) {
    const auto* number = std::get_if<std::int64_t>(&value);
    const std::int64_t given = number ? *number : 0;
    if (!number || given < info.min || given > info.max) {
      Error error{.code = ErrorCode::ValueNotStored, .path = field.Path(), .value = given};
      error.min = info.min;
      error.max = info.max;
      const std::vector<std::uint8_t> kept = Little(static_cast<std::uint64_t>(given), info.width);
      // Finds what would read back by putting the cut-down bytes at the start of an empty block
      // and reading them with the field moved there: 300 for a u8 keeps 2C and reports 44.
      QuestImage probe{};
      std::copy(kept.begin(), kept.end(), probe.begin());
      UserField atZero = field;
      atZero.offset = 0;
      error.stored = std::get<std::int64_t>(ReadUserField(atZero, probe));
      return error;
    }
    return Little(static_cast<std::uint64_t>(given), info.width);
  }
  if (field.type == UserFieldType::Bytes) {
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value);
    if (!bytes || bytes->size() != field.size) {
      Error error{.code = ErrorCode::UserFieldLength, .path = field.Path()};
      error.value = bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
      error.max = static_cast<std::int64_t>(field.size);
      return error;
    }
    return *bytes;
  }
  const auto* text = std::get_if<std::string>(&value);
  const std::string given = text ? *text : std::string();
  // A NUL would end the text there (JSON and the editor give well-formed UTF-8).
  if (const std::size_t nul = given.find('\0'); nul != std::string::npos) {
    Error error{.code = ErrorCode::TextNul, .path = field.Path()};
    // The position of the NUL in characters, counted from 1. UTF-8 continuation bytes are skipped,
    // so after "aé", three bytes, it is 3.
    error.value = 1 + std::count_if(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(nul),
                                    [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return error;
  }
  // The room includes the terminator: a room of 8 takes at most 7 bytes of text.
  if (given.size() + 1 > field.size) {
    Error error{.code = ErrorCode::TextTooLong, .path = field.Path()};
    error.value = static_cast<std::int64_t>(given.size());
    error.max = static_cast<std::int64_t>(field.size);
    return error;
  }
  // Not padded to the room, so the result can be shorter than field.size.
  std::vector<std::uint8_t> bytes(given.begin(), given.end());
  bytes.push_back(0);
  return bytes;
}

// Two lowercase digits for each byte, with the leading zero kept, so 0A gives "0a"; no bytes give
// an empty string.
std::string HexOfBytes(const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  for (const std::uint8_t byte : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace orba
