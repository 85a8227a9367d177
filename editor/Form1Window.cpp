// The main window on the screen, and the mouse rules of its grids.

#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>

#include "editor/Unit1.h"
#include "ui_ItemsPage.h"
#include "ui_MonsterPage.h"

namespace {

const QPoint kDesignedPosition(198, 113);
const QSize kDesignedSize(601, 480);
// Room kept above the client area for the window's title bar.
constexpr int kTitleBarAllowance = 30;

}  // namespace

WindowPlacement PlaceWindow(const QRect& available, const QPoint& designedPosition, const QSize& designedSize) {
  const QRect room = available.adjusted(0, kTitleBarAllowance, 0, 0);
  WindowPlacement placement;
  placement.scrolled = designedSize.width() > room.width() || designedSize.height() > room.height();
  const QSize size = designedSize.boundedTo(room.size());
  // The layout's place, moved left and up only as far as needed to fit.
  const int x = std::max(room.left(), std::min(designedPosition.x(), room.right() + 1 - size.width()));
  const int y =
      std::max(room.top(), std::min(designedPosition.y() + kTitleBarAllowance, room.bottom() + 1 - size.height()));
  placement.frame = QRect(QPoint(x, y - kTitleBarAllowance), size);
  return placement;
}

// The form's controls keep the layout's places on a page of the layout's
// size (PageArea), between the menu bar and the status bar.
void TForm1::SetUpPageArea() {
  // Made inside the window, so that it has the form's font already: moving the
  // controls into it then changes no font, and no control is laid out again.
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("PageArea"));
  page->setFixedSize(kDesignedSize);
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || child == page) continue;
    const bool hidden = child->isHidden();
    child->setParent(page);
    child->setHidden(hidden);
  }
  setCentralWidget(page);
}

void TForm1::PlaceOnScreen() {
  const QSize bars(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  const QSize windowSize = kDesignedSize + bars;
  const QScreen* screen = QGuiApplication::screenAt(kDesignedPosition);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), windowSize * 2);
  const WindowPlacement placement = PlaceWindow(available, kDesignedPosition, windowSize);
  move(placement.frame.topLeft());
  setFixedSize(placement.frame.size());
  // Where Qt shows the unsaved-changes mark (edits before the first open count too).
  setWindowTitle(kProgramTitle + QStringLiteral("[*]"));
  if (!placement.scrolled) return;

  // The page scrolls inside the smaller window.
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("ContentsScrollArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(takeCentralWidget());
  setCentralWidget(area);
}

// Once shown, the window's frame is known: the frame goes inside the
// available area, and a scrolled window shrinks by the frame it got.
void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  const QScreen* shownOn = screen();
  if (!shownOn) return;
  const QRect available = shownOn->availableGeometry();
  const QRect frame = frameGeometry();
  const QSize frameExtra = frame.size() - size();
  if (findChild<QScrollArea*>(QStringLiteral("ContentsScrollArea"), Qt::FindDirectChildrenOnly))
    setFixedSize(size().boundedTo(available.size() - frameExtra));
  const QSize frameSize = size() + frameExtra;
  const int x = std::max(available.left(), std::min(frame.x(), available.right() + 1 - frameSize.width()));
  const int y = std::max(available.top(), std::min(frame.y(), available.bottom() + 1 - frameSize.height()));
  if (QPoint(x, y) != frame.topLeft()) move(x, y);
}

// The row numbers of the item grids are fixed cells that take no click (a
// double click there is the grid's, for its current row), and only the left
// button selects a row.
bool TForm1::IgnoredGridMouseEvent(QObject* watched, QEvent* event) const {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return false;
  // Grids of the pages built; the item grids are numbered.
  QTableView* grid = nullptr;
  bool numbered = false;
  const auto watches = [watched](QTableView* g) { return g->viewport() == watched; };
  if (itemsPage) {
    for (QTableView* g : {itemsPage->form().ShikyuGrid, itemsPage->form().HousyuGrid}) {
      if (watches(g)) {
        grid = g;
        numbered = true;
      }
    }
  }
  if (monsterPage) {
    for (QTableView* g : {monsterPage->form().BossMonsterGrid, monsterPage->form().MonsterGrid})
      if (watches(g)) grid = g;
  }
  if (!grid) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return true;
  if (!numbered || grid->columnAt(mouse->position().toPoint().x()) != 0) return false;
  if (type == QEvent::MouseButtonDblClick) emit grid->doubleClicked(grid->currentIndex());
  return true;
}
