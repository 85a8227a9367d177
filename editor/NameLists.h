#pragma once
// The name lists at start: the lists installed for the user replace the
// built-in ones (catalogue/CatalogueLoader.h), and the About box says which
// are in use.

#include <QString>

class QWidget;

// Loads the lists from the standard folders before the first window exists;
// refused files are shown once, in one warning, and their built-in lists used.
void LoadNameLists(QWidget* parent = nullptr);

// Lines for the About box: where each list in use comes from, and the
// files that were refused.
QString NameListsInUse();
