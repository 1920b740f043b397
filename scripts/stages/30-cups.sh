#!/usr/bin/env bash
# A real print queue: starts a CUPS server of its own (own configuration, spool and socket, so
# a system server, if any, is neither needed nor touched), adds a cups-pdf queue, prints the
# sample house with `madorin --print --printer`, and checks the PDF that arrives by its pixels:
# one A4 page, floor 1 from (0, 250), floor 2 from (0, 2850), a coordinate of 1000 at 5000
# device pixels from its floor's offset at the start zoom. A plan at 1:100 on A3 that needs two
# sheets must arrive as one job of two pages, titled with its file name. Then a queue that does not exist and
# a queue that refuses jobs must fail with exit status 1. Last, the window prints the same
# house through Qt's print dialog on the queue, and that page must be the same, pixel for
# pixel. Everything is torn down on any exit. Runs as root (cupsd and the cups-pdf backend
# need it). MADORIN and MADORIN_PRINT_TEST override the program and the print test binary.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
madorin=${MADORIN:-$root/build/madorin}
print_test=${MADORIN_PRINT_TEST:-$root/build/tests/app/madorin_print_test}
sample=$root/examples/house.mzd
queue=madorin-test-$$
convert=/usr/bin/convert # ImageMagick's; another "convert" may come first on the PATH

fail() { echo "30-cups: FAIL: $*" >&2; exit 1; }
[ -x "$madorin" ] || fail "no binary at $madorin"
[ -x "$print_test" ] || fail "no print test at $print_test"
[ -r "$sample" ] || fail "no sample at $sample"

work=$(mktemp -d /tmp/madorin-cups.XXXXXX)
chmod 0755 "$work" # the filters run as user lp and must reach the spool below
pdfconf=/etc/cups/cups-pdf-$queue.conf # cups-pdf looks for its settings only there
cupsd_pid=

teardown() {
  local status=$?
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    lpadmin -x "$queue" 2>/dev/null || true
    kill "$cupsd_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$cupsd_pid" 2>/dev/null || true
  fi
  if [ "$status" -ne 0 ] && [ -d "$work/log" ]; then
    echo "--- cupsd and cups-pdf logs ---" >&2
    tail -n 30 "$work"/log/* >&2 2>/dev/null || true
  fi
  rm -f "$pdfconf"
  rm -rf "$work"
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT TERM

# --- the fixture: a CUPS server on a socket of its own ---
mkdir -p "$work/spool" "$work/cache" "$work/state" "$work/log" "$work/out"
cat >"$work/cupsd.conf" <<EOF
LogLevel warn
Listen $work/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/cups-files.conf" <<EOF
ServerRoot $work
RequestRoot $work/spool
TempDir $work/spool
CacheDir $work/cache
StateDir $work/state
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/printcap
SystemGroup root
EOF
cat >"$pdfconf" <<EOF
Out $work/out
AnonDirName $work/out
Label 0
UserUMask 0022
Grp root
Log $work/log
EOF
/usr/sbin/cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$work/cups.sock # every client below (lpadmin, lpstat, madorin) uses it
for _ in $(seq 100); do
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended at start"
  sleep 0.1
done
lpstat -r | grep -q 'is running' || fail "cupsd did not come up"
# 600 dpi: the queue's default resolution is the one madorin prints at.
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
  -o Resolution=600dpi 2>"$work/log/lpadmin.err" || fail "lpadmin: $(cat "$work/log/lpadmin.err")"
echo "30-cups: cupsd pid $cupsd_pid, queue $queue"

mkdir -m 0700 "$work/runtime"
export QT_QPA_PLATFORMTHEME= XDG_RUNTIME_DIR=$work/runtime
run_print() { env -u DISPLAY -u WAYLAND_DISPLAY "$madorin" --print --printer "$@"; }

# --- a job that arrives ---
run_print "$queue" "$sample" || fail "madorin --print --printer $queue exited $?"
# The PDF a job leaves, once the queue is empty, moved out of cups-pdf's folder as NAME.pdf
# (cups-pdf makes up its own names; the folder holds one job's file at a time).
arrived() {
  local found=
  for _ in $(seq 600); do
    if [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]; then
      found=$(find "$work/out" -name '*.pdf' -print -quit)
      [ -n "$found" ] && break
    fi
    sleep 0.1
  done
  [ -n "$found" ] || fail "no PDF arrived from the queue within 60 s"
  mv "$found" "$work/$1.pdf"
  echo "$work/$1.pdf"
}
pdf=$(arrived first)
lpstat -W completed -o "$queue" | grep -q "^$queue-" || fail "the job did not complete"

pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "expected one page, got $pages"
size=$(pdfinfo "$pdf" | awk '/^Page size:/ {printf "%d %d", $3 + 0.5, $5 + 0.5}')
[ "$size" = "595 842" ] || fail "expected an A4 page (595 x 842 pt), got $size"

# Where the drawing must land: at the start zoom S = trunc(20 x 0.3) = 5; floor 1 at (0, 250),
# floor 2 at 19 x (0, 150) = (0, 2850). The printable area of a cups-pdf queue is the whole
# sheet, so a device pixel at 600 dpi is a pixel of the page rasterised at 600 dpi.
"$madorin" --dump-json "$sample" >"$work/drawing.json" || fail "--dump-json of the sample"
extent() { # floor -> "minX minY maxX maxY" of its lines and rectangles
  jq -r --arg f "$1" '[.["Lines\($f)F"][], .["Rects\($f)F"][]] as $items
    | [([$items[] | .X1, .X2] | min), ([$items[] | .Y1, .Y2] | min),
       ([$items[] | .X1, .X2] | max), ([$items[] | .Y1, .Y2] | max)] | @tsv' "$work/drawing.json"
}
read -r x1min y1min x1max y1max <<<"$(extent 1)"
read -r x2min y2min x2max y2max <<<"$(extent 2)"
S=5
f1=($((S * x1min)) $((250 + S * y1min)) $((S * x1max)) $((250 + S * y1max)))
f2=($((S * x2min)) $((2850 + S * y2min)) $((S * x2max)) $((2850 + S * y2max)))
((f1[3] + 8 < f2[1])) || fail "the sample's floors overlap on paper; the check needs them apart"
# A coordinate of 1000 lies 5000 pixels from its floor's offset.
((S * 1000 == 5000)) || fail "scale"

pdftoppm -r 600 -gray -aa no -aaVector no -singlefile "$pdf" "$work/page"
read -r width height <<<"$("$convert" "$work/page.pgm" -format '%w %h' info:)"
# The inked box (left top right bottom, inclusive) of the rows [Top, Bottom).
inked() {
  "$convert" "$work/page.pgm" -crop "${width}x$(($2 - $1))+0+$1" +repage -fuzz 2% \
    -format '%@' info: | awk -v top="$1" -F'[x+]' '{print $3, $4 + top, $3 + $1 - 1, $4 + top + $2 - 1}'
}
split=$(((f1[3] + f2[1]) / 2))
read -r -a got1 <<<"$(inked 0 "$split")"
read -r -a got2 <<<"$(inked "$split" "$height")"
# Lines and outlines are 2 pixels wide about their coordinates: allow 3 pixels either way.
check() {
  local name=$1; shift
  local -a want=("$1" "$2" "$3" "$4") got=("$5" "$6" "$7" "$8")
  for i in 0 1 2 3; do
    local d=$((got[i] - want[i]))
    ((d >= -3 && d <= 3)) || fail "$name: inked box ${got[*]}, expected ${want[*]} (±3)"
  done
  echo "30-cups: $name inked at ${got[*]} (expected ${want[*]})"
}
check "floor 1" "${f1[@]}" "${got1[@]}"
check "floor 2" "${f2[@]}" "${got2[@]}"
# Width in pixels against width in drawing units: 5 pixels per unit, 1000 -> 5000.
w1=$((got1[2] - got1[0])); want_w1=$((S * (x1max - x1min)))
((w1 - want_w1 >= -4 && w1 - want_w1 <= 4)) || fail "floor 1 is $w1 px wide, expected $want_w1"

# --- a plan at 1:100 on A3 that takes two sheets: one job of two pages ---
# A 40 m wall in centimetres is 400 mm at 1:100: wider than the 277 mm of an A3 sheet's
# content (less 10 mm all round), so two sheets sharing 10 mm.
long=$work/long-wall.mzd
{
  printf '$headerpas\r\n'
  for _ in 1 2 3 4 5 6; do printf '10\r\n'; done
  printf '45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n'
  printf 'lines\r\n0\r\n0\r\n0\r\n4000\r\n0\r\n0\r\n0\r\n\r\n' # floor 1: one wall
  printf 'lines\r\n-1\r\nlines\r\n-1\r\nsub lines\r\n-1\r\n'
  printf 'rects\r\n-1\r\nrects\r\n-1\r\nrects\r\n-1\r\n'
  printf 'titles\r\n\r\n\r\n\r\n\r\n\r\n\r\n'
  for _ in 1 2 3 4 5 6 7 8 9; do printf 'section\r\n-1\r\n'; done
} >"$long"
jobs_before=$(lpstat -W completed -o "$queue" | wc -l)
run_print "$queue" "$long" --scale 1:100 --paper A3 --units cm ||
  fail "madorin --print --printer $queue --scale 1:100 --paper A3 exited $?"
pdf3=$(arrived scaled)
jobs_after=$(lpstat -W completed -o "$queue" | wc -l)
((jobs_after == jobs_before + 1)) || fail "expected one job, $((jobs_after - jobs_before)) completed"
pages=$(pdfinfo "$pdf3" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "the 1:100 job: expected two pages, got $pages"
size=$(pdfinfo "$pdf3" | awk '/^Page size:/ {printf "%d %d", $3 + 0.5, $5 + 0.5}')
[ "$size" = "842 1191" ] || fail "the 1:100 job: expected A3 (842 x 1191 pt), got $size"
# CUPS's own record of the job: its name and its page count.
record=$(tail -n 1 "$work/log/page_log")
read -r _ _ _ _ _ _ recorded_pages _ _ title _ <<<"$record"
[ "$title" = long-wall.mzd ] || fail "the 1:100 job is titled \"$title\", expected long-wall.mzd"
[ "$recorded_pages" = 2 ] || fail "CUPS counted $recorded_pages pages for the 1:100 job: $record"
# The wall's parts, inside each sheet's content area (x 10 to 287 mm, the wall 200 mm down
# from its top), put together less the 10 mm overlap: 400 mm and the 0.35 mm pen's square
# ends (8 pixels), to within a pixel or two.
part() { # page -> inked pixels of the wall on it
  pdftoppm -r 600 -gray -aa no -aaVector no -f "$1" -l "$1" -x 236 -y 4922 -W 6543 -H 80 \
    -singlefile "$pdf3" "$work/sheet$1"
  "$convert" "$work/sheet$1.pgm" -fuzz 2% -format '%w' -trim info:
}
w1=$(part 1)
w2=$(part 2)
total=$((w1 + w2 - 236)) # 10 mm at 600 dpi is 236 pixels
((total >= 9453 && total <= 9463)) ||
  fail "the wall measures $total pixels over both sheets, expected 9457 (400.35 mm at 600 dpi)"
echo "30-cups: 1:100 on A3: one job, two pages titled $title, the wall $w1 + $w2 px (400 mm)"

# --- jobs that must fail with exit status 1 ---
status=0
run_print "no-such-queue-$$" "$sample" 2>"$work/missing.err" || status=$?
[ "$status" = 1 ] || fail "a missing queue gave exit status $status, expected 1"
grep -q "no-such-queue-$$" "$work/missing.err" || fail "the message does not name the queue"
echo "30-cups: missing queue -> exit 1: $(cat "$work/missing.err")"

cupsreject "$queue"
status=0
run_print "$queue" "$sample" 2>"$work/refused.err" || status=$?
[ "$status" = 1 ] || fail "a queue that refuses jobs gave exit status $status, expected 1"
echo "30-cups: refusing queue -> exit 1: $(cat "$work/refused.err")"
cupsaccept "$queue"

# --- the same page from the window, through Qt's print dialog ---
MADORIN_TEST_QUEUE=$queue QT_QPA_PLATFORM=offscreen \
  "$print_test" --gtest_filter='PrintToQueue.*' --gtest_brief=1 >"$work/window.out" 2>&1 ||
  fail "the window's print: $(cat "$work/window.out")"
grep -q '1 test' "$work/window.out" && ! grep -q SKIPPED "$work/window.out" ||
  fail "the window's print did not run: $(cat "$work/window.out")"
pdf2=$(arrived window)
pdftoppm -r 600 -gray -aa no -aaVector no -singlefile "$pdf2" "$work/page2"
cmp -s "$work/page.pgm" "$work/page2.pgm" || fail "the window printed another page than --print"
echo "30-cups: the window's page through the dialog is the page of --print"

echo "30-cups: passed"
