#include "editor/EditorDocument.h"

#include <utility>

EditorDocument::EditorDocument(QObject* parent) : QObject(parent) {
  document_.AddListener([this](orba::QuestDocument::Event event) { Reported(event); });
}

orba::FieldOutcome EditorDocument::SetField(const std::string& path, std::int64_t value,
                                            orba::StoredValueRule rule) {
  const RowCounts before = CountRows();
  const orba::FieldOutcome outcome = WhileEditing([&] { return document_.SetField(path, value, rule); });
  if (outcome.changed) {
    emit fieldChanged(QString::fromStdString(path));
    EmitRowChanges(before);
  }
  return outcome;
}

bool EditorDocument::SetText(int slot, std::string displayText) {
  const bool changed = WhileEditing([&] { return document_.SetText(slot, std::move(displayText)); });
  if (changed) emit textChanged(slot);
  return changed;
}

void EditorDocument::SetEdits(orba::QuestEdits edits) {
  WhileEditing([&] { document_.SetEdits(std::move(edits)); });
  emit editsReplaced(Replacement::History);
}

void EditorDocument::Reported(orba::QuestDocument::Event event) {
  switch (event) {
    case orba::QuestDocument::Event::Opened:
      // A new quest starts a new history.
      history_.clear();
      emit editsReplaced(Replacement::Opened);
      break;
    case orba::QuestDocument::Event::Saved:
      emit saved();
      break;
    case orba::QuestDocument::Event::Edited:
      if (!editing_) emit editsReplaced(Replacement::History);
      break;
  }
}

EditorDocument::RowCounts EditorDocument::CountRows() const {
  const orba::QuestModel& quest = document_.model();
  RowCounts counts{};
  counts.supply = quest.supplyCount;
  counts.rewards = quest.rewardCount;
  counts.largeMonsters = quest.largeMonsters.spawnCount;
  counts.areas = quest.areaCount;
  for (int k = 0; k < orba::kAreaBlocks; ++k) counts.spawns[k] = quest.areaBlocks[k].spawnCount;
  return counts;
}

// The rows each list gained or lost since `before`.
void EditorDocument::EmitRowChanges(const RowCounts& before) {
  const RowCounts after = CountRows();
  const auto tell = [this](const QString& list, int was, int is) {
    if (is > was) emit rowsInserted(list, was, is - was);
    if (is < was) emit rowsRemoved(list, is, was - is);
  };
  tell(QStringLiteral("supply"), before.supply, after.supply);
  for (int g = 0; g < orba::kRewardGroups; ++g)
    tell(QStringLiteral("rewards[%1]").arg(g), before.rewards[g], after.rewards[g]);
  tell(QStringLiteral("largeMonsters"), before.largeMonsters, after.largeMonsters);
  tell(QStringLiteral("areas"), before.areas, after.areas);
  for (int k = 0; k < orba::kAreaBlocks; ++k)
    tell(QStringLiteral("areas[%1].spawns").arg(k), before.spawns[k], after.spawns[k]);
}
