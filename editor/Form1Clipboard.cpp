// Copy and paste of the grids' rows and of whole quests (editor/RowClipboard),
// from the 編集 menu (コピー, 貼り付け, 行の削除, 行の複製) and its keys.
//
// Ctrl+C copies the selected rows of the grid that has the focus, and with
// the focus anywhere else the whole quest; Ctrl+V pastes rows into the
// focused grid, and with the focus anywhere else a whole quest the clipboard
// holds. Delete removes the focused grid's selected rows and Ctrl+D
// duplicates them. A text control with the focus keeps its own keys. A
// grid's context menu has the same actions and copies its whole list; the
// context menu of a page's background copies or pastes the whole quest.
// Each change is one user action, and so one undo step.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <set>
#include <vector>

#include "editor/DialogSeam.h"
#include "editor/RowClipboard.h"
#include "editor/Unit1.h"
#include "ui_ItemsPage.h"
#include "ui_MonsterPage.h"
#include "ui_Unit1.h"

void TForm1::SetUpClipboard() {
  rowClipboard = std::make_unique<RowClipboard>(document);
  const auto makeAction = [this](const char* name, const QString& text, QKeySequence keys, Handler handler) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, handler] { RunUserAction(handler); });
    return action;
  };
  clipboardActions.copy =
      makeAction("CopyAction", tr("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::CopySelection);
  clipboardActions.paste =
      makeAction("PasteAction", tr("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), &TForm1::PasteClipboard);
  clipboardActions.deleteRows =
      makeAction("DeleteRowsAction", tr("行の削除(&D)"), QKeySequence(Qt::Key_Delete), &TForm1::DeleteSelectedRows);
  clipboardActions.duplicateRows = makeAction("DuplicateRowsAction", tr("行の複製(&W)"),
                                              QKeySequence(Qt::CTRL | Qt::Key_D), &TForm1::DuplicateSelectedRows);
  clipboardActions.copyList = makeAction("CopyListAction", tr("リスト全体をコピー(&L)"), {}, &TForm1::CopyWholeList);
  clipboardActions.copyQuest =
      makeAction("CopyQuestAction", tr("クエスト全体をコピー(&Q)"), {}, &TForm1::CopyWholeQuest);
  clipboardActions.pasteQuest =
      makeAction("PasteQuestAction", tr("クエスト全体を貼り付け(&T)"), {}, &TForm1::PasteWholeQuest);

  // 編集: their keys work in every window that shares the menus' keys.
  AddMenuAction(MenuPlace::Copy, clipboardActions.copy);
  AddMenuAction(MenuPlace::Paste, clipboardActions.paste);
  AddMenuAction(MenuPlace::DeleteRow, clipboardActions.deleteRows);
  AddMenuAction(MenuPlace::DeleteRow, clipboardActions.duplicateRows);

  for (QWidget* page : {ui->TabSheet1, ui->TabSheet2, ui->TabSheet3}) {
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& at) { ShowPageMenu(page, at); });
  }
}

// A grid's context menu (each page's, when it is built).
void TForm1::SetUpGridMenu(QTableView* grid) {
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) { ShowGridMenu(grid, at); });
}

// The grid that has the focus, or nullptr; a grid of a page not built has none.
QTableView* TForm1::FocusedGrid() const {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  std::vector<QTableView*> grids;
  if (itemsPage) grids.insert(grids.end(), {itemsPage->form().ShikyuGrid, itemsPage->form().HousyuGrid});
  if (monsterPage) grids.insert(grids.end(), {monsterPage->form().BossMonsterGrid, monsterPage->form().MonsterGrid});
  for (QTableView* grid : grids)
    if (focus == grid || grid->isAncestorOf(focus)) return grid;
  return nullptr;
}

// The list `grid` shows and its selected rows (the current row when none is).
GridRows TForm1::RowsOf(QTableView* grid) const {
  GridRows rows;
  // `grid` is one of a page built.
  if (itemsPage && grid == itemsPage->form().HousyuGrid) {
    rows.list = GridRows::List::Rewards;
    rows.group = std::max(0, itemsPage->form().HousyuSentakuCombo->currentIndex());
  } else if (monsterPage && grid == monsterPage->form().BossMonsterGrid) {
    rows.list = GridRows::List::LargeMonsters;
  } else if (monsterPage && grid == monsterPage->form().MonsterGrid) {
    rows.list = GridRows::List::Spawns;
  }
  std::set<int> selected;
  for (const QModelIndex& index : grid->selectionModel()->selectedIndexes()) selected.insert(index.row());
  if (selected.empty() && grid->currentIndex().isValid()) selected.insert(grid->currentIndex().row());
  rows.selected.assign(selected.begin(), selected.end());
  return rows;
}

void TForm1::ShowGridMenu(QTableView* grid, const QPoint& at) {
  grid->setFocus();
  QMenu menu(this);
  const ClipboardActions& actions = clipboardActions;
  menu.addActions({actions.copy, actions.copyList, actions.paste});
  menu.addSeparator();
  menu.addActions({actions.duplicateRows, actions.deleteRows});
  menu.exec(grid->viewport()->mapToGlobal(at));
}

void TForm1::ShowPageMenu(QWidget* page, const QPoint& at) {
  QMenu menu(this);
  menu.addActions({clipboardActions.copyQuest, clipboardActions.pasteQuest});
  menu.exec(page->mapToGlobal(at));
}

void TForm1::CopySelection() {
  if (!document.quest().isOpen()) return;
  QTableView* grid = FocusedGrid();
  if (!grid) return CopyWholeQuest();
  if (QMimeData* held = rowClipboard->CopyRows(RowsOf(grid))) QApplication::clipboard()->setMimeData(held);
}

void TForm1::CopyWholeList() {
  if (!document.quest().isOpen()) return;
  if (QTableView* grid = FocusedGrid()) QApplication::clipboard()->setMimeData(rowClipboard->CopyList(RowsOf(grid)));
}

void TForm1::CopyWholeQuest() {
  if (document.quest().isOpen()) QApplication::clipboard()->setMimeData(rowClipboard->CopyQuest());
}

void TForm1::PasteClipboard() {
  if (!document.quest().isOpen()) return;
  const QMimeData* held = QApplication::clipboard()->mimeData();
  if (!held) return;
  QTableView* grid = FocusedGrid();
  if (!grid && RowClipboard::HoldsQuest(*held)) return PasteWholeQuest();
  if (!grid) {
    return TellClipboardRefusal(tr("行を貼り付けるには、貼り付ける表の行を選んでください。"));
  }
  TellClipboardRefusal(rowClipboard->PasteRows(*held, RowsOf(grid)));
}

void TForm1::PasteWholeQuest() {
  if (!document.quest().isOpen()) return;
  if (const QMimeData* held = QApplication::clipboard()->mimeData())
    TellClipboardRefusal(rowClipboard->PasteQuest(*held));
}

void TForm1::DeleteSelectedRows() {
  if (!document.quest().isOpen()) return;
  if (QTableView* grid = FocusedGrid()) TellClipboardRefusal(rowClipboard->DeleteRows(RowsOf(grid)));
}

void TForm1::DuplicateSelectedRows() {
  if (!document.quest().isOpen()) return;
  if (QTableView* grid = FocusedGrid()) TellClipboardRefusal(rowClipboard->DuplicateRows(RowsOf(grid)));
}

void TForm1::TellClipboardRefusal(const std::optional<QString>& refusal) {
  if (refusal) Dialogs::instance().warning(this, kQuestCaption, *refusal);
}
