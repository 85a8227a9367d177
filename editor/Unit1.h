#pragma once
// The main window: three pages, views of one EditorDocument. Every handler
// changes the quest through the document; what changed is shown by the page
// that shows it when the document says so (Form1Document.cpp), and by the
// map and the problem list alike. No save reads a control, and no control is
// filled from another.
//
// Grids: views of the document through their models (GridModels.h); the
// header row of every grid is the view's horizontal header, so data row r
// (1 = the first data row) is model row r - 1. Columns are as in
// the layout: in ShikyuGrid and HousyuGrid column 0 holds the row numbers.
//
// Events (see connectHandlers):
// - an edit's ...Change handler runs when the user changes its text
//   (QLineEdit::textEdited), never when code sets it: the layout's limits
//   apply to the user's input, and a refresh shows the model's value as it is;
// - a refresh never rewrites the edit the user is typing in ("-" stays "-");
//   the edit shows the model's value again when the focus leaves it;
// - a combo's ...Change handler runs only when the user picks an entry
//   (QComboBox::activated), never when code sets the index;
// - a grid's ...Click handler runs when the current row changes (mouse,
//   keyboard, or code setting the current index) and on a click on the current
//   row; ...DblClick on a double click;
// - the number edits of the basic-data page commit in their ...Exit handler
//   when they lose the focus; the commands commit a pending one first.
//
// Names: the form, its controls and the handlers keep the names the layout
// gave them, romanised Japanese in part:
//   Shikyu = supply, Housyu = reward (HousyuEdit the reward money, HousyuGrid
//   the reward lists), Sentaku = selection (HousyuSentakuCombo picks the
//   reward group), Kosu = count, Kakuritsu = probability, Keiyaku = contract
//   fee, Bassoku = penalty fee, Tokusyu = special condition, Seikou joken /
//   Shippai joken = success / failure condition, Irai naiyou = the request's
//   text, Irainushi = the client, Boss = large monster, Su = count, Map =
//   area, A = angle, Memo = a text of several lines, Que = a QUE file, BIN =
//   the save-data file (BINRadio1..3 its slots), PageControl1 / TabSheet1..3
//   = the tab widget and its pages (basic data, supply and rewards, monsters).

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "codec/QuestProblems.h"
#include "document/QuestDocument.h"
#include "editor/BasicDataPage.h"
#include "editor/EditorDocument.h"
#include "editor/ItemsPage.h"
#include "editor/MonsterPage.h"
#include "editor/PlacementMap.h"
#include "editor/RowClipboard.h"
#include "quest/FieldPath.h"
#include "quest/QuestImage.h"
#include "quest/QuestModel.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QKeySequence;
class QPoint;
class QTimer;
struct RecentQuest;
class QTableView;
class ProblemListWindow;
class QuestLibraryWindow;
class RecoveryKeeper;
struct RecoveryRecord;
class FieldGlossaryWindow;
class ByteViewWindow;
class CompareWindow;
class ExtraFieldsWindow;
class BackupsWindow;
struct SaveSummary;
namespace orba {
struct SaveDescription;
}

namespace Ui {
class TForm1;
}

// The program's name, last in the window's title.
inline const QString kProgramTitle = QStringLiteral("ORBA2_QUEST");

// Where the window goes on a screen whose available area is `available`:
// the layout's place and size where they fit, else moved into the area and,
// where the area is smaller than the window, the area's size with the
// contents scrolled.
struct WindowPlacement {
  QRect frame;  // client area
  bool scrolled = false;
};
WindowPlacement PlaceWindow(const QRect& available, const QPoint& designedPosition, const QSize& designedSize);

// The slot a dropped file of `fileSize` bytes opens in (0 = QUE file): a
// file of one quest as a QUE file, a save-data file in the selected slot
// (slot 1 while "QUEファイル" is selected); other files as selected.
int DropSlot(qint64 fileSize, int selectedSlot);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Rows of the small-monster grid: flat rows from 100 on are not shown.
  static constexpr int kMonsterGridRows = PlacementEditor::kAreaGridRows;

  // The pages of the tab control, each its own form set up into its tab
  // sheet: the basic-data page with the window, the supply and rewards page
  // and the monster page when first needed (their tab picked, or a command
  // that reaches one of their controls). A view that needs every control of
  // the window by its object name (a test, a screenshot) calls BuildAllPages
  // first.
  void BuildAllPages();

  // The quest the pages show and edit. A view beside the pages connects to
  // editorDocument()'s signals and reads its quest().
  EditorDocument& editorDocument() { return document; }
  const orba::QuestDocument& questDocument() const { return document.quest(); }
  const orba::QuestModel& model() const { return document.quest().model(); }
  const orba::QuestImage& image() const { return document.quest().image(); }
  const QString& openedPath() const { return openPath; }
  const QString& savedPath() const { return savePath; }

  // The radio button selected: 0 = QUE file, 1 to 3 = the save-data slot.
  int SelectedSlot() const;
  // Anything edited since the last open or save.
  bool HasUnsavedChanges() const { return document.quest().HasUnsavedChanges(); }

  // Opens `path` as the open command does, the slot (0 = QUE file) selected
  // first (Form1Drop.cpp).
  void OpenQuestFromOutside(const QString& path, int slot);

  // The quest's undo history (Form1Undo.cpp): one step per user action,
  // consecutive changes of one control merged.
  const QUndoStack& undoStack() const { return document.history(); }

  // 「配置図」 (Ctrl+M) and 「問題点」 (Ctrl+P), windows beside this one
  // (Form1Views.cpp); nullptr until first shown.
  void ShowPlacementMap();
  void ShowProblemList();
  PlacementMapWindow* placementMap() const { return mapWindow; }
  // 「項目の説明」 (ヘルプ > 項目の説明, F1): every field's help; nullptr until first shown.
  void ShowFieldGlossary();
  FieldGlossaryWindow* fieldGlossary() const { return glossaryWindow; }
  ProblemListWindow* problemList() const { return problemWindow; }
  // 「バイト表示」 (Ctrl+B, Form1Bytes.cpp): the block as bytes, each by
  // the part of the quest that owns it; nullptr until first shown.
  void ShowByteView();
  ByteViewWindow* byteView() const { return byteWindow; }
  // 「比較」 (Ctrl+Shift+C), the open quest beside another one, a window
  // beside this one made when first shown; the backups window opens a
  // backup in it (CompareWindow::CompareWithQuest).
  CompareWindow* ShowCompareWindow();
  void SetUpCompareCommand();
  CompareWindow* compareWindow() const { return compareView; }
  // 「追加フィールド」 (Ctrl+E, Form1Bytes.cpp): the fields the user named
  // over unknown bytes; nullptr until first shown. UseUserFields gives the
  // document the fields of the field files (before a quest is opened).
  void ShowExtraFields();
  ExtraFieldsWindow* extraFields() const { return extraWindow; }
  void UseUserFields(orba::UserFieldSet fields);
  // 「バックアップ」 (Ctrl+Shift+B): the backups of the open file and slot, a window
  // beside this one, nullptr until first shown; 新規 (Ctrl+N): a new quest
  // from a template, with no file until its first save (Form1Backups.cpp).
  void ShowBackupsWindow();
  BackupsWindow* backupsWindow() const { return backupsView; }
  void NewQuest();
  // 「クエスト一覧」 (表示 > クエスト一覧, Ctrl+L, Form1Library.cpp): the quests of a folder; a
  // quest chosen there opens through the open command. nullptr until first shown.
  void ShowQuestLibrary();
  QuestLibraryWindow* questLibrary() const { return libraryWindow; }
  // What looks wrong in the quest as the pages show it now.
  std::vector<orba::QuestProblem> CurrentProblems() const;

  // Edits a crash left unsaved (Form1Recovery.cpp): the keeper writes the
  // unsaved edits a few seconds after each change; OfferRecovery, at the
  // start, offers those of an editor that no longer runs. True when it
  // brought edits back.
  RecoveryKeeper& recoveryKeeper() { return *recovery; }
  bool OfferRecovery();

  // The menu bar (Form1Menus.cpp): ファイル, 編集, 表示 and ヘルプ (object
  // names FileMenu, EditMenu, ViewMenu, HelpMenu). A window or command built
  // beside this one puts its QAction (object name, shortcut, text in both
  // languages) at its named place with AddMenuAction; its shortcut then
  // works in every window that shares the window-wide shortcuts. Places, in
  // the order the menus show them:
  //   ファイル: 新規 (New), 読込, 最近使ったファイル, 保存, 名前を付けて保存,
  //             バックアップ (Backup), 終了
  //   編集:     元に戻す, やり直し, コピー (Copy), 貼り付け (Paste), 行の削除 (DeleteRow)
  //   表示:     配置図, 問題点, 比較 (Compare), バイト表示 (Bytes), クエスト一覧 (QuestList)
  //   ヘルプ:   項目の説明, この項目は？, (FieldHelp), バージョン情報
  // Several actions at one place show in the order they were added.
  enum class MenuPlace { New, Backup, Copy, Paste, DeleteRow, Compare, Bytes, QuestList, FieldHelp };
  void AddMenuAction(MenuPlace place, QAction* action);
  // A new action `name` with its text and shortcut, added at `place`.
  QAction* AddMenuAction(MenuPlace place, const char* name, const QString& text, const QKeySequence& key);
  // The window-wide shortcuts (open, save, save as, undo, redo, 配置図,
  // 問題点 and those of AddMenuAction) are the menu bar's actions; a window
  // beside this one takes them all with ShareWindowShortcuts.
  void ShareWindowShortcuts(QWidget* window);
  // Shows a window beside this one, raised and active.
  static void ShowInFront(QWidget* window);
  // A transient message in the status bar (saved, backup written, ...): plain
  // text, or `html` with links, which open with the desktop's program.
  void ShowStatusMessage(const QString& text);
  void ShowStatusHtml(const QString& html, const QString& toolTip = {});
  QString StatusMessage() const;  // as plain text; empty once it has gone

  // The save command (Form1Save.cpp): the file dialog, then SaveQuestTo.
  // True when the chosen file holds the quest afterwards.
  bool SaveQuest();
  // Saves into `path` at the selected slot with every check and question of
  // the save command (file kind, changes on disk, the change summary, the
  // backup of the old file). True when the file holds the quest afterwards:
  // written, or left alone because it held these bytes already.
  bool SaveQuestTo(const QString& path);

 public slots:
  // Commands and the basic-data page.
  void OpenQuestButtonClick();
  void SaveQuestButtonClick();
  void AboutButtonClick();
  void QuestNumEditExit();
  void KeiyakuEditExit();
  void HousyuEditExit();
  void BassokuEditExit();
  void GPointEditExit();
  void TimeEditExit();
  void StarComboChange();
  void TokusyuComboChange();
  void PlaceComboChange();
  void EventTypeComboChange();

  // Undo, redo and the keyboard commands (Form1Undo.cpp).
  void UndoQuestChange();
  void RedoQuestChange();
  void QuickSaveQuest();

  // Supply and reward pages (Form1Items.cpp).
  void ShikyuGridClick();
  void ShikyuGridDblClick();
  void ShikyuComboChange();
  void ShikyuKosuEditChange();
  void SearchShikyuItemButtonClick();
  void HousyuSentakuComboChange();
  void HousyuGridClick();
  void HousyuGridDblClick();
  void HousyuComboChange();
  void HousyuKosuEditChange();
  void HousyuKakuritsuEditChange();
  void SearchHousyuItemButtonClick();

  // Monster page (Form1Monsters.cpp).
  void BossMonsterGridClick();
  void BossMonsterGridDblClick();
  void BossMonsterComboChange();
  void BossMonsterSuEditChange();
  void BossMapComboChange();
  void BossMonsterXEditChange();
  void BossMonsterYEditChange();
  void BossMonsterZEditChange();
  void BossMonsterAEditChange();
  void BossMonsterSpecialEditChange();
  void MonsterGridClick();
  void MonsterGridDblClick();
  void MonsterCombo2Change();
  void MonsterSuEdit2Change();
  void MapComboChange();
  void MonsterXEdit2Change();
  void MonsterYEdit2Change();
  void MonsterZEdit2Change();
  void MonsterAEdit2Change();
  void MonsterSpecialEditChange();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using Handler = void (TForm1::*)();

  // The frame's controls (the file group, the two commands, the tab control
  // and its empty sheets); others find them by their object names.
  Ui::TForm1* ui;

  // The pages as views of the document (Form1Document.cpp): each signal
  // shows again what it names.
  void ConnectDocument();
  void ShowField(const QString& path);
  void ShowOpenedQuest();
  // Every edit replaced by an undo or redo step: the reward group and the
  // grids' current rows stay where they are.
  void ShowRestoredEdits();
  void ShowSavedTexts();
  // A field of a list's row (rows from 1, `spawn` -1 for an area's own field).

  // Fill the pages from the model and the image.
  void RefreshAllPages();
  void RefreshBasicData();
  void RefreshBasicValues();  // the page without its texts
  void ShowEventType();
  void RefreshSupplyGrid();
  void RefreshRewardGrid();
  void RefreshBossMonsterGrid();
  void RefreshMonsterGrid();

  // Construction.
  void SetUpFont();
  void SetUpWindow();
  void connectHandlers();
  void connectBasicHandlers();
  void connectItemsHandlers();
  void connectMonsterHandlers();
  // What the window adds to the controls of a page once its form is set up:
  // the undo keys and drops of its edits, its grids' context menus and the
  // field they are at, each control's field help.
  void AttachPage(QWidget* sheet, std::initializer_list<QTableView*> grids);
  void WatchEdits(QWidget* page);
  void connectGridClick(QTableView* grid, Handler click, Handler doubleClick);
  void connectNumberExit(QLineEdit* edit, Handler exit);
  // Connects a user's event to its handler through RunUserAction.
  template <typename Sender, typename Signal>
  void connectAction(Sender* sender, Signal signal, Handler handler) {
    connect(sender, signal, this, [this, handler] { RunUserAction(handler); });
  }
  // A row editor's edit: its handler runs while the user types, and the
  // refresh it makes leaves the edit alone; consecutive changes are one step.
  // `refresh` shows the edit's field again once the focus leaves it.
  void connectTyping(QLineEdit* edit, Handler handler, Handler refresh);

  // User actions and their undo steps (Form1Undo.cpp). One action runs its
  // handler and every handler it cascades into; afterwards its change, if
  // any, is one undo step. The steps of one control (`control`, from
  // ControlId) merge until the focus leaves it or another control changes.
  // A failure inside puts the quest back as it was before the action and
  // says why.
  void RunUserAction(Handler handler, const QObject* control = nullptr);
  void SetUpShortcuts();
  void PushUndoStep(const orba::QuestEdits& before, const QObject* control);
  void UpdateModifiedMark();
  bool FilterUndoEvent(QObject* watched, QEvent* event);
  int ControlId(const QObject* control);
  // The six text controls: what the user types is the document's text.
  void ConnectTexts();
  void StoreControlText(int slot);
  void SetUpDrops();
  // Form1Window.cpp: the window placed on the screen, its contents in a
  // scroll area where the screen is smaller; the grids' mouse rules.
  void SetUpPageArea();
  void PlaceOnScreen();
  bool IgnoredGridMouseEvent(QObject* watched, QEvent* event) const;
  bool FilterDropEvent(QObject* watched, QEvent* event);

  // Commands.
  void CommitPendingNumberEdit();
  bool ConfirmDiscardChanges();
  bool ReportTextTooLong();
  QString DialogStartPath(bool wholeFile) const;
  QString ChooseOpenPath(bool wholeFile);
  QString ChooseSavePath(bool wholeFile);
  void SelectSlot(int slot);
  void RememberQuestFile(const QString& path);
  // A quick save's save: to the file and slot last opened or saved, or
  // through the file dialog when there is none. True when it saved.
  bool SaveToLastQuestFile();
  // The context menu of "読込" (Form1Files.cpp), and the same entries in
  // ファイル > 最近使ったファイル.
  void SetUpRecentFiles();
  QMenu* RecentFilesMenu();
  void FillRecentFilesMenu(QMenu* menu);
  static QString RecentQuestText(int index, const RecentQuest& quest);
  void UpdateTitleBar(const QString& path);
  // Sets a field the user changed; the layout's conversion has been applied.
  // Refused when the quest has no such field (a row beyond its list); a
  // change is shown by the document's signal.
  orba::FieldOutcome SetQuestField(const std::string& path, std::int64_t value);
  // Sets an edit's text from the model, unless the user is typing in it.
  void ShowEditText(QLineEdit* edit, const QString& text);

  // Text controls by text slot (the basic-data page's).
  QWidget* TextControl(int slot) const;
  QString ControlText(int slot) const;

  // Saving (Form1Save.cpp).
  QStringList SaveWarnings(const orba::SavePlan& plan) const;
  void DescribeSaveChanges(const orba::SavePlan& plan, SaveSummary& summary) const;
  bool ConfirmSaveSummary(SaveSummary& summary);
  void FinishSave(const QString& path);

  bool ReportTextOverControlLimit();
  bool WriteQuest(const QString& path, const orba::SavePlan& plan);
  QString BackupNote(const QString& path, bool exists, bool overwritesAChange) const;

  // The menus, the status bar and the window-wide shortcuts (Form1Menus.cpp).
  void SetUpMenus();
  void SetUpFieldHelp(const QWidget* page);
  FieldGlossaryWindow* glossaryWindow = nullptr;
  void SetUpStatusBar();
  QAction* AddCommand(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys);
  QList<QAction*> windowCommands;            // the actions every window shares
  QList<QPointer<QWidget>> shortcutWindows;  // the windows beside this one that share them
  std::map<MenuPlace, QAction*> menuPlaces;  // hidden marks: an added action goes before its place's mark
  QAction* saveAction = nullptr;             // enabled with 保存
  QAction* saveAsAction = nullptr;
  QLabel* statusMessage = nullptr;
  QTimer* statusTimer = nullptr;

  // 表示 > クエスト一覧 (Form1Library.cpp).
  void SetUpQuestLibrary();
  // The map and the problem list (Form1Views.cpp).
  void FollowPlacementGrids();
  void CreateViews();
  void SelectPlacementRow(PlacementRef ref);
  void MovePlacements(const QList<PlacementMove>& moves);
  void MovePendingPlacements();
  void RotatePlacement(PlacementRef ref, qint32 angle);
  void RotatePendingPlacement();
  bool PlacementInGrid(PlacementRef ref) const;
  void ShowFileInViews();
  void GoToField(const QString& path);
  QTableView* ShowFieldRow(const orba::fields::FieldPath& at, bool& shown);
  void AddProblemStepCommands(QMenu* view);
  void TellEmptySlot();
  // The field the user is at on the pages, told to the document
  // (EditorDocument::SelectField) whenever the focus moves to a control or
  // a grid's current cell moves (Form1Bytes.cpp).
  void SetUpFieldSelection();
  void TellFieldAt(const QWidget* widget);
  void FollowGridField(QTableView* grid);
  std::string FieldPathAt(const QWidget* widget) const;
  QStringList ProblemChangeLines() const;

  // Copy and paste of rows and quests (Form1Clipboard.cpp).
  void SetUpClipboard();
  void SetUpGridMenu(QTableView* grid);
  QTableView* FocusedGrid() const;
  GridRows RowsOf(QTableView* grid) const;
  void ShowGridMenu(QTableView* grid, const QPoint& at);
  void ShowPageMenu(QWidget* page, const QPoint& at);
  void CopySelection();
  void CopyWholeList();
  void CopyWholeQuest();
  void PasteClipboard();
  void PasteWholeQuest();
  void DeleteSelectedRows();
  void DuplicateSelectedRows();
  void TellClipboardRefusal(const std::optional<QString>& refusal);
  std::unique_ptr<RowClipboard> rowClipboard;
  struct ClipboardActions {
    QAction* copy;           // Ctrl+C: the focused grid's selected rows, else the whole quest
    QAction* paste;          // Ctrl+V: rows into the focused grid, else a whole quest
    QAction* deleteRows;     // Delete
    QAction* duplicateRows;  // Ctrl+D
    QAction* copyList;
    QAction* copyQuest;
    QAction* pasteQuest;
  } clipboardActions{};

  // Recovery (Form1Recovery.cpp).
  void SetUpRecovery();
  bool OfferRecoveredEdits(const RecoveryRecord& record, const QString& recoveryFile);
  void ApplyRecoveredEdits();
  std::unique_ptr<RecoveryKeeper> recovery;
  std::optional<orba::QuestEdits> pendingRecovery;

  // Backups and new quests (Form1Backups.cpp).
  void SetUpBackups();
  void RestoreBackup(int index);
  BackupsWindow* backupsView = nullptr;

  // The bytes left beside each text control.
  void ShowTextRooms();
  void ShowTextRoom(int slot);

  EditorDocument document;
  QString openPath;
  QString savePath;
  // The backup made of each file in this session (by its canonical path).
  std::map<QString, QString> sessionBackups;

  PlacementMapWindow* mapWindow = nullptr;
  ProblemListWindow* problemWindow = nullptr;
  ByteViewWindow* byteWindow = nullptr;
  CompareWindow* compareView = nullptr;
  QMetaObject::Connection focusHook;  // SetUpFieldSelection's, let go first when the window goes
  ExtraFieldsWindow* extraWindow = nullptr;
  QuestLibraryWindow* libraryWindow = nullptr;
  // What the map asked for, for the user action that stores it.
  QList<PlacementMove> pendingMoves;
  struct PendingTurn {
    PlacementRef ref;
    qint32 angle = 0;
  } pendingTurn;

  std::map<const QObject*, int> controlIds;
  // Steps of one control merge while this stays the same: it moves on when
  // the focus leaves an edit.
  int typingRun = 0;
  int unrecorded = 0;  // opens, saves, undos and redos: changes that make no step
  // The edit whose text the user is changing while its handler runs.
  const QLineEdit* typingEdit = nullptr;
  std::map<const QObject*, Handler> rowEditorRefresh;
  int actionDepth = 0;               // user actions running, nested ones included
  std::exception_ptr actionFailure;  // of a nested action, for the outermost one
  // Set by a quick save for the one save it runs: the file to write without a dialog.
  QString quickSavePath;
  // Set by OpenQuestFromOutside for the one open it runs.
  QString outsideOpenPath;
  int openCount = 0;  // successful opens
  // The file and slot (0 = QUE file, 1 to 3) last opened or saved.
  QString lastQuestFile;
  int lastQuestSlot = 0;

  // Set while a mouse press moved a grid's current row, so that the click
  // that ends the press does not run the handler a second time.
  QTableView* rowMovedByPress = nullptr;
  std::array<std::pair<QLineEdit*, Handler>, 6> numberEdits{};

  // The basic-data page (Unit1.cpp), built with the window.
  void SetUpBasicDataPage();
  std::unique_ptr<BasicDataPage> basicPage;
  // The supply and rewards page (Form1Items.cpp) and the monster page
  // (Form1Monsters.cpp), built on first use: items() and monsters() build
  // the page when it is not yet. A page not built shows nothing of the
  // document, and nothing needs to refresh it; once built it shows the
  // document as it is, and follows it from then on.
  ItemsPage& items();
  MonsterPage& monsters();
  void BuildItemsPage();
  void BuildMonsterPage();
  void ShowItemsPage();
  void ShowMonsterPage();
  void BuildShownPage();
  // The sheet a page's form is set up into is already shown when its tab is
  // picked: what the form added shows too.
  static void ShowBuiltPage(QWidget* sheet);
  bool questShown = false;  // a quest opened and shown on the pages
  std::unique_ptr<ItemsPage> itemsPage;
  std::unique_ptr<MonsterPage> monsterPage;
};
