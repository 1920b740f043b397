/*
 * Builds the Japanese text of an error from its code: a switch picks a constant shape, then the
 * argument goes into the shape's hole. MadorinError's constructor that takes a code gets its
 * what() text here.
 */
#include "Errors.h"

namespace madorin {

const char* messageShape(ErrorCode code) {
  switch (code) {
  case ErrorCode::None:
  case ErrorCode::Other: return "";
  case ErrorCode::NotADrawing: return "家屋図面(木造)ではありません!";
  case ErrorCode::NotANumber: return "入力値が数値ではありません";
  case ErrorCode::FileNotFound: return "ファイルが見つかりません";
  case ErrorCode::PathNotFound: return "ファイル名の指定が間違っています";
  case ErrorCode::TooManyOpenFiles: return "オープンしたファイルが多すぎます";
  case ErrorCode::AccessDenied: return "ファイルへのアクセスが拒否されました";
  case ErrorCode::IoError: return "I/O エラー (%1)";
  // Our own refusals of inputs the original never met (README, "Bad input").
  case ErrorCode::LineTooLong: return "行が長すぎます";
  case ErrorCode::FileShrank: return "ファイルが読み込み中に短くなりました";
  case ErrorCode::SourceTooLarge: return "ファイルが大きすぎます";
  case ErrorCode::SourceStalled: return "読み込みが時間切れになりました";
  case ErrorCode::NotAnInteger: return "'%1' は整数ではありません";
  case ErrorCode::NotAReal: return "'%1' は浮動小数点数ではありません";
  case ErrorCode::InvalidOperation: return "不正な浮動小数点数演算命令";
  case ErrorCode::Overflow: return "浮動小数点数のオーバーフロー";
  case ErrorCode::ListIndex: return "リストのインデックスが範囲を超えています (%1)";
  case ErrorCode::PrinterNotReady: return "プリンタに印刷できる状態ではありません";
  }
  // Reached only by a value that is no enumerator; without a default label, a compiler can warn of
  // a code that has no case.
  return "";
}

std::string messageText(ErrorCode code, const std::string& argument) {
  std::string text = messageShape(code);
  // Only the first hole is filled: ListIndex with "5" ends in "(5)". A shape without one ignores
  // the argument.
  if (const auto hole = text.find("%1"); hole != std::string::npos)
    text.replace(hole, 2, argument);
  return text;
}

} // namespace madorin
