#pragma once
// How the desktop knows the editor: the desktop entry's name (Wayland's
// app id, the portal's application), the program's name (the class of its X
// windows, which the entry's StartupWMClass names) and the window icon, the
// one the entry shows (data/icons, built into the program).

#include <QIcon>
#include <QWidget>

inline constexpr char kDesktopFileName[] = "org.orba2quest.editor";
inline constexpr char kApplicationName[] = "orba2_quest";

// The icon in every size data/icons holds, one for the whole program; a
// size's file is read when that size is first drawn.
QIcon ApplicationIcon();

// Sets the application's name and desktop file name.
void SetUpApplicationIdentity();
// Sets the application's window icon, every window's, once `window` has
// been painted for the first time. Handing an icon to X11 decodes every size
// of it (a sixth of the start-up there), which can wait until the window is up.
void SetWindowIconAfterFirstPaint(QWidget& window);
