#include "codec/SaveDescription.h"

#include <algorithm>
#include <set>

#include "codec/QuestCodec.h"
#include "quest/QuestFields.h"
#include "sections/SpawnLists.h"

namespace orba {
namespace {

using namespace fields;

constexpr std::int32_t kRewardEndMark = kEndMark;
constexpr std::int32_t kSpawnEndMarkLowByte = kEndMark & 0xFF;  // with 0xFF in byte 1: the record reads as the end mark
constexpr std::string_view kTextPrefix = "texts.";

// The file-name field's bytes as text: ASCII as it is, any other byte as
// the character of the same number, so the text is valid UTF-8 whatever the
// block holds (control characters are escaped where it is printed).
std::string FileNameText(const QuestImage& image) {
  std::string text;
  for (std::size_t i = kQuestFileNameAt; i < kQuestFileNameAt + kQuestFileNameSize; ++i) {
    const std::uint8_t byte = image[i];
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

QuestModel Decoded(const QuestImage& image) {
  QuestModel model;
  DecodeQuestImage(image, model);
  return model;
}

// Where a list's end value sits among the rows the edited quest holds: the
// first row whose value makes the next read stop there; -1 when none.
template <class IsEnd>
int FirstEnd(int held, IsEnd isEnd) {
  for (int i = 0; i < held; ++i)
    if (isEnd(i)) return i;
  return -1;
}

// A spawn record whose monster id 255 meets 0xFF in byte 1 reads as the end
// mark 0xFFFF.
int FirstSpawnEnd(const QuestImage& saved, const MonsterBlock& block) {
  return FirstEnd(RowsHeld(block.spawnCount, kSpawnRows), [&](int i) {
    const std::size_t at = static_cast<std::size_t>(block.spawnListOffset) + kSpawnRecordSize * i + kSpawnEndMarkAt;
    return block.rows[i].monsterId == kSpawnEndMarkLowByte && Fits(at, 2) && ReadU8(saved, at + 1) == kEndMark >> 8;
  });
}

class Collector {
 public:
  Collector(std::vector<CollateralChange>& out) : out_(out) {}

  // Rows `edited` rows of a list holds against the `reread` rows the next
  // read finds; `end` is the row of the edited quest's end value (-1: none),
  // `endKey` the field that holds it.
  void RowCounts(const std::string& list, int edited, int reread, int end, const char* endKey,
                 std::int64_t endValue) {
    for (int i = reread; i < edited; ++i) {
      CollateralChange change{CollateralKind::NotRead, Indexed(list, i), {}, {}, {}};
      if (end >= 0 && end <= i) {
        change.kind = CollateralKind::ListEnded;
        change.endedBy = Indexed(list, end) + "." + endKey;
        change.expected = endValue;
      }
      out_.push_back(std::move(change));
    }
    for (int i = edited; i < reread; ++i) out_.push_back({CollateralKind::NewlyRead, Indexed(list, i), {}, {}, {}});
  }

 private:
  std::vector<CollateralChange>& out_;
};

// The rows and areas one quest holds and the other does not, named as such;
// both models are then cut to the rows they share, so that a comparison of
// their fields sees only rows read on both sides.
void CompareRowCounts(const QuestImage& saved, QuestModel& edited, QuestModel& reread,
                      std::vector<CollateralChange>& out) {
  Collector rows(out);
  auto share = [](std::int32_t& a, std::int32_t& b, int capacity) {
    a = b = std::min(RowsHeld(a, capacity), RowsHeld(b, capacity));
  };

  const int supplyHeld = RowsHeld(edited.supplyCount, kSupplyRows);
  const int supplyEnd = FirstEnd(supplyHeld, [&](int i) { return edited.supplyRows[i].itemId == 0; });
  rows.RowCounts("supply", supplyHeld, RowsHeld(reread.supplyCount, kSupplyRows), supplyEnd, "itemId", 0);
  share(edited.supplyCount, reread.supplyCount, kSupplyRows);

  for (int g = 0; g < kRewardGroups; ++g) {
    const int held = RowsHeld(edited.rewardCount[g], kRewardRows);
    const int end = FirstEnd(held, [&](int j) { return edited.rewardRows[g][j].probability == kRewardEndMark; });
    rows.RowCounts(Indexed("rewards", g), held, RowsHeld(reread.rewardCount[g], kRewardRows), end, "probability",
                   kRewardEndMark);
    share(edited.rewardCount[g], reread.rewardCount[g], kRewardRows);
  }

  auto spawns = [&](const std::string& list, MonsterBlock& a, MonsterBlock& b) {
    rows.RowCounts(list, RowsHeld(a.spawnCount, kSpawnRows), RowsHeld(b.spawnCount, kSpawnRows),
                   FirstSpawnEnd(saved, a), "monsterId", kSpawnEndMarkLowByte);
    share(a.spawnCount, b.spawnCount, kSpawnRows);
  };
  spawns("largeMonsters", edited.largeMonsters, reread.largeMonsters);

  const int areasHeld = RowsHeld(edited.areaCount, kAreaBlocks);
  const int areaEnd = FirstEnd(areasHeld, [&](int k) { return edited.areaBlocks[k].areaId == 0; });
  rows.RowCounts("areas", areasHeld, RowsHeld(reread.areaCount, kAreaBlocks), areaEnd, "areaId", 0);
  share(edited.areaCount, reread.areaCount, kAreaBlocks);
  for (int k = 0; k < edited.areaCount; ++k)
    spawns(Indexed("areas", k) + "." + kSpawnsKey, edited.areaBlocks[k], reread.areaBlocks[k]);
}

// A zero byte ends a text on the next read, so only the bytes before it count.
std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// An edited text comes back when its stored bytes do: its display form may
// not (a character cp932 lacks is stored as "?", and reads back so).
bool TextComesBack(const QuestModel& reread, const QuestImage& saved, const std::string& editedText, int slot) {
  const std::string bytes = EncodeQuestTextBytes(editedText);
  const auto stored = ImageTextAt(saved, TextOffsets(reread)[slot]);
  return stored && *stored == UpToNul(bytes);
}

void CompareTexts(const QuestImage& saved, const QuestModel& reread, const QuestTexts& loadedTexts,
                  const QuestTexts& editedTexts, std::vector<CollateralChange>& out) {
  for (int slot = 0; slot < kTextCount; ++slot) {
    const std::string& text = editedTexts[slot];
    const std::string& back = reread.loadedTexts[slot];
    const bool edited = text != loadedTexts[slot];
    if (edited ? TextComesBack(reread, saved, text, slot) : text == back) continue;
    out.push_back({edited ? CollateralKind::Lost : CollateralKind::ReadsOtherwise,
                   std::string(kTextPrefix) + kTextKeys[slot], DisplayTextToUtf8(text), DisplayTextToUtf8(back), {}});
  }
}

std::vector<CollateralChange> FindCollateral(const QuestImage& saved, const QuestTexts& loadedTexts,
                                             const QuestModel& edited, const QuestTexts& editedTexts,
                                             const SaveDescription& description) {
  std::vector<CollateralChange> collateral;
  QuestModel expected = edited;
  QuestModel reread = Decoded(saved);
  CompareTexts(saved, reread, loadedTexts, editedTexts, collateral);
  CompareRowCounts(saved, expected, reread, collateral);

  std::set<std::string> editedPaths, notAsGiven;
  for (const QuestChange& edit : description.edits) editedPaths.insert(edit.path);
  // A value the block cannot hold as given is told on its own.
  for (const Error& problem : description.notAsGiven) notAsGiven.insert(problem.path);
  const QuestTexts noTexts{};
  for (QuestChange& difference : DescribeQuestChanges(expected, noTexts, reread, noTexts)) {
    if (notAsGiven.count(difference.path)) continue;
    const CollateralKind kind = editedPaths.count(difference.path) ? CollateralKind::Lost
                                                                   : CollateralKind::ReadsOtherwise;
    collateral.push_back({kind, std::move(difference.path), std::move(difference.before),
                          std::move(difference.after), {}});
  }
  return collateral;
}

}  // namespace

bool IsFormatListEnd(const CollateralChange& change) {
  if (change.kind != CollateralKind::ListEnded) return false;
  return change.endedBy.starts_with("supply[") || (change.endedBy.starts_with("areas[") &&
                                                    change.endedBy.ends_with(".areaId"));
}

std::vector<CollateralChange> RefusedCollateral(const std::vector<CollateralChange>& collateral) {
  std::vector<CollateralChange> refused;
  for (const CollateralChange& change : collateral)
    if (!IsFormatListEnd(change)) refused.push_back(change);
  return refused;
}

SaveDescription DescribeSave(const QuestImage& image, const QuestModel& loaded, const QuestTexts& loadedTexts,
                             const QuestModel& edited, const QuestTexts& editedTexts, const QuestImage* asLoaded) {
  SaveDescription description;
  description.saved = image;
  description.textError = EncodeQuestEdits(description.saved, loaded, loadedTexts, edited, editedTexts, asLoaded);
  if (description.textError) return description;
  description.edits = DescribeQuestChanges(loaded, loadedTexts, edited, editedTexts);
  description.changes = DescribeBlockChanges(image, description.saved);
  description.notAsGiven = CheckStoredValues(image, edited);
  description.collateral = FindCollateral(description.saved, loadedTexts, edited, editedTexts, description);
  return description;
}

std::vector<QuestChange> DescribeBlockChanges(const QuestImage& before, const QuestImage& after) {
  const QuestModel a = Decoded(before);
  const QuestModel b = Decoded(after);
  std::vector<QuestChange> changes = DescribeQuestChanges(a, a.loadedTexts, b, b.loadedTexts);
  const std::string oldName = FileNameText(before), newName = FileNameText(after);
  if (oldName != newName) changes.push_back({kFileNameKey, oldName, newName, {}, {}});
  return changes;
}

}  // namespace orba
