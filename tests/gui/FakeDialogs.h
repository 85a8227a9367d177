#pragma once
// Answers the editor's modal dialogs in tests: queue the next file names and
// answers, run the command, then look at what was shown.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "editor/ChangeSummaryDialog.h"
#include "editor/DialogSeam.h"

struct ShownMessage {
  // "warning", "critical", "question", "about", "information", "confirm",
  // "unsaved" or "recovery"
  QString kind;
  QString caption;
  QString text;
  QString proceed;  // the button that goes on, for "confirm"
};

// What one change summary showed.
struct ShownSummary {
  QString target;
  QStringList warnings;
  QStringList changes;
  QString backup;
  bool hideChecked = false;
};

struct FileDialogCall {
  bool save = false;
  QString fileName;  // the start path
  QString filter;
  bool confirmOverwrite = false;
};

class FakeDialogs : public Dialogs {
 public:
  FakeDialogs() { Dialogs::setInstance(this); }
  ~FakeDialogs() override { Dialogs::setInstance(nullptr); }

  // Answers, used once each in order; an empty file name (or none queued)
  // is a cancelled dialog, no queued answer to a question is "No".
  QStringList fileNames;
  std::vector<bool> answers;
  // Runs the item search dialog: gets the dialog, returns its result code.
  // Without one the dialog is rejected.
  std::function<int(QDialog&)> itemSearch;
  // Answers to confirm(), in order; none left is キャンセル.
  std::vector<bool> confirmations;
  // Answers to chooseItem() (an index), in order; none left is キャンセル.
  std::vector<int> choices;
  // Answers to the unsaved-changes question; none left is キャンセル.
  std::vector<UnsavedChoice> unsavedChoices;
  // Answers to the offer of edits a crash left; none left is 後で.
  std::vector<RecoveryChoice> recoveryChoices;
  // Runs the change summary: gets the dialog, returns its result code.
  // Without one the dialog is accepted, as pressing Enter does.
  std::function<int(ChangeSummaryDialog&)> changeSummary;
  std::vector<ShownSummary> summaries;

  std::vector<ShownMessage> messages;
  std::vector<FileDialogCall> fileDialogs;

  QString getOpenFileName(QWidget*, const QString&, const QString& fileName, const QString& filter) override {
    fileDialogs.push_back({false, fileName, filter});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  }
  QString getSaveFileName(QWidget*, const QString&, const QString& fileName, const QString& filter,
                          bool confirmOverwrite) override {
    fileDialogs.push_back({true, fileName, filter, confirmOverwrite});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  }
  QString getExistingDirectory(QWidget*, const QString&, const QString& startFolder) override {
    fileDialogs.push_back({false, startFolder, QStringLiteral("folder")});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  }
  void warning(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"warning", caption, text, {}});
  }
  void critical(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"critical", caption, text, {}});
  }
  bool question(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"question", caption, text, {}});
    return TakeNext(answers, false);
  }
  void about(QWidget*, const QString& title, const QString& text) override {
    messages.push_back({"about", title, text, {}});
  }
  void information(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"information", caption, text, {}});
  }
  bool confirm(QWidget*, const QString& caption, const QString& text, const QString& proceed) override {
    messages.push_back({"confirm", caption, text, proceed});
    return TakeNext(confirmations, false);
  }
  UnsavedChoice askUnsavedChanges(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"unsaved", caption, text, {}});
    return TakeNext(unsavedChoices, UnsavedChoice::Cancel);
  }
  RecoveryChoice askRecovery(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"recovery", caption, text, {}});
    return TakeNext(recoveryChoices, RecoveryChoice::Later);
  }
  int execItemSearch(QDialog& dialog) override { return itemSearch ? itemSearch(dialog) : QDialog::Rejected; }
  int chooseItem(QWidget*, const QString& caption, const QString& label, const QStringList& items) override {
    messages.push_back({"choose", caption, label + u'\n' + items.join(u'\n'), {}});
    return TakeNext(choices, -1);
  }
  int execChangeSummary(ChangeSummaryDialog& dialog) override {
    summaries.push_back(
        {dialog.targetText(), dialog.warningLines(), dialog.changeLines(), dialog.backupText(), dialog.hideNextTime()});
    return changeSummary ? changeSummary(dialog) : QDialog::Accepted;
  }

 private:
  // The first queued answer, taken off the queue; `none` when none is left.
  template <typename Answer>
  static Answer TakeNext(std::vector<Answer>& queue, Answer none) {
    if (queue.empty()) return none;
    const Answer answer = queue.front();
    queue.erase(queue.begin());
    return answer;
  }
};
