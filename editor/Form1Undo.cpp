// User actions, their undo history and the keyboard commands of the window.
//
// A user action is one event a control reports (a click, a pick, a text
// change, a number edit losing the focus) with every handler it cascades
// into. When it ends, its change to the quest, if any, is one undo step.
//
// The history is the document's (EditorDocument::PushStep, snapshots of
// its edits). Merging is a question of the window: consecutive changes of
// one control (each key typed into an edit or a text) are one step until
// the focus leaves the control or another control changes, which only the
// window can tell. The tool has no undo.

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <utility>

#include "editor/DialogSeam.h"
#include "editor/Messages.h"
#include "editor/TextConversion.h"
#include "editor/Unit1.h"
#include "ui_BasicDataPage.h"

namespace {

constexpr int kUndoSteps = 300;  // the oldest steps are dropped beyond this

bool IsKey(const QKeyEvent* key, QKeyCombination combination) { return key->keyCombination() == combination; }

bool IsUndoKey(const QKeyEvent* key) { return IsKey(key, Qt::CTRL | Qt::Key_Z); }

bool IsRedoKey(const QKeyEvent* key) {
  return IsKey(key, Qt::CTRL | Qt::SHIFT | Qt::Key_Z) || IsKey(key, Qt::CTRL | Qt::Key_Y);
}

// Whether an edit has typing of its own to undo or redo.
bool EditCanUndo(QObject* edit, bool redo) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) return redo ? line->isRedoAvailable() : line->isUndoAvailable();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(edit))
    return redo ? memo->document()->isRedoAvailable() : memo->document()->isUndoAvailable();
  return false;
}

void EditUndo(QObject* edit, bool redo) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) redo ? line->redo() : line->undo();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) redo ? memo->redo() : memo->undo();
}

// An edit that receives the focus starts without typing of its own to undo:
// what it had belongs to the quest's history by now.
void ForgetEditUndo(QObject* edit) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    if (!line->isUndoAvailable() && !line->isRedoAvailable()) return;
    const int cursor = line->cursorPosition();
    line->setText(line->text());  // the same text: clears the history, raises no change
    line->setCursorPosition(cursor);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
    memo->document()->clearUndoRedoStacks();
  }
}

}  // namespace

void TForm1::SetUpShortcuts() {
  // The keys themselves are the menus' (Form1Menus.cpp); each page's edits
  // take them through WatchEdits.
  document.history().setUndoLimit(kUndoSteps);
  document.file().AddListener([this](orba::QuestDocument::Event event) {
    if (event != orba::QuestDocument::Event::Edited) ++unrecorded;
  });
}

// The edits of a page: the undo keys (FilterUndoEvent) and the drops of a
// file (FilterDropEvent) go through the window.
void TForm1::WatchEdits(QWidget* page) {
  for (QLineEdit* edit : page->findChildren<QLineEdit*>()) edit->installEventFilter(this);
  for (QPlainTextEdit* memo : page->findChildren<QPlainTextEdit*>()) {
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
  }
}

void TForm1::RunUserAction(Handler handler, const QObject* control) {
  if (actionDepth > 0 || document.inStep()) {
    // Part of the action or step already running, which answers for a failure.
    try {
      (this->*handler)();
    } catch (...) {
      if (!actionFailure) actionFailure = std::current_exception();
    }
    return;
  }
  const orba::QuestEdits before = document.quest().edits();
  const int unrecordedBefore = unrecorded;
  const QString titleBefore = windowTitle();
  ++actionDepth;
  try {
    const EditorDocument::StepScope step(document);
    (this->*handler)();
  } catch (...) {
    actionFailure = std::current_exception();
  }
  --actionDepth;
  if (const std::exception_ptr failure = std::exchange(actionFailure, nullptr)) {
    ++actionDepth;
    document.SetEdits(before);
    setWindowTitle(titleBefore);
    --actionDepth;
    UpdateModifiedMark();
    Dialogs::instance().critical(this, kErrorCaption, FailedActionText(failure));
    return;
  }
  // An open starts the history afresh, a save moves the baseline, not the
  // edits, and an undo or redo moves in the history.
  if (unrecorded == unrecordedBefore) PushUndoStep(before, control);
  UpdateModifiedMark();
}

int TForm1::ControlId(const QObject* control) {
  if (!control) return -1;  // a step of its own: a pick, a click, a command
  return controlIds.try_emplace(control, static_cast<int>(controlIds.size())).first->second;
}

void TForm1::PushUndoStep(const orba::QuestEdits& before, const QObject* control) {
  document.PushStep(before, {}, ControlId(control), typingRun);
}

void TForm1::UndoQuestChange() {
  ++unrecorded;
  if (document.history().canUndo()) document.history().undo();
}

void TForm1::RedoQuestChange() {
  ++unrecorded;
  if (document.history().canRedo()) document.history().redo();
}

// Runs after every user action and step: the title follows.
void TForm1::UpdateModifiedMark() { setWindowModified(HasUnsavedChanges()); }

// ---------------------------------------------------------------------------
// The six texts

void TForm1::ConnectTexts() {
  const auto connectLine = [this](QLineEdit* edit, int slot) {
    connect(edit, &QLineEdit::textEdited, this, [this, slot] { StoreControlText(slot); });
  };
  const auto connectMemo = [this](QPlainTextEdit* memo, int slot) {
    connect(memo, &QPlainTextEdit::textChanged, this, [this, slot] {
      if (!basicPage->filling()) StoreControlText(slot);
    });
  };
  const Ui::BasicDataPage& page = basicPage->form();
  connectLine(page.QuestNameEdit, orba::kQuestNameText);
  connectLine(page.MainMonsterEdit, orba::kMainMonstersText);
  connectMemo(page.SeikouJokenMemo, orba::kSuccessConditionText);
  connectMemo(page.ShippaiJokenMemo, orba::kFailureConditionText);
  connectMemo(page.IraiNaiyouMemo, orba::kRequestText);
  connectMemo(page.IrainushiMemo, orba::kClientText);
}

// What the user typed is the document's text at once, so that no save reads
// a control; the typing of one text is one undo step.
void TForm1::StoreControlText(int slot) {
  if (!document.quest().isOpen()) return;
  const orba::QuestEdits before = document.quest().edits();
  document.SetText(slot, ToCp932(basicPage->TakeTypedText(slot)));
  if (actionDepth > 0 || document.inStep()) return;  // the running action makes the step
  PushUndoStep(before, TextControl(slot));
  UpdateModifiedMark();
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in an edit undo its own typing first and
// otherwise reach the quest's history; an edit the focus leaves ends its
// typing run, and a row editor's edit shows its field's value again.
bool TForm1::FilterUndoEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!IsUndoKey(key) && !IsRedoKey(key)) return false;
      // The edit's own: the key press comes here. Otherwise the window's shortcut runs.
      if (EditCanUndo(watched, IsRedoKey(key))) {
        event->accept();
      } else {
        event->ignore();
      }
      return true;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!IsUndoKey(key) && !IsRedoKey(key)) return false;
      const bool redo = IsRedoKey(key);
      if (EditCanUndo(watched, redo)) {
        EditUndo(watched, redo);
      } else {
        RunUserAction(redo ? &TForm1::RedoQuestChange : &TForm1::UndoQuestChange);
      }
      return true;
    }
    case QEvent::FocusIn: ForgetEditUndo(watched); return false;
    case QEvent::FocusOut: {
      if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)) ++typingRun;
      const auto refresh = rowEditorRefresh.find(watched);
      if (refresh != rowEditorRefresh.end() && document.quest().isOpen()) (this->*refresh->second)();
      return false;
    }
    default: return false;
  }
}
