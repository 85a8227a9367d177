#pragma once
// The field table: where each field lies in the block, how it is stored,
// which member of the model holds it, the name the tool's JSON gives it and
// which catalogue names its value. Header fields lie at a fixed offset of the
// block; the fields of a supply, reward or spawn record lie at an offset
// inside the record, which a link of the header (or of a table the header
// leads to) locates. The section decoders and encoders, the stored-value
// check, the text rooms, the JSON, the change description and the editor's
// captions all take their offsets from here: no other file names one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "quest/FieldPath.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba::fields {

// How a field is stored, written and read back.
enum class Width {
  U8,           // one byte
  U16,          // WriteU16: low byte, then the low byte of value / 256
  Minutes,      // minutes x kTicksPerMinute as a u32, read back divided by it
  I32,          // four bytes, read as a signed 32-bit value
  KeptUpper16,  // read as 32 bits, only the lower 16 written back
};

inline constexpr std::uint32_t kTicksPerMinute = 1800;  // the block counts 1/30 s

// The bytes a field of `width` takes in the block (what a read covers).
constexpr std::size_t BytesOf(Width width) {
  switch (width) {
    case Width::U8: return 1;
    case Width::U16: return 2;
    case Width::Minutes:
    case Width::I32:
    case Width::KeptUpper16: return 4;
  }
  return 0;
}

// The catalogue that names a field's value.
enum class Names { None, Item, Area, Monster };

// The key of the catalogue name a dump writes beside such a field; "" for none.
constexpr const char* NameKey(Names names) {
  switch (names) {
    case Names::None: break;
    case Names::Item: return "itemName";
    case Names::Area: return "areaName";
    case Names::Monster: return "monsterName";
  }
  return "";
}

template <class Record>
struct Field {
  const char* key;  // the JSON name
  std::variant<std::int32_t Record::*, std::uint8_t Record::*> member;
  std::size_t at;  // header fields: offset in the block; record fields: offset in the record
  Width width;
  Names names = Names::None;

  constexpr std::int64_t Get(const Record& record) const {
    return std::visit([&](auto m) { return static_cast<std::int64_t>(record.*m); }, member);
  }
  // Takes the value as the member's type does (a one-byte member its low 8 bits).
  constexpr void Set(Record& record, std::int64_t value) const {
    std::visit([&](auto m) { record.*m = static_cast<std::remove_reference_t<decltype(record.*m)>>(value); }, member);
  }
  constexpr std::size_t End() const { return at + BytesOf(width); }
};

// The member of field I of a table, resolved when the code is built.
template <const auto& Table, std::size_t I, class Record>
constexpr auto& MemberOf(Record& record) {
  constexpr auto member = std::get<Table[I].member.index()>(Table[I].member);
  return record.*member;
}

// One past the last byte of a record that `fields` cover.
template <class Record, std::size_t N>
constexpr std::size_t FieldsEnd(const std::array<Field<Record>, N>& fields) {
  std::size_t end = 0;
  for (const auto& field : fields) end = std::max(end, field.End());
  return end;
}

// ---- Lists ------------------------------------------------------------------

// What holds the u16 offset of a list's first entry.
enum class LinkFrom {
  Header,            // a field of the header
  HeaderPointer,     // a field of the header gives the offset of a u16 that holds the list's offset
  RewardGroupEntry,  // an entry of the reward-group table
  MonsterHeader,     // the large-monster header or an area entry (the map table's entries)
};

struct ListLink {
  LinkFrom from;
  std::size_t at;  // the link's offset in the header or in the record that holds it
};

// The entry after a list's last row: its field at `at`, of `width`, holds `value`.
struct EndMark {
  std::size_t at;
  Width width;
  std::int64_t value;
  // The bytes of that entry a read needs in the block before it looks: the
  // whole entry, or only the end mark (a spawn list).
  std::size_t readBytes;
  // A value a row may take: the format shortens the list with it (item 0,
  // area 0). Otherwise a row holding it would end the list by accident.
  bool shortens = false;

  constexpr std::size_t Bytes() const { return BytesOf(width); }
};

// One kind of list of the block. The decoder reads entries from the link's
// offset until the end mark or the capacity, whichever comes first, and the
// model keeps how many it read (the list's count); a list read to its
// capacity has no end mark after it.
struct ListShape {
  const char* key;  // the JSON key of its rows ("supply", "spawns"); nullptr for a table the JSON leaves out
  ListLink link;
  std::size_t entrySize;
  int capacity;
  EndMark end;

  // The bytes a read of `rows` rows looks at: the rows, and the part of the
  // entry after them that says the list ends (none at the capacity).
  constexpr std::size_t BytesRead(int rows) const {
    return entrySize * static_cast<std::size_t>(rows) + (rows < capacity ? end.readBytes : 0);
  }
  // The bytes `rows` rows take with the end mark after them (none at the capacity).
  constexpr std::size_t BytesWithEndMark(int rows) const {
    return entrySize * static_cast<std::size_t>(rows) + (rows < capacity ? end.Bytes() : 0);
  }
};

// A list whose entries are records of the model.
template <class Row, std::size_t N>
struct ListOf : ListShape {
  const std::array<Field<Row>, N>& fields;
};

// ---- Header -----------------------------------------------------------------

inline constexpr std::array<Field<QuestModel>, 10> kHeaderFields = {{
    {"questNumber", &QuestModel::questNumber, 100, Width::U16},
    {"timeLimit", &QuestModel::timeLimit, 92, Width::Minutes},
    {"contractFee", &QuestModel::contractFee, 80, Width::U16},
    {"rewardMoney", &QuestModel::rewardMoney, 84, Width::U16},
    {"penaltyFee", &QuestModel::penaltyFee, 88, Width::U16},
    {"gPoint", &QuestModel::gPoint, 44, Width::U16},
    {"starLevel", &QuestModel::starLevel, 102, Width::U8},
    {"place", &QuestModel::place, 104, Width::U8},
    {"specialCondition", &QuestModel::specialCondition, 105, Width::U8},
    {"eventType", &QuestModel::eventType, 76, Width::U8},
}};

// The header field of `key` (a key the table has).
constexpr const Field<QuestModel>& HeaderField(const char* key) {
  for (const auto& field : kHeaderFields) {
    if (std::string_view(field.key) == key) return field;
  }
  throw "no such header field";  // a compile error where it is used in a constant
}

inline constexpr const Field<QuestModel>& kTimeLimitField = HeaderField("timeLimit");

// The links of the header: u16 offsets of the sections and tables. The text
// table and the map table are reached through an extra word: their links
// give the offset of a u16 that holds the table's offset.
inline constexpr Field<QuestModel> kSupplyLink = {"supplyOffset", &QuestModel::supplyOffset, 8, Width::U16};
inline constexpr Field<QuestModel> kRewardTableLink = {"rewardTableOffset", &QuestModel::rewardTableOffset, 12,
                                                       Width::U16};
inline constexpr Field<QuestModel> kMapTablePointerLink = {"mapTablePointer", &QuestModel::mapTablePointer, 20,
                                                           Width::U16};
inline constexpr Field<QuestModel> kLargeMonsterHeaderLink = {"largeMonsterHeaderOffset",
                                                              &QuestModel::largeMonsterHeaderOffset, 24, Width::U16};
inline constexpr Field<QuestModel> kTextTablePointerLink = {"textTablePointer", &QuestModel::textTablePointer, 96,
                                                            Width::U16};
inline constexpr std::array<Field<QuestModel>, 5> kHeaderLinks = {
    {kSupplyLink, kRewardTableLink, kMapTablePointerLink, kLargeMonsterHeaderLink, kTextTablePointerLink}};

// One past the last header byte the decoder reads.
inline constexpr std::size_t kHeaderEnd = std::max(FieldsEnd(kHeaderFields), FieldsEnd(kHeaderLinks));

// "m" + five characters of the quest number + ".mi", rewritten from the
// quest number on every save.
inline constexpr std::size_t kQuestFileNameAt = 0x6800;
inline constexpr std::size_t kQuestFileNameSize = 9;
inline constexpr const char* kFileNameKey = "fileName";  // its name in the change description

// A u16 of 0xFFFF ends the reward-group table, a reward list, a spawn list
// and an identifier list.
inline constexpr std::uint16_t kEndMark = 0xFFFF;

// ---- Texts ------------------------------------------------------------------

inline constexpr std::array<const char*, kTextCount> kTextKeys = {"questName", "successCondition", "failureCondition",
                                                                  "request",   "mainMonsters",     "client"};

// The text table: one four-byte entry per text slot, a u16 offset of the text
// at its start.
inline constexpr std::size_t kTextTableEntrySize = 4;
inline constexpr std::size_t kTextTableSize = kTextTableEntrySize * kTextCount;

// ---- Supply list ------------------------------------------------------------

// Entries of four bytes from supplyOffset; item 0 ends the list.
inline constexpr std::size_t kSupplyEntrySize = 4;
inline constexpr std::array<Field<SupplyRow>, 2> kSupplyFields = {{
    {"itemId", &SupplyRow::itemId, 0, Width::U16, Names::Item},
    {"count", &SupplyRow::count, 2, Width::U16},
}};
inline constexpr const Field<SupplyRow>& kSupplyItemField = kSupplyFields[0];
inline constexpr ListOf<SupplyRow, 2> kSupplyList = {
    {"supply",
     {LinkFrom::Header, kSupplyLink.at},
     kSupplyEntrySize,
     kSupplyRows,
     {kSupplyItemField.at, kSupplyItemField.width, 0, kSupplyEntrySize, true}},
    kSupplyFields};

// ---- Rewards ----------------------------------------------------------------

// The reward-group table: eight-byte entries from rewardTableOffset, ended by
// kEndMark at the start of an entry; bytes 4..5 link the group's list.
inline constexpr std::size_t kRewardTableEntrySize = 8;
inline constexpr std::size_t kRewardTableEndAt = 0;
inline constexpr std::size_t kRewardListLinkAt = 4;

// A reward list: six-byte entries, ended by probability kEndMark. Byte 5 of
// an entry is neither read nor written.
inline constexpr std::size_t kRewardEntrySize = 6;
inline constexpr std::array<Field<RewardRow>, 3> kRewardFields = {{
    {"probability", &RewardRow::probability, 0, Width::U16},
    {"itemId", &RewardRow::itemId, 2, Width::U16, Names::Item},
    {"count", &RewardRow::count, 4, Width::U8},
}};
inline constexpr const Field<RewardRow>& kRewardProbabilityField = kRewardFields[0];
inline constexpr int kWholeProbability = 100;  // reward probabilities are percentages
inline constexpr ListShape kRewardGroupTable = {nullptr,
                                                {LinkFrom::Header, kRewardTableLink.at},
                                                kRewardTableEntrySize,
                                                kRewardGroups,
                                                {kRewardTableEndAt, Width::U16, kEndMark, kRewardTableEntrySize}};
// "rewards" holds one list of rows per group.
inline constexpr ListOf<RewardRow, 3> kRewardList = {
    {"rewards",
     {LinkFrom::RewardGroupEntry, kRewardListLinkAt},
     kRewardEntrySize,
     kRewardRows,
     {kRewardProbabilityField.at, kRewardProbabilityField.width, kEndMark, kRewardEntrySize}},
    kRewardFields};

// ---- Monsters ---------------------------------------------------------------

// The large-monster header (at largeMonsterHeaderOffset) and each 16-byte
// area entry of the map table lead to a spawn list and an identifier list.
// A large-monster header whose first byte is 0 means there is no
// large-monster section; area 0 ends the map table.
inline constexpr std::size_t kLargeHeaderSize = 14;
inline constexpr std::size_t kLargeHeaderPresentAt = 0;
inline constexpr std::size_t kAreaEntrySize = 16;
inline constexpr std::array<Field<MonsterBlock>, 1> kAreaFields = {{
    {"areaId", &MonsterBlock::areaId, 0, Width::U8, Names::Area},
}};
inline constexpr const Field<MonsterBlock>& kAreaIdField = kAreaFields[0];
inline constexpr std::array<Field<MonsterBlock>, 2> kMonsterBlockLinks = {{
    {"idListOffset", &MonsterBlock::idListOffset, 8, Width::U16},
    {"spawnListOffset", &MonsterBlock::spawnListOffset, 12, Width::U16},
}};

// An identifier list: four-byte entries, the monster identifier in the first
// byte; kEndMark in the first two ends the list.
inline constexpr std::size_t kIdEntrySize = 4;
inline constexpr std::size_t kIdEntryMonsterAt = 0;
inline constexpr std::size_t kIdEntryEndMarkAt = 0;

// A spawn list: 60-byte SpawnRecords, kEndMark in the first two bytes ends
// the list (the monster identifier is the low byte of that word).
inline constexpr std::size_t kSpawnRecordSize = 60;
inline constexpr std::size_t kSpawnEndMarkAt = 0;

inline constexpr std::array<Field<SpawnRow>, 8> kLargeMonsterFields = {{
    {"monsterId", &SpawnRow::monsterId, 0, Width::U8, Names::Monster},
    {"count", &SpawnRow::count, 4, Width::U8},
    {"areaId", &SpawnRow::areaId, 7, Width::U8, Names::Area},
    {"special", &SpawnRow::special, 2, Width::U8},
    {"x", &SpawnRow::x, 32, Width::I32},
    {"y", &SpawnRow::y, 40, Width::I32},
    {"z", &SpawnRow::z, 38, Width::U16},  // between X and Y, and only 16 bits
    {"angle", &SpawnRow::angle, 28, Width::U16},
}};

// Small-monster rows have no area of their own (the area entry gives it), and
// read their angle as 32 bits, of which only the lower half is written back.
inline constexpr std::array<Field<SpawnRow>, 7> kSmallMonsterFields = {{
    {"monsterId", &SpawnRow::monsterId, 0, Width::U8, Names::Monster},
    {"count", &SpawnRow::count, 4, Width::U8},
    {"special", &SpawnRow::special, 2, Width::U8},
    {"x", &SpawnRow::x, 32, Width::I32},
    {"y", &SpawnRow::y, 40, Width::I32},
    {"z", &SpawnRow::z, 38, Width::U16},
    {"angle", &SpawnRow::angle, 28, Width::KeptUpper16},
}};
inline constexpr const Field<SpawnRow>& kSmallAngleField = kSmallMonsterFields[6];
// The upper half of a small-monster angle, which the record keeps.
inline constexpr std::size_t kSmallAngleUpperAt = kSmallAngleField.at + 2;

inline constexpr std::size_t kSpawnFieldsSize =
    std::max(FieldsEnd(kLargeMonsterFields), FieldsEnd(kSmallMonsterFields));
static_assert(kSpawnFieldsSize <= kSpawnRecordSize);

inline constexpr const char* kSpawnsKey = "spawns";

// The spawn list's end mark is the word at the start of a record, whose low
// byte is the monster identifier; only that word need lie in the block.
inline constexpr EndMark kSpawnEndMark = {kSpawnEndMarkAt, Width::U16, kEndMark, 2};
inline constexpr ListOf<SpawnRow, 8> kLargeMonsterList = {
    {"largeMonsters", {LinkFrom::MonsterHeader, kMonsterBlockLinks[1].at}, kSpawnRecordSize, kSpawnRows, kSpawnEndMark},
    kLargeMonsterFields};
inline constexpr ListOf<SpawnRow, 7> kSpawnList = {
    {kSpawnsKey, {LinkFrom::MonsterHeader, kMonsterBlockLinks[1].at}, kSpawnRecordSize, kSpawnRows, kSpawnEndMark},
    kSmallMonsterFields};
// The map table: its entries are the areas, each leading to its own spawn list.
inline constexpr ListOf<MonsterBlock, 1> kAreaList = {{"areas",
                                                       {LinkFrom::HeaderPointer, kMapTablePointerLink.at},
                                                       kAreaEntrySize,
                                                       kAreaBlocks,
                                                       {kAreaIdField.at, kAreaIdField.width, 0, kAreaEntrySize, true}},
                                                      kAreaFields};
// The identifier list beside each spawn list; its count is the model's idCount.
inline constexpr ListShape kIdList = {nullptr,
                                      {LinkFrom::MonsterHeader, kMonsterBlockLinks[0].at},
                                      kIdEntrySize,
                                      kSpawnRows,
                                      {kIdEntryEndMarkAt, Width::U16, kEndMark, kIdEntrySize}};

// ---- Reading and writing a field --------------------------------------------

// The value of the field of width W at `at`, as the decoder reads it.
template <Width W>
std::int64_t ReadFieldAs(const QuestImage& image, std::size_t at) {
  if constexpr (W == Width::U8) return ReadU8(image, at);
  if constexpr (W == Width::U16) return ReadU16(image, at);
  if constexpr (W == Width::Minutes) return static_cast<std::int32_t>(ReadU32(image, at) / kTicksPerMinute);
  if constexpr (W == Width::I32 || W == Width::KeptUpper16) return static_cast<std::int32_t>(ReadU32(image, at));
}

// Writes `value` (a model member's value) as the field of width W at `at`.
template <Width W>
void WriteFieldAs(QuestImage& image, std::size_t at, std::int64_t value) {
  const auto v32 = static_cast<std::int32_t>(value);
  if constexpr (W == Width::U8) WriteU8(image, at, static_cast<std::uint8_t>(value));
  if constexpr (W == Width::U16) WriteU16(image, at, v32);
  // The minutes are stored as ticks, the product taken modulo 2^32.
  if constexpr (W == Width::Minutes) WriteU32(image, at, static_cast<std::uint32_t>(v32) * kTicksPerMinute);
  if constexpr (W == Width::I32) WriteU32(image, at, static_cast<std::uint32_t>(v32));
  // The exact low 16 bits, so an untouched negative value is unchanged.
  if constexpr (W == Width::KeptUpper16) WriteLow16(image, at, static_cast<std::uint16_t>(v32));
}

// The same for a width known only when the program runs.
inline std::int64_t ReadField(const QuestImage& image, std::size_t at, Width width) {
  switch (width) {
    case Width::U8: return ReadFieldAs<Width::U8>(image, at);
    case Width::U16: return ReadFieldAs<Width::U16>(image, at);
    case Width::Minutes: return ReadFieldAs<Width::Minutes>(image, at);
    case Width::I32: return ReadFieldAs<Width::I32>(image, at);
    case Width::KeptUpper16: return ReadFieldAs<Width::KeptUpper16>(image, at);
  }
  return 0;
}

inline void WriteField(QuestImage& image, std::size_t at, Width width, std::int64_t value) {
  switch (width) {
    case Width::U8: return WriteFieldAs<Width::U8>(image, at, value);
    case Width::U16: return WriteFieldAs<Width::U16>(image, at, value);
    case Width::Minutes: return WriteFieldAs<Width::Minutes>(image, at, value);
    case Width::I32: return WriteFieldAs<Width::I32>(image, at, value);
    case Width::KeptUpper16: return WriteFieldAs<Width::KeptUpper16>(image, at, value);
  }
}

// Without it, the compilers build the lambdas below as calls of their own,
// and the checks of every field stay in them.
#if defined(__GNUC__) || defined(__clang__)
#define ORBA_ALWAYS_INLINE __attribute__((always_inline))
#else
#define ORBA_ALWAYS_INLINE
#endif

// The fields of one record at `base` (0 for the header), read into `record`
// or written from it. Nothing is read or written unless all of them lie in
// the block. The table is a template argument, so each field's member and
// width are known when the code is built: the decoders run these thousands
// of times per block.
template <const auto& Table, class Record>
void ReadFields(const QuestImage& image, std::size_t base, Record& record) {
  CheckAccess(base, FieldsEnd(Table));
  [&]<std::size_t... I>(std::index_sequence<I...>) ORBA_ALWAYS_INLINE {
    ((MemberOf<Table, I>(record) = static_cast<std::remove_reference_t<decltype(MemberOf<Table, I>(record))>>(
          ReadFieldAs<Table[I].width>(image, base + Table[I].at))),
     ...);
  }
  (std::make_index_sequence<Table.size()>());
}

template <const auto& Table, class Record>
void WriteFields(QuestImage& image, std::size_t base, const Record& record) {
  CheckAccess(base, FieldsEnd(Table));
  [&]<std::size_t... I>(std::index_sequence<I...>) ORBA_ALWAYS_INLINE {
    (WriteFieldAs<Table[I].width>(image, base + Table[I].at, MemberOf<Table, I>(record)), ...);
  }
  (std::make_index_sequence<Table.size()>());
}

// ---- Paths and rows ---------------------------------------------------------

// Fields are named by their JSON paths: "contractFee", "supply[2].itemId",
// "areas[1].spawns[4].angle". "supply" and 2 give "supply[2]".
inline std::string Indexed(std::string name, int index) {
  return name.append("[").append(std::to_string(index)).append("]");
}

// "areas[1]" and "areaId" give "areas[1].areaId"; a key at the top is itself.
inline std::string Child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// The rows of a list that a decode filled: its count, bounded by the array.
constexpr int RowsHeld(std::int32_t count, int capacity) {
  return count < 0 ? 0 : (count > capacity ? capacity : count);
}

template <class Row, std::size_t N>
std::span<const Row> RowsRead(const std::array<Row, N>& rows, std::int32_t count) {
  return std::span<const Row>(rows).first(static_cast<std::size_t>(RowsHeld(count, static_cast<int>(N))));
}

template <class Row, std::size_t N>
std::span<Row> RowsRead(std::array<Row, N>& rows, std::int32_t count) {
  return std::span<Row>(rows).first(static_cast<std::size_t>(RowsHeld(count, static_cast<int>(N))));
}

}  // namespace orba::fields
