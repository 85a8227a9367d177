#pragma once
// 「問題点」: what looks wrong in the quest (codec/QuestProblems.h), a window
// of its own beside the main window, in the editor's words and under the
// captions the pages show (FieldCaptions.h). The main window shows the list
// again after every change; a double click on an entry, or F8 / Shift+F8 from
// any window (the next or previous entry), asks it to go to the entry's
// control or to the row and the row editor's control of the field. The
// entries sort by any column (by place: in the order of the quest) and a
// filter shows one kind alone; each text shows whole in its tooltip.

#include <QString>
#include <QWidget>
#include <vector>

#include "codec/QuestProblems.h"

class QComboBox;
class QLabel;
class QTreeWidget;

// The sentence for a problem: "アイテム 5000 は名前の一覧（0〜959）にありません".
QString ProblemText(const orba::QuestProblem& problem);
// Where it is: "支給品 2 行目 (supply[1].itemId)", "クエストLv (starLevel)".
QString ProblemPlace(const std::string& path);
// "警告" or "参考".
QString SeverityText(orba::ProblemSeverity severity);
// One line for the change summary: "[警告] 支給品 2 行目 (supply[1].itemId): …".
QString ProblemLine(const orba::QuestProblem& problem);

class ProblemListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProblemListWindow(QWidget* parent = nullptr);

  void ShowProblems(const std::vector<orba::QuestProblem>& problems);
  const std::vector<orba::QuestProblem>& problems() const { return problems_; }
  QTreeWidget* list() const { return list_; }

  // Makes the next (`step` 1) or previous (-1) entry shown the current one,
  // after the last the first again, and goes to it as a double click does.
  // False when no entry is shown.
  bool StepProblem(int step);

 signals:
  // The path of the entry the user double-clicked ("" for the whole quest).
  void problemActivated(const QString& path);

 private:
  void FitColumns();
  void ApplyFilter();
  void ShowCount();

  std::vector<orba::QuestProblem> problems_;
  QLabel* summary_ = nullptr;
  QComboBox* filter_ = nullptr;
  QTreeWidget* list_ = nullptr;
};
