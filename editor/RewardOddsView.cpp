/*
 * Shows the odds of a reward group as two labels and a tooltip. Each signal that can alter the
 * result leads to ShowOdds(), which computes everything anew from the document, the group
 * selector, the grid's current row and the number of runs. Nothing is cached between calls, so the
 * order in which signals arrive doesn't matter.
 */
#include "editor/RewardOddsView.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QStringList>
#include <QTableView>
#include <algorithm>

#include "editor/EditorDocument.h"
#include "editor/TextConversion.h"
#include "quest/QuestFields.h"
#include "ui_RewardOddsView.h"

QString ChanceText(double chance) {
  QString text = QString::number(chance * 100, 'f', 1);
  // The ".0" goes first, so that the test below can compare with "100". 0.5 gives "50.0" and then
  // "50%"; 0.9996 gives "100.0", "100" and at last "99.9%".
  if (text.endsWith(QLatin1String(".0"))) text.chop(2);
  // A chance short of certain is never rounded up to it.
  if (chance < 1 && text == QLatin1String("100")) text = QStringLiteral("99.9");
  return text + u'%';
}

RewardOddsView::RewardOddsView(EditorDocument& document, QComboBox* group, QTableView* grid, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RewardOddsView>()), document_(document), group_(group), grid_(grid) {
  ui->setupUi(this);
  const auto show = [this] { ShowOdds(); };
  connect(&document, &EditorDocument::fieldChanged, this, show);
  connect(&document, &EditorDocument::rowsInserted, this, show);
  connect(&document, &EditorDocument::rowsRemoved, this, show);
  connect(&document, &EditorDocument::editsReplaced, this, show);
  connect(&document, &EditorDocument::saved, this, show);
  connect(group, &QComboBox::currentIndexChanged, this, show);
  connect(ui->RewardRunsSpin, &QSpinBox::valueChanged, this, show);
  // A view has no selection model before it has a model, and setModel() installs another one. The
  // grid must therefore have its model by now, or changes of its current row aren't followed.
  if (grid->selectionModel()) connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, show);
  ShowOdds();
}

RewardOddsView::~RewardOddsView() = default;

std::optional<orba::RewardGroupOdds> RewardOddsView::SelectedOdds() const {
  const int group = group_->currentIndex();
  // The selector's index is -1 while nothing is selected.
  if (!document_.quest().isOpen() || group < 0 || group >= orba::kRewardGroups) return std::nullopt;
  const orba::QuestModel& quest = document_.quest().model();
  return orba::OddsOfRewardRows(group, orba::fields::RowsRead(quest.rewardRows[group], quest.rewardCount[group]));
}

// The tooltip: every item of the group, one a line, then no item and the
// sum where it is not 100.
QString RewardOddsView::GroupText(const orba::RewardGroupOdds& odds, int runs) const {
  QStringList lines;
  lines << tr("%1: 1回で出る確率と %2回で1回以上出る確率").arg(group_->currentText()).arg(runs);
  for (const orba::ItemOdds& item : odds.items)
    lines << tr("%1: %2 ／ %3")
                 .arg(ItemText(item.itemId), ChanceText(item.chance),
                      ChanceText(orba::ChanceInRuns(item.chance, runs)));
  lines << tr("なし: %1").arg(ChanceText(odds.nothing));
  if (odds.percentSum != 100) lines << tr("確率の合計は %1% です（100% ではありません）").arg(odds.percentSum);
  return lines.join(u'\n');
}

void RewardOddsView::ShowOdds() {
  const std::optional<orba::RewardGroupOdds> odds = SelectedOdds();
  const int runs = ui->RewardRunsSpin->value();
  // Without odds everything is cleared. A group without items still says so and keeps its tooltip.
  if (!odds || odds->items.empty()) {
    ui->RewardOddsLabel->setText(odds ? tr("アイテムなし") : QString());
    ui->RewardRunsLabel->clear();
    setToolTip(odds ? GroupText(*odds, runs) : QString());
    return;
  }
  // The current row's item, or the group's first beyond its rows.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  // One item can stand in several rows, so it is looked up by the rows it lists, not by position.
  const auto holding = std::find_if(odds->items.begin(), odds->items.end(), [row](const orba::ItemOdds& item) {
    return std::find(item.rows.begin(), item.rows.end(), row) != item.rows.end();
  });
  // front() exists, since an empty group has returned above.
  const orba::ItemOdds& item = holding != odds->items.end() ? *holding : odds->items.front();
  ui->RewardOddsLabel->setText(tr("%1: 1回 %2").arg(ItemText(item.itemId), ChanceText(item.chance)));
  ui->RewardRunsLabel->setText(ChanceText(orba::ChanceInRuns(item.chance, runs)));
  setToolTip(GroupText(*odds, runs));
}
