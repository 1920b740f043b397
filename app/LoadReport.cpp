/*
 * Turns the result of a load into sentences for the user: what went wrong, a plainer reason for
 * some codes, and a notice for a drawing that ends early. Every fixed text passes through
 * translate(), which works with or without a QCoreApplication and falls back to the Japanese
 * source. The core's messages are looked up in the context "Messages", the sentences written here
 * in "LoadReport". An empty string from these functions means that there is nothing to say.
 */
#include "LoadReport.h"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "Language.h"

namespace madorin {

namespace {

// The core's messages, so that the translation tools find them; looked up by messageShape().
[[maybe_unused]] const char* const CoreMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "家屋図面(木造)ではありません!"),
    QT_TRANSLATE_NOOP("Messages", "入力値が数値ではありません"),
    QT_TRANSLATE_NOOP("Messages", "ファイルが見つかりません"),
    QT_TRANSLATE_NOOP("Messages", "ファイル名の指定が間違っています"),
    QT_TRANSLATE_NOOP("Messages", "オープンしたファイルが多すぎます"),
    QT_TRANSLATE_NOOP("Messages", "ファイルへのアクセスが拒否されました"),
    QT_TRANSLATE_NOOP("Messages", "I/O エラー (%1)"),
    QT_TRANSLATE_NOOP("Messages", "行が長すぎます"),
    QT_TRANSLATE_NOOP("Messages", "ファイルが読み込み中に短くなりました"),
    QT_TRANSLATE_NOOP("Messages", "ファイルが大きすぎます"),
    QT_TRANSLATE_NOOP("Messages", "読み込みが時間切れになりました"),
    QT_TRANSLATE_NOOP("Messages", "'%1' は整数ではありません"),
    QT_TRANSLATE_NOOP("Messages", "'%1' は浮動小数点数ではありません"),
    QT_TRANSLATE_NOOP("Messages", "不正な浮動小数点数演算命令"),
    QT_TRANSLATE_NOOP("Messages", "浮動小数点数のオーバーフロー"),
    QT_TRANSLATE_NOOP("Messages", "リストのインデックスが範囲を超えています (%1)"),
    QT_TRANSLATE_NOOP("Messages", "プリンタに印刷できる状態ではありません"),
};

// Has to equal the context in the marks below; those repeat it as a literal because the
// translation tools cannot follow a variable.
const char* const Context = "LoadReport";

// The choice is made at the first call and kept for the life of the process, so a later change of
// the locale variables has no effect here. Null means that English is not wanted or did not load.
const QTranslator* englishWithoutApplication() {
  static const QTranslator* const english = []() -> const QTranslator* {
    if (!englishInterfaceWanted())
      return nullptr;
    // Static, because the pointer outlives the lambda; it is constructed only when English is
    // wanted.
    static QTranslator translator;
    return loadEnglishTranslation(translator) ? &translator : nullptr;
  }();
  return english;
}

} // namespace

// With an application the installed translators decide; without one nothing can be installed, so
// the English translator is asked directly.
QString translate(const char* context, const char* source) {
  if (QCoreApplication::instance())
    return QCoreApplication::translate(context, source);
  if (const QTranslator* english = englishWithoutApplication()) {
    QString text = english->translate(context, source);
    if (!text.isEmpty())
      return text;
  }
  return QString::fromUtf8(source);
}

// Also serves Dialogs::showCurrentError(), so a thrown error and a failed load with the same code
// and argument read alike.
QString translatedMessage(ErrorCode code, const std::string& argument) {
  const QString shape = translate("Messages", messageShape(code));
  // The argument is put in only where the message has a place for it: "I/O エラー (%1)" with "5"
  // becomes "I/O エラー (5)". QString::arg() prints a warning when no placeholder is left.
  return shape.contains(QLatin1String("%1")) ? shape.arg(QString::fromStdString(argument)) : shape;
}

// Where no code leads to a message, a refusal takes precedence over the error text.
QString loadMessage(const LoadResult& result) {
  if (result.ok())
    return {};
  // A text of its own has no code to look up: it is shown as it is.
  if (result.code == ErrorCode::Other || result.code == ErrorCode::None)
    return QString::fromStdString(result.refusal.empty() ? result.error : result.refusal);
  return translatedMessage(result.code, result.argument);
}

// Goes by the code alone and gives an empty string for codes without a case here. The system's
// error number is read only for IoError.
QString plainReason(const LoadResult& result) {
  switch (result.code) {
  case ErrorCode::FileNotFound:
    return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "ファイルがありません。"));
  case ErrorCode::PathNotFound:
    return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "その場所のフォルダがありません。"));
  case ErrorCode::AccessDenied:
    return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "読む権限がありません。"));
  case ErrorCode::TooManyOpenFiles:
    return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "開いているファイルが多すぎます。ほかのプログラムを閉じてからやり直してください。"));
  case ErrorCode::NotADrawing:
    return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "最初の行が図面のものではありません。"));
  case ErrorCode::IoError:
    switch (result.systemError) {
    case EISDIR:
      return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "これはフォルダで、ファイルではありません。"));
    case ENXIO:
      return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "これはソケットか装置で、読めるファイルではありません。"));
    default:
      // strerror() answers in the encoding of the C locale, hence fromLocal8Bit(), which also
      // copies the text before another call can overwrite it.
      return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "システムの報告: %1"))
          .arg(QString::fromLocal8Bit(std::strerror(result.systemError)));
    }
  default:
    return {};
  }
}

// The switch has no default, so a compiler that checks enum switches can report a part added
// without a name.
QString partName(FilePart part) {
  switch (part) {
  case FilePart::None: return {};
  case FilePart::Header: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "ヘッダー"));
  case FilePart::Lines1F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "1階の線"));
  case FilePart::Lines2F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "2階の線"));
  case FilePart::Lines3F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "3階の線"));
  case FilePart::SubLines1F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "1階の補助線"));
  case FilePart::Rects1F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "1階の矩形"));
  case FilePart::Rects2F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "2階の矩形"));
  case FilePart::Rects3F: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "3階の矩形"));
  case FilePart::Titles: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "タイトル"));
  case FilePart::Skipped1: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "読み飛ばす欄 1"));
  case FilePart::Skipped2: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "読み飛ばす欄 2"));
  case FilePart::Skipped3: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "読み飛ばす欄 3"));
  case FilePart::Buzas1: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "部材 1"));
  case FilePart::Buzas2: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "部材 2"));
  case FilePart::Buzas3: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "部材 3"));
  case FilePart::ShortBuzas1: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "短い部材 1"));
  case FilePart::ShortBuzas2: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "短い部材 2"));
  case FilePart::ShortBuzas3: return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "短い部材 3"));
  }
  // Reached only by a value that matches none of the cases.
  return {};
}

QString endNotice(const LoadResult& result) {
  if (result.complete)
    return {};
  // Grouped as "1,234" whatever the interface's language, as the notices say it.
  const QString line = QLocale(QLocale::English).toString(static_cast<qulonglong>(result.endLine));
  return translate(Context, QT_TRANSLATE_NOOP("LoadReport", "この図面は途中で終わっています(%2の%1行目まで)。その先は欠けています。"))
      .arg(line, partName(result.endPart));
}

} // namespace madorin
