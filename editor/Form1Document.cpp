// The pages as views of the document: every change the document reports is
// shown by the page that shows it, whoever made it (a row editor, the map,
// an undo step, an open). Handlers change the document and leave the showing
// to these.

#include <QLineEdit>
#include <utility>

#include "editor/EditorDocument.h"
#include "editor/Unit1.h"
#include "quest/FieldPath.h"
#include "ui_Unit1.h"

void TForm1::ConnectDocument() {
  connect(&document, &EditorDocument::fieldChanged, this, &TForm1::ShowField);
  connect(&document, &EditorDocument::textChanged, this, [this](int slot) { basicPage->ShowTextRoom(slot); });
  connect(&document, &EditorDocument::editsReplaced, this, [this](EditorDocument::Replacement why) {
    why == EditorDocument::Replacement::Opened ? ShowOpenedQuest() : ShowRestoredEdits();
  });
  connect(&document, &EditorDocument::saved, this, &TForm1::ShowSavedTexts);
  // A step made from another window (a compare, a paste) marks the title too.
  connect(&document.history(), &QUndoStack::indexChanged, this, &TForm1::UpdateModifiedMark);
}

// The page that shows the field at `path` shows it again.
void TForm1::ShowField(const QString& path) {
  using orba::fields::Part;
  const auto at = orba::fields::ParseFieldPath(path.toStdString());
  if (!at || !at->key) return;
  const QString field = QString::fromLatin1(at->key);
  switch (at->part) {
    case Part::Header: return basicPage->ShowHeaderField(at->key);
    case Part::Supply: return itemsPage->ShowSupplyField(at->row + 1, field);
    case Part::Rewards: return itemsPage->ShowRewardField(at->outer, at->row + 1, field);
    case Part::LargeMonsters: return largeMonsterEditor->ShowField(0, at->row, field);
    case Part::Areas: return areaEditor->ShowField(at->row, -1, field);
    case Part::Spawns: return areaEditor->ShowField(at->outer, at->row, field);
    case Part::Text: return;
  }
}

void TForm1::ShowOpenedQuest() { RefreshAllPages(); }

void TForm1::ShowRestoredEdits() {
  const QLineEdit* typing = std::exchange(typingEdit, nullptr);
  basicPage->ShowChangedTexts();
  RefreshBasicValues();
  ShowEventType();
  RefreshRewardGrid();
  RefreshSupplyGrid();
  RefreshBossMonsterGrid();
  RefreshMonsterGrid();
  typingEdit = typing;
}

void TForm1::ShowSavedTexts() { basicPage->ShowSavedTexts(); }
