/*
 * Turns the copies found for a quest's file into decoded quests, and tells whether two models
 * share a layout. Each copy gets its entry before its slot is read, so one that is too short or
 * unreadable still appears in the list.
 */
#include "document/QuestBackups.h"

#include <array>
#include <tuple>

#include "codec/QuestCodec.h"
#include "quest/QuestText.h"
#include "storage/QuestBackup.h"
#include "storage/QuestFile.h"

namespace orba {

namespace {

void ReadQuestOf(QuestBackup& backup, const QuestLocation& file) {
  // A copy too short for the slot ends here without an error; a failed open or read below sets
  // one, which tells the two cases apart.
  backup.holdsQuest = backup.size >= static_cast<std::int64_t>(file.offset() + kQuestImageSize);
  if (!backup.holdsQuest) return;
  FileError error;
  const QuestFileHandle handle = OpenQuestFileForReading(backup.path, error);
  if (!handle || !ReadQuestImage(*handle, file.offset(), backup.block, error)) {
    backup.holdsQuest = false;
    backup.error = error;
    return;
  }
  QuestImage image{};
  PrepareForLoad(backup.model, image);
  // Decoding works on this copy, filled after PrepareForLoad has had the image; backup.block stays
  // as read.
  image = backup.block;
  DecodeQuestImage(image, backup.model);
  if (const auto name = ImageTextAt(backup.block, TextOffsets(backup.model)[kQuestNameText])) backup.storedName = *name;
}

// Everything of a model that says where its parts lie.
auto LayoutOf(const QuestModel& m) {
  // Every area block counts, whatever areaCount says. Row counts are left out, so lists differing
  // only in length still match.
  std::array<std::int32_t, kAreaBlocks> spawnLists{};
  for (int k = 0; k < kAreaBlocks; ++k) spawnLists[k] = m.areaBlocks[k].spawnListOffset;
  return std::tuple(m.textTablePointer, m.textTableOffset, TextOffsets(m), m.supplyOffset, m.rewardTableOffset,
                    m.rewardListOffset, m.largeMonsterHeaderOffset, m.mapTableOffset, m.mapTablePointer,
                    m.largeMonsters.spawnListOffset, spawnLists);
}

}  // namespace

bool SameQuestLayout(const QuestModel& a, const QuestModel& b) { return LayoutOf(a) == LayoutOf(b); }

std::vector<QuestBackup> ListQuestBackups(const QuestLocation& file, const std::string& folder) {
  std::vector<QuestBackup> backups;
  for (const BackupFile& found : ListBackups(file.path, folder)) {
    QuestBackup& backup = backups.emplace_back();
    backup.path = found.path;
    backup.seconds = found.seconds;
    backup.nanoseconds = found.nanoseconds;
    backup.size = found.size;
    ReadQuestOf(backup, file);
  }
  return backups;
}

}  // namespace orba
