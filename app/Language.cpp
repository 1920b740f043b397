#include "Language.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>

namespace madorin {

bool englishInterfaceWanted() {
  // As gettext does, LANGUAGE is not heard in the C locale. Qt knows that for "C" and "POSIX"
  // but takes "C.UTF-8" for a locale of its own.
  QByteArray messages = qgetenv("LC_ALL");
  if (messages.isEmpty())
    messages = qgetenv("LC_MESSAGES");
  if (messages.isEmpty())
    messages = qgetenv("LANG");
  if (messages.isEmpty() || messages == "C" || messages == "POSIX" || messages.startsWith("C.") ||
      messages.startsWith("C@"))
    return false;
  return QLocale::system().language() == QLocale::English;
}

bool loadEnglishTranslation(QTranslator& translator) {
  return translator.load(QStringLiteral(":/i18n/madorin_en.qm"));
}

bool loadQtTranslation(QTranslator& translator, bool english) {
  if (english)
    return false;
  return translator.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace madorin
