// Opening drawings: the open button with its dialog, and files dropped on the tool bar.
#include <string>
#include <string_view>

#include "Application.h"
#include "FileDrop.h"
#include "MatchMask.h"
#include "PreZoom.h"

namespace {

const char* const OpenFilter = "家屋図面 (*.mzd)|*.mzd|家屋旧図面 (*.mzo)|*.MZO";
const char* const DropMask = "*mzd*";
const char* const DropRefusal = "図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!";

// Without the blanks and control bytes (code 32 and below) at either end.
std::string Trim(std::string_view Text) {
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= 32; };
  while (!Text.empty() && Blank(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && Blank(Text.back()))
    Text.remove_suffix(1);
  return std::string(Text);
}

} // namespace

void TPrZoom::FlatSpeedButton3Click(QObject*) {
  OpenDialog1.Filter = OpenFilter;
  if (!OpenDialog1.Execute())
    return;
  Drawing->LoadFromFile(OpenDialog1.FileName, ShowMessage);
  PaintBox1Paint(this);
}

// Only the first name counts. The mask sees the whole path as it came, so a folder holding
// the letters passes and the loader decides by the first line.
void TPrZoom::FileDrop1Drop(QObject*) {
  if (FileDrop1->Files().empty())
    return;
  const std::string Name = FileDrop1->Files().front();
  if (!MatchMask(Name, DropMask)) {
    ShowMessage(DropRefusal);
    return;
  }
  Drawing->LoadFromFile(Trim(Name), ShowMessage);
  PaintBox1Paint(this);
}
