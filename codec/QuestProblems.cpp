#include "codec/QuestProblems.h"

#include <algorithm>
#include <array>

#include "catalogue/Catalogue.h"
#include "codec/NewRows.h"
#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"
#include "quest/QuestWalk.h"
#include "sections/SpawnLists.h"

namespace orba {
namespace {

using fields::Field;
using fields::FieldPath;
using fields::ForEachList;
using fields::kWholeProbability;
using fields::ListOf;
using fields::Names;
using fields::Part;
using fields::RowsHeld;

constexpr const char* kCountKey = "count";  // a listed row of no monsters or items

bool AllZero(const QuestImage& image) {
  return std::all_of(image.begin(), image.end(), [](std::uint8_t byte) { return byte == 0; });
}

// A link of 0 points at the header itself; one past the block leads nowhere.
bool LeadsIntoBlock(const QuestImage& image, std::size_t at) {
  const std::uint16_t link = ReadU16(image, at);
  return link != 0 && Fits(link, 2);
}

// A single link that leads into the block is enough for the model to be checked; the block counts
// as holding no quest only if all of them fail.
bool HoldsNoQuest(const QuestImage& image) {
  // The header words that lead to the sections and the text table.
  return std::none_of(fields::kHeaderLinks.begin(), fields::kHeaderLinks.end(),
                      [&](const auto& link) { return LeadsIntoBlock(image, link.at); });
}

class ProblemList {
 public:
  // What `limit` means depends on the code: a catalogue size, a text's room or the index of an
  // earlier row. It stays 0 where a code has no use for it.
  void Add(std::string path, ProblemSeverity severity, ProblemCode code, std::int64_t value, std::int64_t limit = 0) {
    problems_.push_back({std::move(path), severity, code, value, limit});
  }
  void Warn(std::string path, ProblemCode code, std::int64_t value, std::int64_t limit = 0) {
    Add(std::move(path), ProblemSeverity::Warning, code, value, limit);
  }

  std::vector<QuestProblem> Take() { return std::move(problems_); }

 private:
  std::vector<QuestProblem> problems_;
};

void CheckBasicData(ProblemList& list, const QuestModel& model) {
  // Star levels and places count from 1, so 0 is reported too; special conditions below count from
  // 0 and need only the upper bound.
  if (model.starLevel < 1 || model.starLevel > kStarLevels)
    list.Warn("starLevel", ProblemCode::StarLevelNotOffered, model.starLevel);
  if (model.place < 1 || model.place > kPlaces) list.Warn("place", ProblemCode::PlaceNotOffered, model.place);
  if (model.specialCondition >= kSpecialConditions)
    list.Warn("specialCondition", ProblemCode::SpecialConditionNotOffered, model.specialCondition);
  // The codes have gaps (1, 2, 4, 129, 136), so this is a lookup and not a range test.
  if (!IsEventTypeCode(model.eventType)) list.Warn("eventType", ProblemCode::EventTypeNotOffered, model.eventType);
}

// A changed text that a save would refuse: its bytes and terminator pass its room.
void CheckTexts(ProblemList& list, const QuestModel& model, const QuestTexts& texts) {
  for (int slot = 0; slot < kTextCount; ++slot) {
    if (texts[slot] == model.loadedTexts[slot]) continue;
    const auto bytes = static_cast<std::int64_t>(EncodeQuestTextBytes(texts[slot]).size()) + 1;
    if (bytes > model.textRoom[slot])
      list.Warn(fields::TextPath(slot), ProblemCode::TextOverRoom, bytes, model.textRoom[slot]);
  }
}

bool AreaListed(const QuestModel& model, std::int64_t areaId) {
  const int held = RowsHeld(model.areaCount, kAreaBlocks);
  return std::any_of(model.areaBlocks.begin(), model.areaBlocks.begin() + held,
                     [&](const MonsterBlock& block) { return block.areaId == areaId; });
}

// The checks of one field of a listed row, in the order the list shows them.
template <class Record>
void CheckField(ProblemList& list, const QuestModel& model, const FieldPath& path, const Field<Record>& field,
                std::int64_t value) {
  const auto at = [&] { return ToString(path); };
  if constexpr (std::is_same_v<Record, RewardRow>) {
    if (&field == &fields::kRewardProbabilityField && value > kWholeProbability)
      list.Warn(at(), ProblemCode::ProbabilityOver100, value);
  }
  switch (field.names) {
    case Names::Item:
      if (!ItemName(value)) list.Warn(at(), ProblemCode::UnknownItem, value, kItemCatalogueSize);
      if (path.part == Part::Rewards && value == 0)
        list.Add(at(), ProblemSeverity::Note, ProblemCode::RewardOfNoItem, 0);
      break;
    case Names::Area:
      if (!AreaName(value)) list.Warn(at(), ProblemCode::UnknownArea, value, kAreaCatalogueSize);
      // The area list names the areas with small monsters; a large monster may
      // well roam one without any, so this is only a note.
      if (path.part == Part::LargeMonsters && AreaName(value) && !AreaListed(model, value))
        list.Add(at(), ProblemSeverity::Note, ProblemCode::LargeMonsterAreaNotListed, value);
      break;
    case Names::Monster:
      if (!MonsterName(value)) list.Warn(at(), ProblemCode::UnknownMonster, value, kMonsterCatalogueSize);
      break;
    case Names::None: break;
  }
  if (field.key == std::string_view(kCountKey) && value == 0) list.Warn(at(), ProblemCode::ZeroCount, 0);
}

// The supply list ends at its first entry of item 0: a row set to it is
// written, but the next read stops there and drops it and the rows after it.
void CheckSupplyRow(ProblemList& list, std::span<const SupplyRow> rows, int i, const std::string& path) {
  const SupplyRow& row = rows[static_cast<std::size_t>(i)];
  if (row.itemId == 0) {
    list.Warn(path + ".itemId", ProblemCode::SupplyEndsAtNoItem, 0);
    return;
  }
  const auto first =
      std::find_if(rows.begin(), rows.begin() + i, [&](const SupplyRow& other) { return other.itemId == row.itemId; });
  if (first != rows.begin() + i)
    list.Add(path + ".itemId", ProblemSeverity::Note, ProblemCode::SupplyItemTwice, row.itemId, first - rows.begin());
}

template <class Row, std::size_t N>
void CheckRow(ProblemList& list, const QuestModel& model, const ListOf<Row, N>& shape, FieldPath path, const Row& row) {
  for (const auto& field : shape.fields) {
    path.key = field.key;
    CheckField(list, model, path, field, field.Get(row));
  }
}

// Every listed row, field by field, then what the list as a whole shows.
void CheckLists(ProblemList& list, const QuestModel& model) {
  ForEachList(
      [&](const auto& shape, FieldPath path, auto rows) {
        using Row = std::remove_const_t<typename decltype(rows.rows)::element_type>;
        if constexpr (std::is_same_v<Row, MonsterBlock>) {
          return;  // each area comes with its placements
        } else {
          if constexpr (std::is_same_v<Row, SpawnRow>) {
            if (path.part == Part::Spawns)
              CheckRow(list, model, fields::kAreaList, FieldPath{Part::Areas, -1, path.outer},
                       model.areaBlocks[static_cast<std::size_t>(path.outer)]);
          }
          std::int64_t sum = 0;
          for (int i = 0; i < rows.Held(); ++i) {
            path.row = i;
            const Row& row = rows.rows[static_cast<std::size_t>(i)];
            CheckRow(list, model, shape, path, row);
            if constexpr (std::is_same_v<Row, SupplyRow>) CheckSupplyRow(list, rows.HeldRows(), i, ToString(path));
            if constexpr (std::is_same_v<Row, RewardRow>) sum += row.probability;
          }
          if constexpr (std::is_same_v<Row, RewardRow>) {
            path.row = -1;
            if (rows.Held() > 0 && sum != kWholeProbability)
              list.Warn(ToString(path), ProblemCode::ProbabilitySum, sum);
          }
        }
      },
      model);
}

using Identifiers = std::vector<std::uint8_t> (*)(const MonsterBlock&);

// The monsters the identifier list of `block` names once a save of it over
// `asRead`, the block as `image` holds it, is done: the list its rows give
// where they name other monsters than as read (the save rebuilds it), else
// the first byte of each entry the block holds.
std::vector<std::uint8_t> NamedMonsters(const QuestImage& image, const MonsterBlock& block, const MonsterBlock& asRead,
                                        Identifiers identifiers) {
  std::vector<std::uint8_t> ids = identifiers(block);
  if (ids != identifiers(asRead) && block.idListOffset != 0) return ids;
  ids.clear();
  for (int i = 0; i < RowsHeld(block.idCount, kSpawnRows); ++i) {
    const std::size_t at = static_cast<std::size_t>(block.idListOffset) + fields::kIdEntrySize * i;
    if (Fits(at, fields::kIdEntrySize)) ids.push_back(ReadU8(image, at + fields::kIdEntryMonsterAt));
  }
  return ids;
}

// Every placement names its monster in its section's identifier list, the
// list of the monsters the section uses.
void CheckIdentifiers(ProblemList& list, const QuestImage& image, const QuestModel& model) {
  const QuestModel asRead = [&] {
    QuestModel decoded;
    DecodeQuestImage(image, decoded);
    return decoded;
  }();
  // The placements of the large monsters, and of each area both hold.
  ForEachList(
      [&](const auto& shape, FieldPath path, auto edited, auto held) {
        const bool large = path.part == Part::LargeMonsters;
        if ((!large && path.part != Part::Spawns) || !edited.count || !held.count) return;
        const auto k = static_cast<std::size_t>(large ? 0 : path.outer);
        const MonsterBlock& block = large ? model.largeMonsters : model.areaBlocks[k];
        const MonsterBlock& read = large ? asRead.largeMonsters : asRead.areaBlocks[k];
        const std::vector<std::uint8_t> named =
            NamedMonsters(image, block, read, large ? LargeMonsterIdentifiers : AreaIdentifiers);
        for (const auto& field : shape.fields) {
          if (field.names != Names::Monster) continue;
          path.key = field.key;
          for (int i = 0; i < RowsHeld(block.spawnCount, kSpawnRows); ++i) {
            path.row = i;
            const std::uint8_t monster = block.rows[static_cast<std::size_t>(i)].monsterId;
            if (std::find(named.begin(), named.end(), monster) == named.end())
              list.Warn(ToString(path), ProblemCode::MonsterNotInIdentifiers, monster);
          }
        }
      },
      model, asRead);
}

}  // namespace

std::vector<QuestProblem> ListQuestProblems(const QuestImage& image, const QuestModel& model, const QuestTexts& texts) {
  ProblemList list;
  if (AllZero(image)) {
    list.Warn("", ProblemCode::EmptyBlock, 0);
    return list.Take();
  }
  if (HoldsNoQuest(image)) {
    list.Warn("", ProblemCode::NoQuest, 0);
    return list.Take();
  }
  CheckBasicData(list, model);
  CheckTexts(list, model, texts);
  CheckLists(list, model);
  CheckIdentifiers(list, image, model);
  return list.Take();
}

ProblemChanges CompareProblems(const QuestImage& image, const QuestModel& loaded, const QuestModel& edited,
                               const QuestTexts& editedTexts) {
  // The loaded texts are compared with themselves, so this list has no TextOverRoom; such a
  // finding can only come from the edits. Both calls use the same image, so an empty block or one
  // without a quest gives the same single finding in both lists.
  const std::vector<QuestProblem> before = ListQuestProblems(image, loaded, loaded.loadedTexts);
  const std::vector<QuestProblem> after = ListQuestProblems(image, edited, editedTexts);
  const auto missingFrom = [](const std::vector<QuestProblem>& list, const std::vector<QuestProblem>& other) {
    std::vector<QuestProblem> missing;
    // Keeps the order of `list`. Occurrences are not counted: one equal finding in `other` is
    // enough to drop all its equals.
    for (const QuestProblem& problem : list)
      if (std::find(other.begin(), other.end(), problem) == other.end()) missing.push_back(problem);
    return missing;
  };
  // First the findings only the edited quest has, then those only the loaded quest had.
  return {missingFrom(after, before), missingFrom(before, after)};
}

}  // namespace orba
