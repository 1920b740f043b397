#pragma once
// The runtime errors that a load raises and nobody below the window catches. Messages are
// UTF-8 and exactly the texts users know; the window adds the full stop when it shows one.
#include <stdexcept>
#include <string>

class EMadorinError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Opening or reading a file failed, or a number token was not a number.
class EInOutError : public EMadorinError {
public:
  EInOutError(const std::string& Message, int Code) : EMadorinError(Message), Code(Code) {}
  int Code; // errno where the system gave one, else 0
};

// A text field that is not an integer or a real (comma-separated layout).
class EConvertError : public EMadorinError {
public:
  using EMadorinError::EMadorinError;
};

// An item index outside a string list.
class EListError : public EMadorinError {
public:
  using EMadorinError::EMadorinError;
};

// Arithmetic out of range: overflow, or an invalid operation.
class EMathError : public EMadorinError {
public:
  using EMadorinError::EMadorinError;
};
