#include "editor/ProblemList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/Catalogue.h"
#include "editor/FieldCaptions.h"
#include "editor/TextConversion.h"

namespace {

using orba::ProblemCode;

QString NotOffered(const char* caption, std::int64_t value, const QString& offered) {
  return ProblemListWindow::tr("%1 %2 は選択肢（%3）にありません")
      .arg(ProblemListWindow::tr(caption))
      .arg(value)
      .arg(offered);
}

QString NotInList(const char* what, std::int64_t value, std::int64_t first, std::int64_t size) {
  return ProblemListWindow::tr("%1 %2 は名前の一覧（%3〜%4）にありません")
      .arg(ProblemListWindow::tr(what))
      .arg(value)
      .arg(first)
      .arg(first + size - 1);
}

}  // namespace

QString ProblemText(const orba::QuestProblem& p) {
  switch (p.code) {
    case ProblemCode::EmptyBlock: return ProblemListWindow::tr("空のスロットです：ブロックのバイトがすべて 0 です");
    case ProblemCode::NoQuest:
      return ProblemListWindow::tr("クエストがありません：ヘッダのリンクがどれもブロックの中を指していません");
    case ProblemCode::StarLevelNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "クエストLv"), p.value,
                        ProblemListWindow::tr("1〜%1").arg(orba::kStarLevels));
    case ProblemCode::PlaceNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "指定地"), p.value,
                        ProblemListWindow::tr("1〜%1").arg(orba::kPlaces));
    case ProblemCode::SpecialConditionNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "特殊条件"), p.value,
                        ProblemListWindow::tr("0〜%1").arg(orba::kSpecialConditions - 1));
    case ProblemCode::EventTypeNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "イベント種別"), p.value,
                        QStringLiteral("1, 2, 4, 129, 136"));
    case ProblemCode::TextOverRoom:
      // The problem counts the terminator in both numbers; the page's bytes
      // left and the save's refusal count the text's own bytes and the room
      // for them, the terminator's byte aside, and so does this.
      return ProblemListWindow::tr("長すぎて保存できません（%1 バイト、入るのは %2 バイトまで）")
          .arg(p.value - 1)
          .arg(p.limit > 0 ? p.limit - 1 : 0);
    case ProblemCode::UnknownItem:
      return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "アイテム"), p.value, 0, p.limit);
    case ProblemCode::UnknownArea:
      return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "エリア"), p.value, 0, p.limit);
    case ProblemCode::UnknownMonster:
      return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "モンスター"), p.value, 1, p.limit);
    case ProblemCode::ZeroCount: return ProblemListWindow::tr("数が 0 です");
    case ProblemCode::SupplyItemTwice:
      return ProblemListWindow::tr("%1 は支給品 %2 行目にもあります").arg(ItemText(p.value)).arg(p.limit + 1);
    case ProblemCode::SupplyEndsAtNoItem:
      return ProblemListWindow::tr("アイテムが「－」です：次に読むと支給品の一覧はこの行の前で終わります");
    case ProblemCode::RewardOfNoItem:
      return ProblemListWindow::tr("アイテムが「－」です：この報酬では何も手に入りません");
    case ProblemCode::ProbabilityOver100: return ProblemListWindow::tr("確率 %1 が 100 を超えています").arg(p.value);
    case ProblemCode::ProbabilitySum: return ProblemListWindow::tr("確率の合計が %1 で、100 になりません").arg(p.value);
    case ProblemCode::LargeMonsterAreaNotListed:
      return ProblemListWindow::tr("%1 は小型モンスターのいるエリアの一覧にありません")
          .arg(AreaText(static_cast<int>(p.value)));
    case ProblemCode::MonsterNotInIdentifiers:
      return ProblemListWindow::tr("%1 がこのセクションの識別子リスト（使うモンスターの一覧）にありません")
          .arg(MonsterText(static_cast<int>(p.value)));
  }
  return {};
}

// The field as the pages and the summary name it, then its path.
QString ProblemPlace(const std::string& path) {
  if (path.empty()) return ProblemListWindow::tr("クエスト全体");
  const QString field = QString::fromStdString(path);
  const QString caption = FieldCaption(path);
  return caption == field ? field : QStringLiteral("%1 (%2)").arg(caption, field);
}

QString SeverityText(orba::ProblemSeverity severity) {
  return severity == orba::ProblemSeverity::Note ? ProblemListWindow::tr("参考") : ProblemListWindow::tr("警告");
}

QString ProblemLine(const orba::QuestProblem& problem) {
  return QStringLiteral("[%1] %2: %3")
      .arg(SeverityText(problem.severity), ProblemPlace(problem.path), ProblemText(problem));
}

namespace {

// Which entries the filter shows: every one, or one kind alone.
enum FilterEntry { kAllKinds, kWarningsOnly, kNotesOnly };

// What each entry keeps beside its texts, in column 0.
constexpr int kPathRole = Qt::UserRole;         // the problem's field path
constexpr int kOrderRole = Qt::UserRole + 1;    // its place in the problem list, from 0
constexpr int kWarningRole = Qt::UserRole + 2;  // a warning, not a note

// An entry of the list: sorted by its kind, its text, or by place in the
// order the problems come (the order of the quest), the order of the
// problems breaking ties.
class ProblemItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
    const int order = data(0, kOrderRole).toInt();
    const int otherOrder = other.data(0, kOrderRole).toInt();
    if (column == 0 || column == 2) {
      const int byText = text(column).localeAwareCompare(other.text(column));
      if (byText != 0) return byText < 0;
    }
    return order < otherOrder;
  }
};

}  // namespace

ProblemListWindow::ProblemListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ProblemListWindow"));
  setWindowTitle(tr("問題点"));
  resize(640, 300);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("ProblemSummaryLabel"));
  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("ProblemKindFilter"));
  filter_->addItems({tr("すべて"), tr("警告だけ"), tr("参考だけ")});
  filter_->setToolTip(tr("表示する種類"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ProblemList"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels({tr("種類"), tr("場所"), tr("内容")});
  // The first two columns fit their texts (FitColumns); the last takes the rest.
  list_->header()->setSectionResizeMode(QHeaderView::Fixed);
  list_->header()->setStretchLastSection(true);
  list_->setSortingEnabled(true);
  list_->sortByColumn(1, Qt::AscendingOrder);
  auto* bar = new QHBoxLayout;
  bar->addWidget(summary_, 1);
  bar->addWidget(filter_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(list_, 1);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { emit problemActivated(item->data(0, kPathRole).toString()); });
  connect(filter_, &QComboBox::activated, this, [this] {
    ApplyFilter();
    ShowCount();
  });
  ShowProblems({});
}

void ProblemListWindow::ShowProblems(const std::vector<orba::QuestProblem>& problems) {
  if (problems == problems_ && list_->topLevelItemCount() == static_cast<int>(problems.size())) {
    ShowCount();
    return;
  }
  problems_ = problems;
  QList<QTreeWidgetItem*> items;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const orba::QuestProblem& problem = problems[i];
    auto* item =
        new ProblemItem(QStringList{SeverityText(problem.severity), ProblemPlace(problem.path), ProblemText(problem)});
    item->setData(0, kPathRole, QString::fromStdString(problem.path));
    item->setData(0, kOrderRole, static_cast<int>(i));
    item->setData(0, kWarningRole, problem.severity == orba::ProblemSeverity::Warning);
    // A text the column cuts shows whole in its tooltip.
    for (int column = 1; column < 3; ++column) item->setToolTip(column, item->text(column));
    if (problem.severity == orba::ProblemSeverity::Warning) item->setForeground(0, Qt::darkRed);
    items << item;
  }
  list_->clear();
  list_->addTopLevelItems(items);
  ApplyFilter();
  ShowCount();
  FitColumns();
}

void ProblemListWindow::ApplyFilter() {
  const int shown = filter_->currentIndex();
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const bool warning = item->data(0, kWarningRole).toBool();
    item->setHidden((shown == kWarningsOnly && !warning) || (shown == kNotesOnly && warning));
  }
}

void ProblemListWindow::ShowCount() {
  int shown = 0;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) shown += list_->topLevelItem(i)->isHidden() ? 0 : 1;
  const int all = list_->topLevelItemCount();
  if (problems_.empty())
    summary_->setText(tr("問題点はありません。"));
  else if (shown == all)
    summary_->setText(tr("%1 件").arg(all));
  else
    summary_->setText(tr("%1 件（うち %2 件を表示）").arg(all).arg(shown));
}

bool ProblemListWindow::StepProblem(int step) {
  QList<QTreeWidgetItem*> shown;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (!list_->topLevelItem(i)->isHidden()) shown << list_->topLevelItem(i);
  if (shown.isEmpty()) return false;
  const qsizetype at = shown.indexOf(list_->currentItem());
  qsizetype next = at < 0 ? (step > 0 ? 0 : shown.size() - 1) : at + step;
  next = (next % shown.size() + shown.size()) % shown.size();
  list_->setCurrentItem(shown[next]);
  list_->scrollToItem(shown[next]);
  emit problemActivated(shown[next]->data(0, kPathRole).toString());
  return true;
}

// Here, once per change of the entries. Fitted by the header at each layout
// (ResizeToContents), the columns were measured again while the list was
// being drawn, over every row, and the window went on showing the rows of
// before until it was resized.
void ProblemListWindow::FitColumns() {
  list_->resizeColumnToContents(0);
  list_->resizeColumnToContents(1);
}
