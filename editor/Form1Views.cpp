// The two views beside the main window: 「配置図」 (表示 > 配置図, Ctrl+M)
// and 「問題点」 (表示 > 問題点, Ctrl+P). Each is a window of its own, made when first shown, so the main
// window keeps its layout. Both show the quest again whenever the document
// says it changed; what they change goes through the main window's own edit
// path.

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "codec/QuestProblems.h"
#include "editor/CompareWindow.h"
#include "editor/DialogSeam.h"
#include "editor/FieldCaptions.h"
#include "editor/GridText.h"
#include "editor/NumberText.h"
#include "editor/PlacementMap.h"
#include "editor/ProblemList.h"
#include "editor/Unit1.h"
#include "quest/FieldPath.h"
#include "sections/SpawnLists.h"
#include "ui_ItemsPage.h"
#include "ui_MonsterPage.h"
#include "ui_Unit1.h"

namespace {

// The grid column of a field of a row; -1 for the row itself.
int ColumnOf(const QString& field, std::initializer_list<std::pair<const char*, int>> columns) {
  for (const auto& [name, column] : columns)
    if (field == QLatin1String(name)) return column;
  return -1;
}

int SpawnColumn(const QString& field) {
  return ColumnOf(
      field,
      {{"monsterId", 0}, {"count", 1}, {"areaId", 2}, {"x", 3}, {"y", 4}, {"z", 5}, {"angle", 6}, {"special", 7}});
}

void GoToCell(QTableView* grid, int row, int column) {
  SetCurrentCell(grid, row, column >= 0 ? column : std::max(0, grid->currentIndex().column()));
  grid->setFocus();
}

}  // namespace

// Made when the monster page is built.
void TForm1::FollowPlacementGrids() {
  // A row selected in a grid, or clicked again, highlights its mark.
  const auto highlightLarge = [this](int row) {
    if (mapWindow && row >= 0 && row < document.quest().model().largeMonsters.spawnCount)
      mapWindow->HighlightPlacement({PlacementRef::kLargeMonsters, row});
  };
  const auto highlightSmall = [this](int row) {
    const orba::QuestModel& quest = document.quest().model();
    if (!mapWindow || row < 0 || row >= std::min(quest.smallRowTotal, TForm1::kMonsterGridRows)) return;
    mapWindow->HighlightPlacement({orba::AreaOfFlatRow(quest, row), orba::RowOfFlatRow(quest, row)});
  };
  const auto follow = [this](QTableView* grid, auto highlight) {
    const auto highlightRow = [highlight](const QModelIndex& index) { highlight(index.row()); };
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, highlightRow);
    connect(grid, &QTableView::clicked, this, highlightRow);
  };
  follow(monsterPage->form().BossMonsterGrid, highlightLarge);
  follow(monsterPage->form().MonsterGrid, highlightSmall);
}

// The windows are made when first shown: until then the main window has
// no other children than its form's.
void TForm1::CreateViews() {
  if (mapWindow) return;
  mapWindow = new PlacementMapWindow(this);
  mapWindow->SetEditableSmallRows(TForm1::kMonsterGridRows);
  problemWindow = new ProblemListWindow(this);
  // Open, save, undo, redo and the two windows work from either as from the main window.
  ShareWindowShortcuts(mapWindow);
  ShareWindowShortcuts(problemWindow);

  connect(mapWindow, &PlacementMapWindow::placementSelected, this,
          [this](PlacementRef ref) { SelectPlacementRow(ref); });
  connect(mapWindow, &PlacementMapWindow::placementsMoved, this, &TForm1::MovePlacements);
  connect(mapWindow, &PlacementMapWindow::placementRotated, this, &TForm1::RotatePlacement);
  ShowFileInViews();
  // The pointer's place on the map, at the right of the status bar, beside its messages.
  auto* coordinates = new QLabel(statusBar());
  coordinates->setObjectName(QStringLiteral("MapCoordinates"));
  statusBar()->addPermanentWidget(coordinates);
  connect(mapWindow, &PlacementMapWindow::coordinatesShown, coordinates, &QLabel::setText);
  connect(problemWindow, &ProblemListWindow::problemActivated, this, &TForm1::GoToField);

  // Both show the quest again whenever the document changes.
  const auto showQuest = [this] {
    if (mapWindow->isVisible()) mapWindow->ShowQuest(document.quest().model());
  };
  const auto showProblems = [this] {
    if (problemWindow->isVisible()) problemWindow->ShowProblems(CurrentProblems());
  };
  const auto follow = [this](QObject* view, const auto& showAgain) {
    connect(&document, &EditorDocument::fieldChanged, view, showAgain);
    connect(&document, &EditorDocument::rowsInserted, view, showAgain);
    connect(&document, &EditorDocument::rowsRemoved, view, showAgain);
    connect(&document, &EditorDocument::editsReplaced, view, showAgain);
    connect(&document, &EditorDocument::saved, view, showAgain);
  };
  follow(mapWindow, showQuest);
  follow(problemWindow, showProblems);
  connect(&document, &EditorDocument::textChanged, problemWindow, showProblems);  // texts have problems, no marks
}

void TForm1::ShowPlacementMap() {
  CreateViews();
  const bool first = !mapWindow->isVisible();
  mapWindow->ShowQuest(document.quest().model());
  if (first) mapWindow->PlaceBeside(this);
  ShowInFront(mapWindow);
  if (first) mapWindow->FitAll();
}

void TForm1::ShowProblemList() {
  CreateViews();
  problemWindow->ShowProblems(CurrentProblems());
  ShowInFront(problemWindow);
}

// 表示 > 比較 (Ctrl+Shift+C).
void TForm1::SetUpCompareCommand() {
  connect(AddMenuAction(MenuPlace::Compare, "CompareAction", tr("比較(&C)..."),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
          &QAction::triggered, this, [this] { ShowCompareWindow(); });
}

CompareWindow* TForm1::ShowCompareWindow() {
  if (!compareView) {
    compareView = new CompareWindow(document, this);
    ShareWindowShortcuts(compareView);  // undo, redo and save work from it as from this window
  }
  ShowInFront(compareView);
  return compareView;
}

std::vector<orba::QuestProblem> TForm1::CurrentProblems() const {
  if (!document.quest().isOpen()) return {};
  return orba::ListQuestProblems(document.quest().image(), document.quest().model(), document.quest().texts());
}

// The grid row of a placement becomes the current one, on the monster page.
void TForm1::SelectPlacementRow(PlacementRef ref) {
  const orba::QuestModel& quest = document.quest().model();
  const Ui::MonsterPage& page = monsters().form();
  ui->PageControl1->setCurrentWidget(ui->TabSheet3);
  if (ref.area == PlacementRef::kLargeMonsters) {
    if (ref.row < quest.largeMonsters.spawnCount) GoToCell(page.BossMonsterGrid, ref.row, -1);
    return;
  }
  int flatRow = ref.row;
  for (int k = 0; k < ref.area; ++k) flatRow += quest.areaBlocks[k].spawnCount;
  if (flatRow < std::min(quest.smallRowTotal, TForm1::kMonsterGridRows)) GoToCell(page.MonsterGrid, flatRow, -1);
}

// Marks dragged or moved with the arrow keys: the last one's row is
// selected and the new X and Y of all are stored, in one user action and so
// one undo step.
void TForm1::MovePlacements(const QList<PlacementMove>& moves) {
  pendingMoves = moves;
  RunUserAction(&TForm1::MovePendingPlacements);
}

void TForm1::MovePendingPlacements() {
  const QList<PlacementMove> moves = std::exchange(pendingMoves, {});
  if (moves.isEmpty()) return;
  SelectPlacementRow(moves.back().ref);
  for (const PlacementMove& move : moves) {
    if (!PlacementInGrid(move.ref)) continue;
    const std::string row = PlacementPath(move.ref) + ".";
    SetQuestField(row + "x", move.x);
    SetQuestField(row + "y", move.y);
  }
}

// A mark turned by its handle: its angle, as typed into the row editor.
void TForm1::RotatePlacement(PlacementRef ref, qint32 angle) {
  pendingTurn = {ref, angle};
  RunUserAction(&TForm1::RotatePendingPlacement);
}

void TForm1::RotatePendingPlacement() {
  const PendingTurn turn = pendingTurn;
  if (!PlacementInGrid(turn.ref)) return;
  SelectPlacementRow(turn.ref);
  SetQuestField(PlacementPath(turn.ref) + ".angle", turn.angle);
}

// A row the grids show, which the quest holds.
bool TForm1::PlacementInGrid(PlacementRef ref) const {
  const orba::QuestModel& quest = document.quest().model();
  if (ref.row < 0) return false;
  if (ref.area == PlacementRef::kLargeMonsters) return ref.row < quest.largeMonsters.spawnCount;
  if (ref.area < 0 || ref.area >= std::min(quest.areaCount, orba::kAreaBlocks) ||
      ref.row >= quest.areaBlocks[ref.area].spawnCount)
    return false;
  int flatRow = ref.row;
  for (int k = 0; k < ref.area; ++k) flatRow += quest.areaBlocks[k].spawnCount;
  return flatRow < std::min(quest.smallRowTotal, TForm1::kMonsterGridRows);
}

// The map's title names the file the main window has open.
void TForm1::ShowFileInViews() {
  if (mapWindow) mapWindow->SetQuestFile(lastQuestFile, lastQuestSlot);
}

// The grid of a problem's row with that row the current one (so its row
// editor shows it), on its page; the basic-data page and nullptr for a field
// of no row. `shown` is false where the grid does not show the row.
QTableView* TForm1::ShowFieldRow(const orba::fields::FieldPath& at, bool& shown) {
  using orba::fields::Part;
  const QString field = at.key ? QString::fromLatin1(at.key) : QString();
  const auto showRow = [&](QTableView* grid, int row, int column) {
    GoToCell(grid, row, column);
    shown = grid->currentIndex().row() == row;
    return grid;
  };
  shown = false;
  switch (at.part) {
    case Part::Header:
    case Part::Text:
      ui->PageControl1->setCurrentWidget(ui->TabSheet1);
      shown = true;
      return nullptr;
    case Part::Supply:
      if (at.row < 0) return nullptr;
      items();  // built before its sheet shows
      ui->PageControl1->setCurrentWidget(ui->TabSheet2);
      return showRow(items().form().ShikyuGrid, at.row, ColumnOf(field, {{"itemId", 1}, {"count", 2}}));
    case Part::Rewards:
      if (at.outer < 0) return nullptr;
      items();
      ui->PageControl1->setCurrentWidget(ui->TabSheet2);
      items().form().HousyuSentakuCombo->setCurrentIndex(at.outer);
      RunUserAction(&TForm1::HousyuSentakuComboChange);
      return showRow(items().form().HousyuGrid, std::max(0, at.row),
                     ColumnOf(field, {{"itemId", 1}, {"count", 2}, {"probability", 3}}));
    case Part::LargeMonsters:
      if (at.row < 0) return nullptr;
      SelectPlacementRow({PlacementRef::kLargeMonsters, at.row});
      return showRow(monsters().form().BossMonsterGrid, at.row, SpawnColumn(field));
    case Part::Areas:
    case Part::Spawns: {
      const int area = at.part == Part::Areas ? at.row : at.outer;
      if (area < 0 || area >= orba::kAreaBlocks) return nullptr;
      const int row = at.part == Part::Spawns ? std::max(0, at.row) : 0;
      const orba::QuestModel& quest = document.quest().model();
      QTableView* grid = monsters().form().MonsterGrid;
      ui->PageControl1->setCurrentWidget(ui->TabSheet3);
      // An area without placements has no row of its own in the grid.
      if (row >= quest.areaBlocks[area].spawnCount) return grid;
      int flatRow = row;
      for (int k = 0; k < area; ++k) flatRow += quest.areaBlocks[k].spawnCount;
      return showRow(grid, flatRow, std::max(0, SpawnColumn(field)));
    }
  }
  return nullptr;
}

// A problem's field: its control on the basic-data page, or its row made the
// grid's current one and then the row editor's control of the field focused,
// its text selected, so that what the user types replaces the value. A row
// alone, or one the grid does not show, leaves the focus in the grid: the row
// editor shows another row then.
void TForm1::GoToField(const QString& path) {
  raise();
  activateWindow();
  const std::string field = path.toStdString();
  const auto at = orba::fields::ParseFieldPath(field);
  if (!at) return;
  bool shown = false;
  QTableView* grid = ShowFieldRow(*at, shown);
  const FieldControl* control = shown ? FieldControlOf(field) : nullptr;
  QWidget* widget = control ? findChild<QWidget*>(QString::fromLatin1(control->control)) : nullptr;
  if (widget && widget->isEnabled() && widget->isVisible()) {
    widget->setFocus(Qt::TabFocusReason);
  } else if (grid) {
    grid->setFocus();
  }
}

// 表示 > 次の問題点 (F8) and 前の問題点 (Shift+F8), keys of every window:
// the next or the previous problem, its field focused as by a double click
// on it in 「問題点」, which shows the entry.
void TForm1::AddProblemStepCommands(QMenu* view) {
  const auto step = [this](int direction) {
    CreateViews();
    problemWindow->ShowProblems(CurrentProblems());
    if (!problemWindow->isVisible()) problemWindow->show();
    problemWindow->StepProblem(direction);
  };
  connect(AddCommand(view, "NextProblemAction", tr("次の問題点(&N)"), {QKeySequence(Qt::Key_F8)}), &QAction::triggered,
          this, [step] { step(1); });
  connect(AddCommand(view, "PreviousProblemAction", tr("前の問題点(&R)"), {QKeySequence(Qt::SHIFT | Qt::Key_F8)}),
          &QAction::triggered, this, [step] { step(-1); });
}

// Opening an empty slot (or a QUE file of nothing) says so at once.
void TForm1::TellEmptySlot() {
  const std::vector<orba::QuestProblem> problems = CurrentProblems();
  const bool empty = problems.size() == 1 && (problems.front().code == orba::ProblemCode::EmptyBlock ||
                                              problems.front().code == orba::ProblemCode::NoQuest);
  if (!empty) return;
  const int slot = SelectedSlot();
  const QString what =
      slot == 0 ? tr("このファイルにはクエストがありません。") : tr("スロット %1 にはクエストがありません。").arg(slot);
  Dialogs::instance().information(this, tr("空のスロット"), what + u'\n' + ProblemText(problems.front()));
}

// The change summary's lines for the problems a save brings in or clears,
// against the quest as last opened or saved.
QStringList TForm1::ProblemChangeLines() const {
  const orba::ProblemChanges changes = orba::CompareProblems(document.quest().image(), document.quest().loaded(),
                                                             document.quest().model(), document.quest().texts());
  QStringList lines;
  for (const orba::QuestProblem& problem : changes.added) lines << tr("新しい問題点 %1").arg(ProblemLine(problem));
  for (const orba::QuestProblem& problem : changes.cleared) lines << tr("解消する問題点 %1").arg(ProblemLine(problem));
  return lines;
}
