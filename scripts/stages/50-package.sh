#!/usr/bin/env bash
# The Debian package on this machine: build it from the normal build directory, install it
# with dpkg (apt-get brings what it depends on), use the installed program as a user would,
# then remove it again, also when a check fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${MADORIN_BUILD_DIR:-$root/build} # the normal build of the test command

if [ ! -f "$build/CPackConfig.cmake" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)"

out=$build/packages
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out")
debs=("$out"/madorin_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package in $out"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb"

# Debian's package checker: no errors; warnings are shown (the README says why each stays).
bash scripts/deps.sh 50-package
lint=$(lintian --allow-root "$deb" 2>&1) || true
echo "${lint:-lintian: no errors, no warnings}"
if grep -q '^E: ' <<<"$lint"; then
  echo "FAIL: lintian reports errors"
  exit 1
fi

work=$(mktemp -d)
xvfb= viewer=
remove() {
  status=$?
  [ -z "$viewer" ] || kill "$viewer" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  if [ -n "$(dpkg-query -W -f='${Status}' madorin 2>/dev/null)" ]; then
    echo "removing the package"
    dpkg --purge madorin >/dev/null || status=1
  fi
  rm -rf "$work"
  exit $status
}
trap remove EXIT
fail() { echo "FAIL: $*"; exit 1; }
# grep -q ends a pipe early and pipefail would count that as a failure: match captured text.
has() { grep -q "$@"; }

# Every Qt library the binary links directly must be a dependency of the package.
depends=$(dpkg-deb -f "$deb" Depends)
program=$build/madorin
for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" && $2 ~ /^libQt6/ {print $2}'); do
  lib=$(ldd "$program" | awk -v so="$soname" '$1 == so {print $3}')
  pkg=$(dpkg -S "$(readlink -f "$lib")" | cut -d: -f1)
  has -E "(^|, )$pkg( |,|$)" <<<"$depends" || fail "Depends lacks $pkg (for $soname)"
done
has 'fonts-ipafont-gothic' <<<"$depends" || fail "Depends lacks a Japanese font"

export DEBIAN_FRONTEND=noninteractive
dpkg -i "$deb" || apt-get install -f -y
[ "$(dpkg-query -W -f='${Status}' madorin)" = 'install ok installed' ] ||
  fail "the package did not install"

# The program, as found on the PATH.
bin=$(command -v madorin) || fail "madorin is not on the PATH"
[ "$bin" = /usr/bin/madorin ] || fail "madorin found at $bin, not /usr/bin/madorin"
libs=$(ldd "$bin")
! has 'not found' <<<"$libs" || fail "unresolved libraries: $(grep 'not found' <<<"$libs")"
version=$(madorin --version)
[ "$version" = "madorin $(dpkg-deb -f "$deb" Version)" ] ||
  fail "--version says '$version', the package is $(dpkg-deb -f "$deb" Version)"

examples=/usr/share/madorin/examples
sample=$examples/house.mzd
[ -f "$sample" ] || sample=$(find "$examples" -maxdepth 1 -iname '*.mzd' | sort | head -1)
[ -n "$sample" ] && [ -f "$sample" ] || fail "no example drawing in $examples"

# Rendering needs no display: nothing of the desktop session may reach the program.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  madorin --render "$work/plan.png" "$sample" || fail "--render of $sample failed"
kind=$(file -b "$work/plan.png")
has '^PNG image data, 319 x 335' <<<"$kind" || fail "--render gave $kind"
colours=$(convert "$work/plan.png" -format %c histogram:info:-)
drawn=$(awk '!/#FFFFFF/ {sum += $1} END {print sum + 0}' <<<"$colours")
[ "$drawn" -ge 1000 ] || fail "the rendered plan is blank ($drawn pixels drawn)"

# The desktop knows the type: by extension in any case, and by the first line alone.
cp "$sample" "$work/HOUSE.MZD"
cp "$sample" "$work/plan-without-extension"
for f in "$sample" "$work/HOUSE.MZD" "$work/plan-without-extension"; do
  type=$(gio info -a standard::content-type "$f" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-madorin-drawing ] || fail "$f is '$type' to the desktop"
done
apps=$(gio mime application/x-madorin-drawing)
has 'madorin.desktop' <<<"$apps" ||
  fail "the desktop does not offer madorin for drawings"

# A double-click in the file manager: gio opens the drawing with its default program, which
# must be our window showing that drawing.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
# The Japanese caption, whatever the caller's locale.
env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 XDG_CONFIG_HOME="$work/config" \
  gio open "$sample" ||
  fail "gio open $sample failed"
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$(basename "$sample") - ﾌﾟﾚﾋﾞｭｰ\$" |
  head -1) || true
[ -n "$window" ] || fail "no viewer window after opening $sample"
viewer=$(xdotool getwindowpid "$window")
opened=$(tr '\0' ' ' <"/proc/$viewer/cmdline")
opened=${opened% }
[ "$opened" = "madorin $sample" ] || fail "the window belongs to '$opened'"
kill "$viewer"; viewer=
kill "$xvfb"; xvfb=
unset DISPLAY

entry=/usr/share/applications/madorin.desktop
report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] || fail "$entry: $report"

for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/madorin.png
  kind=$(file -b "$icon")
  has "^PNG image data, $size x $size," <<<"$kind" || fail "$icon: $kind"
done
[ -s /usr/share/icons/hicolor/scalable/apps/madorin.svg ] || fail "no scalable icon"

doc=/usr/share/doc/madorin
head -1 "$doc/copyright" | has '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "$doc/copyright is not in the machine-readable format"
has '^License: Expat$' "$doc/copyright" || fail "$doc/copyright does not name the licence"
zcat "$doc/changelog.gz" | head -1 | has "^madorin ($(dpkg-deb -f "$deb" Version)) " ||
  fail "$doc/changelog.gz does not start with this version"
has 'qt6-wayland' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-wayland"

# File managers find the thumbnailer, and what it runs works.
thumbnailer=/usr/share/thumbnailers/madorin.thumbnailer
has '^Exec=madorin --thumbnail %i %o %s$' "$thumbnailer" || fail "$thumbnailer: no Exec line"
madorin --thumbnail "$sample" "$work/thumb.png" 64 || fail "--thumbnail of $sample failed"
has '^PNG image data, .*64' <<<"$(file -b "$work/thumb.png")" || fail "--thumbnail gave no PNG"

page=/usr/share/man/man1/madorin.1.gz
text=$(zcat "$page" | preconv -e UTF-8 | groff -man -Tutf8 -P-cbou)
has -- '--render' <<<"$text" || fail "$page does not format"

echo "package checks passed"
