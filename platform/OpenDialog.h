#pragma once
// The open dialog component. The form keeps one, so each showing starts on the entry and the
// file chosen last. It is shown through the application's dialogs, so tests answer it.
#include <string>
#include <vector>

class TOpenDialog {
public:
  // The platform's filter form: "description|mask|description|mask...", a mask being one or
  // more patterns separated by ";". UTF-8.
  std::string Filter;
  // The entry chosen, counted from 1.
  int FilterIndex = 1;
  // The file chosen, a full name in the file system's bytes; empty before the first choice.
  std::string FileName;

  // Modal. True on OK, with FileName and FilterIndex set to the choice; on cancel both stay.
  bool Execute();
};

struct TFilterEntry {
  std::string Description;
  std::vector<std::string> Patterns;
};

// The entries of a filter in order; a description without its mask gets no patterns.
std::vector<TFilterEntry> SplitFilter(const std::string& Filter);
