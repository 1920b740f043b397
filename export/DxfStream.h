#pragma once
// Group-code/value pairs into an ostream through a buffer of our own: a drawing of millions
// of lines becomes hundreds of megabytes, and iostream formatting would be most of the time.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

class TDxfStream {
public:
  explicit TDxfStream(std::ostream& Out) : FOut(Out), FBuffer(new char[Capacity]) {}
  TDxfStream(const TDxfStream&) = delete;
  TDxfStream& operator=(const TDxfStream&) = delete;
  ~TDxfStream() = default; // Flush() is the caller's: it throws

  // "CODE\nTEXT\n"; Text must hold no line end (the caller's duty).
  void Str(int Code, std::string_view Text) {
    PutCode(Code);
    Put(Text);
    PutChar('\n');
  }
  void Int(int Code, std::int64_t Value) {
    PutCode(Code);
    PutInt(Value);
    PutChar('\n');
  }
  // Handles are upper-case hexadecimal, as every reference to them must spell them.
  void Handle(int Code, std::uint64_t Value) {
    PutCode(Code);
    PutHex(Value);
    PutChar('\n');
  }
  // The shortest text that reads back as the same double.
  void Real(int Code, double Value) {
    PutCode(Code);
    Reserve(32);
    const auto Result = std::to_chars(FBuffer.get() + FUsed, FBuffer.get() + Capacity, Value);
    FUsed = static_cast<std::size_t>(Result.ptr - FBuffer.get());
    PutChar('\n');
  }
  // A whole pre-formatted block of pairs.
  void Raw(std::string_view Text) { Put(Text); }

  // Hands the buffer to the ostream; throws EMadorinError when the ostream has failed.
  void Flush();

private:
  static constexpr std::size_t Capacity = 1 << 20;

  void Reserve(std::size_t Bytes) {
    if (Capacity - FUsed < Bytes)
      Drain();
  }
  void PutChar(char C) {
    Reserve(1);
    FBuffer[FUsed++] = C;
  }
  void Put(std::string_view Text) {
    if (Text.empty())
      return;
    if (Text.size() > Capacity - FUsed) {
      Drain();
      if (Text.size() > Capacity) {
        FOut.write(Text.data(), static_cast<std::streamsize>(Text.size()));
        return;
      }
    }
    std::memcpy(FBuffer.get() + FUsed, Text.data(), Text.size());
    FUsed += Text.size();
  }
  // Group codes are few and written hundreds of millions of times: each is spelt once.
  struct TCodeText {
    char Text[8];
    std::size_t Size;
  };
  static constexpr int MaxCode = 1071;
  static const TCodeText* CodeTexts() {
    static const auto Table = [] {
      auto T = std::make_unique<TCodeText[]>(MaxCode + 1);
      for (int Code = 0; Code <= MaxCode; ++Code) {
        const auto Result = std::to_chars(T[Code].Text, T[Code].Text + 7, Code);
        *Result.ptr = '\n';
        T[Code].Size = static_cast<std::size_t>(Result.ptr - T[Code].Text) + 1;
      }
      return T;
    }();
    return Table.get();
  }
  void PutCode(int Code) {
    Reserve(32);
    const TCodeText& T = CodeTexts()[Code]; // every code of the format lies in 0..1071
    std::memcpy(FBuffer.get() + FUsed, T.Text, sizeof T.Text);
    FUsed += T.Size;
  }
  void PutInt(std::int64_t Value) {
    Reserve(24);
    const auto Result = std::to_chars(FBuffer.get() + FUsed, FBuffer.get() + Capacity, Value);
    FUsed = static_cast<std::size_t>(Result.ptr - FBuffer.get());
  }
  void PutHex(std::uint64_t Value) {
    Reserve(24);
    char Digits[16];
    int Count = 0;
    do {
      Digits[Count++] = "0123456789ABCDEF"[Value & 0xF];
      Value >>= 4;
    } while (Value != 0);
    while (Count > 0)
      FBuffer[FUsed++] = Digits[--Count];
  }
  void Drain();

  std::ostream& FOut;
  std::unique_ptr<char[]> FBuffer;
  std::size_t FUsed = 0;
};
