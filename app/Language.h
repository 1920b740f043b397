#pragma once
// The interface language. The texts are written in Japanese, which every locale shows but an
// English one; there the English translation built into the program is installed.
#include <QTranslator>

namespace madorin {

// Whether the user's messages locale is English (en or en_*). Qt's choice: the first entry of
// LANGUAGE when set, else the first set of LC_ALL, LC_MESSAGES, LANG. In the C or POSIX
// locale (also C.UTF-8) the interface is Japanese whatever LANGUAGE says.
bool englishInterfaceWanted();

// Loads the English translation from the program's resources; false only when a build left
// it out.
bool loadEnglishTranslation(QTranslator& translator);

// Loads Qt's own translation of its dialogs and buttons for the interface's language (Japanese
// unless English), from Qt's translations folder (Debian's qt6-translations-l10n). False when
// there is nothing to load: Qt speaks English itself, or the package is not installed.
bool loadQtTranslation(QTranslator& translator, bool english);

} // namespace madorin
