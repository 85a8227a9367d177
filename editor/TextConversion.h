#pragma once
// The one converter between the core's cp932 display texts and Qt strings.

#include <QString>
#include <string>
#include <string_view>

QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);
