/*
 * Keeps the recently used quests and the last folder in the user's settings. Paths and slots are
 * stored as two parallel lists, which RecentQuests joins and AddRecentQuestFile writes together,
 * so they must keep the same order and length. Nothing is cached: each call reads the settings
 * afresh.
 */
#include "editor/FileHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariantList>

namespace {

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

const QString kRecentKey = QStringLiteral("files/recent");
// The slot of each recent file, in the same order; missing (as settings
// written before slots were kept) is 0.
const QString kRecentSlotsKey = QStringLiteral("files/recentSlots");
const QString kFolderKey = QStringLiteral("files/lastFolder");

}  // namespace

QList<RecentQuest> RecentQuests() {
  QSettings settings = Settings();
  const QStringList files = settings.value(kRecentKey).toStringList().mid(0, kRecentQuestFiles);
  const QVariantList slotNumbers = settings.value(kRecentSlotsKey).toList();
  QList<RecentQuest> quests;
  for (qsizetype i = 0; i < files.size(); ++i) {
    // A missing or non-numeric entry converts to 0, and a number outside 0 to 3 is replaced by 0
    // below, so callers can rely on the range.
    const int slot = slotNumbers.value(i).toInt();
    quests.append({files[i], slot >= 0 && slot <= 3 ? slot : 0});
  }
  return quests;
}

QStringList RecentQuestFiles() {
  QStringList files;
  for (const RecentQuest& quest : RecentQuests()) files << quest.path;
  return files;
}

QStringList RecentQuestFolders() {
  QStringList folders;
  for (const QString& file : RecentQuestFiles()) {
    const QString folder = QFileInfo(file).absolutePath();
    // The first mention wins, so folders are ordered by their most recent file.
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

QString LastQuestFolder() { return Settings().value(kFolderKey).toString(); }

void AddRecentQuestFile(const QString& path, int slot) {
  const RecentQuest latest{QFileInfo(path).absoluteFilePath(), slot};
  const QList<RecentQuest> before = RecentQuests();
  QList<RecentQuest> quests = before;
  // Removing before prepending moves a known quest to the front instead of listing it twice: A, B,
  // C plus C gives C, A, B. The cut comes last, so the oldest entry is the one that falls out.
  quests.removeAll(latest);
  quests.prepend(latest);
  quests = quests.mid(0, kRecentQuestFiles);
  const QString folder = QFileInfo(latest.path).absolutePath();
  // The latest file once more changes nothing: the settings file, which is
  // written and synced to disk, is left alone.
  if (quests == before && folder == LastQuestFolder()) return;
  QStringList files;
  QVariantList slotNumbers;
  for (const RecentQuest& quest : quests) {
    files << quest.path;
    slotNumbers << quest.slot;
  }
  QSettings settings = Settings();
  settings.setValue(kRecentKey, files);
  settings.setValue(kRecentSlotsKey, slotNumbers);
  settings.setValue(kFolderKey, folder);
}
