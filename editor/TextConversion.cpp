#include "editor/TextConversion.h"

#include <QFile>

#include "quest/QuestText.h"

QString FromCp932(std::string_view cp932) { return QString::fromStdString(orba::Cp932ToUtf8(cp932)); }

std::string ToCp932(const QString& text) { return orba::Utf8ToCp932(text.toStdString()); }

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
