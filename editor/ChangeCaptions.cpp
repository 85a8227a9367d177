/*
 * Turns one side of a change, or a whole change, into display text. The two value functions differ
 * only for strings, which SummaryValueText quotes itself; other values go on to ChangeValueText.
 */
#include "editor/ChangeCaptions.h"

#include <QCoreApplication>

#include "editor/FieldCaptions.h"

namespace {

constexpr const char* kContext = "FieldCaptions";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

QString SummaryValueText(const orba::ChangeValue& value, const std::string& name) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return ChangeValueText(value, name);
  QString shown = QString::fromStdString(*text);
  // CR LF goes first so that it becomes a single ↵; a lone CR is left to the loop, which maps 0x0D
  // to U+240D.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\u21B5"));
  shown.replace(u'\n', QChar(0x21B5));
  for (QChar& c : shown) {
    if (c.unicode() < 0x20) c = QChar(0x2400 + c.unicode());  // the control pictures
    if (c.unicode() == 0x7F) c = QChar(0x2421);
  }
  return u'"' + shown + u'"';
}

QString ChangeValueText(const orba::ChangeValue& value, const std::string& name) {
  if (std::holds_alternative<std::monostate>(value)) return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "（なし）"));
  return QString::fromStdString(orba::FormatChangeValue(value, name));
}

QString ChangeLine(const orba::QuestChange& change) {
  // The three-argument arg() substitutes in one pass, so a "%2" inside a quest text stays as it
  // is.
  return Tr(QT_TRANSLATE_NOOP("FieldCaptions", "%1: %2 → %3"))
      .arg(FieldCaption(change.path), ChangeValueText(change.before, change.beforeName),
           ChangeValueText(change.after, change.afterName));
}
