#pragma once
// The one walk over the lists and fields of a quest, in the order of the
// tool's dump: header, texts, supply, the seven reward groups, the large
// monsters, then each area with its placements. It is the only code that
// knows which members of the model hold a list's rows, count and offset; the
// shape of each list is its descriptor in quest/QuestFields.h.
//
// Both walks take one model or several (a quest before and after an edit):
// a list is visited once with what each model holds of it, and a row is
// visited while any of them holds it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "quest/FieldPath.h"
#include "quest/QuestFields.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

namespace orba::fields {

// A list as one model holds it. Row is const for a const model.
template <class Row>
struct RowsIn {
  using Count = std::conditional_t<std::is_const_v<Row>, const std::int32_t, std::int32_t>;

  std::span<Row> rows;      // every row the model has room for; empty where it has no such list
  Count* count = nullptr;   // the list's count in the model; nullptr where it has no such list
  std::int32_t offset = 0;  // where the list's first entry lies

  int Held() const { return count ? RowsHeld(*count, static_cast<int>(rows.size())) : 0; }
  std::span<Row> HeldRows() const { return rows.first(static_cast<std::size_t>(Held())); }
};

// Where entry `i` of a list at `offset` lies.
constexpr std::size_t EntryAt(const ListShape& list, std::int32_t offset, int i) {
  return static_cast<std::size_t>(offset) + list.entrySize * static_cast<std::size_t>(i);
}

// A record as one model holds it: nullptr where that model has no such row;
// `at` is where it lies in the block (0 for the header).
template <class Record>
struct EntryIn {
  Record* record = nullptr;
  std::size_t at = 0;
};

namespace walk {

template <class Array, class Count>
auto In(Array& rows, Count& count, std::int32_t offset) {
  using Row = std::remove_reference_t<decltype(rows[0])>;
  return RowsIn<Row>{std::span<Row>(rows), &count, offset};
}

template <class Model>
auto Supply(Model& m) {
  return In(m.supplyRows, m.supplyCount, m.supplyOffset);
}
template <class Model>
auto Rewards(Model& m, int g) {
  return In(m.rewardRows[g], m.rewardCount[g], m.rewardListOffset[g]);
}
template <class Model>
auto Large(Model& m) {
  return In(m.largeMonsters.rows, m.largeMonsters.spawnCount, m.largeMonsters.spawnListOffset);
}
template <class Model>
auto Areas(Model& m) {
  return In(m.areaBlocks, m.areaCount, m.mapTableOffset);
}
// The placements of area `k`, none where the model does not hold that area.
template <class Model>
auto Spawns(Model& m, int k) {
  auto& block = m.areaBlocks[0];
  using Rows = decltype(In(block.rows, block.spawnCount, 0));
  if (k >= RowsHeld(m.areaCount, kAreaBlocks)) return Rows{};
  return In(m.areaBlocks[k].rows, m.areaBlocks[k].spawnCount, m.areaBlocks[k].spawnListOffset);
}

template <class Side>
auto Entry(const ListShape& list, const Side& side, int i) {
  using Record = std::remove_reference_t<decltype(side.rows[0])>;
  return EntryIn<Record>{i < side.Held() ? &side.rows[static_cast<std::size_t>(i)] : nullptr,
                         EntryAt(list, side.offset, i)};
}

// Every field of every row any side holds.
template <class Visit, class Row, std::size_t N, class... Sides>
void Rows(Visit& visit, const ListOf<Row, N>& list, FieldPath path, const Sides&... sides) {
  const int rows = std::max({sides.Held()...});
  for (int i = 0; i < rows; ++i) {
    path.row = i;
    for (const auto& field : list.fields) {
      path.key = field.key;
      visit(path, field, static_cast<const ListShape*>(&list), Entry(list, sides, i)...);
    }
  }
}

// Calls visit(field) for the field of `fields` whose key is `key`; false where none is.
template <class Record, std::size_t N, class Visit>
bool WithKey(const std::array<Field<Record>, N>& fields, const char* key, Visit&& visit) {
  for (const auto& field : fields) {
    if (std::string_view(field.key) != key) continue;
    visit(field);
    return true;
  }
  return false;
}

}  // namespace walk

// Calls visit(list, path, rows...) for each list the models have, where
// `list` is its descriptor (a ListOf), `path` names it ("supply",
// "rewards[2]", "areas", "areas[1].spawns") and `rows` is a RowsIn for each
// model. The areas come before their placements, whose number is taken after
// `visit` has seen the areas (it may change how many the models hold).
template <class Visit, class... Models>
void ForEachList(Visit&& visit, Models&... models) {
  visit(kSupplyList, FieldPath{Part::Supply}, walk::Supply(models)...);
  for (int g = 0; g < kRewardGroups; ++g) visit(kRewardList, FieldPath{Part::Rewards, g}, walk::Rewards(models, g)...);
  visit(kLargeMonsterList, FieldPath{Part::LargeMonsters}, walk::Large(models)...);
  visit(kAreaList, FieldPath{Part::Areas}, walk::Areas(models)...);
  const int areas = std::max({RowsHeld(models.areaCount, kAreaBlocks)...});
  for (int k = 0; k < areas; ++k) visit(kSpawnList, FieldPath{Part::Spawns, k}, walk::Spawns(models, k)...);
}

// Calls visit(path, field, list, entries...) for each number field: the
// header's, then those of every row any model holds, where `list` is the
// row's list (nullptr for the header) and `entries` an EntryIn for each
// model. A visitor that also takes visit(path) is called so for each text,
// after the header.
template <class Visit, class... Models>
void ForEachField(Visit&& visit, Models&... models) {
  for (const auto& field : kHeaderFields) {
    visit(FieldPath{Part::Header, -1, -1, field.key}, field, static_cast<const ListShape*>(nullptr),
          EntryIn<std::remove_reference_t<decltype(models)>>{&models, 0}...);
  }
  if constexpr (std::is_invocable_v<Visit&, const FieldPath&>) {
    for (int slot = 0; slot < kTextCount; ++slot) visit(FieldPath{Part::Text, -1, slot, kTextKeys[slot]});
  }
  walk::Rows(visit, kSupplyList, FieldPath{Part::Supply}, walk::Supply(models)...);
  for (int g = 0; g < kRewardGroups; ++g)
    walk::Rows(visit, kRewardList, FieldPath{Part::Rewards, g}, walk::Rewards(models, g)...);
  walk::Rows(visit, kLargeMonsterList, FieldPath{Part::LargeMonsters}, walk::Large(models)...);
  const int areas = std::max({RowsHeld(models.areaCount, kAreaBlocks)...});
  for (int k = 0; k < areas; ++k) {
    for (const auto& field : kAreaList.fields) {
      visit(FieldPath{Part::Areas, -1, k, field.key}, field, static_cast<const ListShape*>(&kAreaList),
            walk::Entry(kAreaList, walk::Areas(models), k)...);
    }
    walk::Rows(visit, kSpawnList, FieldPath{Part::Spawns, k}, walk::Spawns(models, k)...);
  }
}

// Calls visit(field, list, entry) for the number field at `path`, as
// ForEachField would for that field of `model`; false, without a call, where
// `model` holds no such row or the path names no number field.
template <class Model, class Visit>
bool WithFieldAt(Model& model, const FieldPath& path, Visit&& visit) {
  if (!path.key) return false;
  const auto inRow = [&](const auto& list, const auto& rows) {
    if (path.row < 0 || path.row >= rows.Held()) return false;
    return walk::WithKey(list.fields, path.key, [&](const auto& field) {
      visit(field, static_cast<const ListShape*>(&list), walk::Entry(list, rows, path.row));
    });
  };
  switch (path.part) {
    case Part::Header:
      return walk::WithKey(kHeaderFields, path.key, [&](const auto& field) {
        visit(field, static_cast<const ListShape*>(nullptr), EntryIn<Model>{&model, 0});
      });
    case Part::Text: return false;
    case Part::Supply: return inRow(kSupplyList, walk::Supply(model));
    case Part::Rewards:
      return path.outer >= 0 && path.outer < kRewardGroups && inRow(kRewardList, walk::Rewards(model, path.outer));
    case Part::LargeMonsters: return inRow(kLargeMonsterList, walk::Large(model));
    case Part::Areas: return inRow(kAreaList, walk::Areas(model));
    case Part::Spawns:
      return path.outer >= 0 && path.outer < kAreaBlocks && inRow(kSpawnList, walk::Spawns(model, path.outer));
  }
  return false;
}

// The descriptor of the list whose rows a path of `part` names; nullptr for
// the header and the texts.
constexpr const ListShape* ListShapeOf(Part part) {
  switch (part) {
    case Part::Supply: return &kSupplyList;
    case Part::Rewards: return &kRewardList;
    case Part::LargeMonsters: return &kLargeMonsterList;
    case Part::Areas: return &kAreaList;
    case Part::Spawns: return &kSpawnList;
    case Part::Header:
    case Part::Text: break;
  }
  return nullptr;
}

// Several visitors as one: ForEachField(Overloaded{texts, numbers}, model).
template <class... Visits>
struct Overloaded : Visits... {
  using Visits::operator()...;
};
template <class... Visits>
Overloaded(Visits...) -> Overloaded<Visits...>;

// The entries of the reward-group table a read takes: each present one, a
// group without a list too, up to the end mark or the seventh (which needs
// none), and none that would run past the block.
inline int RewardTableEntries(const QuestImage& image, const QuestModel& model) {
  int present = 0;
  for (int g = 0; g < kRewardGroups; ++g) {
    const std::size_t at = static_cast<std::size_t>(model.rewardTableOffset) + kRewardTableEntrySize * g;
    if (!Fits(at, kRewardTableEntrySize) || ReadU16(image, at + kRewardTableEndAt) == kEndMark) break;
    present = g + 1;
  }
  return present;
}

}  // namespace orba::fields
