#pragma once
// The help window's text: the controls, the mouse and the keys, the version and where the
// manual is.
#include <QString>

namespace madorin {

QString helpHtml();

} // namespace madorin
