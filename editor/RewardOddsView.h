#pragma once
// What one run of the quest gives from the reward group the items page
// shows (codec/RewardOdds.h): under the reward grid, the chance of the
// current row's item from one run and of getting it at least once in the
// number of runs the user sets; the whole group, each item and no item, in
// its tooltip. It follows the document, the group selector and the grid's
// current row.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "codec/RewardOdds.h"

class EditorDocument;
class QComboBox;
class QTableView;

namespace Ui {
class RewardOddsView;
}

// "50%", "33.3%", "99.9%": a chance as the window shows it.
QString ChanceText(double chance);

class RewardOddsView : public QWidget {
  Q_OBJECT

 public:
  RewardOddsView(EditorDocument& document, QComboBox* group, QTableView* grid, QWidget* parent);
  ~RewardOddsView() override;

  // Shows the odds of the group and row selected now.
  void ShowOdds();

 private:
  // The group the selector shows, and its odds; nothing before a quest is open.
  std::optional<orba::RewardGroupOdds> SelectedOdds() const;
  QString GroupText(const orba::RewardGroupOdds& odds, int runs) const;

  std::unique_ptr<Ui::RewardOddsView> ui;
  EditorDocument& document_;
  QComboBox* group_;
  QTableView* grid_;
};
