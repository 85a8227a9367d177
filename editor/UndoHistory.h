#pragma once
// The quest's undo history: whole states, one per user action. A state is
// the model (without the texts the image holds, which follow the file) and
// the six texts as their controls show them.

#include <QString>
#include <array>
#include <cstddef>
#include <deque>

#include "quest/QuestModel.h"

struct QuestState {
  orba::QuestModel model;
  std::array<QString, orba::kTextCount> texts;
  bool operator==(const QuestState&) const = default;
};

class UndoHistory {
 public:
  static constexpr std::size_t kMaxSteps = 300;  // the oldest steps are dropped beyond this

  // Forgets every step; `present` is the state from now on.
  void reset(const QuestState& present);
  // A user's change: when `now` differs from the present state, the present
  // becomes an undo step and `now` the present; redo steps are dropped.
  // True when a step was added.
  bool record(const QuestState& now);
  // `now` replaces the present state without a step of its own (a change
  // that belongs to the step before it).
  void absorb(const QuestState& now) { current = now; }

  bool canUndo() const { return !undoSteps.empty(); }
  bool canRedo() const { return !redoSteps.empty(); }
  std::size_t undoCount() const { return undoSteps.size(); }
  // Moves one step back or forward; returns the state to show. Only when
  // canUndo() or canRedo().
  const QuestState& undo();
  const QuestState& redo();
  const QuestState& present() const { return current; }

 private:
  std::deque<QuestState> undoSteps;
  std::deque<QuestState> redoSteps;
  QuestState current;
};
