#pragma once
// The quest files the editor opened or saved, kept in the user's settings
// (QSettings "orba2_quest"): the last folder and the last files with the slot
// each was used in, newest first.

#include <QList>
#include <QString>
#include <QStringList>

constexpr int kRecentQuestFiles = 10;

struct RecentQuest {
  QString path;  // absolute
  int slot = 0;  // 0: a QUE file, 1 to 3: that slot of a save-data file
  friend bool operator==(const RecentQuest&, const RecentQuest&) = default;
};

// A file used in two slots is two entries.
QList<RecentQuest> RecentQuests();
QStringList RecentQuestFiles();
// The folders of the recent files, newest first, each once.
QStringList RecentQuestFolders();
QString LastQuestFolder();
void AddRecentQuestFile(const QString& path, int slot = 0);
