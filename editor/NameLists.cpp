/*
 * Loads the name catalogues at start and words the outcome, first as a warning and later as lines
 * for the About box. Both texts build their list of refused files in the same way. The About lines
 * ask the catalogue loader for the status in use, so nothing is kept here between the two calls.
 */
#include "editor/NameLists.h"

#include <QCoreApplication>
#include <QStringList>

#include "catalogue/CatalogueLoader.h"
#include "editor/DialogSeam.h"

namespace {

struct NameLists {
  Q_DECLARE_TR_FUNCTIONS(NameLists)
};

QString Label(orba::CatalogueKind kind) {
  switch (kind) {
    case orba::CatalogueKind::Items: return NameLists::tr("アイテム");
    case orba::CatalogueKind::Areas: return NameLists::tr("エリア");
    case orba::CatalogueKind::Monsters: return NameLists::tr("モンスター");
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
  // With no refusals the start stays silent.
  if (status.refusals.empty()) return;
  Dialogs::instance().warning(parent, kQuestCaption,
                              NameLists::tr("次の名前リストは使えないため、組み込みのリストを使います。\n\n") +
                                  RefusalLines(status).join('\n'));
}

QString NameListsInUse() {
  const orba::CatalogueStatus& status = orba::CatalogueStatusInUse();
  QStringList lines{NameLists::tr("名前リスト:")};
  for (orba::CatalogueKind kind : orba::kCatalogueKinds) {
    // An empty path means that no file replaced this list, so it is named as built in.
    const auto& file = status.FileOf(kind);
    lines << Label(kind) + QStringLiteral(": ") +
                 (file.empty() ? NameLists::tr("組み込み") : QString::fromStdString(orba::PathText(file)));
  }
  const QStringList refused = RefusalLines(status);
  // The heading appears only when refused files follow it.
  if (!refused.isEmpty()) lines << NameLists::tr("使えなかったファイル:") << refused;
  return lines.join('\n');
}
