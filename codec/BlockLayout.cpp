/*
 * Works out which part of a quest owns each byte of its block, given the image and its model.
 * ClaimAll goes through the header, the tables, the texts and the lists, and each step reports its
 * byte ranges to one Claims object. Claims keeps either the owners of each byte, which Layout
 * joins into ranges with counts of owned, unknown and overlapping bytes, or just a flag per byte
 * for OwnedBytes. OwnerName, OwnerPointer and OwnerKindName put an owner into words.
 */
#include "codec/BlockLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

using namespace fields;

// The owners of each byte, as indices into the list of owners met; or, for
// OwnedBytes, only whether a byte has one.
class Claims {
 public:
  // The mode decides which vector is filled: Layout needs Owners, TakeOwned needs OwnedOnly, and
  // the other vector stays empty.
  enum class Keep { Owners, OwnedOnly };
  explicit Claims(Keep keep = Keep::Owners) : keep_(keep) {
    if (keep == Keep::Owners) {
      byOffset_.resize(kQuestImageSize);
    } else {
      owned_.assign(kQuestImageSize, 0);
    }
  }

  // `size` bytes from `offset`, as far as they lie in the block.
  void Add(std::int64_t offset, std::size_t size, const ByteOwner& owner) {
    // A range that starts outside the block is dropped whole, and one that runs past the end is
    // cut: 8 bytes from kQuestImageSize - 2 claim 2.
    if (offset < 0 || static_cast<std::size_t>(offset) >= kQuestImageSize || size == 0) return;
    const auto from = static_cast<std::size_t>(offset);
    const auto to = std::min(kQuestImageSize, from + size);
    if (keep_ == Keep::OwnedOnly) {
      std::fill(owned_.begin() + static_cast<std::ptrdiff_t>(from), owned_.begin() + static_cast<std::ptrdiff_t>(to),
                1);
      return;
    }
    const auto index = IndexOf(owner);
    for (std::size_t i = from; i < to; ++i) {
      auto& here = byOffset_[i];
      if (std::find(here.begin(), here.end(), index) == here.end()) here.push_back(index);
    }
  }

  BlockLayout Layout() const {
    BlockLayout layout;
    for (std::size_t i = 0; i < kQuestImageSize; ++i) {
      const auto& here = byOffset_[i];
      (here.empty() ? layout.unknown : layout.owned) += 1;
      if (here.size() > 1) ++layout.overlapping;
      // Four bytes with owners {0}, {0}, {0, 1} and {} give ranges of length 2, 1 and 1, with
      // owned 3, overlapping 1 and unknown 1. Indices are added in rising order, so equal sets of
      // owners compare equal. Byte 0 opens the first range, so back() has one to extend.
      if (i > 0 && here == byOffset_[i - 1]) {
        ++layout.ranges.back().length;
        continue;
      }
      LayoutRange range{i, 1, {}};
      for (auto index : here) range.owners.push_back(owners_[index]);
      layout.ranges.push_back(std::move(range));
    }
    return layout;
  }

  bool OwnedOnly() const { return keep_ == Keep::OwnedOnly; }
  std::vector<std::uint8_t> TakeOwned() { return std::move(owned_); }

 private:
  // A record's rest is claimed a byte at a time: the same owner as the last one.
  std::size_t IndexOf(const ByteOwner& owner) {
    // Claims of one owner share an index only when no other owner comes between them; claiming a
    // record's rest in one go, after its fields, keeps it to one index.
    if (owners_.empty() || !(owners_.back() == owner)) owners_.push_back(owner);
    return owners_.size() - 1;
  }

  Keep keep_;
  std::vector<ByteOwner> owners_;
  std::vector<std::vector<std::size_t>> byOffset_;
  std::vector<std::uint8_t> owned_;
};

template <class Fields>
bool InAnyField(const Fields& fields, std::size_t i) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return field.at <= i && i < field.End(); });
}

// The bytes of a record at `at` that no field of `taken` covers go to `rest`.
template <class... Fields>
void ClaimRest(Claims& claims, std::size_t at, std::size_t size, const ByteOwner& rest, const Fields&... taken) {
  // The fields and the rest together own the whole record.
  if (claims.OwnedOnly()) return claims.Add(static_cast<std::int64_t>(at), size, rest);
  for (std::size_t i = 0; i < size; ++i) {
    // With fields at bytes 0 to 1 and 4 to 5 of an 8-byte record, bytes 2, 3, 6 and 7 go to
    // `rest`.
    if (!(InAnyField(taken, i) || ...)) claims.Add(static_cast<std::int64_t>(at + i), 1, rest);
  }
}

// The links of a monster block (an area entry, the large-monster header).
void ClaimMonsterLinks(Claims& claims, std::size_t at, const FieldPath& path) {
  for (const auto& link : kMonsterBlockLinks)
    claims.Add(static_cast<std::int64_t>(at + link.at), BytesOf(link.width), {OwnerKind::Link, path, link.key});
}

void ClaimHeader(Claims& claims, const QuestModel& model) {
  for (const auto& field : kHeaderFields)
    claims.Add(static_cast<std::int64_t>(field.at), BytesOf(field.width),
               {OwnerKind::HeaderField, FieldPath{Part::Header, -1, -1, field.key}});
  for (const auto& link : kHeaderLinks)
    claims.Add(static_cast<std::int64_t>(link.at), BytesOf(link.width), {OwnerKind::Link, {}, link.key});
  // The words the text table's and the map table's links lead to.
  claims.Add(model.textTablePointer, 2, {OwnerKind::Link, {}, "textTableOffset"});
  claims.Add(model.mapTablePointer, 2, {OwnerKind::Link, {}, "mapTableOffset"});
  claims.Add(kQuestFileNameAt, kQuestFileNameSize, {OwnerKind::FileName, {}, kFileNameKey});
}

void ClaimTables(Claims& claims, const QuestImage& image, const QuestModel& model) {
  claims.Add(model.textTableOffset, kTextTableSize, {OwnerKind::Table, {}, "textTable"});
  claims.Add(model.rewardTableOffset, kRewardGroupTable.BytesRead(RewardTableEntries(image, model)),
             {OwnerKind::Table, {}, "rewardGroupTable"});
}

void ClaimTexts(Claims& claims, const QuestImage& image, const QuestModel& model) {
  const auto offsets = TextOffsets(model);
  for (int slot = 0; slot < kTextCount; ++slot) {
    const auto text = ImageTextAt(image, offsets[slot]);
    if (!text) continue;
    const FieldPath path{Part::Text, -1, slot, kTextKeys[slot]};
    // The byte that ends the text belongs to it: 10 bytes of text in a room of 16 give 11 bytes of
    // Text and 5 of TextRoom.
    const std::size_t read = text->size() + 1;
    claims.Add(offsets[slot], read, {OwnerKind::Text, path});
    // A negative room must become 0 before the cast, which would turn it into a huge size.
    const auto room = static_cast<std::size_t>(std::max<std::int32_t>(model.textRoom[slot], 0));
    if (room > read)
      claims.Add(offsets[slot] + static_cast<std::int64_t>(read), room - read, {OwnerKind::TextRoom, path});
  }
}

void ClaimIdList(Claims& claims, const MonsterBlock& block, const FieldPath& leader) {
  claims.Add(block.idListOffset, kIdList.BytesRead(RowsHeld(block.idCount, kIdList.capacity)),
             {OwnerKind::IdList, leader});
}

void ClaimLists(Claims& claims, const QuestImage& image, const QuestModel& model) {
  const std::size_t presentAt = static_cast<std::size_t>(model.largeMonsterHeaderOffset) + kLargeHeaderPresentAt;
  // Fits is asked before the read; where it says no, the quest counts as one without large
  // monsters.
  const bool large = Fits(presentAt, 1) && ReadU8(image, presentAt) != 0;
  const ByteOwner largeHeader{OwnerKind::Table, {}, "largeMonsterHeader"};
  if (large) {
    const auto at = static_cast<std::size_t>(model.largeMonsterHeaderOffset);
    ClaimMonsterLinks(claims, at, FieldPath{Part::LargeMonsters});
    ClaimRest(claims, at, kLargeHeaderSize, largeHeader, kMonsterBlockLinks);
  } else {
    // Without large monsters the header is claimed only up to and including the presence byte.
    claims.Add(model.largeMonsterHeaderOffset, kLargeHeaderPresentAt + 1, largeHeader);
  }
  ForEachList(
      [&](const auto& list, const FieldPath& path, auto rows) {
        if (path.part == Part::Rewards && rows.offset == 0) return;  // a group without a list
        if (path.part == Part::LargeMonsters && !large) return;
        const int held = rows.Held();
        for (int i = 0; i < held; ++i) {
          FieldPath row = path;
          row.row = i;
          const std::size_t at = EntryAt(list, rows.offset, i);
          for (const auto& field : list.fields) {
            row.key = field.key;
            claims.Add(static_cast<std::int64_t>(at + field.at), BytesOf(field.width), {OwnerKind::Field, row});
          }
          // Cleared so that the rest of the row is named after the row and not after its last
          // field.
          row.key = nullptr;
          if (path.part == Part::Areas) {
            ClaimMonsterLinks(claims, at, row);
            ClaimRest(claims, at, list.entrySize, {OwnerKind::Row, row}, list.fields, kMonsterBlockLinks);
          } else {
            ClaimRest(claims, at, list.entrySize, {OwnerKind::Row, row}, list.fields);
          }
        }
        // What the list reads beyond its rows: if 3 rows of 8 bytes read 26 in all, the end mark
        // is the 2 bytes after them. A difference of 0 claims nothing, as Add drops empty ranges.
        const std::size_t endBytes = list.BytesRead(held) - list.entrySize * static_cast<std::size_t>(held);
        claims.Add(static_cast<std::int64_t>(EntryAt(list, rows.offset, held)), endBytes, {OwnerKind::EndMark, path});
        if (path.part == Part::LargeMonsters) ClaimIdList(claims, model.largeMonsters, FieldPath{Part::LargeMonsters});
        // For a spawn list `outer` is the index of its area, whose block holds the identifier
        // list, so the owner is named after the area row.
        if (path.part == Part::Spawns)
          ClaimIdList(claims, model.areaBlocks[static_cast<std::size_t>(path.outer)],
                      FieldPath{Part::Areas, -1, path.outer});
      },
      model);
}

}  // namespace

bool ByteOwner::operator==(const ByteOwner& other) const {
  // Names are compared by text, since equal literals may have different addresses; a null name
  // equals only another null.
  const auto same = [](const char* a, const char* b) { return a == b || (a && b && std::string_view(a) == b); };
  return kind == other.kind && path == other.path && same(name, other.name);
}

namespace {

// Links, tables and the file name have a path only where a row holds them.
bool HasPath(const ByteOwner& owner) {
  // An owner of these three kinds whose path is in the header part counts as having none, so the
  // text table has no path while a link in an area row has one. A HeaderField keeps its path.
  const bool named =
      owner.kind == OwnerKind::Link || owner.kind == OwnerKind::Table || owner.kind == OwnerKind::FileName;
  return !named || owner.path.part != Part::Header;
}

}  // namespace

std::string OwnerName(const ByteOwner& owner) {
  const std::string name = HasPath(owner) ? ToString(owner.path) : std::string();
  return owner.name ? Child(name, owner.name) : name;
}

std::string OwnerPointer(const ByteOwner& owner) {
  const std::string pointer = HasPath(owner) ? PointerOf(owner.path) : std::string();
  return owner.name ? pointer + "/" + owner.name : pointer;
}

const char* OwnerKindName(OwnerKind kind) {
  switch (kind) {
    case OwnerKind::HeaderField: return "header field";
    case OwnerKind::Link: return "link";
    case OwnerKind::Table: return "table";
    case OwnerKind::Row: return "row";
    case OwnerKind::Field: return "field";
    case OwnerKind::EndMark: return "end mark";
    case OwnerKind::IdList: return "identifier list";
    case OwnerKind::Text: return "text";
    case OwnerKind::TextRoom: return "text room";
    case OwnerKind::FileName: return "file name";
  }
  return "";
}

namespace {

// The order is also that of the owners listed for an overlapping byte: header first, lists last.
void ClaimAll(Claims& claims, const QuestImage& image, const QuestModel& model) {
  ClaimHeader(claims, model);
  ClaimTables(claims, image, model);
  ClaimTexts(claims, image, model);
  ClaimLists(claims, image, model);
}

}  // namespace

BlockLayout LayoutOfBlock(const QuestImage& image, const QuestModel& model) {
  Claims claims;
  ClaimAll(claims, image, model);
  return claims.Layout();
}

std::vector<std::uint8_t> OwnedBytes(const QuestImage& image, const QuestModel& model) {
  // One flag per byte in place of a list of owners; the result has kQuestImageSize elements, 1 for
  // an owned byte.
  Claims claims(Claims::Keep::OwnedOnly);
  ClaimAll(claims, image, model);
  return claims.TakeOwned();
}

}  // namespace orba
