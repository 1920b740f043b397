#pragma once
// A TDialogs for tests: records each box (kind and the text it would show) and answers at once.
// OnShow runs while the box would be on screen, to look at the program's state at that moment.
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "OpenDialog.h"

class TRecordingDialogs : public TDialogs {
public:
  enum class TKind { Message, Error, Information, Open, Print };
  struct TBox {
    TKind Kind;
    std::string Text;
  };
  std::vector<TBox> Shown;
  std::function<void(const TBox&)> OnShow;

  void ShowMessage(const std::string& Text) override { Record(TKind::Message, Text); }
  void ShowErrorBox(const std::string& Message) override {
    Record(TKind::Error, ErrorBoxText(Message));
  }
  void ShowInformation(const std::string& Text) override { Record(TKind::Information, Text); }
  // Recorded with the filter as its text; OpenAnswer plays the user (cancel when unset).
  std::function<bool(TOpenDialog&)> OpenAnswer;
  bool ExecuteOpenDialog(TOpenDialog& Dialog) override {
    Record(TKind::Open, Dialog.Filter);
    return OpenAnswer ? OpenAnswer(Dialog) : false;
  }
  // Recorded with no text; PrintAnswer plays the user, choosing on the printer what the
  // dialog would (cancel when unset).
  std::function<bool(TPrinter&)> PrintAnswer;
  bool ExecutePrintDialog(TPrinter& Printer) override {
    Record(TKind::Print, "");
    return PrintAnswer ? PrintAnswer(Printer) : false;
  }

private:
  void Record(TKind Kind, const std::string& Text) {
    Shown.push_back({Kind, Text});
    if (OnShow)
      OnShow(Shown.back());
  }
};
