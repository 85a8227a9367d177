#include "codec/TextRooms.h"

#include <algorithm>
#include <array>
#include <optional>

#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

using namespace fields;

constexpr std::size_t kMaxRoom = kConvertedTextLimit + 1;

// Bytes [from, to) of the block.
struct Extent {
  std::size_t from = 0;
  std::size_t to = 0;
};

// At most: header, two link words, text table, supply, reward table, seven
// reward lists, the large-monster header, the map table and the file-name
// field, and the two lists of each of 16 monster blocks.
constexpr std::size_t kMaxExtents = 16 + 2 * (1 + kAreaBlocks);

class Extents {
 public:
  // `size` bytes from `offset`, as far as they lie in the block.
  void Add(std::int64_t offset, std::size_t size) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= kQuestImageSize || count_ == extents_.size()) return;
    const auto from = static_cast<std::size_t>(offset);
    extents_[count_++] = {from, std::min(kQuestImageSize, from + size)};
  }

  bool Overlap(std::size_t from, std::size_t to) const {
    return std::any_of(extents_.begin(), extents_.begin() + count_,
                       [&](const Extent& e) { return e.from < to && from < e.to; });
  }

 private:
  std::array<Extent, kMaxExtents> extents_{};
  std::size_t count_ = 0;
};

// Everything the decoder reads, texts aside: each list up to the part of
// the entry after its rows that the read looks at.
Extents KnownStructures(const QuestImage& image, const QuestModel& model) {
  Extents extents;
  extents.Add(0, kHeaderEnd);
  extents.Add(model.textTablePointer, 2);
  extents.Add(model.mapTablePointer, 2);
  extents.Add(model.textTableOffset, kTextTableSize);
  extents.Add(model.rewardTableOffset, kRewardGroupTable.BytesRead(RewardTableEntries(image, model)));
  const std::size_t presentAt = static_cast<std::size_t>(model.largeMonsterHeaderOffset) + kLargeHeaderPresentAt;
  const bool large = Fits(presentAt, 1) && ReadU8(image, presentAt) != 0;
  extents.Add(model.largeMonsterHeaderOffset, large ? kLargeHeaderSize : kLargeHeaderPresentAt + 1);
  const auto ids = [&](const MonsterBlock& block) {
    extents.Add(block.idListOffset, kIdList.BytesRead(RowsHeld(block.idCount, kIdList.capacity)));
  };
  ForEachList(
      [&](const ListShape& list, const FieldPath& path, auto rows) {
        if (path.part == Part::Rewards && rows.offset == 0) return;  // a group without a list
        if (path.part == Part::LargeMonsters && !large) return;
        extents.Add(rows.offset, list.BytesRead(rows.Held()));
        if (path.part == Part::LargeMonsters) ids(model.largeMonsters);
        if (path.part == Part::Spawns) ids(model.areaBlocks[static_cast<std::size_t>(path.outer)]);
      },
      model);
  extents.Add(kQuestFileNameAt, kQuestImageSize - kQuestFileNameAt);
  return extents;
}

bool AllZero(const QuestImage& image, std::size_t from, std::size_t to) {
  return std::all_of(image.begin() + from, image.begin() + to, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::array<std::int32_t, kTextCount> MeasureTextRooms(const QuestImage& image, const QuestModel& model) {
  const auto offsets = TextOffsets(model);
  std::array<std::int32_t, kTextCount> rooms{};
  std::array<std::size_t, kTextCount> ends{};  // one past each present text's terminator
  for (int slot = 0; slot < kTextCount; ++slot) {
    const auto text = ImageTextAt(image, offsets[slot]);
    if (!text) continue;
    rooms[slot] = static_cast<std::int32_t>(text->size() + 1);
    ends[slot] = static_cast<std::size_t>(offsets[slot]) + text->size() + 1;
  }
  std::optional<Extents> structures;  // found only when some text has a zero gap after it
  for (int slot = 0; slot < kTextCount; ++slot) {
    if (rooms[slot] == 0) continue;
    const auto offset = static_cast<std::size_t>(offsets[slot]);
    std::size_t next = kQuestImageSize;
    for (std::int32_t other : offsets)
      if (other > offsets[slot] && static_cast<std::size_t>(other) < next) next = static_cast<std::size_t>(other);
    const std::size_t gapEnd = std::min(next, offset + kMaxRoom);
    if (next == kQuestImageSize || gapEnd <= ends[slot] || !AllZero(image, ends[slot], gapEnd)) continue;
    if (!structures) structures = KnownStructures(image, model);
    bool claimed = structures->Overlap(ends[slot], gapEnd);
    for (int other = 0; other < kTextCount && !claimed; ++other) {
      const auto from = static_cast<std::size_t>(offsets[other]);
      claimed = other != slot && rooms[other] != 0 && from < gapEnd && ends[slot] < ends[other];
    }
    if (!claimed) rooms[slot] = static_cast<std::int32_t>(gapEnd - offset);
  }
  return rooms;
}

}  // namespace orba
