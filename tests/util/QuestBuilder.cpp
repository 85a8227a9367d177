/*
 * Turns a quest blueprint into the raw bytes of a quest block and records where each piece landed.
 * BuildQuest fills the block, writes the fixed header fields, then takes space for one section
 * after another from a Writer and stores the section's offset in the header or table that points
 * to it. A table is taken whole before the lists it points to, so its entries stay together. The
 * sample makers at the end return blueprints, and the larger one runs BuildQuest itself to learn
 * what fits.
 */
#include "util/QuestBuilder.h"

#include <random>
#include <stdexcept>

namespace orba::test {
namespace {

constexpr std::size_t kLayoutEnd = 0x6800;  // the quest file-name field follows

class Writer {
 public:
  Writer(QuestImage& image) : image_(image) {}

  // Reserves `length` bytes at the current position (four-byte aligned).
  std::size_t take(std::size_t length) {
    // Rounds up to a multiple of four: after two bytes taken at 0x70 the position is 0x72, and the
    // next piece starts at 0x74.
    pos_ = (pos_ + 3) & ~std::size_t{3};
    std::size_t at = pos_;
    // A piece may end exactly at the limit. MaximalQuest relies on this exception to learn that a
    // quest is too big.
    if (at + length > kLayoutEnd) throw std::length_error("quest fixture does not fit the block");
    pos_ += length;
    return at;
  }
  void u8(std::size_t at, std::uint8_t v) { image_[at] = v; }
  // Low byte first, whatever the host's byte order: 1234 (0x04D2) is stored as D2 04.
  void u16(std::size_t at, std::uint16_t v) {
    image_[at] = static_cast<std::uint8_t>(v);
    image_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void u32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void start(std::size_t pos) { pos_ = pos; }

 private:
  // Not owned: the image has to outlive the writer.
  QuestImage& image_;
  std::size_t pos_ = 0;
};

// Rows are 60 bytes apart. Bytes between the named fields are not touched, so they keep the fill
// BuildQuest put there.
void WriteSpawnList(Writer& w, std::size_t at, const std::vector<SpawnBlueprint>& spawns) {
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const SpawnBlueprint& s = spawns[i];
    std::size_t p = at + 60 * i;
    w.u16(p, s.monsterId);
    w.u8(p + 2, s.special);
    w.u8(p + 4, s.count);
    w.u8(p + 7, s.areaId);
    w.u32(p + 28, s.angle);
    w.u32(p + 32, s.x);
    w.u16(p + 38, s.z);
    w.u32(p + 40, s.y);
  }
}

// An entry takes four bytes but only its first two are written; the other two keep the fill.
void WriteIdList(Writer& w, std::size_t at, const std::vector<std::uint16_t>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) w.u16(at + 4 * i, ids[i]);
}

// Lays out an identifier list and a spawn list, each with its end marker.
std::pair<std::size_t, std::size_t> PlaceSpawnSection(Writer& w, const std::vector<SpawnBlueprint>& spawns,
                                                      const std::vector<std::uint16_t>& ids, bool terminators,
                                                      std::size_t room, std::size_t idRoom) {
  // Spare room comes after the end marker, not before it: three ids with room for two take 24
  // bytes, the marker stands at byte 12 and bytes 16 to 23 are free.
  std::size_t idAt = w.take(4 * (ids.size() + idRoom) + (terminators ? 4 : 0));
  WriteIdList(w, idAt, ids);
  if (terminators) w.u16(idAt + 4 * ids.size(), 0xFFFF);
  std::size_t spawnAt = w.take(60 * (spawns.size() + room) + (terminators ? 4 : 0));
  WriteSpawnList(w, spawnAt, spawns);
  // The marker stands where the next row's monsterId would be, so four bytes are enough for it
  // instead of a whole row.
  if (terminators) w.u16(spawnAt + 60 * spawns.size(), 0xFFFF);
  return {idAt, spawnAt};
}

// One id per run of neighbours with the same low byte: 5, 5, 9 gives 5, 9, while 5, 9, 5 stays as
// it is. No spawns give an empty list.
std::vector<std::uint16_t> CollapsedIds(const std::vector<SpawnBlueprint>& spawns) {
  std::vector<std::uint16_t> ids;
  for (const SpawnBlueprint& s : spawns) {
    std::uint16_t id = s.monsterId & 0xFF;
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  return ids;
}

}  // namespace

BuiltQuest BuildQuest(const QuestBlueprint& spec, std::uint32_t seed) {
  BuiltQuest built;
  QuestImage& image = built.image;
  QuestLayout& layout = built.layout;
  // The fill has to come first, since everything after it overwrites parts of it. The same seed
  // gives the same bytes.
  if (seed != 0) {
    std::mt19937 random(seed);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  }
  Writer w(image);

  w.u16(100, spec.questNumber);
  // Four bytes, because SampleQuest's 90000 ticks (0x15F90) would not fit in two.
  w.u32(92, spec.timeTicks);
  w.u16(80, spec.contractFee);
  w.u16(84, spec.rewardMoney);
  w.u16(88, spec.penaltyFee);
  w.u16(44, spec.gPoint);
  w.u8(102, spec.starLevel);
  w.u8(104, spec.place);
  w.u8(105, spec.specialCondition);
  w.u8(76, spec.eventType);

  // Two links go through an extra word: 96 -> word -> text table, 20 -> word -> map table.
  w.start(0x70);
  std::size_t textWord = w.take(2);
  // Stays unfilled until the map table, the last table placed, has its offset.
  std::size_t mapWord = w.take(2);
  // Narrowing an offset to 16 bits loses nothing, as take() hands out none above 0x6800.
  w.u16(96, static_cast<std::uint16_t>(textWord));
  w.u16(20, static_cast<std::uint16_t>(mapWord));

  layout.textTable = w.take(24);
  w.u16(textWord, static_cast<std::uint16_t>(layout.textTable));
  for (int slot = 0; slot < 6; ++slot) {
    std::size_t at = 0;
    // An absent text keeps offset 0, while an empty one still gets an offset, to a lone zero byte.
    if (spec.texts[slot]) {
      const std::string& text = *spec.texts[slot];
      at = w.take(text.size() + 1);
      for (std::size_t i = 0; i < text.size(); ++i) image[at + i] = static_cast<std::uint8_t>(text[i]);
      // Written out because a random fill may have left another value here.
      image[at + text.size()] = 0;
    }
    layout.texts[slot] = at;
    w.u16(layout.textTable + 4 * slot, static_cast<std::uint16_t>(at));
  }

  layout.supply = w.take(4 * (spec.supply.size() + spec.roomForRows) + (spec.supplyTerminator ? 4 : 0));
  w.u16(8, static_cast<std::uint16_t>(layout.supply));
  for (std::size_t i = 0; i < spec.supply.size(); ++i) {
    w.u16(layout.supply + 4 * i, spec.supply[i].first);
    w.u16(layout.supply + 4 * i + 2, spec.supply[i].second);
  }
  // An item number of zero ends this list, unlike the 0xFFFF of the reward and spawn lists.
  if (spec.supplyTerminator) w.u16(layout.supply + 4 * spec.supply.size(), 0);

  const auto& groups = spec.rewardGroups;
  layout.rewardTable = w.take(8 * groups.size() + (spec.rewardTableTerminator ? 8 : 0));
  w.u16(12, static_cast<std::uint16_t>(layout.rewardTable));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::size_t entry = layout.rewardTable + 8 * g;
    w.u16(entry, 0);  // anything but 0xFFFF marks a present entry
    std::size_t listAt = 0;
    // A group with an empty list still gets an offset, to its end marker if markers are on; a
    // group without a list gets 0.
    if (groups[g]) {
      const auto& rows = *groups[g];
      listAt = w.take(6 * (rows.size() + spec.roomForRows) + (spec.rewardListTerminators ? 6 : 0));
      for (std::size_t j = 0; j < rows.size(); ++j) {
        w.u16(listAt + 6 * j, rows[j].probability);
        w.u16(listAt + 6 * j + 2, rows[j].itemId);
        w.u8(listAt + 6 * j + 4, rows[j].count);
      }
      if (spec.rewardListTerminators) w.u16(listAt + 6 * rows.size(), 0xFFFF);
    }
    layout.rewardLists.push_back(listAt);
    w.u16(entry + 4, static_cast<std::uint16_t>(listAt));
  }
  if (spec.rewardTableTerminator) w.u16(layout.rewardTable + 8 * groups.size(), 0xFFFF);

  layout.largeHeader = w.take(16);
  w.u16(24, static_cast<std::uint16_t>(layout.largeHeader));
  // Written in both cases, since a random fill could look like a present section. When it is 0,
  // the two offsets in this header keep the fill.
  w.u8(layout.largeHeader, spec.largeMonsters ? 1 : 0);
  if (spec.largeMonsters) {
    std::vector<std::uint16_t> ids;
    if (spec.largeIds) {
      ids = *spec.largeIds;
    } else {
      // Repeated ids stay here, one for each spawn, where an area's list collapses them.
      for (const SpawnBlueprint& s : *spec.largeMonsters) ids.push_back(s.monsterId & 0xFF);
    }
    auto [idAt, spawnAt] = PlaceSpawnSection(w, *spec.largeMonsters, ids, spec.spawnTerminators, spec.roomForRows,
                                             spec.roomForIdentifiers);
    layout.largeIds = idAt;
    layout.largeSpawns = spawnAt;
    w.u16(layout.largeHeader + 8, static_cast<std::uint16_t>(idAt));
    w.u16(layout.largeHeader + 12, static_cast<std::uint16_t>(spawnAt));
  }

  layout.mapTable = w.take(16 * spec.areas.size() + (spec.mapTableTerminator ? 16 : 0));
  w.u16(mapWord, static_cast<std::uint16_t>(layout.mapTable));
  for (std::size_t k = 0; k < spec.areas.size(); ++k) {
    const AreaBlueprint& area = spec.areas[k];
    std::size_t entry = layout.mapTable + 16 * k;
    w.u8(entry, area.areaId);
    auto [idAt, spawnAt] = PlaceSpawnSection(w, area.spawns, area.ids ? *area.ids : CollapsedIds(area.spawns),
                                             spec.spawnTerminators, spec.roomForRows, spec.roomForIdentifiers);
    layout.areaIds.push_back(idAt);
    layout.areaSpawns.push_back(spawnAt);
    w.u16(entry + 8, static_cast<std::uint16_t>(idAt));
    w.u16(entry + 12, static_cast<std::uint16_t>(spawnAt));
  }
  // An area id of 0 ends the table, so the areas themselves need ids other than 0.
  if (spec.mapTableTerminator) w.u8(layout.mapTable + 16 * spec.areas.size(), 0);
  return built;
}

QuestBlueprint SampleQuest() {
  QuestBlueprint q;
  q.questNumber = 1234;
  q.timeTicks = 50 * 1800;
  q.contractFee = 300;
  q.rewardMoney = 2400;
  q.penaltyFee = 500;
  q.gPoint = 120;
  q.starLevel = 3;
  q.place = 2;
  q.specialCondition = 0;
  q.eventType = 4;
  q.texts = {std::string("森丘の飛竜"),
             std::string("飛竜1頭の狩猟"),
             std::string("タイムアップ\nネコタク3回"),
             std::string("村の近くに\n飛竜が現れた。"),
             std::string("モンスター01"),
             std::string("村長")};
  q.supply = {{1, 2}, {20, 10}, {35, 1}, {700, 3}, {101, 5}};
  q.rewardGroups = {std::vector<RewardBlueprint>{{40, 10, 1}, {30, 11, 2}, {20, 12, 1}, {10, 200, 3}},
                    std::vector<RewardBlueprint>{}, std::vector<RewardBlueprint>{{100, 15, 1}, {50, 16, 2}}};
  // Values follow the field order of SpawnBlueprint: id, special, count, area, x, y, z, angle.
  // 0xFFFFFF38 has the bits of -200 and 0xFFFFFFFF those of -1.
  q.largeMonsters = std::vector<SpawnBlueprint>{
      {1, 0, 1, 3, 1000, 0xFFFFFF38, 50, 90}, {7, 2, 1, 5, 0xFFFFFFFF, 200, 65535, 180}, {26, 0, 2, 8, 300, 400, 0, 0}};
  // The last {} of an area is an absent id list, so BuildQuest derives it; area 3 gets 5, 9.
  q.areas = {
      AreaBlueprint{
          3, {{5, 0, 3, 0, 10, 20, 0, 0}, {5, 0, 2, 0, 11, 21, 1, 0x00010005}, {9, 1, 1, 0, 12, 22, 2, 270}}, {}},
      AreaBlueprint{4, {}, {}},
      AreaBlueprint{5, {{9, 0, 4, 0, 0xFFFFFF00, 5, 6, 0xFFFF0005}, {12, 3, 1, 0, 7, 8, 9, 45}}, {}}};
  return q;
}

QuestBlueprint MaximalQuest() {
  QuestBlueprint q = SampleQuest();
  std::string fullWidth;
  for (int i = 0; i < 250; ++i) fullWidth += (i % 2) ? "竜" : "狩";  // 500 cp932 bytes, 750 in UTF-8
  for (auto& text : q.texts) text = fullWidth;
  q.supply.clear();
  for (int i = 0; i < 30; ++i) q.supply.push_back({static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i)});
  // Without a marker or spare room the reward table starts right after the 30th row.
  q.supplyTerminator = false;
  q.rewardGroups.clear();
  for (int g = 0; g < 7; ++g) {
    std::vector<RewardBlueprint> rows;
    for (int j = 0; j < 15; ++j)
      rows.push_back(
          {static_cast<std::uint16_t>(j * 5), static_cast<std::uint16_t>(g * 20 + j), static_cast<std::uint8_t>(j)});
    q.rewardGroups.push_back(rows);
  }
  q.rewardTableTerminator = false;
  std::vector<SpawnBlueprint> large;
  for (int i = 0; i < 20; ++i)
    large.push_back({static_cast<std::uint16_t>(i + 1), 0, 1, static_cast<std::uint8_t>(i),
                     static_cast<std::uint32_t>(i * 100), static_cast<std::uint32_t>(-i * 100),
                     static_cast<std::uint16_t>(i), static_cast<std::uint32_t>(i * 10)});
  q.largeMonsters = large;
  // As many placements per area as the rest of the block holds.
  for (int perArea = 20; perArea > 0; --perArea) {
    q.areas.clear();
    for (int k = 0; k < 15; ++k) {
      AreaBlueprint area;
      area.areaId = static_cast<std::uint8_t>(k + 1);
      // Neighbouring ids differ, so the derived id list is as long as the spawn list.
      for (int j = 0; j < perArea; ++j)
        area.spawns.push_back({static_cast<std::uint16_t>(1 + (j % 77)), 0, 1, 0, static_cast<std::uint32_t>(j),
                               static_cast<std::uint32_t>(k), static_cast<std::uint16_t>(j),
                               static_cast<std::uint32_t>(j)});
      q.areas.push_back(area);
    }
    q.mapTableTerminator = false;
    try {
      // Built only to see whether it throws; the result is dropped.
      BuildQuest(q);
      return q;
    } catch (const std::length_error&) {
    }
  }
  // Reached when even one placement per area is too much; building this blueprint throws as well.
  return q;
}

}  // namespace orba::test
