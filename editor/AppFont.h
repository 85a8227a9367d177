#pragma once
// The windows ask for "ＭＳ Ｐゴシック" at 12 pixels; where that face is not
// installed, Qt takes the first installed Japanese gothic face listed here.

#include <QFont>
#include <QString>
#include <QStringList>

inline void InstallJapaneseFontFallback() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
}
