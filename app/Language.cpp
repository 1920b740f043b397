#include "Language.h"

#include <QByteArray>
#include <QLocale>

bool EnglishInterfaceWanted() {
  // As gettext does, LANGUAGE is not heard in the C locale. Qt knows that for "C" and "POSIX"
  // but takes "C.UTF-8" for a locale of its own.
  QByteArray Messages = qgetenv("LC_ALL");
  if (Messages.isEmpty())
    Messages = qgetenv("LC_MESSAGES");
  if (Messages.isEmpty())
    Messages = qgetenv("LANG");
  if (Messages.isEmpty() || Messages == "C" || Messages == "POSIX" || Messages.startsWith("C.") ||
      Messages.startsWith("C@"))
    return false;
  return QLocale::system().language() == QLocale::English;
}

bool LoadEnglishTranslation(QTranslator& Translator) {
  return Translator.load(QStringLiteral(":/i18n/madorin_en.qm"));
}
