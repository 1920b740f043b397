#include "BatchLoad.h"

#include <cstdio>

#include <QByteArray>
#include <QString>

#include "Dialogs.h"
#include "LoadReport.h"

namespace madorin {

namespace {
bool strict = false;

void say(const std::string& file, const QString& text) {
  std::fprintf(stderr, "madorin: %s: %s\n", file.c_str(), text.toLocal8Bit().constData());
}
} // namespace

void setStrictLoads(bool value) { strict = value; }
bool strictLoads() { return strict; }

bool reportLoad(const std::string& file, const LoadResult& result) {
  if (!result.ok()) {
    // As the box shows it: the main text (an error with its full stop), then the plain reason.
    QString text = loadMessage(result);
    if (!result.error.empty())
      text = QString::fromStdString(errorBoxText(text.toStdString()));
    if (const QString reason = plainReason(result); !reason.isEmpty())
      text += ' ' + reason;
    say(file, text);
    return false;
  }
  if (!result.complete) {
    say(file, endNotice(result));
    return !strict;
  }
  return true;
}

} // namespace madorin
