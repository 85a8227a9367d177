#pragma once
// Fields a user names: byte ranges of the block that no structure of the
// format reads (unknown bytes, kept as they came in), given a name, a type
// and a caption in a field file (JSON, schema/fields.schema.json):
//
//   {"fields": [{"name": "rankBonus", "offset": 26000, "type": "u16",
//                "caption": {"ja": "ランク補正", "en": "Rank bonus"}},
//               {"name": "memo", "offset": 26100, "type": "text", "room": 16}]}
//
// Types: u8, u16, s16, u32, s32 (little-endian, as the format), "bytes" with
// a "length", "text" (UTF-8 with its terminator) with a "room" that the
// terminator is part of. Offsets and sizes are JSON integers.
//
// A named field never changes how the known fields are read: it is refused
// where it shares a byte with a structure of the quest (checked against the
// quest's own layout each time a quest is opened), and its value is written
// only over the bytes it names. Fields of the format itself belong in the
// field table (quest/QuestFields.h), not here.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codec/BlockLayout.h"
#include "quest/Error.h"
#include "quest/QuestImage.h"

namespace orba {

enum class UserFieldType { U8, U16, S16, U32, S32, Bytes, Text };

// "u8", "u16", ..., "bytes", "text".
const char* UserFieldTypeName(UserFieldType type);

struct UserField {
  std::string name;  // a letter, then letters, digits or "_": its key under "extra"
  std::size_t offset = 0;
  UserFieldType type = UserFieldType::U8;
  std::size_t size = 1;   // the bytes it takes: its width, a length, a text's room
  std::string captionJa;  // empty: the name stands in
  std::string captionEn;
  std::string file;  // the field file that names it

  std::size_t End() const { return offset + size; }
  bool IsNumber() const { return type != UserFieldType::Bytes && type != UserFieldType::Text; }
  // "extra.rankBonus": the field's path in the change description.
  std::string Path() const { return "extra." + name; }
};

// The bytes edits of named fields write, by their offset: what a save puts
// over the encoded block.
using UserBytes = std::map<std::size_t, std::vector<std::uint8_t>>;

// A number, a text (UTF-8), or bytes.
using UserValue = std::variant<std::int64_t, std::string, std::vector<std::uint8_t>>;

// Why a field file, or a field of it, is not used: "FILE: reason".
struct UserFieldRefusal {
  std::string file;
  std::string field;   // empty: the whole file
  std::string reason;  // in English, as the catalogue's refusals
};

struct UserFieldSet {
  std::vector<UserField> fields;
  std::vector<UserFieldRefusal> refusals;

  const UserField* Find(std::string_view name) const;
};

// Reads the field file `text` named `file` into `set`: a file that is no
// JSON or breaks the schema is refused whole; a field past the block's end,
// a name given twice or a field over bytes another named field takes is
// refused alone. Fields of files read before stay.
void ReadUserFieldFile(std::string_view text, const std::string& file, UserFieldSet& set);

// $XDG_DATA_HOME/orba2_quest/fields, or ~/.local/share/orba2_quest/fields
// (%LOCALAPPDATA% on Windows); empty when the environment names none.
std::string UserFieldsFolder();
// The field files `files` (UTF-8 paths), or where none is given every
// *.json file of UserFieldsFolder() in name order, read into one set.
UserFieldSet ReadUserFieldFiles(const std::vector<std::string>& files);

// The fields of `set` whose bytes no structure of the quest reads, by the
// quest's layout; each other field is refused with the owner of the first
// byte it shares named.
UserFieldSet FieldsOverUnknownBytes(const UserFieldSet& set, const BlockLayout& layout);

// The value the field holds in `block`. A text is read to its terminator (or
// to the end of its room).
UserValue ReadUserField(const UserField& field, const QuestImage& block);

// The bytes from field.offset on that store `value`: its width of a number,
// the text and its terminator, the bytes; or why the field cannot hold it:
// ValueNotStored (a number out of range, or of another kind; min..max the
// range), TextTooLong (value: the bytes, max: the room), TextMalformed,
// TextNul, UserFieldLength (bytes of another length: value given, max the length).
std::variant<std::vector<std::uint8_t>, Error> UserFieldBytes(const UserField& field, const UserValue& value);

// "0a0b": two lowercase hex digits a byte.
std::string HexOfBytes(const std::vector<std::uint8_t>& bytes);

}  // namespace orba
