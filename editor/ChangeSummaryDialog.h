#pragma once
// The dialog shown before a save writes a file: where the quest goes, what
// changes, and on top what the user should know first (a value stored as
// something else, an edit the quest's overlapping sections would not store,
// a character the game's code page lacks, a file of the other kind, a file
// another program changed). 保存 is the default button,
// so Enter saves; キャンセル or closing the dialog writes nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

namespace Ui {
class ChangeSummaryDialog;
}

struct SaveSummary {
  QString path;
  int slot = 0;          // 0: a QUE file, 1 to 3: that slot of a save-data file
  bool newFile = false;  // the save creates the file
  QStringList warnings;
  // How many of the first warnings the user has answered already (上書き
  // for a file changed on disk): those alone do not show a hidden summary.
  qsizetype answeredWarnings = 0;
  QStringList changes;   // one line per changed field
  QString backupNote;    // what happens to the old file; empty when nothing
  bool hideNextTime = false;  // the check box's state when shown
};

class ChangeSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ChangeSummaryDialog(const SaveSummary& summary, QWidget* parent = nullptr);
  ~ChangeSummaryDialog() override;

  // 「次回から表示しない」 as the user left it.
  bool hideNextTime() const;

  // What the dialog shows, as text (for the caller and for tests).
  QString targetText() const;
  QStringList warningLines() const;
  QStringList changeLines() const;
  QString backupText() const;

  // The form's controls, by their object names (public for tests).
  std::unique_ptr<Ui::ChangeSummaryDialog> ui;
};

// "保存先: /q/save.bin\nスロット 2（0x46810）" and the like.
QString SaveTargetText(const SaveSummary& summary);
