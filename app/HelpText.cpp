/*
 * Builds the help text as one HTML string from fixed Japanese sentences and three arrays of rows.
 * The constants hold only source texts, marked so that the translation tools find them; the lookup
 * happens in translated() each time helpHtml() runs. The language is therefore that of the
 * translators installed at the call, and a string already returned does not follow a later change.
 * table() turns one array into a heading and an HTML table, and helpHtml() joins the pieces.
 */
#include "HelpText.h"

#include <cstddef>

#include <QCoreApplication>

#ifndef MADORIN_VERSION
// Has to be a string literal, as helpHtml() hands it to QStringLiteral.
#define MADORIN_VERSION "unknown"
#endif

namespace madorin {

namespace {

// One row of a table: what the user presses or sees, and what it does. Both are translated
// in the context "HelpText"; a name of keys alone ("Ctrl+O") is the same in every language.
struct HelpRow {
  // table() looks up unmarked names such as "Ctrl+O" too; where no translation is found, the
  // lookup gives the name back unchanged.
  const char* name;
  const char* does;
};

const char* const Intro =
    QT_TRANSLATE_NOOP("HelpText", "木造家屋の平面図(*.mzd, *.mzo)の1階と2階を重ねて表示し、印刷します。");

const char* const Files = QT_TRANSLATE_NOOP("HelpText", "図面でないﾌｧｲﾙや読めないﾌｧｲﾙを開いても、表示中の図面はそのまま残ります。途中で終わっている図面は読めたところまで表示し、図面の上の帯でどこで終わっているかを知らせます。");

const HelpRow MouseRows[] = {
    {QT_TRANSLATE_NOOP("HelpText", "左ｸﾘｯｸ / 中ｸﾘｯｸ"),
     QT_TRANSLATE_NOOP("HelpText", "ｽﾞｰﾑ比を 0.01 大きく (左上を基点)")},
    {QT_TRANSLATE_NOOP("HelpText", "右ｸﾘｯｸ"), QT_TRANSLATE_NOOP("HelpText", "ｽﾞｰﾑ比を 0.01 小さく")},
    {QT_TRANSLATE_NOOP("HelpText", "ﾎｲｰﾙ"), QT_TRANSLATE_NOOP("HelpText", "上下に移動")},
    {QT_TRANSLATE_NOOP("HelpText", "Shift + ﾎｲｰﾙ"), QT_TRANSLATE_NOOP("HelpText", "左右に移動")},
    {QT_TRANSLATE_NOOP("HelpText", "Ctrl + ﾎｲｰﾙ"),
     QT_TRANSLATE_NOOP("HelpText", "ｶｰｿﾙの位置を中心に拡大・縮小")},
    {QT_TRANSLATE_NOOP("HelpText", "Space + 左ﾄﾞﾗｯｸﾞ"),
     QT_TRANSLATE_NOOP("HelpText", "図面をつかんで移動")},
    {QT_TRANSLATE_NOOP("HelpText", "ﾂｰﾙﾊﾞｰへﾄﾞﾛｯﾌﾟ"),
     QT_TRANSLATE_NOOP("HelpText", "図面ﾌｧｲﾙ(mzd)を開く")},
    {QT_TRANSLATE_NOOP("HelpText", "線・矩形に ﾎﾟｲﾝﾀを重ねる"),
     QT_TRANSLATE_NOOP("HelpText", "階・番号・端点・長さ (幅 × 高さ)・色・Attr・Note をﾂｰﾙﾁｯﾌﾟに表示")},
    {QT_TRANSLATE_NOOP("HelpText", "測定ﾓｰﾄﾞで 左ｸﾘｯｸ 2回"),
     QT_TRANSLATE_NOOP("HelpText", "2点間の距離と Δx、Δy を図面単位で表示 (線の端点・中点に吸着)")},
    {QT_TRANSLATE_NOOP("HelpText", "測定ﾓｰﾄﾞで Shift + 左ｸﾘｯｸ"),
     QT_TRANSLATE_NOOP("HelpText", "吸着せずに測定")},
    {QT_TRANSLATE_NOOP("HelpText", "測定ﾓｰﾄﾞで 右ｸﾘｯｸ"), QT_TRANSLATE_NOOP("HelpText", "測定をやり直す")},
};

// Text only: nothing here binds a key, so a changed shortcut has to be changed in this table as
// well.
const HelpRow KeyRows[] = {
    {"Ctrl+O", QT_TRANSLATE_NOOP("HelpText", "図面読込")},
    {"Ctrl+Shift+O", QT_TRANSLATE_NOOP("HelpText", "最近の図面 (最後に開いた 10 個。図面読込ﾎﾞﾀﾝの矢印でも)")},
    {"Ctrl+P", QT_TRANSLATE_NOOP("HelpText", "印刷")},
    {"Ctrl+Shift+P", QT_TRANSLATE_NOOP("HelpText", "印刷ﾌﾟﾚﾋﾞｭｰ")},
    {"Ctrl+E", QT_TRANSLATE_NOOP("HelpText", "DXF出力 (CAD 用の DXF ﾌｧｲﾙに保存)")},
    {"Ctrl+0", QT_TRANSLATE_NOOP("HelpText", "全体表示 (図面全体をｳｨﾝﾄﾞｳに合わせる)")},
    {"Ctrl+1", QT_TRANSLATE_NOOP("HelpText", "初期表示 (ｽﾞｰﾑ比 0.3、移動なし)")},
    {QT_TRANSLATE_NOOP("HelpText", "Ctrl++ / Ctrl+=、Ctrl+-"),
     QT_TRANSLATE_NOOP("HelpText", "中央を基点に拡大・縮小")},
    {QT_TRANSLATE_NOOP("HelpText", "矢印ｷｰ"),
     QT_TRANSLATE_NOOP("HelpText", "図面を移動 (図面にﾌｫｰｶｽがあるとき)")},
    {"Alt+1 / Alt+2 / Alt+3", QT_TRANSLATE_NOOP("HelpText", "1階・2階・3階の表示を切り替える")},
    {"Ctrl+L", QT_TRANSLATE_NOOP("HelpText", "次の配置 (設定どおり → 縦に並べる → 横に並べる → 重ねる)")},
    {"M", QT_TRANSLATE_NOOP("HelpText", "測定ﾓｰﾄﾞの開始・終了 (その間ｸﾘｯｸでｽﾞｰﾑしない)")},
    {"Esc", QT_TRANSLATE_NOOP("HelpText", "測定ﾓｰﾄﾞを終える (図面にﾌｫｰｶｽがあるとき)")},
    {"F1", QT_TRANSLATE_NOOP("HelpText", "このﾍﾙﾌﾟ")},
    {"Ctrl+Q", QT_TRANSLATE_NOOP("HelpText", "閉じる")},
};

const HelpRow ToolBarRows[] = {
    {"x", QT_TRANSLATE_NOOP("HelpText", "2階の左右ｵﾌｾｯﾄ (-10〜150 ﾋﾟｸｾﾙ)")},
    {"y", QT_TRANSLATE_NOOP("HelpText", "2階の上下ｵﾌｾｯﾄ (0〜300 ﾋﾟｸｾﾙ)")},
    {"zoom", QT_TRANSLATE_NOOP("HelpText", "ｽﾞｰﾑ比。数値を入力して Enter で適用、Esc で元に戻す")},
    {QT_TRANSLATE_NOOP("HelpText", "表示"),
     QT_TRANSLATE_NOOP("HelpText", "表示する階・補助線・矩形、階の配置、階で色分け (凡例つき。重ねて色分けすると 1階の線に載る 2階の線を太く描き、その割合を凡例に)、階ﾗﾍﾞﾙ、表題、初期設定に戻す (次回も同じ表示)")},
};

// The range of N is written out here and again in the message of QtDialogs::choosePrintOptions();
// the two have to agree.
const char* const PrintNote =
    QT_TRANSLATE_NOOP("HelpText", "印刷ﾀﾞｲｱﾛｸﾞの「縮尺」ﾍﾟｰｼﾞ: 画面どおり・用紙に合わせる・1:N (N は 1〜10000)、1図面単位 (mm, cm, m)、表題欄と縮尺バー。用紙に収まらない図面は 10 mm ずつ重ねて複数の用紙に分けます (100枚まで)。用紙に合わせる・1:N でも「表示」の階・配置・色分け・ﾗﾍﾞﾙ・表題どおりに印刷します (凡例は除く)。");

// The context has to be the one used in the marks above, or the lookup misses and the Japanese
// source comes back.
QString translated(const char* text) { return QCoreApplication::translate("HelpText", text); }

// N is deduced from the array, so a row added to a table appears without a count to adjust.
template <std::size_t N>
QString table(const char* heading, const HelpRow (&rows)[N]) {
  // Escaping comes after the lookup, so that a "<" or "&" in a translation also shows as a plain
  // character.
  QString html = "<h4>" + translated(heading).toHtmlEscaped() + "</h4>\n<table cellpadding=\"2\">\n";
  for (const HelpRow& row : rows)
    html += "<tr><td>" + translated(row.name).toHtmlEscaped() + "</td><td>" +
            translated(row.does).toHtmlEscaped() + "</td></tr>\n";
  return html + "</table>\n";
}

} // namespace

QString helpHtml() {
  const QString heading =
      QCoreApplication::translate("HelpText", "madorin %1 — 家屋図面ﾌﾟﾚﾋﾞｭｰ")
          .arg(QStringLiteral(MADORIN_VERSION));
  // The first argument carries markup, so this sentence goes into the page unescaped; its
  // translation has to be valid HTML.
  const QString manual =
      QCoreApplication::translate("HelpText", "ﾏﾆｭｱﾙ: %1、 README: %2")
          .arg(QStringLiteral("<code>man madorin</code> (/usr/share/man/man1/madorin.1.gz)"),
               QStringLiteral("/usr/share/doc/madorin/"));
  // The table headings are marked here, at the call, because the tools extract literals and
  // table() sees only a variable.
  return "<h3>" + heading.toHtmlEscaped() + "</h3>\n<p>" + translated(Intro).toHtmlEscaped() +
         "</p>\n" + table(QT_TRANSLATE_NOOP("HelpText", "ﾏｳｽ"), MouseRows) +
         table(QT_TRANSLATE_NOOP("HelpText", "ｷｰ"), KeyRows) +
         table(QT_TRANSLATE_NOOP("HelpText", "ﾂｰﾙﾊﾞｰ"), ToolBarRows) + "<p>" +
         translated(Files).toHtmlEscaped() + "</p>\n<p>" +
         translated(PrintNote).toHtmlEscaped() + "</p>\n<p>" + manual + "</p>\n";
}

} // namespace madorin
