#pragma once
// The messages a load may end with: the users' texts, some with a value in them, and the
// reader's own limits. Anything else escaping a load is a fault.
#include <string>
#include <string_view>

namespace madorin {

namespace KnownMessages {

inline const std::string NotADrawing = "家屋図面(木造)ではありません!";
inline const std::string NotANumber = "入力値が数値ではありません";
inline const std::string Overflow = "浮動小数点数のオーバーフロー";
inline const std::string InvalidOperation = "不正な浮動小数点数演算命令";
inline const std::string LineTooLong = "行が長すぎます";

inline bool wraps(std::string_view message, std::string_view prefix, std::string_view suffix) {
  return message.size() >= prefix.size() + suffix.size() && message.substr(0, prefix.size()) == prefix &&
         message.substr(message.size() - suffix.size()) == suffix;
}

// "'%s' は整数ではありません" with the converted text in it.
inline bool isNotAnInteger(std::string_view message) { return wraps(message, "'", "' は整数ではありません"); }
inline bool isNotAReal(std::string_view message) { return wraps(message, "'", "' は浮動小数点数ではありません"); }
inline std::string notAnInteger(std::string_view utf8Text) { return "'" + std::string(utf8Text) + "' は整数ではありません"; }
inline std::string notAReal(std::string_view utf8Text) { return "'" + std::string(utf8Text) + "' は浮動小数点数ではありません"; }

// "リストのインデックスが範囲を超えています (%d)".
inline bool isListIndex(std::string_view message) {
  constexpr std::string_view prefix = "リストのインデックスが範囲を超えています (";
  if (!wraps(message, prefix, ")"))
    return false;
  std::string_view number = message.substr(prefix.size(), message.size() - prefix.size() - 1);
  if (!number.empty() && number.front() == '-')
    number.remove_prefix(1);
  if (number.empty())
    return false;
  for (const char c : number)
    if (c < '0' || c > '9')
      return false;
  return true;
}

} // namespace KnownMessages

} // namespace madorin
