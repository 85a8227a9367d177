#include "editor/DialogSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

class WidgetDialogs : public Dialogs {
 public:
  QString getOpenFileName(QWidget* parent, const QString& caption, const QString& fileName,
                          const QString& filter) override {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, fileName, filter);
  }

  QString getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                          const QString& filter) override {
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return run(dialog, fileName, filter);
  }

  void warning(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
  }

  void critical(QWidget* parent, const QString& caption, const QString& text) override {
    QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
  }

  bool question(QWidget* parent, const QString& caption, const QString& text) override {
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }

  void about(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox::about(parent, title, text);
  }

  int execItemSearch(QDialog& dialog) override { return dialog.exec(); }

 private:
  static QString run(QFileDialog& dialog, const QString& fileName, const QString& filter) {
    dialog.setNameFilters(QtFileFilter(filter).split(QStringLiteral(";;")));
    // A pattern as the file name only narrows the list, which the filter does.
    if (!fileName.contains(u'*')) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }
};

WidgetDialogs& realDialogs() {
  static WidgetDialogs dialogs;
  return dialogs;
}

Dialogs* installed = nullptr;

}  // namespace

Dialogs& Dialogs::instance() { return installed ? *installed : realDialogs(); }

void Dialogs::setInstance(Dialogs* dialogs) { installed = dialogs; }

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString text = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // Qt takes the patterns from the last parentheses of the text.
    filters << (text.endsWith(u'(' + pattern + u')') ? text : text + QStringLiteral(" (") + pattern + u')');
  }
  return filters.join(QStringLiteral(";;"));
}
