#pragma once
// A TDialogs for tests: records each box and dialog (kind and the text it would show) and
// answers at once. OnShow runs while the box would be on screen, to look at the program's state
// at that moment.
#include <functional>
#include <string>
#include <vector>

#include <QPrinter>

#include "Dialogs.h"

class TRecordingDialogs : public TDialogs {
public:
  enum class TKind { Message, Error, Information, Open, Save, Print, Preview };
  struct TBox {
    TKind Kind;
    std::string Text;
    std::string Detail = {}; // the informative text under it
  };
  std::vector<TBox> Shown;
  std::function<void(const TBox&)> OnShow;

  // Boxes are recorded with their texts as shown, in the interface's language.
  void ShowMessage(const std::string& Text, const std::string& Detail = {}) override {
    Record(TKind::Message, Text, Detail);
  }
  void ShowErrorBox(const std::string& Message, const std::string& Detail = {}) override {
    Record(TKind::Error, ErrorBoxText(Message), Detail);
  }
  void ShowInformation(const std::string& Text) override { Record(TKind::Information, Text); }
  // Recorded with the filters joined by ";;"; OpenAnswer plays the user (cancel when unset).
  std::function<QString(const QStringList& Filters, QString& SelectedFilter, const QString& Start)>
      OpenAnswer;
  QString ChooseFileToOpen(const QStringList& Filters, QString& SelectedFilter,
                           const QString& Start) override {
    Record(TKind::Open, Filters.join(";;").toStdString());
    return OpenAnswer ? OpenAnswer(Filters, SelectedFilter, Start) : QString();
  }
  // Recorded with the suggested name; SaveAnswer plays the user (cancel when unset).
  std::function<QString(const QString& Filter, const QString& Suggested)> SaveAnswer;
  QString ChooseFileToSave(const QString& Filter, const QString& Suggested) override {
    Record(TKind::Save, Suggested.toStdString());
    return SaveAnswer ? SaveAnswer(Filter, Suggested) : QString();
  }
  // Recorded with no text; PrintAnswer plays the user, choosing on the printer what the
  // dialog would (cancel when unset).
  std::function<bool(TPrinter&)> PrintAnswer;
  bool ChoosePrinter(TPrinter& Printer) override {
    Record(TKind::Print, "");
    return PrintAnswer ? PrintAnswer(Printer) : false;
  }
  // Recorded with no text; the page is painted on PreviewPrinter when one is set.
  QPrinter* PreviewPrinter = nullptr;
  void ShowPrintPreview(const std::function<void(QPrinter&)>& Paint) override {
    Record(TKind::Preview, "");
    if (PreviewPrinter)
      Paint(*PreviewPrinter);
  }

private:
  void Record(TKind Kind, const std::string& Text, const std::string& Detail = {}) {
    Shown.push_back({Kind, Text, Detail});
    if (OnShow)
      OnShow(Shown.back());
  }
};
