/*
 * Shows the editor's modal questions with Qt widgets and hands the answers back as plain values,
 * so callers never touch a dialog object. Callers reach the dialogs through one accessor, which
 * gives the installed object if there is one and otherwise a shared widget-backed one. The open
 * and save dialogs share one path: the caller sets the mode, a common preparation step fills in
 * filters, start place and suffix, and then the dialog runs. Cancelling comes back as an empty
 * string, false, -1 or the choice that changes nothing.
 */
#include "editor/DialogSeam.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStringList>

#include "editor/ChangeSummaryDialog.h"
#include "editor/FileHistory.h"

namespace {

class WidgetDialogs : public Dialogs {
 public:
  QString getOpenFileName(QWidget* parent, const QString& caption, const QString& startPath,
                          const QString& filter) override {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, startPath, filter);
  }

  QString getSaveFileName(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter,
                          bool confirmOverwrite) override {
    QFileDialog dialog(parent, caption);
    // The accept mode has to be set before run(), because PrepareQuestFileDialog reads it to
    // decide whether a default suffix applies.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    return run(dialog, startPath, filter);
  }

  QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& startFolder) override {
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // This dialog does not go through run(), which would add name filters and a file name, so it
    // asks for the choice of dialog itself.
    dialog.setOption(QFileDialog::DontUseNativeDialog, UseQtFileDialog());
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }

  void warning(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
  }

  void critical(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
  }

  bool question(QWidget* parent, const QString& caption, const QString& text) override {
    // No is the default button, so pressing Enter without reading does not agree; any result but
    // Yes counts as no.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }

  void about(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox::about(parent, title, text);
  }

  void information(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
  }

  bool confirm(QWidget* parent, const QString& caption, const QString& text, const QString& proceed) override {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QPushButton* go = box.addButton(proceed, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setText(QCoreApplication::translate("Dialogs", "キャンセル"));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Compares the button itself: exec() gives no standard button value for one added with its own
    // text. Escape or closing the box counts as cancel, hence false.
    return box.clickedButton() == go;
  }

  UnsavedChoice askUnsavedChanges(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
      case QMessageBox::Save: return UnsavedChoice::Save;
      case QMessageBox::Discard: return UnsavedChoice::Discard;
      default: return UnsavedChoice::Cancel;
    }
  }

  RecoveryChoice askRecovery(QWidget* parent, const QString& caption, const QString& text) override {
    // Any value other than these three words, or none, falls through to the message box.
    const QString answer = qEnvironmentVariable(kRecoveryAnswerVariable);
    if (answer == QLatin1String("restore")) return RecoveryChoice::Restore;
    if (answer == QLatin1String("discard")) return RecoveryChoice::Discard;
    if (answer == QLatin1String("later")) return RecoveryChoice::Later;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton(QCoreApplication::translate("Dialogs", "戻す"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QCoreApplication::translate("Dialogs", "破棄"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QCoreApplication::translate("Dialogs", "後で"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == restore) return RecoveryChoice::Restore;
    if (box.clickedButton() == discard) return RecoveryChoice::Discard;
    return RecoveryChoice::Later;
  }

  int execItemSearch(QDialog& dialog) override { return dialog.exec(); }

  int chooseItem(QWidget* parent, const QString& caption, const QString& label, const QStringList& items) override {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, caption, label, items, 0, false, &ok);
    // getItem gives back the chosen text, not its position, so the index is looked up; among equal
    // texts the first one's index is returned.
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
  }
  int execChangeSummary(ChangeSummaryDialog& dialog) override { return dialog.exec(); }

 private:
  static QString run(QFileDialog& dialog, const QString& startPath, const QString& filter) {
    PrepareQuestFileDialog(dialog, startPath, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }
};

WidgetDialogs& realDialogs() {
  static WidgetDialogs dialogs;
  return dialogs;
}

// Not owned: whoever installs an object keeps it alive until it is replaced or reset with nullptr.
Dialogs* installed = nullptr;

}  // namespace

RecoveryChoice Dialogs::askRecovery(QWidget*, const QString&, const QString&) { return RecoveryChoice::Later; }

int Dialogs::chooseItem(QWidget*, const QString&, const QString&, const QStringList&) { return -1; }

Dialogs& Dialogs::instance() { return installed ? *installed : realDialogs(); }

void Dialogs::setInstance(Dialogs* dialogs) { installed = dialogs; }

bool UseQtFileDialog() {
  const QString chosen = qEnvironmentVariable(kQtFileDialogVariable);
  // A variable set to an empty string counts as unset and leaves the decision to the setting; any
  // other text than "0" picks Qt's dialog.
  if (!chosen.isEmpty()) return chosen != QStringLiteral("0");
  return QSettings(QStringLiteral("orba2_quest"), QStringLiteral("orba2_quest"))
      .value(kQtFileDialogKey, false)
      .toBool();
}

void PrepareQuestFileDialog(QFileDialog& dialog, const QString& startPath, const QString& filter) {
  // Comes first, since Qt wants options set before a file dialog's other properties.
  dialog.setOption(QFileDialog::DontUseNativeDialog, UseQtFileDialog());
  dialog.setNameFilters(QtFileFilter(filter).split(QStringLiteral(";;")));
  const QStringList patterns = filter.split(u'|');
  const QString firstPattern = patterns.size() > 1 ? patterns[1].trimmed() : QString();
  // A suffix is taken only from a plain first pattern: "*.QUE" gives "que", while "*.*" has a
  // second star at index 2 and gives none, so typed names stay as they are.
  if (dialog.acceptMode() == QFileDialog::AcceptSave && firstPattern.startsWith(QStringLiteral("*.")) &&
      firstPattern.indexOf(u'*', 1) < 0)
    dialog.setDefaultSuffix(firstPattern.mid(2).toLower());
  const QFileInfo start(startPath);
  // An empty path leaves the dialog's own starting folder. A path that is not an existing folder
  // is taken as folder plus file name, so a save can propose a name not yet on disk.
  if (startPath.isEmpty()) {
  } else if (start.isDir()) {
    dialog.setDirectory(start.absoluteFilePath());
  } else {
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  dialog.setHistory(RecentQuestFolders());
}

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  // Takes the parts in pairs and drops a last text without a pattern: "Text|*.txt|Rest" has three
  // parts, so only i = 0 runs and the result is "Text (*.txt)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString text = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // Qt takes the patterns from the last parentheses of the text.
    filters << (text.endsWith(u'(' + pattern + u')', Qt::CaseInsensitive)
                    ? text
                    : text + QStringLiteral(" (") + pattern + u')');
  }
  return filters.join(QStringLiteral(";;"));
}
