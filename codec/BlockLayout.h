#pragma once
// Which structure owns each byte of a quest block: a header field, a link, a
// table, a list's row and its field, a list's end mark, a text and its room,
// the file-name field, or none (a byte the decoder does not read). Built from
// the field table, the list descriptors and the one walk over the lists, so
// it names the bytes exactly as the decoder reads them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quest/FieldPath.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba {

enum class OwnerKind {
  HeaderField,  // a field of the header ("contractFee")
  Link,         // a u16 offset the decoder follows (a header link, a table's pointer word)
  Table,        // the text table, the reward-group table, the large-monster header
  Row,          // the bytes of a list's row that no field of it reads ("supply[2]")
  Field,        // a field of a list's row ("supply[2].itemId")
  EndMark,      // the bytes after a list's rows that end it ("supply")
  IdList,       // the identifier list of the large monsters or of an area
  Text,         // a text with its terminator ("texts.client")
  TextRoom,     // the zero bytes after a text that a longer text may take
  FileName,     // the quest file-name field
};

struct ByteOwner {
  OwnerKind kind = OwnerKind::HeaderField;
  // The field, row, list or text, by the JSON's path; for an identifier list
  // the row that leads to it ("largeMonsters", "areas[1]").
  fields::FieldPath path;
  // The link's or table's name where it has no path ("supplyOffset", "textTable").
  const char* name = nullptr;

  bool operator==(const ByteOwner& other) const;
};

// "areas[1].spawns[4].x", "supplyOffset", "textTable", "fileName".
std::string OwnerName(const ByteOwner& owner);
// The same as a JSON Pointer: "/areas/1/spawns/4/x", "/supplyOffset".
std::string OwnerPointer(const ByteOwner& owner);
// "field", "link", "table", "row", "end mark", "identifier list", "text", "text room", "file name", "header field".
const char* OwnerKindName(OwnerKind kind);

// Consecutive bytes with the same owners; none for a byte the decoder does not read.
struct LayoutRange {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::vector<ByteOwner> owners;

  bool Overlap() const { return owners.size() > 1; }
};

struct BlockLayout {
  std::vector<LayoutRange> ranges;  // in offset order, covering the whole block
  std::size_t owned = 0;            // bytes with at least one owner
  std::size_t unknown = 0;          // bytes with none
  std::size_t overlapping = 0;      // bytes with two owners or more
};

// The layout of `image`, whose decoded model is `model`.
BlockLayout LayoutOfBlock(const QuestImage& image, const QuestModel& model);

// For each byte of the block, 1 where the layout gives it an owner and 0
// where it gives none: the same claims, without naming the owners (for a
// look at many quests).
std::vector<std::uint8_t> OwnedBytes(const QuestImage& image, const QuestModel& model);

}  // namespace orba
