// The menu bar, the status bar and the window-wide shortcuts of the main
// window.
//
// Every command of the menus is one QAction, which the menu shows with its
// shortcut. The same actions are the window-wide shortcuts: the main window
// holds them, and each window beside it (配置図, 問題点, and whatever
// ShareWindowShortcuts is given) is added to their widgets, so that Ctrl+S in
// the map saves as it does in the main window. A command another window
// brings goes in with AddMenuAction at its named place; until one does, the
// place shows nothing.

#include <QAction>
#include <QDesktopServices>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QWhatsThis>

#include "editor/FieldCaptions.h"
#include "editor/FieldGlossary.h"
#include "editor/FieldHelp.h"
#include "editor/Unit1.h"
#include "ui_Unit1.h"

namespace {

// How long a status message stays.
constexpr int kStatusMessageMilliseconds = 15000;

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& title) {
  QMenu* menu = bar->addMenu(title);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

// The command `name` of `menu`, shown with its first key; every key is a
// shortcut of each window that shares the window-wide shortcuts.
QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  menu->addAction(action);
  addAction(action);
  windowCommands << action;
  return action;
}

void TForm1::SetUpMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuBar"));
  const auto place = [this](QMenu* menu, MenuPlace where) {
    // A hidden mark: what AddMenuAction puts here goes before it.
    QAction* mark = menu->addAction(QString());
    mark->setVisible(false);
    menuPlaces[where] = mark;
  };
  using Keys = QList<QKeySequence>;

  QMenu* file = AddMenu(bar, "FileMenu", tr("ファイル(&F)"));
  place(file, MenuPlace::New);
  connect(AddCommand(file, "OpenAction", tr("読込(&O)..."), Keys{QKeySequence(Qt::CTRL | Qt::Key_O)}),
          &QAction::triggered, this, [this] { RunUserAction(&TForm1::OpenQuestButtonClick); });
  QMenu* recent = file->addMenu(tr("最近使ったファイル(&R)"));
  recent->setObjectName(QStringLiteral("RecentFilesSubmenu"));
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentFilesMenu(recent); });
  FillRecentFilesMenu(recent);
  file->addSeparator();
  QAction* save = saveAction = AddCommand(file, "SaveAction", tr("保存(&S)"), Keys{QKeySequence(Qt::CTRL | Qt::Key_S)});
  connect(save, &QAction::triggered, this, [this] { RunUserAction(&TForm1::QuickSaveQuest); });
  QAction* saveAs = saveAsAction = AddCommand(file, "SaveAsAction", tr("名前を付けて保存(&A)..."),
                                              Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
  connect(saveAs, &QAction::triggered, this, [this] { ui->SaveQuestButton->click(); });
  save->setEnabled(false);  // until a quest is shown, as the button
  saveAs->setEnabled(false);
  place(file, MenuPlace::Backup);
  file->addSeparator();
  QAction* quit = AddCommand(file, "QuitAction", tr("終了(&X)"), Keys{QKeySequence(Qt::CTRL | Qt::Key_Q)});
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = AddMenu(bar, "EditMenu", tr("編集(&E)"));
  QAction* undo = AddCommand(edit, "UndoAction", tr("元に戻す(&U)"), Keys{QKeySequence(Qt::CTRL | Qt::Key_Z)});
  connect(undo, &QAction::triggered, this, [this] { RunUserAction(&TForm1::UndoQuestChange); });
  QAction* redo = AddCommand(edit, "RedoAction", tr("やり直し(&R)"),
                             Keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  connect(redo, &QAction::triggered, this, [this] { RunUserAction(&TForm1::RedoQuestChange); });
  // Ctrl+Z in an edit with typing of its own undoes that (Form1Undo.cpp) however these stand.
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(&document.history(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&document.history(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
  edit->addSeparator();
  place(edit, MenuPlace::Copy);
  place(edit, MenuPlace::Paste);
  place(edit, MenuPlace::DeleteRow);

  QMenu* view = AddMenu(bar, "ViewMenu", tr("表示(&V)"));
  connect(AddCommand(view, "PlacementMapAction", tr("配置図(&M)"), Keys{QKeySequence(Qt::CTRL | Qt::Key_M)}),
          &QAction::triggered, this, [this] { ShowPlacementMap(); });
  connect(AddCommand(view, "ProblemListAction", tr("問題点(&P)"), Keys{QKeySequence(Qt::CTRL | Qt::Key_P)}),
          &QAction::triggered, this, [this] { ShowProblemList(); });
  AddProblemStepCommands(view);
  view->addSeparator();
  place(view, MenuPlace::Compare);
  place(view, MenuPlace::Bytes);
  place(view, MenuPlace::QuestList);

  QMenu* help = AddMenu(bar, "HelpMenu", tr("ヘルプ(&H)"));
  QAction* glossary = AddCommand(help, "FieldHelpAction", tr("項目の説明(&F)"), Keys{QKeySequence(Qt::Key_F1)});
  connect(glossary, &QAction::triggered, this, &TForm1::ShowFieldGlossary);
  QAction* whatsThis =
      AddCommand(help, "WhatsThisAction", tr("この項目は？(&W)"), Keys{QKeySequence(Qt::SHIFT | Qt::Key_F1)});
  connect(whatsThis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
  place(help, MenuPlace::FieldHelp);
  help->addSeparator();
  QAction* about = help->addAction(tr("バージョン情報(&A)"));
  about->setObjectName(QStringLiteral("AboutAction"));
  connect(about, &QAction::triggered, this, [this] { RunUserAction(&TForm1::AboutButtonClick); });
}

void TForm1::AddMenuAction(MenuPlace place, QAction* action) {
  QAction* mark = menuPlaces.at(place);
  qobject_cast<QMenu*>(mark->parent())->insertAction(mark, action);
  if (action->shortcut().isEmpty()) return;
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  windowCommands << action;
  for (QWidget* window : shortcutWindows)
    if (window) window->addAction(action);
}

QAction* TForm1::AddMenuAction(MenuPlace place, const char* name, const QString& text, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  AddMenuAction(place, action);
  return action;
}

void TForm1::ShareWindowShortcuts(QWidget* window) {
  shortcutWindows.removeAll(nullptr);  // windows closed for good
  if (shortcutWindows.contains(window)) return;
  shortcutWindows << window;
  window->addActions(windowCommands);
}

void TForm1::ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

void TForm1::SetUpStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(false);
  statusMessage = new QLabel(bar);
  statusMessage->setObjectName(QStringLiteral("StatusMessage"));
  statusMessage->setTextFormat(Qt::RichText);
  statusMessage->setSizePolicy(QSizePolicy::Ignored,
                               QSizePolicy::Preferred);  // a long one is cut, not the window widened
  statusMessage->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(statusMessage, &QLabel::linkActivated, this,
          [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  bar->addWidget(statusMessage, 1);
  statusTimer = new QTimer(this);
  statusTimer->setSingleShot(true);
  statusTimer->setInterval(kStatusMessageMilliseconds);
  connect(statusTimer, &QTimer::timeout, this, [this] {
    statusMessage->clear();
    statusMessage->setToolTip(QString());
  });
}

void TForm1::ShowStatusMessage(const QString& text) { ShowStatusHtml(text.toHtmlEscaped()); }

void TForm1::ShowStatusHtml(const QString& html, const QString& toolTip) {
  statusMessage->setText(html);
  statusMessage->setToolTip(toolTip);
  statusTimer->start();
}

QString TForm1::StatusMessage() const {
  QTextDocument text;
  text.setHtml(statusMessage->text());
  return text.toPlainText();
}

// Every field's control on `page` says what it is: its tooltip and its
// What's This text (Shift+F1, or ヘルプ > この項目は?) from the field help.
void TForm1::SetUpFieldHelp(const QWidget* page) {
  for (const FieldControl& control : FieldControls()) {
    auto* widget = page->findChild<QWidget*>(QString::fromLatin1(control.control));
    if (!widget) continue;
    widget->setToolTip(FieldToolTip(control.shape));
    widget->setWhatsThis(FieldWhatsThis(control.shape));
  }
}

void TForm1::ShowFieldGlossary() {
  if (!glossaryWindow) {
    glossaryWindow = new FieldGlossaryWindow(this);
    ShareWindowShortcuts(glossaryWindow);
  }
  ShowInFront(glossaryWindow);
}
