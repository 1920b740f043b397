#!/usr/bin/env bash
# Real CAD readers on the DXF export. Every sample drawing, a generated drawing and a sample
# with a note too long for extended data are exported with `madorin --export-dxf`; ezdxf
# (Debian's python3-ezdxf) reads each, its audit must find nothing to fix, and every layer's
# entities, coordinates, colours, notes and the titles must equal `madorin --dump-json`.
# LibreCAD then converts the exported sample to PDF without a display; the page must show the
# plan in the entities' colours, and the inked box must have the shape of $EXTMIN/$EXTMAX
# (within 2 %). MADORIN and MADORIN_GEN override the program and the drawing generator.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
madorin=${MADORIN:-$root/build/madorin}
gen=${MADORIN_GEN:-$root/build/bench/madorin-gen}
python=/usr/bin/python3 # Debian's, with its ezdxf (another python3 may come first on the PATH)
convert=/usr/bin/convert # ImageMagick's

fail() { echo "35-dxf: FAIL: $*" >&2; exit 1; }

bash scripts/deps.sh 35-dxf
[ -x "$madorin" ] || fail "no binary at $madorin"
if [ ! -x "$gen" ]; then
  cmake --build "$(dirname "$(dirname "$gen")")" --target madorin-gen >/dev/null
fi

work=$(mktemp -d /tmp/madorin-dxf.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime"

# --- the drawings ---
drawings=("$root"/examples/*.mzd)
"$gen" 300000 "$work/generated.mzd" >/dev/null || fail "madorin-gen"
# The sample with its first note 20,000 bytes long: past what extended data holds.
"$python" - "$root/examples/house.mzd" "$work/long-note.mzd" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
note = "外壁".encode("cp932")
i = next(i for i, l in enumerate(lines) if l.rstrip(b"\r") == note)
lines[i] = (note + b"x") * 4000
open(sys.argv[2], "wb").write(b"\n".join(lines))
PY
# "" loads nothing: the empty drawing, still with its layers.
drawings+=("$work/generated.mzd" "$work/long-note.mzd" "")

# --- ezdxf: audit and content ---
units=(unitless mm cm m)
insunits=(0 4 5 6)
n=0
for drawing in "${drawings[@]}"; do
  name=$(basename "${drawing:-empty}" .mzd)
  u=$((n++ % 4))
  option=()
  [ "$u" = 0 ] || option=(--units "${units[$u]}")
  "$madorin" --export-dxf "$work/$name.dxf" "$drawing" "${option[@]}" ||
    fail "--export-dxf $name exited $?"
  "$madorin" --dump-json "$drawing" >"$work/$name.json" || fail "--dump-json $name"
  "$python" "$root/tests/export/check_dxf.py" "$work/$name.dxf" "$work/$name.json" \
    "${insunits[$u]}" || fail "$name.dxf does not read back as the drawing"
done

# --- LibreCAD: the exported sample on paper ---
# Without units: LibreCAD 2.2's dxf2pdf scales the page itself by $INSUNITS (10 x A4 for cm).
sample=$work/pdf-sample/house.dxf
mkdir "$work/pdf" "$work/pdf-sample"
"$madorin" --export-dxf "$sample" "$root/examples/house.mzd" || fail "--export-dxf house"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime \
  timeout 60 librecad dxf2pdf -a -t "$work/pdf" "$sample" >"$work/librecad.log" 2>&1 ||
  fail "librecad dxf2pdf: exit $? $(tail -3 "$work/librecad.log")"
# It exits 0 even when it wrote nothing.
[ -s "$work/pdf/house.pdf" ] || fail "LibreCAD wrote no PDF: $(tail -3 "$work/librecad.log")"
pdftoppm -r 150 -aa no -aaVector no -singlefile "$work/pdf/house.pdf" "$work/page"

# The colours the page must show: those of the sample's entities (black for colour 0).
want_colours=$(jq -r '[.Lines1F[], .SubLines1F[], .Lines2F[], .Lines3F[], .Rects1F[], .Rects2F[],
    .Rects3F[]] | map((.Color + 4294967296) % 16777216) | unique | .[]
  | "\(. % 256),\((. / 256 | floor) % 256),\(. / 65536 | floor)"' "$work/house.json")
"$convert" "$work/page.ppm" -format %c histogram:info:- >"$work/histogram.txt"
for rgb in $want_colours; do
  grep -q "($rgb)" "$work/histogram.txt" || fail "no ink of colour ($rgb) on the page"
done
echo "35-dxf: LibreCAD page shows the colours $(echo $want_colours)"

# The inked box against the extents the header gives.
read -r ink_w ink_h <<<"$("$convert" "$work/page.ppm" -fuzz 2% -trim -format '%w %h' info:)"
read -r ext_w ext_h <<<"$("$python" - "$sample" <<'PY'
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
lo, hi = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
print(hi[0] - lo[0], hi[1] - lo[1])
PY
)"
"$python" - "$ink_w" "$ink_h" "$ext_w" "$ext_h" <<'PY' || fail "the inked box does not have the extents' shape"
import sys
ink_w, ink_h, ext_w, ext_h = map(float, sys.argv[1:])
ink, ext = ink_w / ink_h, ext_w / ext_h
off = abs(ink / ext - 1)
print("35-dxf: inked box %dx%d px, aspect %.4f; extents %gx%g, aspect %.4f; %.2f %% apart"
      % (ink_w, ink_h, ink, ext_w, ext_h, ext, 100 * off))
sys.exit(0 if off <= 0.02 else 1)
PY
echo "35-dxf: passed"
