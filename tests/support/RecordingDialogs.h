#pragma once
// A Dialogs for tests: records each box and dialog (kind and the text it would show) and
// answers at once. OnShow runs while the box would be on screen, to look at the program's state
// at that moment.
#include <functional>
#include <string>
#include <vector>

#include <QPrinter>

#include "Dialogs.h"

namespace madorin {

class RecordingDialogs : public Dialogs {
public:
  enum class Kind { Message, Error, Information, Open, Save, Print, Preview };
  struct Box {
    Kind kind;
    std::string text;
    std::string detail = {}; // the informative text under it
  };
  std::vector<Box> shown;
  std::function<void(const Box&)> onShow;

  // Boxes are recorded with their texts as shown, in the interface's language.
  void showMessage(const std::string& text, const std::string& detail = {}) override {
    record(Kind::Message, text, detail);
  }
  void showErrorBox(const std::string& message, const std::string& detail = {}) override {
    record(Kind::Error, errorBoxText(message), detail);
  }
  void showInformation(const std::string& text) override { record(Kind::Information, text); }
  // Recorded with the filters joined by ";;"; OpenAnswer plays the user (cancel when unset).
  std::function<QString(const QStringList& filters, QString& selectedFilter, const QString& start)>
      openAnswer;
  QString chooseFileToOpen(const QStringList& filters, QString& selectedFilter,
                           const QString& start) override {
    record(Kind::Open, filters.join(";;").toStdString());
    return openAnswer ? openAnswer(filters, selectedFilter, start) : QString();
  }
  // Recorded with the suggested name; SaveAnswer plays the user (cancel when unset).
  std::function<QString(const QString& filter, const QString& suggested)> saveAnswer;
  QString chooseFileToSave(const QString& filter, const QString& suggested) override {
    record(Kind::Save, suggested.toStdString());
    return saveAnswer ? saveAnswer(filter, suggested) : QString();
  }
  // Recorded with no text; PrintAnswer plays the user, choosing on the printer what the
  // dialog would (cancel when unset).
  std::function<bool(Printer&)> printAnswer;
  bool choosePrinter(Printer& printer) override {
    record(Kind::Print, "");
    return printAnswer ? printAnswer(printer) : false;
  }
  // Recorded with its note as the text; the page is painted on PreviewPrinter when one is set.
  QPrinter* previewPrinter = nullptr;
  void showPrintPreview(const std::function<void(QPrinter&)>& paint,
                        const std::string& note = {}) override {
    record(Kind::Preview, note);
    if (previewPrinter)
      paint(*previewPrinter);
  }

private:
  void record(Kind kind, const std::string& text, const std::string& detail = {}) {
    shown.push_back({kind, text, detail});
    if (onShow)
      onShow(shown.back());
  }
};

} // namespace madorin
