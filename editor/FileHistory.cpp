#include "editor/FileHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings Settings() { return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest")); }

const QString kRecentKey = QStringLiteral("files/recent");
const QString kFolderKey = QStringLiteral("files/lastFolder");

}  // namespace

QStringList RecentQuestFiles() { return Settings().value(kRecentKey).toStringList().mid(0, kRecentQuestFiles); }

QStringList RecentQuestFolders() {
  QStringList folders;
  for (const QString& file : RecentQuestFiles()) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

QString LastQuestFolder() { return Settings().value(kFolderKey).toString(); }

void AddRecentQuestFile(const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  const QStringList before = RecentQuestFiles();
  QStringList files = before;
  files.removeAll(file);
  files.prepend(file);
  const QString folder = QFileInfo(file).absolutePath();
  // The latest file once more changes nothing: the settings file, which is
  // written and synced to disk, is left alone.
  if (files == before && folder == LastQuestFolder()) return;
  QSettings settings = Settings();
  settings.setValue(kRecentKey, files.mid(0, kRecentQuestFiles));
  settings.setValue(kFolderKey, folder);
}
