/*
 * Keeps one present state between two stacks; a step pushes the present onto one and takes its
 * replacement from the other.
 */
#include "editor/UndoHistory.h"

#include <utility>

void UndoHistory::reset(const QuestState& present) {
  undoSteps.clear();
  redoSteps.clear();
  current = present;
}

bool UndoHistory::record(const QuestState& now) {
  if (now == current) return false;
  undoSteps.push_back(std::exchange(current, now));
  if (undoSteps.size() > kMaxSteps) undoSteps.pop_front();
  redoSteps.clear();
  return true;
}

const QuestState& UndoHistory::undo() {
  // With undo steps [A] and present B, this leaves A present and B to redo.
  redoSteps.push_back(std::exchange(current, std::move(undoSteps.back())));
  undoSteps.pop_back();
  return current;
}

const QuestState& UndoHistory::redo() {
  undoSteps.push_back(std::exchange(current, std::move(redoSteps.back())));
  redoSteps.pop_back();
  return current;
}
