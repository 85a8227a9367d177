#pragma once
// The quest files the editor opened or saved, kept in the user's settings
// (QSettings "orba2_quest"): the last folder and the last files, newest first.

#include <QString>
#include <QStringList>

constexpr int kRecentQuestFiles = 10;

QStringList RecentQuestFiles();
// The folders of the recent files, newest first, each once.
QStringList RecentQuestFolders();
QString LastQuestFolder();
void AddRecentQuestFile(const QString& path);
