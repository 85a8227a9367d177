// The pages as views of the document: every change the document reports is
// shown by the page that shows it, whoever made it (a row editor, the map,
// an undo step, an open). Handlers change the document and leave the showing
// to these.

#include <QLineEdit>
#include <utility>

#include "editor/EditorDocument.h"
#include "editor/Unit1.h"
#include "quest/FieldPath.h"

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

// The page that shows the field at `path` shows it again; a page not built
// shows it once it is.
void TForm1::ShowField(const QString& path) {
  using orba::fields::Part;
  const auto at = orba::fields::ParseFieldPath(path.toStdString());
  if (!at || !at->key) return;
  const QString field = QString::fromLatin1(at->key);
  switch (at->part) {
    case Part::Header: return basicPage->ShowHeaderField(at->key);
    case Part::Supply:
      if (itemsPage) itemsPage->ShowSupplyField(at->row + 1, field);
      return;
    case Part::Rewards:
      if (itemsPage) itemsPage->ShowRewardField(at->outer, at->row + 1, field);
      return;
    case Part::LargeMonsters:
      if (monsterPage) monsterPage->largeMonsters().ShowField(0, at->row, field);
      return;
    case Part::Areas:
      if (monsterPage) monsterPage->areas().ShowField(at->row, -1, field);
      return;
    case Part::Spawns:
      if (monsterPage) monsterPage->areas().ShowField(at->outer, at->row, field);
      return;
    case Part::Text: return;
  }
}

void TForm1::ShowOpenedQuest() { RefreshAllPages(); }

void TForm1::ShowRestoredEdits() {
  const QLineEdit* typing = std::exchange(typingEdit, nullptr);
  basicPage->ShowChangedTexts();
  RefreshBasicValues();
  ShowEventType();
  if (itemsPage) {
    RefreshRewardGrid();
    RefreshSupplyGrid();
  }
  if (monsterPage) {
    RefreshBossMonsterGrid();
    RefreshMonsterGrid();
  }
  typingEdit = typing;
}

void TForm1::ShowSavedTexts() { basicPage->ShowSavedTexts(); }
