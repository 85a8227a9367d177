#pragma once
// The quest the editor's views show, as a QObject: it owns the QuestDocument
// and the undo history, and says after every change what changed. The pages,
// the map and the problem list connect to it and show again what a signal
// names; no view refreshes another. A new view (a compare window, a byte
// view) needs nothing but this object: read quest(), connect the signals.
//
// Changes go through the three edits below or through open and save on
// quest(); a change the document reports that came another way (a load, a
// row operation of the core) is told as editsReplaced, so no view misses one.

#include <QObject>
#include <QScopedValueRollback>
#include <QString>
#include <QUndoStack>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/QuestDocument.h"
#include "document/QuestJson.h"

class EditorDocument : public QObject {
  Q_OBJECT

 public:
  // Why every edit was replaced at once.
  enum class Replacement {
    Opened,   // another quest (or the same file again): the views start afresh
    History,  // an undo or redo step, or an action put back after a failure
  };
  Q_ENUM(Replacement)

  explicit EditorDocument(QObject* parent = nullptr);

  const orba::QuestDocument& quest() const { return document_; }
  // For open and save, which the document's own checks guard; their
  // signals follow from it.
  orba::QuestDocument& file() { return document_; }
  QUndoStack& history() { return history_; }
  const QUndoStack& history() const { return history_; }

  // QuestDocument::SetField; fieldChanged when the field holds another value.
  orba::FieldOutcome SetField(const std::string& path, std::int64_t value,
                              orba::StoredValueRule rule = orba::StoredValueRule::Refuse);
  // QuestDocument::SetText; textChanged when the text is another.
  bool SetText(int slot, std::string displayText);
  // QuestDocument::SetUserField, a field the user named; fieldChanged with
  // its path ("extra.rankBonus") when it holds another value.
  orba::FieldOutcome SetUserField(const std::string& name, const orba::UserValue& value);
  // QuestDocument::SetEdits, for an undo or redo step.
  void SetEdits(orba::QuestEdits edits);
  // Edits in the tool's JSON (orba::ApplyQuestEdits: its checks, its rows
  // added and removed at a list's end): rowsInserted and rowsRemoved for the
  // lists that grew or shrank, then fieldChanged or textChanged for each
  // field that holds another value. On an error nothing is changed.
  std::optional<orba::EditError> ApplyEdits(const orba::Json& edits);

  // Runs `change` (edits made through this document, from any window) as
  // one undo step named `text`. A change made while another step runs is
  // part of that step. When `change` throws, the quest is put back as it
  // was before it and the exception goes on to the caller. Returns whether
  // the quest changed.
  template <typename Change>
  bool RunAsOneStep(const QString& text, Change&& change) {
    if (inStep()) {
      change();
      return false;  // the running step answers for it
    }
    const orba::QuestEdits before = document_.edits();
    try {
      const StepScope step(*this);
      change();
    } catch (...) {
      if (document_.edits() != before) SetEdits(before);
      throw;
    }
    return PushStep(before, text);
  }

  // Whether a step is running: its changes become one undo step when it ends.
  bool inStep() const { return stepDepth_ > 0; }
  // Marks a step as running for as long as it lives.
  class StepScope {
   public:
    explicit StepScope(EditorDocument& document) : document_(document) { ++document_.stepDepth_; }
    ~StepScope() { --document_.stepDepth_; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    EditorDocument& document_;
  };
  // Records the change from `before` to the edits now as one undo step
  // named `text`. Steps of one `control` (>= 0) in one typing `run` merge
  // into one; -1 is a step of its own. Returns whether there was a change.
  bool PushStep(const orba::QuestEdits& before, const QString& text = {}, int control = -1, int run = 0);

  // The user is at the field, row or text at `path` in one view (a control
  // of a page took the focus, a grid's current row moved, a mark on the map
  // was picked): fieldSelected tells the other views, which may show it too
  // (the byte view selects its bytes). Nothing in the quest changes; the
  // same path twice in a row is told once.
  void SelectField(const QString& path);
  const QString& selectedField() const { return selectedField_; }

 signals:
  // The field at `path` ("contractFee", "supply[2].count",
  // "areas[1].spawns[0].x") holds another value.
  void fieldChanged(const QString& path);
  // Rows of a list ("supply", "rewards[1]", "largeMonsters",
  // "areas[2].spawns") were added or removed: `first` is the first row
  // (from 0), `count` how many.
  void rowsInserted(const QString& list, int first, int count);
  void rowsRemoved(const QString& list, int first, int count);
  // One of the six texts (a QuestText slot) is another.
  void textChanged(int slot);
  // Every edit may be another: show the quest afresh.
  void editsReplaced(EditorDocument::Replacement why);
  // The quest was saved: the block as written is the baseline now (a text
  // left as read may show otherwise, the problems may be others).
  void saved();
  // See SelectField.
  void fieldSelected(const QString& path);

 private:
  // The rows of each list.
  struct RowCounts {
    std::int32_t supply;
    std::array<std::int32_t, orba::kRewardGroups> rewards;
    std::int32_t largeMonsters;
    std::int32_t areas;
    std::array<std::int32_t, orba::kAreaBlocks> spawns;
  };

  // Runs `edit` with editing_ set, also when it throws.
  template <typename Edit>
  auto WhileEditing(Edit edit) {
    const QScopedValueRollback<bool> editing(editing_, true);
    return edit();
  }
  void Reported(orba::QuestDocument::Event event);
  RowCounts CountRows() const;
  void EmitRowChanges(const RowCounts& before);

  orba::QuestDocument document_;
  QUndoStack history_;
  int stepDepth_ = 0;  // steps running, nested ones included
  // Set while one of the edits above runs: the document's report of it is
  // told by that edit's own signal.
  bool editing_ = false;
  QString selectedField_;
};
