#pragma once
// Answers the editor's modal dialogs in tests: queue the next file names and
// answers, run the command, then look at what was shown.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "editor/DialogSeam.h"

struct ShownMessage {
  QString kind;  // "warning", "critical", "question" or "about"
  QString caption;
  QString text;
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
  void warning(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"warning", caption, text});
  }
  void critical(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"critical", caption, text});
  }
  bool question(QWidget*, const QString& caption, const QString& text) override {
    messages.push_back({"question", caption, text});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  void about(QWidget*, const QString& title, const QString& text) override {
    messages.push_back({"about", title, text});
  }
  int execItemSearch(QDialog& dialog) override { return itemSearch ? itemSearch(dialog) : QDialog::Rejected; }
};
