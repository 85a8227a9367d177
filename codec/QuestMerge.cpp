#include "codec/QuestMerge.h"

#include <algorithm>
#include <optional>

#include "quest/QuestText.h"
#include "quest/QuestWalk.h"

namespace orba {
namespace {

using namespace fields;

// The fields of two rows of one list differ; an area's placements count as
// its fields (an area removed in one version and given other placements in
// the other is a conflict of the area list).
template <class Row, std::size_t N>
bool RowsDiffer(const ListOf<Row, N>& list, const Row& a, const Row& b) {
  for (const auto& field : list.fields) {
    if (field.Get(a) != field.Get(b)) return true;
  }
  if constexpr (std::is_same_v<Row, MonsterBlock>) {
    const int rows = RowsHeld(a.spawnCount, kSpawnRows);
    if (rows != RowsHeld(b.spawnCount, kSpawnRows)) return true;
    for (int i = 0; i < rows; ++i) {
      if (RowsDiffer(kSpawnList, a.rows[static_cast<std::size_t>(i)], b.rows[static_cast<std::size_t>(i)])) return true;
    }
  }
  return false;
}

// `edited` changed a row of `base` in [from, to), rows both hold.
template <class List, class Rows>
bool EditedRows(const List& list, const Rows& base, const Rows& edited, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (RowsDiffer(list, base.rows[static_cast<std::size_t>(i)], edited.rows[static_cast<std::size_t>(i)])) return true;
  }
  return false;
}

// The value a version holds of a number field; nothing where it holds no such row.
template <class Field, class Entry>
std::optional<std::int64_t> ValueOf(const Field& field, const Entry& entry) {
  if (!entry.record) return std::nullopt;
  return field.Get(*entry.record);
}

ChangeValue AsChange(const std::optional<std::int64_t>& value) { return value ? ChangeValue(*value) : ChangeValue(); }

// The merge of one value held by both versions: nothing for a conflict.
template <class T>
std::optional<T> ThreeWay(const std::optional<T>& base, const T& ours, const T& theirs) {
  if (ours == theirs) return ours;
  if (base && *base == ours) return theirs;
  if (base && *base == theirs) return ours;
  return std::nullopt;
}

class Merger {
 public:
  Merger(QuestVersion base, QuestVersion ours, QuestVersion theirs, const MergeChoices& choices)
      : base_(base), ours_(ours), theirs_(theirs), choices_(choices) {
    merge_.model = ours.model;
    merge_.texts = ours.texts;
  }

  QuestMerge Run() {
    ForEachList([&](const auto& list, const FieldPath& path, auto merged, auto base, auto ours,
                    auto theirs) { MergeRowCount(list, path, merged, base, ours, theirs); },
                merge_.model, base_.model, ours_.model, theirs_.model);
    const auto text = [&](const FieldPath& path) { MergeText(path); };
    const auto number = [&](const FieldPath& path, const auto& field, const ListShape*, auto merged, auto base,
                            auto ours, auto theirs) { MergeField(path, field, merged, base, ours, theirs); };
    ForEachField(Overloaded{text, number}, merge_.model, base_.model, ours_.model, theirs_.model);
    return std::move(merge_);
  }

 private:
  // The row count of one list. A count one version changed is taken unless
  // the other edited rows that change removes.
  template <class List, class Merged, class Rows>
  void MergeRowCount(const List& list, const FieldPath& path, Merged merged, const Rows& base, const Rows& ours,
                     const Rows& theirs) {
    if (!merged.count) return;  // an area the merge does not hold
    const int b = base.Held(), o = ours.Held(), t = theirs.Held();
    std::optional<int> rows;
    if (o == t)
      rows = o;
    else if (o == b && !(t < b && EditedRows(list, base, ours, t, b)))
      rows = t;
    else if (t == b && !(o < b && EditedRows(list, base, theirs, o, b)))
      rows = o;
    if (!rows) {
      const std::string name = ToString(path);
      merge_.conflicts.push_back({name, true, std::int64_t{b}, std::int64_t{o}, std::int64_t{t}, {}, {}, {}});
      const MergeSide side = choices_.For(name);
      rows = side == MergeSide::Base ? b : side == MergeSide::Theirs ? t : o;
    }
    // Rows that come and go hold nothing, as the document leaves them; the
    // new ones get the values of the version that holds them (the fields'
    // merge below).
    for (int i = std::min(merged.Held(), *rows); i < std::max(merged.Held(), *rows); ++i)
      merged.rows[static_cast<std::size_t>(i)] = {};
    *merged.count = *rows;
  }

  // A field of a row both versions hold merges three ways; a row only one
  // holds (rows it added, or kept where the other's removal lost to it)
  // gives its values, a row neither holds the ancestor's.
  template <class Field, class Merged, class Entry>
  void MergeField(const FieldPath& path, const Field& field, Merged merged, const Entry& base, const Entry& ours,
                  const Entry& theirs) {
    const auto b = ValueOf(field, base), o = ValueOf(field, ours), t = ValueOf(field, theirs);
    std::optional<std::int64_t> value;
    if (o && t) {
      value = ThreeWay(b, *o, *t);
      if (!value) {
        const std::string name = ToString(path);
        merge_.conflicts.push_back(
            {name, false, AsChange(b), AsChange(o), AsChange(t), CatalogueNameOf(field.names, AsChange(b)),
             CatalogueNameOf(field.names, AsChange(o)), CatalogueNameOf(field.names, AsChange(t))});
        const MergeSide side = choices_.For(name);
        value = side == MergeSide::Theirs ? t : side == MergeSide::Base && b ? b : o;
      }
    } else {
      value = o ? o : t ? t : b;
    }
    if (merged.record && value) field.Set(*merged.record, *value);
  }

  void MergeText(const FieldPath& path) {
    const auto slot = static_cast<std::size_t>(path.row);
    const std::string& b = base_.texts[slot];
    const std::string& o = ours_.texts[slot];
    const std::string& t = theirs_.texts[slot];
    std::optional<std::string> text = ThreeWay(std::optional<std::string>(b), o, t);
    if (!text) {
      const std::string name = ToString(path);
      merge_.conflicts.push_back(
          {name, false, DisplayTextToUtf8(b), DisplayTextToUtf8(o), DisplayTextToUtf8(t), {}, {}, {}});
      const MergeSide side = choices_.For(name);
      text = side == MergeSide::Base ? b : side == MergeSide::Theirs ? t : o;
    }
    merge_.texts[slot] = *text;
  }

  QuestVersion base_, ours_, theirs_;
  const MergeChoices& choices_;
  QuestMerge merge_;
};

}  // namespace

MergeSide MergeChoices::For(const std::string& path) const {
  const auto chosen = byPath.find(path);
  return chosen == byPath.end() ? otherwise : chosen->second;
}

QuestMerge MergeQuests(QuestVersion base, QuestVersion ours, QuestVersion theirs, const MergeChoices& choices) {
  return Merger(base, ours, theirs, choices).Run();
}

std::string FormatMergeConflict(const MergeConflict& conflict) {
  return conflict.path + (conflict.rowCount ? " (rows)" : "") + ": " +
         FormatChangeValue(conflict.base, conflict.baseName) + " | " +
         FormatChangeValue(conflict.ours, conflict.oursName) + " | " +
         FormatChangeValue(conflict.theirs, conflict.theirsName);
}

}  // namespace orba
