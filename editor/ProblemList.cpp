#include "editor/ProblemList.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/Catalogue.h"
#include "editor/FieldCaptions.h"
#include "editor/TextConversion.h"
#include "quest/FieldPath.h"

namespace {

using orba::ProblemCode;

QString NotOffered(const char* caption, std::int64_t value, const QString& offered) {
  return ProblemListWindow::tr("%1 %2 は選択肢（%3）にありません").arg(ProblemListWindow::tr(caption)).arg(value).arg(offered);
}

QString NotInList(const char* what, std::int64_t value, std::int64_t first, std::int64_t size) {
  return ProblemListWindow::tr("%1 %2 は名前の一覧（%3〜%4）にありません").arg(ProblemListWindow::tr(what)).arg(value).arg(first).arg(first + size - 1);
}

// The row of a list: "支給品 2 行目", "報酬 グループ 1 3 行目", "エリア 2 の 1 番目".
QString RowPlace(const std::string& path) {
  using orba::fields::Part;
  const auto at = orba::fields::ParseFieldPath(path);
  if (!at) return {};
  switch (at->part) {
    case Part::Supply:
      if (at->row >= 0) return ProblemListWindow::tr("支給品 %1 行目").arg(at->row + 1);
      break;
    case Part::Rewards: {
      if (at->outer < 0) break;
      const QString group = ProblemListWindow::tr("報酬 グループ %1").arg(at->outer + 1);
      return at->row < 0 ? group : ProblemListWindow::tr("%1 %2 行目").arg(group).arg(at->row + 1);
    }
    case Part::LargeMonsters:
      if (at->row >= 0) return ProblemListWindow::tr("大型モンスター %1 行目").arg(at->row + 1);
      break;
    case Part::Areas:
      if (at->row >= 0) return ProblemListWindow::tr("エリア %1").arg(at->row + 1);
      break;
    case Part::Spawns: {
      const QString block = ProblemListWindow::tr("エリア %1").arg(at->outer + 1);
      return at->row < 0 ? block : ProblemListWindow::tr("%1 の %2 番目").arg(block).arg(at->row + 1);
    }
    case Part::Header:
    case Part::Text: break;
  }
  return {};
}

}  // namespace

QString ProblemText(const orba::QuestProblem& p) {
  switch (p.code) {
    case ProblemCode::EmptyBlock: return ProblemListWindow::tr("空のスロットです：ブロックのバイトがすべて 0 です");
    case ProblemCode::NoQuest: return ProblemListWindow::tr("クエストがありません：ヘッダのリンクがどれもブロックの中を指していません");
    case ProblemCode::StarLevelNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "クエストLv"), p.value, ProblemListWindow::tr("1〜%1").arg(orba::kStarLevels));
    case ProblemCode::PlaceNotOffered: return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "指定地"), p.value, ProblemListWindow::tr("1〜%1").arg(orba::kPlaces));
    case ProblemCode::SpecialConditionNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "特殊条件"), p.value, ProblemListWindow::tr("0〜%1").arg(orba::kSpecialConditions - 1));
    case ProblemCode::EventTypeNotOffered:
      return NotOffered(QT_TRANSLATE_NOOP("ProblemListWindow", "イベント種別"), p.value, QStringLiteral("1, 2, 4, 129, 136"));
    case ProblemCode::TextOverRoom:
      return ProblemListWindow::tr("終端を含めて %1 バイトですが、入る場所は %2 バイトです（このままでは保存できません）")
          .arg(p.value)
          .arg(p.limit);
    case ProblemCode::UnknownItem: return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "アイテム"), p.value, 0, p.limit);
    case ProblemCode::UnknownArea: return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "エリア"), p.value, 0, p.limit);
    case ProblemCode::UnknownMonster: return NotInList(QT_TRANSLATE_NOOP("ProblemListWindow", "モンスター"), p.value, 1, p.limit);
    case ProblemCode::ZeroCount: return ProblemListWindow::tr("数が 0 です");
    case ProblemCode::SupplyItemTwice:
      return ProblemListWindow::tr("%1 は支給品 %2 行目にもあります")
          .arg(p.value >= 0 && p.value < ItemNames().size() ? ItemNames()[static_cast<int>(p.value)]
                                                             : QString::number(p.value))
          .arg(p.limit + 1);
    case ProblemCode::SupplyEndsAtNoItem:
      return ProblemListWindow::tr("アイテムが「－」です：次に読むと支給品の一覧はこの行の前で終わります");
    case ProblemCode::RewardOfNoItem: return ProblemListWindow::tr("アイテムが「－」です：この報酬では何も手に入りません");
    case ProblemCode::ProbabilityOver100: return ProblemListWindow::tr("確率 %1 が 100 を超えています").arg(p.value);
    case ProblemCode::ProbabilitySum: return ProblemListWindow::tr("確率の合計が %1 で、100 になりません").arg(p.value);
    case ProblemCode::LargeMonsterAreaNotListed:
      return ProblemListWindow::tr("%1 は小型モンスターのいるエリアの一覧にありません").arg(AreaText(static_cast<int>(p.value)));
    case ProblemCode::MonsterNotInIdentifiers:
      return ProblemListWindow::tr("%1 がこのセクションの識別子リスト（使うモンスターの一覧）にありません")
          .arg(MonsterText(static_cast<int>(p.value)));
  }
  return {};
}

// The row, then the caption of the field's control.
QString ProblemPlace(const std::string& path) {
  const QString field = QString::fromStdString(path);
  if (field.isEmpty()) return ProblemListWindow::tr("クエスト全体");
  QStringList parts = {RowPlace(path), ControlCaption(path)};
  parts.removeAll(QString());
  return parts.isEmpty() ? field : QStringLiteral("%1 (%2)").arg(parts.join(u' '), field);
}

QString SeverityText(orba::ProblemSeverity severity) {
  return severity == orba::ProblemSeverity::Note ? ProblemListWindow::tr("参考") : ProblemListWindow::tr("警告");
}

QString ProblemLine(const orba::QuestProblem& problem) {
  return QStringLiteral("[%1] %2: %3").arg(SeverityText(problem.severity), ProblemPlace(problem.path),
                                           ProblemText(problem));
}

ProblemListWindow::ProblemListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ProblemListWindow"));
  setWindowTitle(tr("問題点"));
  resize(640, 300);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("ProblemSummaryLabel"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ProblemList"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels({tr("種類"), tr("場所"), tr("内容")});
  // The first two columns fit their texts (FitColumns); the last takes the rest.
  list_->header()->setSectionResizeMode(QHeaderView::Fixed);
  list_->header()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(list_, 1);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    emit problemActivated(item->data(0, Qt::UserRole).toString());
  });
  ShowProblems({});
}

void ProblemListWindow::ShowProblems(const std::vector<orba::QuestProblem>& problems) {
  summary_->setText(problems.empty() ? tr("問題点はありません。") : tr("%1 件").arg(problems.size()));
  if (problems == problems_ && list_->topLevelItemCount() == static_cast<int>(problems.size())) return;
  problems_ = problems;
  QList<QTreeWidgetItem*> items;
  for (const orba::QuestProblem& problem : problems) {
    auto* item = new QTreeWidgetItem({SeverityText(problem.severity), ProblemPlace(problem.path), ProblemText(problem)});
    item->setData(0, Qt::UserRole, QString::fromStdString(problem.path));
    if (problem.severity == orba::ProblemSeverity::Warning) item->setForeground(0, Qt::darkRed);
    items << item;
  }
  list_->clear();
  list_->addTopLevelItems(items);
  FitColumns();
}

// Here, once per change of the entries. Fitted by the header at each layout
// (ResizeToContents), the columns were measured again while the list was
// being drawn, over every row, and the window went on showing the rows of
// before until it was resized.
void ProblemListWindow::FitColumns() {
  list_->resizeColumnToContents(0);
  list_->resizeColumnToContents(1);
}
