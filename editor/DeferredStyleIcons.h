#pragma once
// A style over another whose extension buttons' icons are read when first
// drawn. Every menu bar and toolbar builds its extension button (the ">>"
// shown when the entries do not fit) with its icon, and the platform style
// reads that icon's images from files, loading the image readers with them,
// while the main window is being built; the button is seldom shown at all.
// What it shows is the icon the style below gives.

#include <QIcon>
#include <QProxyStyle>

class DeferredStyleIcons : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};
