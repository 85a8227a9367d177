#pragma once
// The dialog shown before a save writes a file: where the quest goes, what
// changes (a table of one row per field: its caption, the value before and
// after), and on top, each marked, what the user should know first (a value
// stored as something else, a character the game's code page lacks, a file
// of the other kind, a file another program changed) and what the save does
// beyond the edits (an edit the quest's overlapping sections would not
// store, rows no longer read). 保存 is the default button, so Enter saves;
// キャンセル or closing the dialog writes nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace Ui {
class ChangeSummaryDialog;
}

// One changed field: its caption as the window names it, and its value
// before and after the save as SummaryValueText shows them.
struct SummaryChange {
  QString caption;
  QString before;
  QString after;
};

struct SaveSummary {
  QString path;
  int slot = 0;          // 0: a QUE file, 1 to 3: that slot of a save-data file
  bool newFile = false;  // the save creates the file
  QStringList warnings;
  // How many of the first warnings the user has answered already (上書き
  // for a file changed on disk): those alone do not show a hidden summary.
  qsizetype answeredWarnings = 0;
  QStringList collateral;              // what the save does beyond the edits, shown after the warnings
  QStringList notes;                   // above the table: an empty slot written, the quest replaced
  std::vector<SummaryChange> changes;  // the table
  QStringList afterNotes;              // below it: the bytes that change, problems brought in or cleared
  QString backupNote;                  // what happens to the old file; empty when nothing
  bool hideNextTime = false;           // the check box's state when shown
};

class ChangeSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ChangeSummaryDialog(const SaveSummary& summary, QWidget* parent = nullptr);
  ~ChangeSummaryDialog() override;

  // 「次回から表示しない」 as the user left it.
  bool hideNextTime() const;

  // What the dialog shows, as text (for the caller and for tests): the
  // marked lines (warnings, then collateral changes); the notes, each row as
  // "caption: before → after", and the notes below the table.
  QString targetText() const;
  QStringList warningLines() const;
  QStringList changeLines() const;
  QString backupText() const;

  // The form's controls, by their object names (public for tests).
  std::unique_ptr<Ui::ChangeSummaryDialog> ui;
};

// The role of a marked line's kind: "warning" or "collateral".
inline constexpr int kSummaryMarkRole = Qt::UserRole;

// "保存先: /q/save.bin\nスロット 2（0x46810）" and the like.
QString SaveTargetText(const SaveSummary& summary);
