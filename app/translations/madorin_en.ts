<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>HelpText</name>
    <message>
        <source>左ｸﾘｯｸ / 中ｸﾘｯｸ</source>
        <translation>Left click / middle click</translation>
    </message>
    <message>
        <source>ｽﾞｰﾑ比を 0.01 大きく (左上を基点)</source>
        <translation>Zoom ratio up by 0.01 (from the top left corner)</translation>
    </message>
    <message>
        <source>右ｸﾘｯｸ</source>
        <translation>Right click</translation>
    </message>
    <message>
        <source>ｽﾞｰﾑ比を 0.01 小さく</source>
        <translation>Zoom ratio down by 0.01</translation>
    </message>
    <message>
        <source>ﾎｲｰﾙ</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>上下に移動</source>
        <translation>Move up and down</translation>
    </message>
    <message>
        <source>Shift + ﾎｲｰﾙ</source>
        <translation>Shift + wheel</translation>
    </message>
    <message>
        <source>左右に移動</source>
        <translation>Move left and right</translation>
    </message>
    <message>
        <source>Ctrl + ﾎｲｰﾙ</source>
        <translation>Ctrl + wheel</translation>
    </message>
    <message>
        <source>ｶｰｿﾙの位置を中心に拡大・縮小</source>
        <translation>Zoom in or out about the cursor</translation>
    </message>
    <message>
        <source>Space + 左ﾄﾞﾗｯｸﾞ</source>
        <translation>Space + left drag</translation>
    </message>
    <message>
        <source>図面をつかんで移動</source>
        <translation>Grab the drawing and move it</translation>
    </message>
    <message>
        <source>ﾂｰﾙﾊﾞｰへﾄﾞﾛｯﾌﾟ</source>
        <translation>Drop on the tool bar</translation>
    </message>
    <message>
        <source>図面ﾌｧｲﾙ(mzd)を開く</source>
        <translation>Open a drawing file (mzd)</translation>
    </message>
    <message>
        <source>図面読込</source>
        <translation>Open drawing</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>DXF出力 (CAD 用の DXF ﾌｧｲﾙに保存)</source>
        <translation>Export DXF (save as a DXF file for CAD)</translation>
    </message>
    <message>
        <source>全体表示 (図面全体をｳｨﾝﾄﾞｳに合わせる)</source>
        <translation>Fit drawing (the whole drawing in the window)</translation>
    </message>
    <message>
        <source>初期表示 (ｽﾞｰﾑ比 0.3、移動なし)</source>
        <translation>Start view (zoom ratio 0.3, not moved)</translation>
    </message>
    <message>
        <source>Ctrl++ / Ctrl+=、Ctrl+-</source>
        <translation>Ctrl++ / Ctrl+=, Ctrl+-</translation>
    </message>
    <message>
        <source>中央を基点に拡大・縮小</source>
        <translation>Zoom in or out about the centre</translation>
    </message>
    <message>
        <source>矢印ｷｰ</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>図面を移動 (図面にﾌｫｰｶｽがあるとき)</source>
        <translation>Move the drawing (when the plan has the focus)</translation>
    </message>
    <message>
        <source>このﾍﾙﾌﾟ</source>
        <translation>This help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>2階の左右ｵﾌｾｯﾄ (-10〜150 ﾋﾟｸｾﾙ)</source>
        <translation>Floor 2 left-right offset (-10 to 150 pixels)</translation>
    </message>
    <message>
        <source>2階の上下ｵﾌｾｯﾄ (0〜300 ﾋﾟｸｾﾙ)</source>
        <translation>Floor 2 up-down offset (0 to 300 pixels)</translation>
    </message>
    <message>
        <source>ｽﾞｰﾑ比。数値を入力して Enter で適用、Esc で元に戻す</source>
        <translation>Zoom ratio. Type a number and press Enter to apply it, Esc to put the zoom back</translation>
    </message>
    <message>
        <source>madorin %1 — 家屋図面ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>madorin %1 - house drawing preview</translation>
    </message>
    <message>
        <source>木造家屋の平面図(*.mzd, *.mzo)の1階と2階を重ねて表示し、印刷します。</source>
        <translation>Shows the floor plans of a wooden house (*.mzd, *.mzo), floor 1 and floor 2 in one picture, and prints them.</translation>
    </message>
    <message>
        <source>ﾏｳｽ</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>ｷｰ</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>ﾂｰﾙﾊﾞｰ</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>ﾏﾆｭｱﾙ: %1、 README: %2</source>
        <translation>Manual: %1, README: %2</translation>
    </message>
    <message>
        <source>1階・2階・3階の表示を切り替える</source>
        <translation>Show or hide floor 1, 2, 3</translation>
    </message>
    <message>
        <source>次の配置 (設定どおり → 縦に並べる → 横に並べる → 重ねる)</source>
        <translation>Next layout (as set, stacked, side by side, overlaid)</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>表示する階・補助線・矩形、階の配置、階で色分け (凡例つき。重ねて色分けすると 1階の線に載る 2階の線を太く描き、その割合を凡例に)、階ﾗﾍﾞﾙ、表題、初期設定に戻す (次回も同じ表示)</source>
        <translation>Floors, sub-lines and rectangles shown, the floors&apos; layout, colour by floor (with a legend; overlaid in colours, floor-2 lines on floor-1 lines are drawn wider and the legend gives their share), floor labels, titles, back to the default (kept for the next run)</translation>
    </message>
    <message>
        <source>印刷ﾀﾞｲｱﾛｸﾞの「縮尺」ﾍﾟｰｼﾞ: 画面どおり・用紙に合わせる・1:N (N は 1〜10000)、1図面単位 (mm, cm, m)、表題欄と縮尺バー。用紙に収まらない図面は 10 mm ずつ重ねて複数の用紙に分けます (100枚まで)。用紙に合わせる・1:N でも「表示」の階・配置・色分け・ﾗﾍﾞﾙ・表題どおりに印刷します (凡例は除く)。</source>
        <translation>The print dialog&apos;s Scale page: as on screen, fit to page or 1:N (N from 1 to 10000), what one drawing unit is (mm, cm, m), and a title block with a scale bar. A plan too large for one sheet is tiled over several, overlapping by 10 mm (at most 100 sheets). Fit to page and 1:N also print the floors, layout, colours, labels and titles chosen in the View menu (not the legend).</translation>
    </message>
    <message>
        <source>線・矩形に ﾎﾟｲﾝﾀを重ねる</source>
        <translation>Pointer resting on a line or rectangle</translation>
    </message>
    <message>
        <source>階・番号・端点・長さ (幅 × 高さ)・色・Attr・Note をﾂｰﾙﾁｯﾌﾟに表示</source>
        <translation>Its floor, index, end points, length (width x height), colour, Attr and Note in a tool tip</translation>
    </message>
    <message>
        <source>測定ﾓｰﾄﾞで 左ｸﾘｯｸ 2回</source>
        <translation>Two left clicks in measure mode</translation>
    </message>
    <message>
        <source>2点間の距離と Δx、Δy を図面単位で表示 (線の端点・中点に吸着)</source>
        <translation>The distance between the two points with dx and dy, in drawing units (snaps to line ends and middles)</translation>
    </message>
    <message>
        <source>測定ﾓｰﾄﾞで Shift + 左ｸﾘｯｸ</source>
        <translation>Shift + left click in measure mode</translation>
    </message>
    <message>
        <source>吸着せずに測定</source>
        <translation>Measure without snapping</translation>
    </message>
    <message>
        <source>測定ﾓｰﾄﾞで 右ｸﾘｯｸ</source>
        <translation>Right click in measure mode</translation>
    </message>
    <message>
        <source>測定をやり直す</source>
        <translation>Clear the measurement</translation>
    </message>
    <message>
        <source>測定ﾓｰﾄﾞの開始・終了 (その間ｸﾘｯｸでｽﾞｰﾑしない)</source>
        <translation>Measure mode on and off (clicks do not zoom meanwhile)</translation>
    </message>
    <message>
        <source>測定ﾓｰﾄﾞを終える (図面にﾌｫｰｶｽがあるとき)</source>
        <translation>Leave measure mode (when the plan has the focus)</translation>
    </message>
    <message>
        <source>図面でないﾌｧｲﾙや読めないﾌｧｲﾙを開いても、表示中の図面はそのまま残ります。途中で終わっている図面は読めたところまで表示し、図面の上の帯でどこで終わっているかを知らせます。</source>
        <translation>Opening a file that is not a drawing, or that cannot be read, leaves the drawing shown as it is. A drawing that ends early is shown as far as it goes, and the bar above the plan says where it ends.</translation>
    </message>
    <message>
        <source>最近の図面 (最後に開いた 10 個。図面読込ﾎﾞﾀﾝの矢印でも)</source>
        <translation>Recent drawings (the last 10 opened; also on the open button&apos;s arrow)</translation>
    </message>
</context>
<context>
    <name>LoadReport</name>
    <message>
        <source>ファイルがありません。</source>
        <translation>It does not exist.</translation>
    </message>
    <message>
        <source>その場所のフォルダがありません。</source>
        <translation>A folder on its path does not exist.</translation>
    </message>
    <message>
        <source>読む権限がありません。</source>
        <translation>You have no permission to read it.</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます。ほかのプログラムを閉じてからやり直してください。</source>
        <translation>Too many files are open: close some programs and try again.</translation>
    </message>
    <message>
        <source>最初の行が図面のものではありません。</source>
        <translation>Its first line is not that of a drawing.</translation>
    </message>
    <message>
        <source>これはフォルダで、ファイルではありません。</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>これはソケットか装置で、読めるファイルではありません。</source>
        <translation>This is a socket or a device, not a file that can be read.</translation>
    </message>
    <message>
        <source>システムの報告: %1</source>
        <translation>The system says: %1</translation>
    </message>
    <message>
        <source>ヘッダー</source>
        <translation>the header</translation>
    </message>
    <message>
        <source>1階の線</source>
        <translation>floor-1 lines</translation>
    </message>
    <message>
        <source>2階の線</source>
        <translation>floor-2 lines</translation>
    </message>
    <message>
        <source>3階の線</source>
        <translation>floor-3 lines</translation>
    </message>
    <message>
        <source>1階の補助線</source>
        <translation>floor-1 sub-lines</translation>
    </message>
    <message>
        <source>1階の矩形</source>
        <translation>floor-1 rectangles</translation>
    </message>
    <message>
        <source>2階の矩形</source>
        <translation>floor-2 rectangles</translation>
    </message>
    <message>
        <source>3階の矩形</source>
        <translation>floor-3 rectangles</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>the titles</translation>
    </message>
    <message>
        <source>読み飛ばす欄 1</source>
        <translation>skipped section 1</translation>
    </message>
    <message>
        <source>読み飛ばす欄 2</source>
        <translation>skipped section 2</translation>
    </message>
    <message>
        <source>読み飛ばす欄 3</source>
        <translation>skipped section 3</translation>
    </message>
    <message>
        <source>部材 1</source>
        <translation>member rows 1</translation>
    </message>
    <message>
        <source>部材 2</source>
        <translation>member rows 2</translation>
    </message>
    <message>
        <source>部材 3</source>
        <translation>member rows 3</translation>
    </message>
    <message>
        <source>短い部材 1</source>
        <translation>short member rows 1</translation>
    </message>
    <message>
        <source>短い部材 2</source>
        <translation>short member rows 2</translation>
    </message>
    <message>
        <source>短い部材 3</source>
        <translation>short member rows 3</translation>
    </message>
    <message>
        <source>この図面は途中で終わっています(%2の%1行目まで)。その先は欠けています。</source>
        <translation>This drawing ends early, at line %1 in %2: what follows is missing.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>家屋図面(木造)ではありません!</source>
        <translation>Not a wooden-house drawing!</translation>
    </message>
    <message>
        <source>入力値が数値ではありません</source>
        <translation>The input value is not a number</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>ファイル名の指定が間違っています</source>
        <translation>Path not found</translation>
    </message>
    <message>
        <source>オープンしたファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが拒否されました</source>
        <translation>File access denied</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
    <message>
        <source>行が長すぎます</source>
        <translation>Line too long</translation>
    </message>
    <message>
        <source>ファイルが読み込み中に短くなりました</source>
        <translation>The file got shorter while being read</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>読み込みが時間切れになりました</source>
        <translation>Reading timed out</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は整数ではありません</source>
        <translation>&apos;%1&apos; is not an integer</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は浮動小数点数ではありません</source>
        <translation>&apos;%1&apos; is not a floating point number</translation>
    </message>
    <message>
        <source>不正な浮動小数点数演算命令</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>浮動小数点数のオーバーフロー</source>
        <translation>Floating point overflow</translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>プリンタに印刷できる状態ではありません</source>
        <translation>The printer is not printing</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>縮尺は 1:1 から 1:10000 までです</source>
        <translation>The scale is 1:1 to 1:10000.</translation>
    </message>
</context>
<context>
    <name>madorin::MainWindow</name>
    <message>
        <source>平面図</source>
        <translation>Floor plan</translation>
    </message>
    <message>
        <source>左拡大/右縮小</source>
        <translation>Left: zoom in / right: zoom out</translation>
    </message>
    <message>
        <source>ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>家屋図面 (*.mzd)</source>
        <translation>House drawing (*.mzd)</translation>
    </message>
    <message>
        <source>家屋旧図面 (*.mzo)</source>
        <translation>Old house drawing (*.mzo)</translation>
    </message>
    <message>
        <source>ﾂｰﾙﾊﾞｰ</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>2階の左右ｵﾌｾｯﾄ</source>
        <translation>Floor 2 left-right offset</translation>
    </message>
    <message>
        <source>左右ｵﾌｾｯﾄ</source>
        <translation>Left-right offset</translation>
    </message>
    <message>
        <source>2階の上下ｵﾌｾｯﾄ</source>
        <translation>Floor 2 up-down offset</translation>
    </message>
    <message>
        <source>2F上下ｵﾌｾｯﾄ</source>
        <translation>Floor 2 up-down offset</translation>
    </message>
    <message>
        <source>ｽﾞｰﾑ比</source>
        <translation>Zoom ratio</translation>
    </message>
    <message>
        <source>図面読込</source>
        <translation>Open drawing</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>ﾄﾋﾟｯｸﾍﾙﾌﾟ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>全体表示</source>
        <translation>Fit drawing</translation>
    </message>
    <message>
        <source>印刷ﾌﾟﾚﾋﾞｭｰ</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>DXF出力</source>
        <translation>Export DXF</translation>
    </message>
    <message>
        <source>初期表示</source>
        <translation>Start view</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!</source>
        <translation>Please drop a drawing file (mzd)!</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ - %1</source>
        <translation>Help - %1</translation>
    </message>
    <message>
        <source>1階</source>
        <translation>Floor 1</translation>
    </message>
    <message>
        <source>2階</source>
        <translation>Floor 2</translation>
    </message>
    <message>
        <source>3階</source>
        <translation>Floor 3</translation>
    </message>
    <message>
        <source>1階の補助線</source>
        <translation>Floor 1 sub-lines</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangles</translation>
    </message>
    <message>
        <source>配置: 設定どおり</source>
        <translation>Layout: as set</translation>
    </message>
    <message>
        <source>配置: 縦に並べる</source>
        <translation>Layout: stacked</translation>
    </message>
    <message>
        <source>配置: 横に並べる</source>
        <translation>Layout: side by side</translation>
    </message>
    <message>
        <source>配置: 重ねる</source>
        <translation>Layout: overlaid</translation>
    </message>
    <message>
        <source>次の配置</source>
        <translation>Next layout</translation>
    </message>
    <message>
        <source>階で色分け</source>
        <translation>Colour by floor</translation>
    </message>
    <message>
        <source>階ﾗﾍﾞﾙ</source>
        <translation>Floor labels</translation>
    </message>
    <message>
        <source>表題</source>
        <translation>Titles</translation>
    </message>
    <message>
        <source>表示を初期設定に戻す</source>
        <translation>Reset the view to the default</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>図面を印刷するには用紙が%1枚必要です(%2)。印刷できるのは%3枚までです。</source>
        <translation>The plan needs %1 sheets at %2; at most %3 are printed.</translation>
    </message>
    <message>
        <source>配置が「設定どおり」のときだけ使えます</source>
        <translation>Only with the layout &quot;as set&quot;</translation>
    </message>
    <message>
        <source>測定</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>最近の図面</source>
        <translation>Recent drawings</translation>
    </message>
    <message>
        <source>ファイル: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>見つかりません: %1</source>
        <translation>Not found: %1</translation>
    </message>
    <message>
        <source>画面どおりでは図面が用紙からはみ出すので、用紙に合わせて表示しています。</source>
        <translation>The page as on screen would cut the plan, so the preview fits it to the page.</translation>
    </message>
</context>
<context>
    <name>madorin::PlanView</name>
    <message>
        <source>%1階の線 %2[%3]</source>
        <translation>Floor %1 line %2[%3]</translation>
    </message>
    <message>
        <source>始点 %1  終点 %2</source>
        <translation>From %1 to %2</translation>
    </message>
    <message>
        <source>長さ %1</source>
        <translation>Length %1</translation>
    </message>
    <message>
        <source>色 %1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>%1階の矩形 %2[%3]</source>
        <translation>Floor %1 rectangle %2[%3]</translation>
    </message>
    <message>
        <source>幅 × 高さ %1 × %2</source>
        <translation>Width x height %1 x %2</translation>
    </message>
    <message>
        <source>距離 %1 (Δx %2, Δy %3)</source>
        <translation>Distance %1 (dx %2, dy %3)</translation>
    </message>
</context>
<context>
    <name>madorin::PrintOptionsPage</name>
    <message>
        <source>縮尺</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>1図面単位 =</source>
        <translation>1 drawing unit =</translation>
    </message>
    <message>
        <source>画面どおり</source>
        <translation>As on screen</translation>
    </message>
    <message>
        <source>用紙に合わせる</source>
        <translation>Fit to page</translation>
    </message>
    <message>
        <source>1:N の N は 1〜10000</source>
        <translation>N of 1:N is 1 to 10000</translation>
    </message>
    <message>
        <source>用紙に合わせるとき、縮尺が大きくなる向きにする</source>
        <translation>Fit to page: turn the sheet for the larger scale</translation>
    </message>
    <message>
        <source>表題欄と縮尺バー</source>
        <translation>Title block and scale bar</translation>
    </message>
    <message>
        <source>画面どおりでは図面が用紙からはみ出すので、「用紙に合わせる」を選んであります。画面どおりも選べます。</source>
        <translation>The page as on screen would cut the plan, so Fit to page is chosen. As on screen can still be chosen.</translation>
    </message>
    <message>
        <source>プリンターの設定のまま</source>
        <translation>The printer&apos;s own</translation>
    </message>
    <message>
        <source>B4 と B5 は JIS の大きさです（257 × 364 mm、182 × 257 mm）。</source>
        <translation>B4 and B5 are the JIS sizes (257 x 364 mm, 182 x 257 mm).</translation>
    </message>
    <message>
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>細い（0.25 mm）</source>
        <translation>Thin (0.25 mm)</translation>
    </message>
    <message>
        <source>標準（0.35 mm）</source>
        <translation>Normal (0.35 mm)</translation>
    </message>
    <message>
        <source>太い（0.5 mm）</source>
        <translation>Bold (0.5 mm)</translation>
    </message>
    <message>
        <source>用紙に合わせるときと 1:N のときの階の線の太さです。補助線と矩形はその約半分です。</source>
        <translation>The floor lines at Fit to page and 1:N; sub-lines and rectangles about half as wide.</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <translation>Line weight</translation>
    </message>
</context>
</TS>
