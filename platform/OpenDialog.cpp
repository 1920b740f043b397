#include "OpenDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "Application.h"
#include "Dialogs.h"
#include "Errors.h"

namespace {

std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> Parts;
  std::string::size_type Start = 0;
  while (true) {
    const std::string::size_type End = Text.find(Separator, Start);
    Parts.push_back(Text.substr(Start, End == std::string::npos ? End : End - Start));
    if (End == std::string::npos)
      return Parts;
    Start = End + 1;
  }
}

// "description (patterns)": with HideNameFilterDetails Qt lists only the description, so the
// entry reads exactly as the filter names it. Qt's dialog matches the patterns without regard
// to case, as the drawings' original file system did: "*.MZO" lists "plan.mzo" too.
QString QtNameFilter(const TFilterEntry& Entry) {
  QStringList Patterns;
  for (const std::string& Pattern : Entry.Patterns)
    Patterns.append(QString::fromStdString(Pattern));
  if (Patterns.isEmpty())
    Patterns.append("*");
  return QString::fromStdString(Entry.Description) + " (" + Patterns.join(' ') + ")";
}

} // namespace

std::vector<TFilterEntry> SplitFilter(const std::string& Filter) {
  std::vector<TFilterEntry> Entries;
  if (Filter.empty())
    return Entries;
  const std::vector<std::string> Parts = Split(Filter, '|');
  for (std::size_t I = 0; I < Parts.size(); I += 2) {
    TFilterEntry Entry{Parts[I], {}};
    if (I + 1 < Parts.size())
      for (const std::string& Pattern : Split(Parts[I + 1], ';'))
        if (!Pattern.empty())
          Entry.Patterns.push_back(Pattern);
    Entries.push_back(std::move(Entry));
  }
  return Entries;
}

bool TOpenDialog::Execute() {
  if (!Application.Dialogs)
    throw EMadorinError("No dialogs to show the open dialog with");
  return Application.Dialogs->ExecuteOpenDialog(*this);
}

bool TQtDialogs::ExecuteOpenDialog(TOpenDialog& Dialog) {
  // Qt's own dialog: the same on every desktop, and it lists the entries as described.
  QFileDialog Box(QApplication::activeWindow());
  Box.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  Box.setAcceptMode(QFileDialog::AcceptOpen);
  Box.setFileMode(QFileDialog::ExistingFile);
  const std::vector<TFilterEntry> Entries = SplitFilter(Dialog.Filter);
  QStringList Filters;
  for (const TFilterEntry& Entry : Entries)
    Filters.append(QtNameFilter(Entry));
  if (!Filters.isEmpty()) {
    Box.setNameFilters(Filters);
    const int Index = Dialog.FilterIndex >= 1 && Dialog.FilterIndex <= Filters.size()
                          ? Dialog.FilterIndex
                          : 1;
    Box.selectNameFilter(Filters[Index - 1]);
  }
  if (!Dialog.FileName.empty()) {
    const QFileInfo Last(QFile::decodeName(QByteArray::fromStdString(Dialog.FileName)));
    Box.setDirectory(Last.absolutePath());
    Box.selectFile(Last.fileName());
  }
  if (Box.exec() != QDialog::Accepted)
    return false;
  const QStringList Chosen = Box.selectedFiles();
  if (Chosen.isEmpty())
    return false;
  Dialog.FileName = QFile::encodeName(Chosen.first()).toStdString();
  // Qt answers with the whole filter or, details hidden, with its description alone.
  const QString Selected = Box.selectedNameFilter();
  for (qsizetype I = 0; I < Filters.size(); ++I)
    if (Selected == Filters[I] || Selected == QString::fromStdString(Entries[I].Description))
      Dialog.FilterIndex = static_cast<int>(I) + 1;
  return true;
}
