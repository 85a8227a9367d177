#pragma once
// The windows ask for "ＭＳ Ｐゴシック" at 12 pixels; where that face is not
// installed, Qt takes the first installed Japanese gothic face listed here.
// IPAGothic comes first: its 6-pixel Latin letters and digits measure like
// those the layout was drawn with, so captions such as "XKQR03318.bin-1"
// fit their controls.

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStringList>

inline void InstallJapaneseFontFallback() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
}

// While it lives the application's font is `font`. Every line edit lays out
// its text once in the application's font while it is built, before it takes
// its parent's: controls built meanwhile in a window of `font` are laid out
// only in the font they keep, and no other face is loaded for them. Each
// change of the application's font goes to every widget: for a window being
// built before any other is shown.
class ApplicationFontWhileBuilding {
 public:
  explicit ApplicationFontWhileBuilding(const QFont& font) : saved_(QApplication::font()) {
    QApplication::setFont(font);
  }
  ~ApplicationFontWhileBuilding() { QApplication::setFont(saved_); }
  ApplicationFontWhileBuilding(const ApplicationFontWhileBuilding&) = delete;
  ApplicationFontWhileBuilding& operator=(const ApplicationFontWhileBuilding&) = delete;

 private:
  QFont saved_;
};
