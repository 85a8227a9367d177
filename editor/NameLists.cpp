#include "editor/NameLists.h"

#include <QStringList>

#include "catalogue/CatalogueLoader.h"
#include "editor/DialogSeam.h"

namespace {

QString Label(orba::CatalogueKind kind) {
  switch (kind) {
    case orba::CatalogueKind::Items: return QStringLiteral("アイテム");
    case orba::CatalogueKind::Areas: return QStringLiteral("エリア");
    case orba::CatalogueKind::Monsters: return QStringLiteral("モンスター");
  }
  return {};
}

QStringList RefusalLines(const orba::CatalogueStatus& status) {
  QStringList lines;
  for (const auto& refusal : status.refusals) lines << QString::fromStdString(orba::RefusalText(refusal));
  return lines;
}

}  // namespace

void LoadNameLists(QWidget* parent, orba::NameLanguage language) {
  const orba::CatalogueStatus status = orba::LoadCatalogues({.language = language});
  if (status.refusals.empty()) return;
  Dialogs::instance().warning(parent, kQuestCaption,
                              QStringLiteral("次の名前リストは使えないため、組み込みのリストを使います。\n\n") +
                                  RefusalLines(status).join('\n'));
}

QString NameListsInUse() {
  const orba::CatalogueStatus& status = orba::CatalogueStatusInUse();
  QStringList lines{QStringLiteral("名前リスト:")};
  for (orba::CatalogueKind kind : orba::kCatalogueKinds) {
    const auto& file = status.FileOf(kind);
    lines << Label(kind) + QStringLiteral(": ") +
                 (file.empty() ? QStringLiteral("組み込み") : QString::fromStdString(orba::PathText(file)));
  }
  const QStringList refused = RefusalLines(status);
  if (!refused.isEmpty()) lines << QStringLiteral("使えなかったファイル:") << refused;
  return lines.join('\n');
}
