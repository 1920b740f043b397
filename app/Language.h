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

} // namespace madorin
