#include "editor/EditorDocument.h"

#include <QUndoCommand>
#include <utility>

#include "codec/QuestChanges.h"
#include "quest/FieldPath.h"

namespace {

// One undo step: the quest's edits before and after it. Snapshots rather
// than field changes: a quest is a few kilobytes, one action may change
// many fields (a map area moves every row of its block), and restoring a
// snapshot cannot disagree with the document. A step of a control (id >= 0)
// takes in the next step of the same control made in the same typing run;
// a step that ends where it began is dropped.
class EditStep : public QUndoCommand {
 public:
  EditStep(EditorDocument* document, orba::QuestEdits before, orba::QuestEdits after, int control, int run)
      : document_(document), before_(std::move(before)), after_(std::move(after)), control_(control), run_(run) {}

  int id() const override { return control_; }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const EditStep*>(other);
    if (next->run_ != run_) return false;
    after_ = next->after_;
    setObsolete(after_ == before_);
    return true;
  }

  void undo() override { document_->SetEdits(before_); }

  // QUndoStack::push runs redo() at once: the step is already done then.
  void redo() override {
    if (!std::exchange(done_, false)) document_->SetEdits(after_);
  }

 private:
  EditorDocument* document_;
  orba::QuestEdits before_;
  orba::QuestEdits after_;
  int control_;
  int run_;
  bool done_ = true;
};

}  // namespace

EditorDocument::EditorDocument(QObject* parent) : QObject(parent) {
  document_.AddListener([this](orba::QuestDocument::Event event) { Reported(event); });
}

orba::FieldOutcome EditorDocument::SetField(const std::string& path, std::int64_t value, orba::StoredValueRule rule) {
  const RowCounts before = CountRows();
  const orba::FieldOutcome outcome = WhileEditing([&] { return document_.SetField(path, value, rule); });
  if (outcome.changed) {
    emit fieldChanged(QString::fromStdString(path));
    EmitRowChanges(before);
  }
  return outcome;
}

orba::FieldOutcome EditorDocument::SetUserField(const std::string& name, const orba::UserValue& value) {
  const orba::FieldOutcome outcome = WhileEditing([&] { return document_.SetUserField(name, value); });
  if (outcome.changed) emit fieldChanged(QStringLiteral("extra.") + QString::fromStdString(name));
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

bool EditorDocument::PushStep(const orba::QuestEdits& before, const QString& text, int control, int run) {
  if (document_.edits() == before) return false;
  auto* step = new EditStep(this, before, document_.edits(), control, run);
  step->setText(text);
  history_.push(step);
  return true;
}

void EditorDocument::SelectField(const QString& path) {
  if (path == selectedField_) return;
  selectedField_ = path;
  emit fieldSelected(path);
}

std::optional<orba::EditError> EditorDocument::ApplyEdits(const orba::Json& edits) {
  const orba::QuestEdits before = document_.edits();
  const RowCounts rowsBefore = CountRows();
  std::optional<orba::EditError> error = WhileEditing([&] { return orba::ApplyQuestEdits(edits, document_); });
  EmitRowChanges(rowsBefore);
  for (const orba::QuestChange& change :
       orba::DescribeQuestChanges(before.model, before.texts, document_.model(), document_.texts())) {
    const auto text = orba::fields::ParseFieldPath(change.path);
    if (text && text->part == orba::fields::Part::Text) {
      emit textChanged(text->row);
    } else {
      emit fieldChanged(QString::fromStdString(change.path));
    }
  }
  return error;
}

void EditorDocument::Reported(orba::QuestDocument::Event event) {
  switch (event) {
    case orba::QuestDocument::Event::Opened:
      // A new quest starts a new history.
      history_.clear();
      selectedField_.clear();
      emit editsReplaced(Replacement::Opened);
      break;
    case orba::QuestDocument::Event::Saved: emit saved(); break;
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
