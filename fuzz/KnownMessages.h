#pragma once
// The messages a load may end with: the users' texts, some with a value in them, and the
// reader's own limits. Anything else escaping a load is a fault.
#include <string>
#include <string_view>

namespace KnownMessages {

inline const std::string NotADrawing = "家屋図面(木造)ではありません!";
inline const std::string NotANumber = "入力値が数値ではありません";
inline const std::string Overflow = "浮動小数点数のオーバーフロー";
inline const std::string InvalidOperation = "不正な浮動小数点数演算命令";
inline const std::string LineTooLong = "行が長すぎます";

inline bool Wraps(std::string_view Message, std::string_view Prefix, std::string_view Suffix) {
  return Message.size() >= Prefix.size() + Suffix.size() && Message.substr(0, Prefix.size()) == Prefix &&
         Message.substr(Message.size() - Suffix.size()) == Suffix;
}

// "'%s' は整数ではありません" with the converted text in it.
inline bool IsNotAnInteger(std::string_view Message) { return Wraps(Message, "'", "' は整数ではありません"); }
inline bool IsNotAReal(std::string_view Message) { return Wraps(Message, "'", "' は浮動小数点数ではありません"); }
inline std::string NotAnInteger(std::string_view Utf8Text) { return "'" + std::string(Utf8Text) + "' は整数ではありません"; }
inline std::string NotAReal(std::string_view Utf8Text) { return "'" + std::string(Utf8Text) + "' は浮動小数点数ではありません"; }

// "リストのインデックスが範囲を超えています (%d)".
inline bool IsListIndex(std::string_view Message) {
  constexpr std::string_view Prefix = "リストのインデックスが範囲を超えています (";
  if (!Wraps(Message, Prefix, ")"))
    return false;
  std::string_view Number = Message.substr(Prefix.size(), Message.size() - Prefix.size() - 1);
  if (!Number.empty() && Number.front() == '-')
    Number.remove_prefix(1);
  if (Number.empty())
    return false;
  for (const char C : Number)
    if (C < '0' || C > '9')
      return false;
  return true;
}

} // namespace KnownMessages
