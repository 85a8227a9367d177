#pragma once
// The windows ask for "ＭＳ Ｐゴシック" at 12 pixels; where that face is not
// installed, Qt takes the first installed Japanese gothic face listed here.
// IPAGothic comes first: its 6-pixel Latin letters and digits measure like
// those the layout was drawn with, so captions such as "XKQR03318.bin-1"
// fit their controls.

#include <QFont>
#include <QString>
#include <QStringList>

inline void InstallJapaneseFontFallback() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
}
