#pragma once
// What a load came to, in words for people: the message of a refusal or an error looked up by
// its code, a plain reason where the system refused the file, and the notice for a drawing
// that ends early. Shared by the window's boxes and the command line's stderr, in the
// interface's language (English under an English locale, the program's Japanese otherwise).
#include <string>

#include <QString>

#include "Drawing.h"

namespace madorin {

// A text of ours in the interface's language. Inside a running application Qt's installed
// translators answer; before one exists (the command line reports loads before it makes one)
// the English translation is used when the locale asks for English.
QString translate(const char* context, const char* source);

// The core's message for this code, translated, with its varying part in place.
QString translatedMessage(ErrorCode code, const std::string& argument);

// The refusal's or the error's main text as its box shows it ("" when the load completed).
QString loadMessage(const LoadResult& result);

// Why the system would not let the file be read, in plain words ("This is a folder, not a
// file."); "" where the main text already says all there is.
QString plainReason(const LoadResult& result);

// "This drawing ends early, at line 1,234 in floor-2 lines: what follows is missing."; "" for
// a complete load.
QString endNotice(const LoadResult& result);

// The name of a part of a drawing file, translated ("floor-2 lines").
QString partName(FilePart part);

} // namespace madorin
