// 「クエスト一覧」 (表示 > クエスト一覧, Ctrl+L): a window of its own beside the
// main window, made when first shown. A quest chosen there opens through the
// open command, as a dropped file does: the unsaved-changes question and
// every check of the open come first.

#include <QAction>
#include <QKeySequence>

#include "editor/CompareWindow.h"
#include "editor/QuestLibraryWindow.h"
#include "editor/Unit1.h"

void TForm1::SetUpQuestLibrary() {
  connect(AddMenuAction(MenuPlace::QuestList, "QuestLibraryAction", tr("クエスト一覧(&L)"),
                        QKeySequence(Qt::CTRL | Qt::Key_L)),
          &QAction::triggered, this, [this] { ShowQuestLibrary(); });
}

void TForm1::ShowQuestLibrary() {
  if (!libraryWindow) {
    libraryWindow = new QuestLibraryWindow(this);
    // The main window's keys (読込, 保存, undo, the other views) work there too.
    ShareWindowShortcuts(libraryWindow);
    connect(libraryWindow, &QuestLibraryWindow::questActivated, this, [this](const QString& path, int slot) {
      OpenQuestFromOutside(path, slot);
      activateWindow();
    });
    // 比較: the open quest beside the chosen one, in the compare window.
    connect(libraryWindow, &QuestLibraryWindow::compareRequested, this,
            [this](const QString& path, int slot) { ShowCompareWindow()->CompareWithFile(path, slot); });
  }
  ShowInFront(libraryWindow);
}
