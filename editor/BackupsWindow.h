#pragma once
// 「バックアップ」: the backups kept of the open quest's file (and slot),
// newest first, each with when it was made, its size, the quest it holds and
// a line of what it differs in from the quest as the window shows it now
// (document/QuestBackups.h). 「復元」 asks the main window to take the
// selected backup's quest into the open document, one undo step saved as
// usual; 「比較」 shows it beside the open quest in the compare window;
// 「更新」 reads the folder again.

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "document/QuestBackups.h"
#include "document/QuestDocument.h"

class QTreeWidget;

namespace Ui {
class BackupsWindow;
}

// What a backup's quest differs in from the open one, in a line: "違いなし",
// "契約金、報酬 基本報酬 2 行目 確率(%) ほか 3 件".
QString BackupDifference(const std::vector<orba::QuestChange>& changes);

class BackupsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit BackupsWindow(QWidget* parent = nullptr);
  ~BackupsWindow() override;

  // Lists the backups of `file` (no file yet: none) against `open`.
  void ShowBackups(const orba::QuestLocation& file, const orba::QuestEdits& open);
  // The differences again, against the open quest as it is now.
  void ShowDifferences(const orba::QuestEdits& open);
  const std::vector<orba::QuestBackup>& backups() const { return backups_; }
  QTreeWidget* list() const;

 signals:
  // 「復元」 of backups()[index].
  void restoreRequested(int index);
  // 「比較」: backups()[index] beside the open quest in the compare window.
  void compareRequested(int index);
  // 「更新」.
  void refreshRequested();

 private:
  int SelectedBackup() const;

  std::unique_ptr<Ui::BackupsWindow> ui;
  std::vector<orba::QuestBackup> backups_;
};
