#pragma once
// The runtime errors that a load raises and nobody below the window catches. Messages are
// UTF-8 and exactly the texts users know; the window adds the full stop when it shows one.
// Each error also carries a code and the part of its text that varies, so that a front end
// translates it by looking the code up instead of reading the Japanese.
#include <stdexcept>
#include <string>

namespace madorin {

enum class ErrorCode {
  None,             // no error
  Other,            // a text of its own, shown as it is
  NotADrawing,      // the refusal of an unrecognised first line
  NotANumber,       // a token of the line-per-value layout
  FileNotFound,
  PathNotFound,
  TooManyOpenFiles,
  AccessDenied,
  IoError,          // argument: the system's error number
  LineTooLong,
  FileShrank,
  SourceTooLarge,
  SourceStalled,
  NotAnInteger,     // argument: the field's text
  NotAReal,         // argument: the field's text
  InvalidOperation,
  Overflow,
  ListIndex,        // argument: the position
  PrinterNotReady,
};

// The message's exact text, "%1" standing for the argument; empty for None and Other.
const char* messageShape(ErrorCode code);
// The exact text with the argument in place.
std::string messageText(ErrorCode code, const std::string& argument);

class MadorinError : public std::runtime_error {
public:
  // A text of its own (madorin::ErrorCode::Other).
  explicit MadorinError(const std::string& message) : std::runtime_error(message) {}
  MadorinError(madorin::ErrorCode code, const std::string& argument = {})
      : std::runtime_error(madorin::messageText(code, argument)), m_code(code),
        m_argument(argument) {}
  madorin::ErrorCode code() const { return m_code; }
  const std::string& argument() const { return m_argument; }

private:
  madorin::ErrorCode m_code = madorin::ErrorCode::Other;
  std::string m_argument;
};

// Opening or reading a file failed, or a number token was not a number.
class InOutError : public MadorinError {
public:
  InOutError(madorin::ErrorCode code, int systemCode, const std::string& argument = {})
      : MadorinError(code, argument), systemCode(systemCode) {}
  int systemCode; // errno where the system gave one, else 0
};

// A text field that is not an integer or a real (comma-separated layout).
class ConvertError : public MadorinError {
public:
  using MadorinError::MadorinError;
};

// An item index outside a string list.
class ListError : public MadorinError {
public:
  using MadorinError::MadorinError;
};

// Arithmetic out of range: overflow, or an invalid operation.
class MathError : public MadorinError {
public:
  using MadorinError::MadorinError;
};

} // namespace madorin
