#pragma once
// Every modal dialog of the editor goes through Dialogs, so that tests can
// answer them without a display. The real implementation shows QFileDialog
// and QMessageBox; a test installs its own with Dialogs::setInstance.

#include <QString>
#include <QStringList>

class ChangeSummaryDialog;
class QDialog;
class QWidget;

// The captions of the editor's message boxes: a failure, and every other
// message or question.
inline const QString kErrorCaption = QStringLiteral("ERROR");
inline const QString kQuestCaption = QStringLiteral("ORBA_QUEST");

// The answers to the question about unsaved changes.
enum class UnsavedChoice { Save, Discard, Cancel };

// The answers to the offer of edits a crash left unsaved.
enum class RecoveryChoice { Restore, Discard, Later };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // startPath is the file the dialog starts with (its folder and its name
  // filled in) or only a folder, empty for the dialog's own choice; filter
  // is in the "text|pattern|text|pattern" form (see QtFileFilter). An empty
  // result means the user cancelled.
  virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                  const QString& filter) = 0;
  // With confirmOverwrite, asks before returning an existing file.
  virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                  const QString& filter, bool confirmOverwrite) = 0;
  virtual void warning(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void critical(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Yes/No; true for Yes.
  virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void information(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A warning with two buttons: `proceed` ("続行", "上書き") and キャンセル,
  // the default. True for `proceed`.
  virtual bool confirm(QWidget* parent, const QString& caption, const QString& text, const QString& proceed) = 0;
  // Qt's standard Save / Discard / Cancel buttons (they follow the
  // application's translation: 保存 / 破棄 / キャンセル), Save the default.
  virtual UnsavedChoice askUnsavedChanges(QWidget* parent, const QString& caption, const QString& text) = 0;
  // The offer of edits a crash left unsaved: 「戻す」 (the default), 「破棄」,
  // or 「後で」 (Escape: asked again at the next start). Where a front end
  // has no such question, the edits wait for the next start.
  virtual RecoveryChoice askRecovery(QWidget* parent, const QString& caption, const QString& text);
  // Shows the change summary before a save modally and returns its result
  // code (QDialog::Accepted for 保存).
  virtual int execChangeSummary(ChangeSummaryDialog& dialog) = 0;
  // Shows the item search dialog modally and returns its result code.
  virtual int execItemSearch(QDialog& dialog) = 0;
  // One of `items` to pick (the first selected), with OK and キャンセル: its
  // index, or -1 when the user cancelled. Where a front end has no such
  // question, it is cancelled.
  virtual int chooseItem(QWidget* parent, const QString& caption, const QString& label, const QStringList& items);
  // A folder to read (the quest list's); empty when the user cancelled.
  // Implementations without one give none.
  virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& startFolder) {
    (void)parent, (void)caption, (void)startFolder;
    return {};
  }

  static Dialogs& instance();
  // Installs `dialogs` (not owned) in place of the real implementation;
  // nullptr brings the real one back.
  static void setInstance(Dialogs* dialogs);
};

// "QUEST files (*.que)|*.QUE | All files (*.*)|*.*" -> the Qt name filters
// "QUEST files (*.que);;All files (*.*)": a text that names its pattern
// already (in any case: the dialog matches names in any case) keeps it,
// others get it added; the blanks around the separators are dropped.
QString QtFileFilter(const QString& filter);

// The file dialogs are the desktop's own where the platform has one (GTK,
// KDE, the XDG portal), otherwise Qt's. Qt's dialog (in the application's
// translation, with the recent folders as its history) is used everywhere
// when the environment variable ORBA2_QUEST_QT_FILE_DIALOG is 1, or when it
// is unset and the setting fileDialog/qt is true; 0 asks for the desktop's.
inline constexpr char kQtFileDialogVariable[] = "ORBA2_QUEST_QT_FILE_DIALOG";
inline const QString kQtFileDialogKey = QStringLiteral("fileDialog/qt");
bool UseQtFileDialog();

// Test-only: the real dialogs answer the offer of unsaved edits with
// "restore", "discard" or "later" when this variable says so, without
// showing it (the test that kills the real program). Users never set it.
inline constexpr char kRecoveryAnswerVariable[] = "ORBA2_QUEST_RECOVERY_ANSWER";

class QFileDialog;
// What the real file dialogs set before they are shown: which dialog (see
// UseQtFileDialog), the start folder and name, the filters, the recent
// folders as its history, and for a save whose first filter has a pattern
// "*.ext" that suffix for a name typed without one.
void PrepareQuestFileDialog(QFileDialog& dialog, const QString& startPath, const QString& filter);
