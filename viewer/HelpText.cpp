/*
 * Builds the help page as one HTML string, with the program version joined into its heading at
 * compile time.
 */
#include "HelpText.h"

#ifndef MADORIN_VERSION
// Must be a string literal, since it is joined to the literals beside it; a bare number or a
// variable would not compile there.
#define MADORIN_VERSION "unknown"
#endif

QString HelpHtml() {
  // The raw string closes before the version and reopens after it, so the text itself must not
  // contain a closing parenthesis followed directly by a double quote. The zoom step, the start
  // zoom and the offset ranges are typed out here and must be changed together with ZoomStep,
  // StartZoom and TPrZoom::BuildForm.
  return QString::fromUtf8(R"(<h3>madorin )" MADORIN_VERSION R"( — 家屋図面ﾌﾟﾚﾋﾞｭｰ</h3>
<p>木造家屋の平面図(*.mzd, *.mzo)の1階と2階を重ねて表示し、印刷します。</p>
<h4>ﾏｳｽ</h4>
<table cellpadding="2">
<tr><td>左ｸﾘｯｸ / 中ｸﾘｯｸ</td><td>ｽﾞｰﾑ比を 0.01 大きく (左上を基点)</td></tr>
<tr><td>右ｸﾘｯｸ</td><td>ｽﾞｰﾑ比を 0.01 小さく</td></tr>
<tr><td>ﾎｲｰﾙ</td><td>上下に移動</td></tr>
<tr><td>Shift + ﾎｲｰﾙ</td><td>左右に移動</td></tr>
<tr><td>Ctrl + ﾎｲｰﾙ</td><td>ｶｰｿﾙの位置を中心に拡大・縮小</td></tr>
<tr><td>Space + 左ﾄﾞﾗｯｸﾞ</td><td>図面をつかんで移動</td></tr>
<tr><td>ﾂｰﾙﾊﾞｰへﾄﾞﾛｯﾌﾟ</td><td>図面ﾌｧｲﾙ(mzd)を開く</td></tr>
</table>
<h4>ｷｰ</h4>
<table cellpadding="2">
<tr><td>Ctrl+O</td><td>図面読込</td></tr>
<tr><td>Ctrl+P</td><td>印刷</td></tr>
<tr><td>Ctrl+Shift+P</td><td>印刷ﾌﾟﾚﾋﾞｭｰ</td></tr>
<tr><td>Ctrl+E</td><td>DXF出力 (CAD 用の DXF ﾌｧｲﾙに保存)</td></tr>
<tr><td>Ctrl+0</td><td>全体表示 (図面全体をｳｨﾝﾄﾞｳに合わせる)</td></tr>
<tr><td>Ctrl+1</td><td>初期表示 (ｽﾞｰﾑ比 0.3、移動なし)</td></tr>
<tr><td>Ctrl++ / Ctrl+=、Ctrl+-</td><td>中央を基点に拡大・縮小</td></tr>
<tr><td>矢印ｷｰ</td><td>図面を移動 (図面にﾌｫｰｶｽがあるとき)</td></tr>
<tr><td>F1</td><td>このﾍﾙﾌﾟ</td></tr>
<tr><td>Ctrl+Q</td><td>閉じる</td></tr>
</table>
<h4>ﾂｰﾙﾊﾞｰ</h4>
<table cellpadding="2">
<tr><td>x</td><td>2階の左右ｵﾌｾｯﾄ (-10〜150 ﾋﾟｸｾﾙ)</td></tr>
<tr><td>y</td><td>2階の上下ｵﾌｾｯﾄ (0〜300 ﾋﾟｸｾﾙ)</td></tr>
<tr><td>zoom</td><td>ｽﾞｰﾑ比。数値を入力して Enter で適用、Esc で元に戻す</td></tr>
</table>
<p>ﾏﾆｭｱﾙ: <code>man madorin</code> (/usr/share/man/man1/madorin.1.gz)、
README: /usr/share/doc/madorin/</p>
)");
}
