#pragma once
// Every modal dialog of the editor goes through Dialogs, so that tests can
// answer them without a display. The real implementation shows QFileDialog
// and QMessageBox; a test installs its own with Dialogs::setInstance.

#include <QString>

class QDialog;
class QWidget;

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // fileName is the name the dialog starts with ("*.que" or "*.bin"); filter
  // is in the "text|pattern|text|pattern" form (see QtFileFilter). An empty
  // result means the user cancelled.
  virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& fileName,
                                  const QString& filter) = 0;
  // Asks before returning an existing file.
  virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                                  const QString& filter) = 0;
  virtual void warning(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void critical(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Yes/No; true for Yes.
  virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
  virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
  // Shows the item search dialog modally and returns its result code.
  virtual int execItemSearch(QDialog& dialog) = 0;

  static Dialogs& instance();
  // Installs `dialogs` (not owned) in place of the real implementation;
  // nullptr brings the real one back.
  static void setInstance(Dialogs* dialogs);
};

// "QUEST files (*.que)|*.QUE | All files (*.*)|*.*" -> the Qt name filters
// "QUEST files (*.que) (*.QUE);;All files (*.*)": each text keeps its
// pattern; the blanks around the separators are dropped.
QString QtFileFilter(const QString& filter);
