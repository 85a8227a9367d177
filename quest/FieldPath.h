#pragma once
// The one grammar of a field's path, as the tool's JSON names fields, rows
// and lists: read here and written here, nowhere else.
//
//   "contractFee", "fileName"            a header field (the file-name field)
//   "texts.client"                       a text
//   "supply", "supply[2]", "supply[2].itemId"
//   "rewards[0]", "rewards[0][2]", "rewards[0][2].count"   (a group, a row, a field)
//   "largeMonsters[3].angle"
//   "areas", "areas[1]", "areas[1].areaId"
//   "areas[1].spawns", "areas[1].spawns[4]", "areas[1].spawns[4].x"

#include <optional>
#include <string>
#include <string_view>

namespace orba::fields {

// The part of the quest a path lies in.
enum class Part { Header, Text, Supply, Rewards, LargeMonsters, Areas, Spawns };

struct FieldPath {
  Part part = Part::Header;
  // The reward group (Rewards) or the area (Spawns) the row lies in; -1 for
  // all of them and in the other parts.
  int outer = -1;
  // The row of the list (an area for Areas, the slot of a text); -1 for the
  // whole list.
  int row = -1;
  // The field's key, one of the field table's; nullptr for a row or a list.
  const char* key = nullptr;

  bool operator==(const FieldPath& other) const;
};

// "areas[1].spawns[4].x" for {Spawns, 1, 4, "x"}.
std::string ToString(const FieldPath& path);

// "areas[].spawns[].x": the path with its indices left out.
std::string ShapeOf(const FieldPath& path);

// The same as a JSON Pointer (RFC 6901): "/areas/1/spawns/4/x".
std::string PointerOf(const FieldPath& path);

// The path `text` names, or nothing where it names no field, row or list of
// a quest: a list, a key or an index (decimal digits) the grammar above does
// not have.
std::optional<FieldPath> ParseFieldPath(std::string_view text);

// "texts.questName" for text slot 0, and back: the slot of such a path, or -1.
std::string TextPath(int slot);
int TextSlotOfPath(std::string_view path);

}  // namespace orba::fields
