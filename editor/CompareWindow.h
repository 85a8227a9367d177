#pragma once
// 「比較」: the open quest beside another one, field by field, a window of its
// own beside the main window and a view of the editor's document: it shows
// the quest again whenever the document says it changed. The other quest is
// read from a file (a QUE file or a slot of a save-data file), from the open
// file as it is on disk now, or given as a block (a backup).
//
// A field, a text, a row, a list or a whole section of the other quest is
// taken into the open one as one undo step through the document, with the
// checks of any edit. With a common ancestor, the merge of the two
// (codec/QuestMerge.h) lists its conflicts for a choice, and its result is
// taken in as one step too.

#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/QuestMerge.h"
#include "document/QuestDocument.h"
#include "document/QuestParts.h"
#include "document/QuestTake.h"

class EditorDocument;
class QTreeWidgetItem;

namespace Ui {
class CompareWindow;
}

class CompareWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompareWindow(EditorDocument& document, QWidget* parent = nullptr);
  ~CompareWindow() override;

  // The other quest: the quest at `slot` (0: a QUE file) of the file at
  // `path`. False, with the reason in the window, when it cannot be read.
  bool CompareWithFile(const QString& path, int slot);
  // The open quest's file (and slot) as it is on disk now.
  bool CompareWithFileOnDisk();
  // Any block as the other quest (a backup); `label` says what it is.
  void CompareWithQuest(const orba::QuestImage& block, const QString& label);
  bool hasOther() const { return other_.has_value(); }

  // The common ancestor of the merge: a file's quest, any block, or the
  // newest backup of the open file older than both quests (in
  // `backupFolder`, empty: the default). False when there is none.
  bool SetAncestorFile(const QString& path, int slot);
  void SetAncestorQuest(const orba::QuestImage& block, const QString& label);
  bool SetNewestBackupAsAncestor(const std::string& backupFolder = {});
  void ClearAncestor();

  // Takes `part` of the other quest into the open one as one undo step;
  // false when nothing changed.
  bool Take(const orba::QuestPart& part);
  // The same for the entry selected in the comparison.
  bool TakeSelected();
  // The side a conflict of the merge takes, and the merge taken in as one
  // undo step (false when it changes nothing).
  void ChooseSide(const std::string& conflictPath, orba::MergeSide side);
  bool ApplyMerge();

  // What the window shows, for the tests: the entry of a path ("supply[2]",
  // "texts.client") or a section ("#basic", "#texts", "#items",
  // "#monsters"), a reward group's odds ("rewards[0]#odds", an item's
  // "rewards[0]#odds:10", no item's "rewards[0]#odds:none"), nullptr where
  // none is shown; the conflicts of the merge.
  QTreeWidgetItem* ItemOf(const std::string& path) const;
  const std::vector<orba::MergeConflict>& conflicts() const { return conflicts_; }

  // The form's controls, by their object names (public for tests).
  std::unique_ptr<Ui::CompareWindow> ui;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A quest as read, with what it is to the user.
  struct Version {
    orba::QuestEdits edits;
    QString label;
    QString path;  // the file it was read from; empty for a block given
    int slot = 0;
  };

  std::optional<Version> ReadVersion(const QString& path, int slot);
  static Version VersionOf(const orba::QuestImage& block, const QString& label);

  // Shows both quests again (and the merge's conflicts); while the window
  // is hidden or takes a part in, once that is over.
  void ShowAgain();
  void ShowComparison();
  void ShowConflicts();
  void ShowOutcome(bool changed, const std::vector<orba::TakeRefusal>& refused);
  // Takes `edits` into the open quest as one undo step named `text`.
  bool TakeEdits(const QString& text, const orba::QuestEdits& edits);
  orba::MergeChoices Choices() const;

  // Adds an entry under `parent` (nullptr: the top) for `key`.
  QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const std::string& key, const QString& caption,
                            const QString& ours, const QString& other, bool differs);
  void AddLists();
  void AddOdds(QTreeWidgetItem* listItem, int group);
  bool MarkDifferences(QTreeWidgetItem* item);
  void ApplyFilter();
  void UpdateButtons();
  void ChooseOtherFile();
  void ChooseAncestorFile();
  void Retranslate();

  EditorDocument& document_;
  std::optional<Version> other_;
  std::optional<Version> ancestor_;
  std::map<std::string, orba::MergeSide> choices_;
  std::vector<orba::MergeConflict> conflicts_;
  std::map<std::string, QTreeWidgetItem*> entries_;
  bool showPending_ = false;
  bool taking_ = false;  // a take is running
  int differences_ = 0;
};
