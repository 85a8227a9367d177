// User actions, their undo history and the keyboard commands of the window.
//
// A user action is one event a control reports (a click, a pick, a text
// change, a number edit losing the focus) with every handler it cascades
// into. When it ends, its change to the quest, if any, is one undo step. The
// six text controls have no handler: their change becomes a step when the
// focus leaves them, or when the next action starts.

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "editor/DialogSeam.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

const QString kFailureCaption = QStringLiteral("ERROR");
const QString kFailureText = QStringLiteral("操作を完了できませんでした：%1\nクエストは操作の前の状態に戻しました。");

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
  const auto addShortcut = [this](const QList<QKeySequence>& keys, auto slot) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  addShortcut({QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { RunUserAction(&TForm1::UndoQuestChange, false); });
  addShortcut({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
              [this] { RunUserAction(&TForm1::RedoQuestChange, false); });
  addShortcut({QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { ui->OpenQuestButton->click(); });
  addShortcut({QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { RunUserAction(&TForm1::QuickSaveQuest, true); });
  addShortcut({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { ui->SaveQuestButton->click(); });

  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) memo->installEventFilter(this);
  history.reset(CurrentQuestState());

  // The title marks a text being typed at once, before its step is made.
  for (QLineEdit* edit : {ui->QuestNameEdit, ui->MainMonsterEdit})
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (actionDepth == 0) UpdateModifiedMark();
    });
  for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
      if (actionDepth == 0 && memo->hasFocus()) UpdateModifiedMark();
    });
}

QuestState TForm1::CurrentQuestState() const {
  QuestState state{questModel, {}};
  // The texts the image holds follow the file, not the user's steps.
  state.model.loadedTexts = {};
  for (int slot = 0; slot < orba::kTextCount; ++slot) state.texts[slot] = ControlText(slot);
  return state;
}

void TForm1::RunUserAction(Handler handler, bool isStep) {
  if (actionDepth > 0) {
    // Part of the action already running, which answers for a failure.
    try {
      (this->*handler)();
    } catch (...) {
      if (!actionFailure) actionFailure = std::current_exception();
    }
    return;
  }
  RecordUndoStep();  // a text edited and not yet left is a step of its own
  const QuestState before = CurrentQuestState();
  const orba::QuestImage imageBefore = questImage;
  const QString titleBefore = windowTitle();
  ++actionDepth;
  try {
    (this->*handler)();
  } catch (...) {
    actionFailure = std::current_exception();
  }
  --actionDepth;
  if (const std::exception_ptr failure = std::exchange(actionFailure, nullptr)) {
    QString reason = QStringLiteral("unknown exception");
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    ++actionDepth;
    questImage = imageBefore;
    RestoreQuestState(before);
    setWindowTitle(titleBefore);
    --actionDepth;
    history.absorb(CurrentQuestState());
    UpdateModifiedMark();
    Dialogs::instance().critical(this, kFailureCaption, kFailureText.arg(reason));
    return;
  }
  if (isStep) {
    history.record(CurrentQuestState());
  } else {
    history.absorb(CurrentQuestState());
  }
  UpdateModifiedMark();
}

void TForm1::RecordUndoStep() {
  if (actionDepth == 0 && history.record(CurrentQuestState())) UpdateModifiedMark();
}

void TForm1::UndoQuestChange() {
  if (history.canUndo()) RestoreQuestState(history.undo());
}

void TForm1::RedoQuestChange() {
  if (history.canRedo()) RestoreQuestState(history.redo());
}

// Shows `state` on every page; the reward group and the grids' current rows
// stay where they are.
void TForm1::RestoreQuestState(const QuestState& state) {
  const orba::QuestTexts loadedTexts = questModel.loadedTexts;
  questModel = state.model;
  questModel.loadedTexts = loadedTexts;
  for (int slot = 0; slot < orba::kTextCount; ++slot)
    if (ControlText(slot) != state.texts[slot]) SetControlText(slot, state.texts[slot]);
  RefreshBasicValues();
  ShowEventType();
  RefreshRewardGrid();
  RefreshSupplyGrid();
  RefreshBossMonsterGrid();
  RefreshMonsterGrid();
}

// Runs after every user action and step: the title and the views follow.
void TForm1::UpdateModifiedMark() {
  setWindowModified(HasUnsavedChanges());
  RefreshViews();
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in an edit undo its own typing first and
// otherwise reach the quest's history; a text control the focus leaves has
// made its step.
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
        RunUserAction(redo ? &TForm1::RedoQuestChange : &TForm1::UndoQuestChange, false);
      }
      return true;
    }
    case QEvent::FocusIn:
      ForgetEditUndo(watched);
      return false;
    case QEvent::FocusOut:
      if (qobject_cast<QPlainTextEdit*>(watched) || watched == ui->QuestNameEdit || watched == ui->MainMonsterEdit)
        RecordUndoStep();
      return false;
    default:
      return false;
  }
}
