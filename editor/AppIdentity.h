#pragma once
// How the desktop knows the editor: the desktop entry's name (Wayland's
// app id, the portal's application), the program's name (the class of its X
// windows, which the entry's StartupWMClass names) and the window icon, the
// one the entry shows (data/icons, built into the program).

#include <QIcon>

inline constexpr char kDesktopFileName[] = "org.orba2quest.editor";
inline constexpr char kApplicationName[] = "orba2_quest";

// The icon in every size data/icons holds, one for the whole program; a
// size's file is read when that size is first drawn.
QIcon ApplicationIcon();

// Sets the application's name, desktop file name and window icon.
void SetUpApplicationIdentity();
