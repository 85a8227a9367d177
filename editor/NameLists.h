#pragma once
// The name lists at start: the lists installed for the user replace the
// built-in ones (catalogue/CatalogueLoader.h), and the About box says which
// are in use.

#include <QString>

#include "catalogue/Catalogue.h"

class QWidget;

// Loads the lists from the standard folders before the first window exists;
// refused files are shown once, in one warning, and their built-in lists used.
// `language` picks items.txt or items.en.txt (and so on) and the built-in
// lists to fall back on.
void LoadNameLists(QWidget* parent = nullptr, orba::NameLanguage language = orba::NameLanguage::Japanese);

// Lines for the About box: where each list in use comes from, and the
// files that were refused.
QString NameListsInUse();
