#pragma once
// Qt's own texts (file dialogs, standard buttons, the replace question) in
// Japanese, like the rest of the window: Qt's translation "qtbase_ja" from
// Qt's translations folder.

class QCoreApplication;

// True when the translation was found and installed.
bool InstallJapaneseQtTranslation(QCoreApplication& app);
