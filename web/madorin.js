// The page: a drawing opened on the user's own machine, loaded and mapped to device pixels by
// the same C++ as the desktop (madorin-core.wasm), and drawn by it into the canvas's pixels.
'use strict';

(function () {
  const DropMaskRefusal = '図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!';
  const Caption = 'ﾌﾟﾚﾋﾞｭｰ';
  const StartZoom = 0.3;
  const ZoomFactor = 1.25; // per wheel notch or key press
  const MinZoom = 0.005;
  const MaxZoom = 200;
  const FitMargin = 10;
  const PanStep = 20;
  const TapSlop = 10; // CSS pixels a finger may move in a tap
  const TapTime = 500; // ms from touch to lift in a tap
  const DoubleTapTime = 400; // ms between the taps of a double tap
  const Int32Min = -2147483648;
  const Int32Max = 2147483647;

  const $ = (Id) => document.getElementById(Id);

  // ---- language: the window's English (madorin-en.js, from its .ts) and the page's own
  // texts. English unless Japanese comes first among the browser's languages, or as the
  // switch last chose.
  const PageEnglish = {
    '開く': 'Open', '全体': 'Fit', '初期': 'Start', 'ヘルプ': 'Help', '日本語': '日本語',
    'PNG で保存': 'Save as PNG', 'SVG で保存': 'Save as SVG', '増やす': 'Up', '減らす': 'Down',
    'ツールバー': 'Tool bar', '図面': 'Plan', '読み込み中…': 'Loading…', '閉じる': 'Close',
    '読み込めませんでした: ': 'Could not load: ', 'ﾌﾟﾚﾋﾞｭｰ の使い方': 'Using the Preview',
    '表示の言語': 'Language of the page', '測定ﾓｰﾄﾞ (M)': 'Measure mode (M)',
    '図面の上で線・矩形に重ねると、階・番号・端点・長さ (幅 × 高さ)・色・Attr・Note を表示します。':
      'Resting the pointer on a line or rectangle of the plan shows its floor, number, ends, length (width × height), colour, Attr and Note.',
    '測定 (M): 2 回クリックで 2 点間の距離と Δx、Δy を図面単位で表示 (線の端点・中点に吸着、Shift で吸着しない)。右クリックでやり直し、Esc で終了。測定中はクリックでズームしません。':
      'Measure (M): two clicks give the distance between two points with Δx and Δy in drawing units (snapping to line ends and middles; Shift does not snap). A right click starts again, Esc ends. While measuring, a click does not zoom.',
    '図面 (*.mzd) を「開く」で選ぶか、ページのどこかにﾄﾞﾛｯﾌﾟします。ファイルはこのコンピュータの中で読まれ、どこにも送られません。':
      'Choose a drawing (*.mzd) with Open, or drop it anywhere on the page. The file is read on this computer and sent nowhere.',
    '図面の上で左 (中) ボタン: ズーム +0.01、右ボタン: −0.01。':
      'On the plan, the left (middle) button: zoom +0.01; the right button: −0.01.',
    'Ctrl+ホイール: カーソルの位置を中心に拡大・縮小。ホイール: 上下、Shift+ホイール: 左右に移動。Space を押しながらドラッグ、矢印キーでも移動します。':
      'Ctrl+wheel: zoom about the pointer. Wheel: move up and down, Shift+wheel: left and right. Dragging with Space held, and the arrow keys, move the plan too.',
    'Ctrl+0: 全体表示、Ctrl+1: 初期表示、Ctrl+= / Ctrl+−: 中央で拡大・縮小。':
      'Ctrl+0: fit the whole drawing, Ctrl+1: the start view, Ctrl+= / Ctrl+−: zoom about the middle.',
    'x, y: 2 階の左右・上下ｵﾌｾｯﾄ。zoom: 比率を入力して Enter (Esc で元に戻す)。':
      'x, y: the left-right and up-down offsets of floor 2. zoom: type a ratio and press Enter (Esc puts it back).',
    '印刷はブラウザの印刷で、デスクトップ版と同じ大きさ (600 dpi 相当) になります。':
      "Printing uses the browser's print and comes out as large as the desktop program's (600 dpi).",
    '図面でないﾌｧｲﾙを開いても、表示中の図面はそのまま残ります。途中で終わっている図面は読めたところまで表示し、図面の上の帯で知らせます。':
      'Opening a file that is not a drawing leaves the drawing shown as it is. A drawing that ends early is shown as far as it goes, and the bar above the plan says so.',
  };
  const English = typeof MadorinEnglish === 'object' ? MadorinEnglish : {};
  const Chosen = (() => { try { return localStorage.getItem('madorin-language'); } catch (E) { return null; } })();
  const FirstLanguage = (navigator.languages && navigator.languages[0]) || navigator.language || '';
  let Language = Chosen === 'ja' || Chosen === 'en' ? Chosen : /^ja\b/i.test(FirstLanguage) ? 'ja' : 'en';
  const T = (Ja) => (Language === 'en' ? English[Ja] ?? PageEnglish[Ja] ?? Ja : Ja);
  // A translated text with its %1, %2, ... filled in.
  const format = (Ja, ...Args) => T(Ja).replace(/%(\d)/g, (M, N) => String(Args[N - 1] ?? M));
  // A tip such as "図面読込 (Ctrl+O)": the words translated, the keys kept.
  const tip = (Ja) => {
    const M = /^(.*?)( \([^)]*\))$/.exec(Ja);
    return M && T(Ja) === Ja ? T(M[1]) + M[2] : T(Ja);
  };
  // Every text of the page, translated from its Japanese, kept on the element.
  function applyLanguage() {
    document.documentElement.lang = Language;
    for (const E of document.querySelectorAll('button, p, li, #loading, [title], [aria-label]')) {
      if (E.dataset.ja === undefined && E.children.length === 0 && E.textContent.trim()) E.dataset.ja = E.textContent;
      if (E.dataset.ja !== undefined && E.id !== 'language' && E.id !== 'message-text' && E.id !== 'message-detail' && E.id !== 'message-caption' && E.id !== 'notice-text')
        E.textContent = T(E.dataset.ja);
      for (const Attribute of ['title', 'aria-label']) {
        const Key = 'ja' + Attribute.replace('-l', 'L').replace(/^./, (C) => C.toUpperCase());
        if (E.dataset[Key] === undefined && E.hasAttribute(Attribute)) E.dataset[Key] = E.getAttribute(Attribute);
        if (E.dataset[Key] !== undefined) E.setAttribute(Attribute, tip(E.dataset[Key]));
      }
    }
    const Switch = document.getElementById('language');
    if (Switch) Switch.textContent = Language === 'en' ? '日本語' : 'English';
  }
  const groupDigits = (N) => String(N).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  const Canvas = $('plan');
  const Area = $('plan-area');

  const clamp32 = (V) => Math.min(Int32Max, Math.max(Int32Min, Math.trunc(V)));

  // The integer spin edit of the desktop: the text read as a decimal 32-bit integer (the
  // minimum when it is none), unclamped; steps and leaving the field clamp into the range.
  class SpinEdit {
    constructor(Input, Min, Max, Step, OnChange) {
      Object.assign(this, { Input, Min, Max, Step, OnChange });
      let Last = Input.value;
      Input.addEventListener('input', () => {
        if (Input.value !== Last) {
          Last = Input.value;
          OnChange();
        }
      });
      this.write = (Text) => {
        if (Text === Input.value) return;
        Input.value = Last = Text;
        OnChange();
      };
      Input.addEventListener('keydown', (E) => {
        if (E.ctrlKey || E.altKey || E.shiftKey || E.metaKey) return;
        if (E.key === 'ArrowUp' || E.key === 'ArrowDown') {
          E.preventDefault();
          this.stepBy(E.key === 'ArrowUp' ? Step : -Step);
        }
      });
      Input.addEventListener('blur', () => {
        const V = this.value();
        if (V < Min || V > Max) this.write(String(Math.min(Max, Math.max(Min, V))));
      });
      const Spin = Input.parentElement;
      Spin.querySelector('.up').addEventListener('click', () => this.stepBy(Step));
      Spin.querySelector('.down').addEventListener('click', () => this.stepBy(-Step));
    }
    value() {
      const M = /^([+-]?)(\d+)$/.exec(this.Input.value);
      if (!M) return this.Min;
      const V = Number(M[1] === '-' ? -BigInt(M[2]) : BigInt(M[2]));
      return V >= Int32Min && V <= Int32Max ? V : this.Min;
    }
    stepBy(Delta) {
      this.write(String(Math.min(this.Max, Math.max(this.Min, this.value() + Delta))));
    }
  }

  function errorBoxText(Message) {
    // The desktop adds a full stop when the last byte sorts after "."; any non-ASCII ends so.
    const Last = Message.charCodeAt(Message.length - 1);
    return Message.length > 0 && Last > 0x2e ? Message + '.' : Message;
  }

  function showMessage(Text, Detail) {
    $('message-text').textContent = Text;
    $('message-detail').textContent = Detail || '';
    const Box = $('message');
    if (!Box.open) Box.showModal();
  }

  function start(Core) {
    const View = { Zoom: StartZoom, ShiftX: 0, ShiftY: 150, PanX: 0, PanY: 0 };
    // Zoom and pans are in CSS pixels; the canvas has Ratio device pixels to each of them.
    let Ratio = 1, ViewWidth = 1, ViewHeight = 1;
    let Measuring = false; // measure mode: its points below, where inspecting is
    const Measure = { From: null, To: null, Hover: null };
    const penWidth = () => Math.max(1, Math.round(2 * Ratio));
    // What the plan shows and where its floors go, by the names of the desktop's style flags.
    // Remembered in this browser; the default draws the plan as it always was.
    const DefaultStyle = Object.freeze({ floors: '1,2', rectangles: true, layout: 'as-set',
      floorColours: false, labels: false, titles: false, legend: false });
    const Layouts = ['as-set', 'stacked', 'side', 'overlaid'];
    const checkedStyle = (Given) => {
      const Next = { ...DefaultStyle, ...Given };
      const Floors = Array.isArray(Next.floors) ? Next.floors.join(',') : String(Next.floors);
      if (!/^(1|2|3|sub)(,(1|2|3|sub))*$/.test(Floors))
        throw new TypeError('floors: expected a comma list of 1, 2, 3 and sub');
      if (!Layouts.includes(Next.layout))
        throw new TypeError('layout: expected as-set, stacked, side or overlaid');
      const Names = Floors.split(',');
      return { floors: ['1', '2', '3', 'sub'].filter((F) => Names.includes(F)).join(','),
        rectangles: !!Next.rectangles, layout: Next.layout, floorColours: !!Next.floorColours,
        labels: !!Next.labels, titles: !!Next.titles, legend: !!Next.legend };
    };
    let Style = DefaultStyle;
    try { Style = checkedStyle(JSON.parse(localStorage.getItem('madorin.style') || '{}')); } catch (E) { /* the default */ }
    const styleArgs = () => {
      const Names = Style.floors.split(',');
      const Bits = ['1', '2', '3', 'sub'].reduce((B, F, I) => B | (Names.includes(F) ? 1 << I : 0), 0);
      return [Bits, Style.rectangles ? 1 : 0, Layouts.indexOf(Style.layout), Style.floorColours ? 1 : 0];
    };
    const defaultPlacement = () =>
      Style.floors === '1,2' && Style.rectangles && Style.layout === 'as-set';
    let FileName = '';
    let ShownName = ''; // the drawing the caption names
    let Notice = null;
    let SpaceHeld = false;

    const utf8 = new TextEncoder();
    const cString = (Text) => {
      const Bytes = utf8.encode(Text + '\0');
      const Ptr = Core._malloc(Bytes.length);
      Core.HEAPU8.set(Bytes, Ptr);
      return Ptr;
    };

    function loadBytes(Name, Bytes, FromWindow) {
      const NamePtr = cString(Name);
      const Ptr = Core._malloc(Math.max(1, Bytes.length));
      Core.HEAPU8.set(Bytes, Ptr);
      const Result = JSON.parse(Core.UTF8ToString(Core._MadorinLoad(NamePtr, Ptr, Bytes.length, FromWindow ? 1 : 0)));
      Core._free(Ptr);
      Core._free(NamePtr);
      return Result;
    }

    // Device coordinates (and colours) of what the style draws at Scale, from the wasm: on the
    // screen X, Y is the pan and DX, DY floor 2's shift; on the page (Page) floor 2's offsets.
    function geometry(Scale, X, Y, DX, DY, Page) {
      const Ptr = Core._MadorinStyledGeometry(Scale, X, Y, DX, DY, ...styleArgs(), Page ? 1 : 0) >> 2;
      const Lines = Core.HEAP32[Ptr];
      const Rects = Core.HEAP32[Ptr + 1];
      const Parts = Core.HEAP32[Ptr + 2]; // floor 2 on floor-1 lines, drawn with a wider pen
      return { Lines, Rects, Parts, Data: Core.HEAP32.subarray(Ptr + 3, Ptr + 3 + 5 * (Lines + Rects + Parts)) };
    }

    const screenGeometry = () =>
      geometry(View.Zoom * Ratio, clamp32(View.PanX * Ratio), clamp32(View.PanY * Ratio),
               clamp32(View.ShiftX * Ratio), clamp32(View.ShiftY * Ratio), false);

    // ---- drawing: the picture is made by the core (the desktop's pixel rules for its 2-pixel
    // pens, Pen pixels at a device pixel ratio, no smoothing) in its own memory and put on the
    // canvas as it is.
    function picture(Width, Height) {
      const Ptr = Core._MadorinStyledPicture(View.Zoom * Ratio, clamp32(View.PanX * Ratio),
        clamp32(View.PanY * Ratio), clamp32(View.ShiftX * Ratio), clamp32(View.ShiftY * Ratio),
        ...styleArgs(), Width, Height, penWidth());
      if (!Ptr) throw new RangeError(`madorin: no memory for a picture of ${Width} x ${Height} pixels`);
      // The call may have grown the memory, which replaces its buffer: the view is taken after.
      return new ImageData(new Uint8ClampedArray(Core.HEAPU8.buffer, Ptr, 4 * Width * Height), Width, Height);
    }

    // Wheel notches, drags and pointer moves come faster than pictures: they change the view
    // at once and ask for one picture of the latest view at the next frame. Anything else
    // paints at once, which makes a picture still asked for moot.
    let Frame = 0;
    function paintSoon() {
      if (!Frame) Frame = requestAnimationFrame(() => { Frame = 0; paint(); });
    }
    const show = (Soon) => (Soon ? paintSoon() : paint());

    function paint() {
      if (Frame) { cancelAnimationFrame(Frame); Frame = 0; }
      Ratio = window.devicePixelRatio || 1;
      ViewWidth = Math.max(1, Area.clientWidth);
      ViewHeight = Math.max(1, Area.clientHeight);
      const Width = Math.round(ViewWidth * Ratio), Height = Math.round(ViewHeight * Ratio);
      if (Canvas.width !== Width) Canvas.width = Width;
      if (Canvas.height !== Height) Canvas.height = Height;
      Canvas.style.width = ViewWidth + 'px';
      Canvas.style.height = ViewHeight + 'px';
      Canvas.getContext('2d').putImageData(picture(Width, Height), 0, 0);
      decorate(Canvas.getContext('2d'), Width, Height);
      drawMeasure(Canvas.getContext('2d'));
    }

    // Over the plan, as the desktop window writes them: floor labels, the titles at the
    // bottom-left, and while colour by floor is on the legend in the top-right corner.
    const FloorColours = ['#008080', '#d2691e', '#8a2be2', '#808080'];
    function decorate(Ctx, Width, Height) {
      const Legend = Style.legend || Style.floorColours;
      if (!Style.labels && !Style.titles && !Legend) return;
      const [Bits, Rects, Layout] = styleArgs();
      const P = Core._MadorinStyledBoxes(View.Zoom * Ratio, clamp32(View.PanX * Ratio),
        clamp32(View.PanY * Ratio), clamp32(View.ShiftX * Ratio), clamp32(View.ShiftY * Ratio),
        Bits, Rects, Layout) >> 2;
      const B = Core.HEAP32.subarray(P, P + 22);
      Ctx.save();
      Ctx.font = '12px "MS PGothic", "IPAPGothic", "Noto Sans CJK JP", sans-serif';
      Ctx.textBaseline = 'top';
      const colourOf = (F) => (Style.floorColours ? FloorColours[F] : '#008080');
      const panel = (L, T, W, H) => {
        Ctx.fillStyle = '#ffffff'; Ctx.fillRect(L, T, W, H);
        Ctx.strokeStyle = '#000000'; Ctx.lineWidth = 1; Ctx.strokeRect(L + 0.5, T + 0.5, W - 1, H - 1);
      };
      if (Style.labels && Style.layout !== 'overlaid')
        for (let F = 0; F < 3; ++F)
          if (B[5 * F]) {
            Ctx.fillStyle = Style.floorColours ? colourOf(F) : '#000000';
            Ctx.fillText(`${F + 1}F`, B[5 * F + 1] + 4, B[5 * F + 2] + 4);
          }
      if (Style.titles) {
        const Lines = JSON.parse(Core.UTF8ToString(Core._MadorinTitles())).filter((T) => T !== '');
        if (Lines.length) {
          const W = Math.max(...Lines.map((T) => Ctx.measureText(T).width)) + 8, H = 14 * Lines.length + 8;
          panel(4, Height - 4 - H, W, H);
          Ctx.fillStyle = '#000000';
          Lines.forEach((T, I) => Ctx.fillText(T, 8, Height - H + I * 14));
        }
      }
      if (Legend) {
        const Names = Style.floors.split(',');
        const Count = (I) => B[15 + I];
        const Rows = [];
        if (Names.includes('1')) Rows.push(['1F', colourOf(0), Count(0) + (Style.rectangles ? Count(4) : 0)]);
        if (Names.includes('sub')) Rows.push(['1F sub', Style.floorColours ? FloorColours[3] : '#008080', Count(1)]);
        if (Names.includes('2')) Rows.push(['2F', colourOf(1), Count(2) + (Style.rectangles ? Count(5) : 0)]);
        if (Names.includes('3')) Rows.push(['3F', colourOf(2), Count(3) + (Style.rectangles ? Count(6) : 0)]);
        const Texts = Rows.map(([Name, , N]) => `${Name}  ${N}`);
        // Floors compared: the share of floor 2 on floor-1 lines, a line of text under the rows.
        const Compared = Core.UTF8ToString(Core._MadorinComparedLegend(...styleArgs()));
        const Inner = Math.max(16 + 4 + Math.max(...Texts.map((T) => Ctx.measureText(T).width)),
                               Compared ? Ctx.measureText(Compared).width : 0);
        const W = 4 + Inner + 4, H = 8 + 14 * (Rows.length + (Compared ? 1 : 0));
        const L = Width - 4 - W;
        panel(L, 4, W, H);
        Rows.forEach(([, Colour], I) => {
          Ctx.fillStyle = Colour; Ctx.fillRect(L + 4, 8 + I * 14 + 6, 16, 2);
          Ctx.fillStyle = '#000000'; Ctx.fillText(Texts[I], L + 24, 8 + I * 14);
        });
        if (Compared) {
          Ctx.fillStyle = '#000000';
          Ctx.fillText(Compared, L + 4, 8 + Rows.length * 14);
        }
      }
      Ctx.restore();
    }

    // ---- SVG of the screen's picture (the same device coordinates) and of the printed page
    function svgOf(Geo, Width, Height, Attributes, Pen = 2) {
      const Out = [`<svg xmlns="http://www.w3.org/2000/svg" ${Attributes} viewBox="0 0 ${Width} ${Height}">`,
        `<rect x="0" y="0" width="${Width}" height="${Height}" fill="#ffffff"/>`,
        `<g fill="none" stroke="#008080" stroke-width="${Pen}" stroke-linecap="square" stroke-linejoin="miter">`];
      const D = Geo.Data;
      let I = 0;
      const hex = (C) => '#' + [C & 0xff, (C >> 8) & 0xff, (C >> 16) & 0xff].map((V) => V.toString(16).padStart(2, '0')).join('');
      for (let N = 0; N < Geo.Lines; ++N, I += 5) {
        const Own = (D[I + 4] & 0xffffff) === 0x808000 ? '' : ` stroke="${hex(D[I + 4])}"`;
        Out.push(`<polyline${Own} points="${D[I]},${D[I + 1]} ${D[I + 2]},${D[I + 3]} "/>`);
      }
      Out.push('</g>');
      for (let N = 0; N < Geo.Rects; ++N, I += 5) {
        const C = D[I + 4] & 0xffffff;
        const Hex = '#' + [C & 0xff, (C >> 8) & 0xff, (C >> 16) & 0xff].map((V) => V.toString(16).padStart(2, '0')).join('');
        const L = Math.min(D[I], D[I + 2]), R = Math.max(D[I], D[I + 2]);
        const T = Math.min(D[I + 1], D[I + 3]), B = Math.max(D[I + 1], D[I + 3]);
        const Stroke = `stroke="${Hex}" stroke-width="${Pen}" stroke-linecap="square" stroke-linejoin="miter"`;
        if (L === R || T === B)
          Out.push(`<polyline fill="none" ${Stroke} points="${L},${T} ${R},${B} "/>`);
        else
          Out.push(`<rect fill="#ffffff" ${Stroke} x="${L}" y="${T}" width="${R - L}" height="${B - T}"/>`);
      }
      for (let N = 0; N < Geo.Parts; ++N, I += 5)
        Out.push(`<polyline fill="none" stroke="${hex(D[I + 4])}" stroke-width="${2 * Pen}" stroke-linecap="square" stroke-linejoin="miter" points="${D[I]},${D[I + 1]} ${D[I + 2]},${D[I + 3]} "/>`);
      Out.push('</svg>\n');
      return Out.join('\n');
    }

    const planSvg = () => svgOf(screenGeometry(), Canvas.width, Canvas.height,
                                `width="${Canvas.width}" height="${Canvas.height}"`, penWidth());

    // The page the desktop prints: scale trunc(20 x zoom) at 600 dpi, floor 1 from (0, 250),
    // floor 2 from 19 times the offsets; what lies left of or above the page is cut off.
    // The print's choices, as the desktop's print dialog has them; the default is the page as
    // on screen, made exactly as always.
    const Papers = ['A4', 'A3', 'A2', 'A1', 'Letter', 'Legal'];
    const Orientations = ['auto', 'portrait', 'landscape'];
    const Units = ['mm', 'cm', 'm'];
    const DefaultPrint = { scale: 'as-screen', paper: 'A4', orientation: 'auto', unit: 'cm', titleBlock: false };
    // Checks a choice as the command line checks its flags; the messages name the option.
    const checkedPrint = (Given) => {
      const Next = { ...DefaultPrint, ...Given };
      const Scale = String(Next.scale);
      const N = /^1:([0-9]+)$/.exec(Scale);
      if (Scale !== 'as-screen' && Scale !== 'fit' && !(N && +N[1] >= 1 && +N[1] <= 10000))
        throw new TypeError('scale: expected as-screen, fit or 1:N with N from 1 to 10000');
      if (!Papers.includes(Next.paper)) throw new TypeError('paper: expected A4, A3, A2, A1, Letter or Legal');
      if (!Orientations.includes(Next.orientation))
        throw new TypeError('orientation: expected auto, portrait or landscape');
      if (!Units.includes(Next.unit)) throw new TypeError('unit: expected mm, cm or m');
      return { scale: N ? `1:${+N[1]}` : Scale, paper: Next.paper, orientation: Next.orientation,
        unit: Next.unit, titleBlock: !!Next.titleBlock };
    };
    let PrintChoice = DefaultPrint;

    // The @page size of the sheets, by the style sheet's object model (the page's policy
    // refuses style elements); none for the page as on screen.
    let PageRule = null;
    function setPageSize(Width, Height) {
      const Sheet = [...document.styleSheets].find((S) => (S.href || '').endsWith('madorin.css'));
      if (!Sheet) return;
      if (PageRule) {
        const I = [...Sheet.cssRules].indexOf(PageRule);
        if (I >= 0) Sheet.deleteRule(I);
        PageRule = null;
      }
      if (Width) {
        const I = Sheet.insertRule(`@page { size: ${Width}mm ${Height}mm; margin: 0; }`, Sheet.cssRules.length);
        PageRule = Sheet.cssRules[I];
      }
    }

    const xmlText = (T) => String(T).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    const hexOf = (C) => '#' + [C & 0xff, (C >> 8) & 0xff, (C >> 16) & 0xff].map((V) => V.toString(16).padStart(2, '0')).join('');

    // Fit to page and 1:N: the plan in millimetres of paper over as many sheets as the core's
    // layout needs (the desktop's own), each an SVG one sheet large, with its position, crop
    // marks and the title block. Refuses, naming the count, more than 100 sheets.
    function sheetsSvg() {
      const Fit = PrintChoice.scale === 'fit';
      const Denominator = Fit ? 100 : +PrintChoice.scale.slice(2);
      const [Floors, Rectangles, Layout, Colours] = styleArgs();
      const H = Core._MadorinSheets(Floors, Rectangles, Layout, View.Zoom, View.ShiftX, View.ShiftY,
        Fit ? 1 : 0, Denominator, Units.indexOf(PrintChoice.unit), Papers.indexOf(PrintChoice.paper),
        Orientations.indexOf(PrintChoice.orientation), PrintChoice.titleBlock ? 1 : 0) >> 3;
      const L = Array.from(Core.HEAPF64.subarray(H, H + 37));
      const [SheetW, SheetH, , N, K, CL, CT, CW, CH, Columns, Rows, FirstX, FirstY] = L;
      const Count = Columns * Rows;
      if (Count > 100)
        throw new RangeError(`the plan needs ${Count} sheets at 1:${N}; at most 100 are printed`);
      const P = Core._MadorinSheetItems(Floors, Rectangles, Layout, Colours) >> 2;
      const Lines = Core.HEAP32[P], Rects = Core.HEAP32[P + 1];
      const D = Core.HEAP32.subarray(P + 2, P + 2 + 6 * (Lines + Rects));
      // Pens 2 device pixels of a 600-dpi printer, as the desktop's.
      const Pen = (2 * 25.4 / 600) / K;
      const LineParts = [[], [], []], RectParts = [[], [], []];
      for (let I = 0, M = 0; M < Lines + Rects; ++M, I += 6) {
        const F = D[I + 5], C = hexOf(D[I + 4]);
        if (M < Lines) {
          LineParts[F].push(`<polyline stroke="${C}" points="${D[I]},${D[I + 1]} ${D[I + 2]},${D[I + 3]}"/>`);
          continue;
        }
        const X = Math.min(D[I], D[I + 2]), Y = Math.min(D[I + 1], D[I + 3]);
        const W = Math.abs(D[I + 2] - D[I]), Ht = Math.abs(D[I + 3] - D[I + 1]);
        RectParts[F].push(W && Ht ? `<rect fill="#ffffff" stroke="${C}" x="${X}" y="${Y}" width="${W}" height="${Ht}"/>`
          : `<polyline fill="none" stroke="${C}" points="${D[I]},${D[I + 1]} ${D[I + 2]},${D[I + 3]}"/>`);
      }
      const Titles = JSON.parse(Core.UTF8ToString(Core._MadorinTitles())).filter((T) => T.trim()).join('  ');
      const Today = new Date();
      const Date8 = `${Today.getFullYear()}-${String(Today.getMonth() + 1).padStart(2, '0')}-${String(Today.getDate()).padStart(2, '0')}`;
      const Sheets = [];
      for (let Index = 0; Index < Count; ++Index) {
        const Row = Math.floor(Index / Columns), Column = Index % Columns;
        const OX = FirstX - Column * (CW - 10), OY = FirstY - Row * (CH - 10);
        const Out = [`<svg class="sheet" xmlns="http://www.w3.org/2000/svg" width="${SheetW}mm" height="${SheetH}mm" viewBox="0 0 ${SheetW} ${SheetH}">`,
          `<clipPath id="sheet-clip-${Index}"><rect x="${CL}" y="${CT}" width="${CW}" height="${CH}"/></clipPath>`,
          `<g clip-path="url(#sheet-clip-${Index})" fill="none" stroke-width="${Pen}" stroke-linecap="square" stroke-linejoin="miter">`];
        for (const Parts of [LineParts, RectParts])
          for (let F = 0; F < 3; ++F) {
            if (!L[15 + 3 * F] || !Parts[F].length) continue;
            Out.push(`<g transform="translate(${OX + L[13 + 3 * F] * K} ${OY + L[14 + 3 * F] * K}) scale(${K})">`, ...Parts[F], '</g>');
          }
        // The style's labels inside each floor's top-left corner and its titles at the drawing
        // area's bottom-left (in the title block when there is one), as the desktop's sheets:
        // the window's 12-pixel face and 4-pixel inset at 96 to the inch.
        const Inset = 4 * 25.4 / 96, Face = 12 * 25.4 / 96;
        const Decor = [];
        if (Style.labels && Style.layout !== 'overlaid')
          for (let F = 0; F < 3; ++F) {
            const B = 22 + 5 * F;
            if (!L[15 + 3 * F] || !L[B]) continue;
            const X = OX + (L[B + 1] + L[13 + 3 * F]) * K + Inset, Y = OY + (L[B + 2] + L[14 + 3 * F]) * K + Inset;
            const Colour = Style.floorColours ? ['#008080', '#d2691e', '#8a2be2'][F] : '#000000';
            Decor.push(`<text x="${X}" y="${Y + Face * 0.85}" font-size="${Face}" fill="${Colour}">${F + 1}F</text>`);
          }
        const TitleLines = JSON.parse(Core.UTF8ToString(Core._MadorinTitles())).filter((T) => T.length);
        if (Style.titles && !PrintChoice.titleBlock)
          TitleLines.forEach((T, I) => Decor.push(`<text x="${CL + 2 * Inset}" y="${CT + CH - 2 * Inset - (TitleLines.length - 1 - I) * Face * 1.2}" font-size="${Face}" fill="#000000" xml:space="preserve">${xmlText(T)}</text>`));
        Out.push(...Decor);
        Out.push('</g>', `<g fill="none" stroke="#000000" stroke-width="${2 * 25.4 / 600}">`);
        const Mark = (X1, Y1, X2, Y2) => Out.push(`<line x1="${X1}" y1="${Y1}" x2="${X2}" y2="${Y2}"/>`);
        if (Count > 1) {
          // Crop marks in the margin at the content's edges and the neighbours' overlaps.
          const Vertical = (X) => { Mark(X, CT - 7.5, X, CT - 2.5); Mark(X, CT + CH + 2.5, X, CT + CH + 7.5); };
          const Across = (Y) => { Mark(CL - 7.5, Y, CL - 2.5, Y); Mark(CL + CW + 2.5, Y, CL + CW + 7.5, Y); };
          Vertical(CL); Vertical(CL + CW); Across(CT); Across(CT + CH);
          if (Column > 0) Vertical(CL + 10);
          if (Column + 1 < Columns) Vertical(CL + CW - 10);
          if (Row > 0) Across(CT + 10);
          if (Row + 1 < Rows) Across(CT + CH - 10);
        }
        const Texts = [], FrameTexts = [];
        let FrameClip = '';
        if (Count > 1)
          Texts.push([CL + 15, CT - 3.5, `${Index + 1}/${Count}, row ${Row + 1} column ${Column + 1}`]);
        if (PrintChoice.titleBlock) {
          // As the desktop's: a frame of four rows at the bottom right, the scale bar left of it.
          const FW = Math.min(110, CW), FH = 24, FX = CL + CW - FW, FY = CT + CH + 32 - FH;
          Out.push(`<rect x="${FX}" y="${FY}" width="${FW}" height="${FH}"/>`);
          for (let I = 1; I < 4; ++I) Mark(FX, FY + I * 6, FX + FW, FY + I * 6);
          [Titles, FileName, `Scale 1:${N}    1 unit = 1 ${PrintChoice.unit}`, `${Date8}    Sheet ${Index + 1}/${Count}`]
            .forEach((T, I) => FrameTexts.push([FX + 2, FY + I * 6 + 4.2, T]));
          // A long title stops at the frame rather than running over it.
          Out.push(`<clipPath id="frame-clip-${Index}"><rect x="${FX + 1}" y="${FY}" width="${FW - 2}" height="${FH}"/></clipPath>`);
          FrameClip = `frame-clip-${Index}`;
          const Metres = 1000 / N < 10 ? 10 : 1, Bar = Metres * 1000 / N, BY = FY + FH / 2;
          if (Bar <= CW - FW - 5) {
            Mark(CL, BY, CL + Bar, BY); Mark(CL, BY - 1.5, CL, BY + 1.5); Mark(CL + Bar, BY - 1.5, CL + Bar, BY + 1.5);
            Texts.push([CL, BY - 2.5, '0'], [CL + Bar, BY - 2.5, `${Metres} m`]);
          }
        }
        Out.push('</g>');
        const Text = ([X, Y, T]) => `<text x="${X}" y="${Y}" font-size="3" fill="#000000" xml:space="preserve">${xmlText(T)}</text>`;
        Out.push(...Texts.map(Text));
        if (FrameClip) Out.push(`<g clip-path="url(#${FrameClip})">`, ...FrameTexts.map(Text), '</g>');
        Out.push('</svg>');
        Sheets.push(Out.join('\n'));
      }
      return { html: Sheets.join('\n'), width: SheetW, height: SheetH, sheets: Count, denominator: N };
    }

    function preparePrint() {
      if (PrintChoice.scale !== 'as-screen') {
        let Made;
        try { Made = sheetsSvg(); } catch (Error) { $('print-page').innerHTML = ''; throw Error; }
        $('print-page').innerHTML = Made.html;
        setPageSize(Made.width, Made.height);
        return Made;
      }
      setPageSize(0, 0);
      const P = Core._MadorinPrintPlacement(View.Zoom, View.ShiftX, View.ShiftY) >> 2;
      const [Scale, X2, Y2] = Core.HEAP32.subarray(P, P + 3);
      const Geo = geometry(Scale, 0, 250, X2, Y2, true);
      let Width = 1, Height = 1;
      const D = Geo.Data;
      for (let I = 0, N = 0; N < Geo.Lines + Geo.Rects; ++N, I += 5) {
        Width = Math.max(Width, D[I] + 1, D[I + 2] + 1);
        Height = Math.max(Height, D[I + 1] + 1, D[I + 3] + 1);
      }
      $('print-page').innerHTML = svgOf(Geo, Width, Height,
        `width="${Width / 600}in" height="${Height / 600}in"`);
      return { sheets: 1 };
    }

    // The print button and Ctrl+P ask for the choices first; the browser's own print (its
    // menu) prints with the last ones.
    const PrintBox = $('print-box');
    function showPrintChoice() {
      const Scale = PrintChoice.scale;
      const Offered = ['as-screen', 'fit', '1:20', '1:50', '1:100', '1:200', '1:500'];
      $('print-scale').value = Offered.includes(Scale) ? Scale.replace('1:', '') : 'n';
      if (Scale.startsWith('1:')) $('print-n').value = Scale.slice(2);
      $('print-paper').value = PrintChoice.paper;
      $('print-orientation').value = PrintChoice.orientation;
      $('print-unit').value = PrintChoice.unit;
      $('print-title-block').checked = PrintChoice.titleBlock;
      $('print-error').textContent = '';
    }
    function askPrint() {
      showPrintChoice();
      if (!PrintBox.open) PrintBox.showModal();
    }
    $('print-go').addEventListener('click', (E) => {
      E.preventDefault();
      const Picked = $('print-scale').value;
      const Scale = Picked === 'as-screen' || Picked === 'fit' ? Picked
        : `1:${Picked === 'n' ? $('print-n').value.trim() : Picked}`;
      try {
        PrintChoice = checkedPrint({ scale: Scale, paper: $('print-paper').value,
          orientation: $('print-orientation').value, unit: $('print-unit').value,
          titleBlock: $('print-title-block').checked });
        preparePrint();
      } catch (Error) {
        $('print-error').textContent = Error.message;
        return;
      }
      PrintBox.close();
      print();
    });

    // ---- view changes
    // The field starts with the designed text "0.3"; every change of the zoom writes it anew.
    let ZoomText = $('zoom').value;
    function showZoom() { $('zoom').value = ZoomText = Core.UTF8ToString(Core._MadorinFormatZoom(View.Zoom)); }
    function restoreZoomText() { $('zoom').value = ZoomText; }

    function setZoomAbout(Zoom, Cx, Cy, Soon = false) {
      // The drawing point under (Cx, Cy) stays there.
      if (View.Zoom !== 0) {
        View.PanX = clamp32(Cx - (Cx - View.PanX) * (Zoom / View.Zoom));
        View.PanY = clamp32(Cy - (Cy - View.PanY) * (Zoom / View.Zoom));
      }
      View.Zoom = Zoom;
      showZoom();
      show(Soon);
    }

    function zoomBy(Notches, Cx, Cy, Soon = false) {
      const From = View.Zoom <= 0 ? StartZoom : View.Zoom;
      setZoomAbout(Math.min(MaxZoom, Math.max(MinZoom, From * Math.pow(ZoomFactor, Notches))), Cx, Cy, Soon);
    }

    function press(Out) {
      View.Zoom = Core._MadorinZoomStep(View.Zoom, Out ? 1 : 0);
      showZoom();
      paint();
    }

    function panBy(Dx, Dy, Soon = false) {
      View.PanX = clamp32(View.PanX + Dx);
      View.PanY = clamp32(View.PanY + Dy);
      show(Soon);
    }

    function startView() {
      View.Zoom = StartZoom;
      View.PanX = View.PanY = 0;
      showZoom();
      paint();
    }

    // Floor 1 and floor 2 where its offsets put it, inside the plan area with a margin, centred:
    // the core's fit, the window's.
    function fit() {
      if (!defaultPlacement()) {
        // Floors laid out or others shown: the desktop window's fit of the whole arrangement.
        const [Bits, Rects, Layout] = styleArgs();
        const F = Core._MadorinStyledFit(ViewWidth, ViewHeight, View.ShiftX, View.ShiftY, Bits, Rects, Layout) >> 3;
        const [Found, Zoom, PanX, PanY] = Core.HEAPF64.subarray(F, F + 4);
        if (!Found) return startView();
        Object.assign(View, { Zoom, PanX, PanY });
        showZoom();
        paint();
        return;
      }
      const F = Core._MadorinFitView(ViewWidth, ViewHeight, FitMargin,
                                     clamp32(View.ShiftX), clamp32(View.ShiftY)) >> 3;
      const V = Core.HEAPF64.subarray(F, F + 3);
      View.Zoom = V[0];
      View.PanX = V[1];
      View.PanY = V[2];
      showZoom();
      paint();
    }

    // ---- opening
    // A refused file is no drawing: what is shown stays, the caption too (the core kept the
    // drawing); the box says which file and why.
    function finishLoad(Name, Result) {
      const Refused = Result.messages.length > 0;
      if (!Refused) {
        ShownName = Name;
        document.title = `${Name} - ${T(Caption)}`;
        showNotice(Result.incomplete);
        paint();
      }
      const Detail = T('ファイル: %1').replace('%1', Name) +
        (Refused ? '\n' + T('最初の行が図面のものではありません。') : '');
      const Shown = Result.shape !== undefined ? T(Result.shape).replace('%1', Result.argument) : null;
      if (Refused) showMessage(Shown ?? Result.messages[0], Detail);
      if (Result.error !== null) showMessage(errorBoxText(Shown ?? Result.error), Detail);
    }

    // The bar above the plan while the drawing shown ends early.
    function showNotice(Incomplete) {
      Notice = Incomplete || null;
      $('notice').hidden = !Notice;
      if (!Notice) return;
      const Part = Language === 'en' ? Notice.part
                 : Object.keys(English).find((Ja) => English[Ja] === Notice.part) ?? Notice.part;
      $('notice-text').textContent =
        T('この図面は途中で終わっています(%2の%1行目まで)。その先は欠けています。')
          .replace('%1', groupDigits(Notice.line)).replace('%2', Part);
    }
    $('notice-close').addEventListener('click', () => showNotice(null));
    $('language').addEventListener('click', () => {
      Language = Language === 'en' ? 'ja' : 'en';
      try { localStorage.setItem('madorin-language', Language); } catch (E) { /* not remembered */ }
      applyLanguage();
      document.title = ShownName ? `${ShownName} - ${T(Caption)}` : T(Caption);
      showNotice(Notice);
    });

    async function openFile(File) {
      const Bytes = new Uint8Array(await File.arrayBuffer());
      FileName = File.name;
      finishLoad(File.name, loadBytes(File.name, Bytes, true));
    }

    $('open').addEventListener('click', () => $('file').click());
    $('file').addEventListener('change', () => {
      const Files = $('file').files;
      if (Files.length) openFile(Files[0]);
      $('file').value = '';
    });
    // A drop anywhere on the page; the first file counts, by the desktop's drop mask.
    document.addEventListener('dragover', (E) => { E.preventDefault(); E.dataTransfer.dropEffect = 'copy'; });
    document.addEventListener('drop', (E) => {
      E.preventDefault();
      const Files = E.dataTransfer.files;
      if (!Files.length) return;
      const NamePtr = cString(Files[0].name);
      const Matches = Core._MadorinMatchMask(NamePtr);
      Core._free(NamePtr);
      if (Matches) openFile(Files[0]);
      else showMessage(T(DropMaskRefusal), T('ファイル: %1').replace('%1', Files[0].name));
    });

    // ---- controls
    const ShiftX = new SpinEdit($('shift-x'), -10, 150, 1, () => { View.ShiftX = ShiftX.value(); paint(); });
    const ShiftY = new SpinEdit($('shift-y'), 0, 300, 5, () => { View.ShiftY = ShiftY.value(); paint(); });
    $('zoom').addEventListener('keydown', (E) => {
      if (E.key === 'Enter') {
        const Text = $('zoom').value.trim();
        const V = /^[+]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(Text) ? Number(Text) : NaN;
        if (V > 0 && Number.isFinite(V)) setZoomAbout(V, 0, 0);
        else restoreZoomText();
      } else if (E.key === 'Escape') {
        restoreZoomText();
      }
    });
    $('zoom').addEventListener('blur', restoreZoomText);

    // ---- inspecting: the tip naming the line or rectangle under the pointer, and measure mode.
    const HoverReach = 4, SnapReach = 6; // CSS pixels
    const Tip = $('plan-tip'), MeasureResult = $('measure-result');
    const viewArgs = () => [View.Zoom * Ratio, clamp32(View.PanX * Ratio), clamp32(View.PanY * Ratio),
      clamp32(View.ShiftX * Ratio), clamp32(View.ShiftY * Ratio), ...styleArgs()];
    const units = (V) => (Math.abs(V - Math.round(V)) < 1e-9 ? String(Math.round(V)) : V.toFixed(1));
    function tipText(P) {
      const Json = Core.UTF8ToString(Core._MadorinItemAt(...viewArgs(), P.X * Ratio, P.Y * Ratio, HoverReach * Ratio));
      if (!Json) return '';
      const I = JSON.parse(Json);
      const Rows = I.line
        ? [format('%1階の線 %2[%3]', I.floor, I.list, I.index), format('始点 %1  終点 %2', I.from, I.to),
           format('長さ %1', I.length), format('色 %1', I.colour) + '   Attr ' + I.attr]
        : [format('%1階の矩形 %2[%3]', I.floor, I.list, I.index), format('始点 %1  終点 %2', I.from, I.to),
           format('幅 × 高さ %1 × %2', I.width, I.height), format('色 %1', I.colour)];
      if (I.line && I.note) Rows.push('Note ' + I.note);
      return Rows.join('\n');
    }
    function showTip(P) {
      const Text = P && Core ? tipText(P) : '';
      Tip.hidden = !Text;
      if (!Text) return;
      Tip.textContent = Text; // plain text: a note may hold "<"
      const Left = Math.min(P.X + 12, Math.max(0, ViewWidth - Tip.offsetWidth));
      const Top = P.Y + 16 + Tip.offsetHeight > ViewHeight ? Math.max(0, P.Y - 8 - Tip.offsetHeight) : P.Y + 16;
      Tip.style.left = Left + 'px';
      Tip.style.top = Top + 'px';
    }
    Canvas.addEventListener('mousemove', (E) => {
      const P = canvasPoint(E);
      showTip(P);
      if (Measuring) { Measure.Hover = measuredPoint(P, !E.shiftKey); paintSoon(); }
    });
    Canvas.addEventListener('mouseleave', () => {
      showTip(null);
      if (Measuring && Measure.Hover) { Measure.Hover = null; paint(); }
    });

    // Measure mode: points in drawing units (snapped to a line's end or middle within reach),
    // kept with where they were on the screen when taken, in CSS pixels of the view they
    // were taken in, so that they follow pans and zooms through the drawing coordinates.
    function measuredPoint(P, Snap) {
      const Ptr = Core._MadorinMeasurePoint(...viewArgs(), P.X * Ratio, P.Y * Ratio, SnapReach * Ratio, Snap ? 1 : 0) >> 3;
      const R = Core.HEAPF64.subarray(Ptr, Ptr + 5);
      return { X: R[0], Y: R[1], Snapped: R[2] !== 0, Px: R[3] / Ratio, Py: R[4] / Ratio,
               PanX: View.PanX, PanY: View.PanY, Zoom: View.Zoom };
    }
    // Where a taken point lies in the present view, CSS pixels.
    const placed = (M) => ({ X: (M.Px - M.PanX) / M.Zoom * View.Zoom + View.PanX,
                             Y: (M.Py - M.PanY) / M.Zoom * View.Zoom + View.PanY });
    const measureText = (A, B) => {
      const Dx = B.X - A.X, Dy = B.Y - A.Y;
      return format('距離 %1 (Δx %2, Δy %3)', units(Math.hypot(Dx, Dy)), units(Dx), units(Dy));
    };
    function setMeasuring(On) {
      Measuring = On;
      Measure.From = Measure.To = Measure.Hover = null;
      $('measure').setAttribute('aria-pressed', On ? 'true' : 'false');
      Area.classList.toggle('measuring', On);
      MeasureResult.textContent = '';
      MeasureResult.hidden = true;
      paint();
    }
    function measureClick(E) {
      if (E.button === 2) { Measure.From = Measure.To = null; MeasureResult.hidden = true; paint(); return; }
      if (E.button !== 0) return;
      const P = measuredPoint(canvasPoint(E), !E.shiftKey);
      if (!Measure.From || Measure.To) { Measure.From = P; Measure.To = null; MeasureResult.hidden = true; }
      else {
        Measure.To = P;
        MeasureResult.textContent = measureText(Measure.From, Measure.To);
        MeasureResult.hidden = false;
      }
      paint();
    }
    function drawMeasure(Ctx) {
      if (!Measuring) return;
      const End = Measure.To || (Measure.From && Measure.Hover);
      Ctx.save();
      Ctx.scale(Ratio, Ratio);
      Ctx.strokeStyle = '#ff0000';
      Ctx.fillStyle = '#ff0000';
      Ctx.lineWidth = 1;
      const mark = (M) => { const Q = placed(M); Ctx.strokeRect(Q.X - 4, Q.Y - 4, 8, 8); };
      if (Measure.Hover && Measure.Hover.Snapped) mark(Measure.Hover);
      if (Measure.From) mark(Measure.From);
      if (End) {
        const A = placed(Measure.From), B = placed(End);
        mark(End);
        Ctx.beginPath(); Ctx.moveTo(A.X, A.Y); Ctx.lineTo(B.X, B.Y); Ctx.stroke();
        Ctx.font = '12px "MS PGothic", "IPAPGothic", "Noto Sans CJK JP", sans-serif';
        const Text = measureText(Measure.From, End);
        const W = Ctx.measureText(Text).width, X = (A.X + B.X) / 2 + 6, Y = (A.Y + B.Y) / 2 - 6;
        Ctx.fillStyle = 'rgba(255,255,255,0.85)'; Ctx.fillRect(X - 2, Y - 13, W + 4, 16);
        Ctx.fillStyle = '#ff0000'; Ctx.fillText(Text, X, Y);
      }
      Ctx.restore();
    }
    $('measure').addEventListener('click', () => setMeasuring(!Measuring));
    addEventListener('keydown', (E) => {
      const Typing = E.target instanceof HTMLInputElement || document.querySelector('dialog[open]');
      if (Typing || E.ctrlKey || E.metaKey || E.altKey) return;
      if (E.key === 'm' || E.key === 'M') { setMeasuring(!Measuring); E.preventDefault(); }
      else if (E.key === 'Escape' && Measuring) { setMeasuring(false); E.preventDefault(); }
    });

    Canvas.addEventListener('contextmenu', (E) => E.preventDefault());
    Canvas.addEventListener('mousedown', (E) => {
      Area.focus({ preventScroll: true });
      if (SpaceHeld && E.button === 0) {
        let X = E.clientX, Y = E.clientY;
        const move = (M) => { panBy(M.clientX - X, M.clientY - Y, true); X = M.clientX; Y = M.clientY; };
        const up = () => { removeEventListener('mousemove', move); removeEventListener('mouseup', up); };
        addEventListener('mousemove', move);
        addEventListener('mouseup', up);
        E.preventDefault();
        return;
      }
      if (E.button === 1) E.preventDefault(); // no auto-scroll
      if (Measuring) { measureClick(E); return; } // a click measures, never zooms
      press(E.button === 2);
    });
    Area.addEventListener('wheel', (E) => {
      E.preventDefault();
      const Scale = E.deltaMode === 1 ? 16 : E.deltaMode === 2 ? ViewHeight : 1;
      const Dy = E.deltaY * Scale, Dx = E.deltaX * Scale;
      if (E.ctrlKey) {
        const R = Canvas.getBoundingClientRect();
        zoomBy(Dy < 0 ? 1 : Dy > 0 ? -1 : 0, E.clientX - R.left, E.clientY - R.top, true);
      } else if (E.shiftKey) {
        panBy(-Math.round(Dy || Dx), 0, true);
      } else {
        panBy(-Math.round(Dx), -Math.round(Dy), true);
      }
    }, { passive: false });

    // ---- touch and pen: one pointer pans, two pinch about their midpoint, a double tap fits.
    // The zoom presses belong to mouse buttons: a tap does not step the zoom.
    const Pointers = new Map(); // pointer id -> its point on the canvas, CSS pixels
    let Gesture = null; // the view and the points when the present set of pointers began
    let Tap = null; // the pointer that may make a tap: its id, start and whether it moved away
    let LastTap = null;
    const canvasPoint = (E) => {
      const R = Canvas.getBoundingClientRect();
      return { X: E.clientX - R.left, Y: E.clientY - R.top };
    };
    const beginGesture = () => {
      Gesture = Pointers.size === 0 ? null : {
        Zoom: View.Zoom, PanX: View.PanX, PanY: View.PanY,
        Points: [...Pointers.values()].slice(0, 2).map((P) => ({ ...P })),
      };
    };
    const midpoint = (A, B) => ({ X: (A.X + B.X) / 2, Y: (A.Y + B.Y) / 2 });
    // Each move is taken from where the gesture began, so rounding never adds up.
    function followGesture() {
      const [A, B] = [...Pointers.values()];
      const [A0, B0] = Gesture.Points;
      if (!B || !B0) {
        View.PanX = clamp32(Gesture.PanX + Math.round(A.X - A0.X));
        View.PanY = clamp32(Gesture.PanY + Math.round(A.Y - A0.Y));
        paintSoon();
        return;
      }
      const Mid = midpoint(A, B), Mid0 = midpoint(A0, B0);
      const Spread = Math.hypot(B.X - A.X, B.Y - A.Y) / Math.max(1, Math.hypot(B0.X - A0.X, B0.Y - A0.Y));
      // The drawing point under the fingers' first midpoint follows the midpoint.
      View.Zoom = Gesture.Zoom;
      View.PanX = clamp32(Gesture.PanX + Math.round(Mid.X - Mid0.X));
      View.PanY = clamp32(Gesture.PanY + Math.round(Mid.Y - Mid0.Y));
      setZoomAbout(Math.min(MaxZoom, Math.max(MinZoom, Gesture.Zoom * Spread)), Mid.X, Mid.Y, true);
    }
    Canvas.addEventListener('pointerdown', (E) => {
      if (E.pointerType === 'mouse') return;
      E.preventDefault(); // no mouse events made from the touch
      Canvas.setPointerCapture(E.pointerId);
      const P = canvasPoint(E);
      Pointers.set(E.pointerId, P);
      Tap = Pointers.size === 1 ? { Id: E.pointerId, Start: P, Time: E.timeStamp, Moved: false } : null;
      beginGesture();
    });
    Canvas.addEventListener('pointermove', (E) => {
      if (!Pointers.has(E.pointerId)) return;
      const P = canvasPoint(E);
      Pointers.set(E.pointerId, P);
      if (Tap && Tap.Id === E.pointerId && Math.hypot(P.X - Tap.Start.X, P.Y - Tap.Start.Y) > TapSlop) Tap.Moved = true;
      followGesture();
    });
    const liftPointer = (E) => {
      if (!Pointers.delete(E.pointerId)) return;
      const Tapped = E.type === 'pointerup' && Tap && Tap.Id === E.pointerId && !Tap.Moved &&
        E.timeStamp - Tap.Time < TapTime;
      // Two taps make a double tap only with nothing else between them.
      const Double = Tapped && LastTap && E.timeStamp - LastTap.Time < DoubleTapTime &&
        Math.hypot(Tap.Start.X - LastTap.Start.X, Tap.Start.Y - LastTap.Start.Y) < 3 * TapSlop;
      LastTap = Tapped && !Double ? { Start: Tap.Start, Time: E.timeStamp } : null;
      Tap = null;
      if (Double) fit();
      beginGesture();
    };
    Canvas.addEventListener('pointerup', liftPointer);
    Canvas.addEventListener('pointercancel', liftPointer);
    Canvas.addEventListener('lostpointercapture', liftPointer);

    Area.addEventListener('keydown', (E) => {
      const Steps = { ArrowLeft: [PanStep, 0], ArrowRight: [-PanStep, 0], ArrowUp: [0, PanStep], ArrowDown: [0, -PanStep] };
      if (E.key in Steps && !E.ctrlKey) {
        E.preventDefault();
        panBy(...Steps[E.key], true); // a held key repeats faster than pictures may come
      } else if (E.key === ' ') {
        E.preventDefault();
        SpaceHeld = true;
        Area.classList.add('panning');
      }
    });
    addEventListener('keyup', (E) => {
      if (E.key === ' ') { SpaceHeld = false; Area.classList.remove('panning'); }
    });
    addEventListener('keydown', (E) => {
      const Ctrl = E.ctrlKey || E.metaKey;
      const Centre = () => [ViewWidth / 2, ViewHeight / 2];
      let Done = true;
      if (Ctrl && E.key === '0') fit();
      else if (Ctrl && E.key === '1') startView();
      else if (Ctrl && (E.key === '=' || E.key === '+')) zoomBy(1, ...Centre());
      else if (Ctrl && E.key === '-') zoomBy(-1, ...Centre());
      else if (Ctrl && E.key.toLowerCase() === 'o') $('file').click();
      else if (Ctrl && E.key.toLowerCase() === 'p') askPrint();
      else if (E.key === 'F1') $('help-box').showModal();
      else Done = false;
      if (Done) E.preventDefault();
    });

    $('print').addEventListener('click', askPrint);
    addEventListener('beforeprint', () => {
      try { preparePrint(); } catch (Error) { showMessage(Error.message); }
    });
    $('fit').addEventListener('click', fit);
    $('start-view').addEventListener('click', startView);
    $('help').addEventListener('click', () => $('help-box').showModal());
    const save = (Blob, Extension) => {
      const Link = document.createElement('a');
      Link.href = URL.createObjectURL(Blob);
      Link.download = (FileName.replace(/\.[^.]*$/, '') || 'plan') + Extension;
      Link.click();
      setTimeout(() => URL.revokeObjectURL(Link.href), 10000);
    };
    $('save-png').addEventListener('click', () => {
      if (Frame) paint(); // the picture of the view as it is now, not the frame before
      Canvas.toBlob((B) => save(B, '.png'), 'image/png');
    });
    $('save-svg').addEventListener('click', () => save(new Blob([planSvg()], { type: 'image/svg+xml' }), '.svg'));
    new ResizeObserver(paint).observe(Area);
    // Another screen or the browser's zoom changes the pixel ratio, not always the CSS size.
    const watchRatio = () => matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener('change', () => { paint(); watchRatio(); }, { once: true });
    watchRatio();

    // Installed as an app, the page is what opens a drawing from the desktop: the first file
    // it is given opens as through the file button.
    if (window.launchQueue) {
      window.launchQueue.setConsumer(async (Params) => {
        if (Params.files && Params.files.length) openFile(await Params.files[0].getFile());
      });
    }

    // ---- the View (表示) menu: the style's checks, Alt+1/2/3 and Ctrl+L, remembered here
    function setStyle(Next) {
      Style = Next;
      try { localStorage.setItem('madorin.style', JSON.stringify(Style)); } catch (E) { /* private mode */ }
      const AsSet = Style.layout === 'as-set';
      for (const [Id, Tip] of [['shift-x', '左右ｵﾌｾｯﾄ'], ['shift-y', '2F上下ｵﾌｾｯﾄ']]) {
        $(Id).disabled = !AsSet;
        $(Id).title = AsSet ? Tip : '配置が「設定どおり」のときだけ使えます';
      }
      showStyle();
      paint();
    }
    const StyleBox = $('style-box');
    const Checks = StyleBox.querySelectorAll('input[type=checkbox]');
    function showStyle() {
      const Names = Style.floors.split(',');
      for (const C of Checks)
        C.checked = C.dataset.floor ? Names.includes(C.dataset.floor) : !!Style[C.dataset.option];
      $('style-layout').value = Style.layout;
    }
    function styleFromChecks() {
      const Next = { ...Style, layout: $('style-layout').value };
      const Floors = [];
      for (const C of Checks)
        if (C.dataset.floor) { if (C.checked) Floors.push(C.dataset.floor); } else Next[C.dataset.option] = C.checked;
      // No floor at all is no style: the last floor unchecked stays.
      if (Floors.length) Next.floors = Floors.join(',');
      return checkedStyle(Next);
    }
    StyleBox.addEventListener('change', () => setStyle(styleFromChecks()));
    $('style').addEventListener('click', () => { showStyle(); StyleBox.showModal(); });
    $('style-reset').addEventListener('click', () => setStyle(checkedStyle({})));
    addEventListener('keydown', (E) => {
      const Floor = E.altKey && !E.ctrlKey && !E.metaKey && ['1', '2', '3'].indexOf(E.key);
      if (Floor !== false && Floor >= 0) {
        E.preventDefault();
        const Names = Style.floors.split(',');
        const Name = E.key;
        const Next = Names.includes(Name) ? Names.filter((N) => N !== Name) : [...Names, Name];
        if (Next.length) setStyle(checkedStyle({ ...Style, floors: Next }));
      } else if (E.ctrlKey && !E.altKey && (E.key === 'l' || E.key === 'L')) {
        E.preventDefault();
        setStyle(checkedStyle({ ...Style, layout: Layouts[(Layouts.indexOf(Style.layout) + 1) % Layouts.length] }));
      }
    });
    setStyle(Style);

    $('loading').remove();
    applyLanguage();
    document.title = T(Caption);
    paint();
    Area.focus({ preventScroll: true });

    // The script interface, for tests and for people who automate: every call synchronous.
    window.madorin = Object.freeze({
      load(Name, Bytes) {
        const Result = loadBytes(String(Name), Bytes, false);
        FileName = String(Name);
        document.title = Result.messages.length ? T(Caption) : `${FileName} - ${T(Caption)}`;
        paint();
        return Result;
      },
      dump: () => Core.UTF8ToString(Core._MadorinDump()),
      svg: planSvg,
      press(Button) {
        if (Button !== 'left' && Button !== 'right') throw new TypeError('press("left") or press("right")');
        press(Button === 'right');
      },
      // The plan style by the names of the desktop's flags: floors ('1,2,3,sub' or an array),
      // rectangles, layout ('as-set', 'stacked', 'side', 'overlaid'), floorColours, labels,
      // titles, legend. What is not given keeps its default; setStyle({}) is the default.
      setStyle(Given) {
        setStyle(checkedStyle(Given || {}));
        return { ...Style };
      },
      style: () => ({ ...Style }),
      // The print's choices by the names of the desktop's flags: scale ('as-screen', 'fit',
      // '1:N'), paper, orientation ('auto', 'portrait', 'landscape'), unit, titleBlock. Lays the
      // sheets out for the browser's print and gives their count and scale.
      setPrint(Given) {
        PrintChoice = checkedPrint(Given || {});
        const Made = preparePrint();
        return { ...PrintChoice, sheets: Made.sheets, denominator: Made.denominator };
      },
      setShift(X, Y) {
        ShiftX.write(String(X));
        ShiftY.write(String(Y));
      },
      reset() {
        Core._MadorinReset();
        FileName = '';
        ShownName = '';
        showNotice(null);
        document.title = T(Caption);
        paint();
      },
    });
  }

  MadorinCore().then(start, (Error) => {
    $('loading').textContent = T('読み込めませんでした: ') + Error;
  });

  // The site's files kept by the browser: after one visit the page works without the network.
  // Browsers offer workers to https and to this machine's own addresses only.
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((Error) =>
      console.warn('madorin: the page will not work offline:', Error));
  }
})();
