#include "editor/ChangeCaptions.h"

#include <QCoreApplication>

#include "editor/FieldCaptions.h"

namespace {

constexpr const char* kContext = "FieldCaptions";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

QString ChangeValueText(const orba::ChangeValue& value, const std::string& name) {
  if (std::holds_alternative<std::monostate>(value)) return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "（なし）"));
  return QString::fromStdString(orba::FormatChangeValue(value, name));
}

QString ChangeLine(const orba::QuestChange& change) {
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1: %2 → %3"))
      .arg(FieldCaption(change.path), ChangeValueText(change.before, change.beforeName),
           ChangeValueText(change.after, change.afterName));
}
