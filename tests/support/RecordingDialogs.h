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
  };
  std::vector<TBox> Shown;
  std::function<void(const TBox&)> OnShow;

  // Boxes are recorded with their texts as shown, in the interface's language.
  void ShowMessage(const std::string& Text) override {
    Record(TKind::Message, TranslatedMessage(Text));
  }
  void ShowErrorBox(const std::string& Message) override {
    Record(TKind::Error, ErrorBoxText(TranslatedMessage(Message)));
  }
  void ShowInformation(const std::string& Text) override {
    Record(TKind::Information, TranslatedMessage(Text));
  }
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
  void Record(TKind Kind, const std::string& Text) {
    Shown.push_back({Kind, Text});
    if (OnShow)
      OnShow(Shown.back());
  }
};
