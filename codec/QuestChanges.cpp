/*
 * Compares two decoded quests and turns each difference into a record, then into a line of text.
 * The shared field tables drive the comparison: DescribeQuestChanges passes header, lists and
 * areas with their table to one ChangeList, which breaks them down to single fields and appends
 * records in call order. That call order is therefore the order of the result. Formatting works
 * from the records alone and needs neither quest.
 */
#include "codec/QuestChanges.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "quest/QuestFields.h"
#include "quest/QuestText.h"

namespace orba {
namespace {

using namespace fields;

// An absent value or a text holds no number, so the lookup is skipped and the name stays empty.
// Catalogue names are cp932 and are converted here, so the records carry UTF-8.
std::string NameOf(Names names, const ChangeValue& value) {
  const auto* id = std::get_if<std::int64_t>(&value);
  const char* name = id ? CatalogueName(names, *id) : nullptr;
  return name ? Cp932ToUtf8(name) : std::string();
}

class ChangeList {
 public:
  // The fields of a record either quest holds (nullptr: that quest has no such row).
  template <class Record, std::size_t N>
  void Fields(const std::string& prefix, const Record* before, const Record* after,
              const std::array<Field<Record>, N>& fields) {
    for (const auto& field : fields) One(prefix, before, after, field);
  }

  template <class Record>
  void One(const std::string& prefix, const Record* before, const Record* after, const Field<Record>& field) {
    // An absent row becomes monostate, which differs from the number 0: a new row with count 0 is
    // still reported, as (none) to 0.
    ChangeValue old = before ? ChangeValue(field.Get(*before)) : ChangeValue();
    ChangeValue now = after ? ChangeValue(field.Get(*after)) : ChangeValue();
    if (old == now) return;
    std::string oldName = NameOf(field.names, old);
    std::string newName = NameOf(field.names, now);
    changes_.push_back({prefix + field.key, std::move(old), std::move(now), std::move(oldName), std::move(newName)});
  }

  void Text(const char* key, const std::string& before, const std::string& after) {
    // The texts are compared before conversion, so a difference that UTF-8 would not show still
    // gives a record.
    if (before == after) return;
    changes_.push_back({std::string("texts.") + key, DisplayTextToUtf8(before), DisplayTextToUtf8(after), {}, {}});
  }

  // Rows 0.. of two lists, each holding its own count of rows.
  template <class Row, std::size_t Capacity, std::size_t N>
  void Rows(const std::string& list, const std::array<Row, Capacity>& before, std::int32_t beforeCount,
            const std::array<Row, Capacity>& after, std::int32_t afterCount, const std::array<Field<Row>, N>& fields) {
    // The counts may be negative or above the capacity; bounding them keeps the row pointers below
    // inside the arrays.
    const int held = RowsHeld(beforeCount, Capacity);
    const int heldAfter = RowsHeld(afterCount, Capacity);
    // With 3 rows before and 5 after, i runs from 0 to 4: rows 0 to 2 are compared in pairs, rows
    // 3 and 4 have no old side. Rows pair by position, so removing one from the middle shows as
    // changes in the rows that moved up.
    for (int i = 0; i < std::max(held, heldAfter); ++i) {
      Fields(Indexed(list, i) + ".", i < held ? &before[i] : nullptr,
             i < heldAfter ? &after[i] : nullptr, fields);
    }
  }

  // Empties the list by moving the records out, so it is called once, after the last comparison.
  std::vector<QuestChange> Take() { return std::move(changes_); }

 private:
  std::vector<QuestChange> changes_;
};

void CompareAreas(ChangeList& list, const QuestModel& before, const QuestModel& after) {
  const int held = RowsHeld(before.areaCount, kAreaBlocks);
  const int heldAfter = RowsHeld(after.areaCount, kAreaBlocks);
  // Rows needs an array on both sides, so this block stands in for a missing area. It goes in with
  // count 0 and its rows are not read; being const like the real blocks, it lets the conditionals
  // below yield references instead of copies.
  static const MonsterBlock kNoBlock{};
  for (int k = 0; k < std::max(held, heldAfter); ++k) {
    const std::string area = Indexed("areas", k);
    const MonsterBlock* old = k < held ? &before.areaBlocks[k] : nullptr;
    const MonsterBlock* now = k < heldAfter ? &after.areaBlocks[k] : nullptr;
    list.One(area + ".", old, now, kAreaIdField);
    // An area one quest lacks holds no placements there.
    list.Rows(area + "." + kSpawnsKey, (old ? *old : kNoBlock).rows, old ? old->spawnCount : 0,
              (now ? *now : kNoBlock).rows, now ? now->spawnCount : 0, kSmallMonsterFields);
  }
}

// Quoted, with line breaks, quotes and backslashes escaped, and every other
// control character (C0, DEL, C1) as \xNN or \u00NN: a text never reaches a
// terminal as a control sequence.
void AppendQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where plain char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test for c
    // < 0x20 and index kHex out of bounds.
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      // Byte 0x1B gives kHex[1] and kHex[11], written as \x1b.
      out.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 0xF]);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      const auto low = static_cast<unsigned char>(text[++i]);  // U+0080..U+009F
      out.append("\\u00").append(1, kHex[low >> 4]).append(1, kHex[low & 0xF]);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

const char* CatalogueName(Names names, std::int64_t id) {
  switch (names) {
    case Names::None: return nullptr;
    case Names::Item: return ItemName(id);
    case Names::Area: return AreaName(id);
    case Names::Monster: return MonsterName(id);
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return nullptr;
}

// The name is used for numbers only. Quoting keeps an empty text, shown as two quotes, apart from
// an absent value, shown as (none).
std::string FormatChangeValue(const ChangeValue& value, const std::string& name) {
  std::string out;
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    out += std::to_string(*number);
    if (!name.empty()) out.append(" (").append(name).append(")");
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    AppendQuoted(out, *text);
  } else {
    out += "(none)";
  }
  return out;
}

std::vector<QuestChange> DescribeQuestChanges(const QuestModel& before, const QuestTexts& beforeTexts,
                                              const QuestModel& after, const QuestTexts& afterTexts) {
  ChangeList list;
  list.Fields("", &before, &after, kHeaderFields);
  for (int slot = 0; slot < kTextCount; ++slot) list.Text(kTextKeys[slot], beforeTexts[slot], afterTexts[slot]);
  list.Rows("supply", before.supplyRows, before.supplyCount, after.supplyRows, after.supplyCount, kSupplyFields);
  for (int g = 0; g < kRewardGroups; ++g) {
    // Indexed is applied twice, here for the group and in Rows for the row, which gives paths such
    // as rewards[0][2].itemId.
    list.Rows(Indexed("rewards", g), before.rewardRows[g], before.rewardCount[g], after.rewardRows[g],
              after.rewardCount[g], kRewardFields);
  }
  list.Rows("largeMonsters", before.largeMonsters.rows, before.largeMonsters.spawnCount, after.largeMonsters.rows,
            after.largeMonsters.spawnCount, kLargeMonsterFields);
  CompareAreas(list, before, after);
  return list.Take();
}

std::string FormatQuestChange(const QuestChange& change) {
  std::string line = change.path;
  line += ": ";
  line += FormatChangeValue(change.before, change.beforeName);
  line += " \xE2\x86\x92 ";  // →
  line += FormatChangeValue(change.after, change.afterName);
  return line;
}

std::string FormatQuestChanges(const std::vector<QuestChange>& changes) {
  std::string text;
  // Line breaks inside texts were escaped when quoted, so a text of several lines still takes one
  // line here.
  for (const QuestChange& change : changes) text.append(FormatQuestChange(change)).append("\n");
  return text;
}

}  // namespace orba
