/*
 * Carries texts and paths between Qt strings and the core's byte strings; cp932 texts and line
 * breaks pass through UTF-8 on the way.
 */
#include "editor/TextConversion.h"

#include <QDir>
#include <QFile>

#include "quest/QuestText.h"

QString FromCp932(std::string_view cp932) { return QString::fromStdString(orba::Cp932ToUtf8(cp932)); }

// Lossy for characters cp932 lacks, which MissingCp932Characters detects by converting back with
// FromCp932.
std::string ToCp932(const QString& text) { return orba::Utf8ToCp932(text.toStdString()); }

QString CollapseLineBreaks(const QString& text) {
  return QString::fromStdString(orba::CollapseLineBreaks(text.toStdString()));
}

QString ExpandLineBreaks(const QString& text) {
  return QString::fromStdString(orba::ExpandLineBreaks(text.toStdString()));
}

#ifdef _WIN32
std::string LocalPath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }
QString FromLocalPath(const std::string& path) { return QString::fromStdString(path); }
#else
// encodeName and decodeName must stay a pair, so that a path returns unchanged.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
#endif
