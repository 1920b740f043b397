#!/usr/bin/env bash
# Thumbnails in a file manager: Debian's thumbnail service (tumblerd) in a private D-Bus
# session with a private HOME finds our .thumbnailer file, runs madorin on the sample, and
# the PNG appears where file managers look for it, showing the plan. A refused file gets no
# thumbnail.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${MADORIN_BUILD_DIR:-$root/build}

bash scripts/deps.sh 45-thumbnail
tumblerd=$(dpkg -L tumbler | grep '/tumblerd$' | head -1)
[ -x "$tumblerd" ] || { echo "FAIL: no tumblerd in the tumbler package"; exit 1; }

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target madorin -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/share/thumbnailers" "$work/files"
cp packaging/madorin.thumbnailer "$work/share/thumbnailers/"
cp examples/house.mzd "$work/files/house.mzd"
printf 'not a drawing\n' >"$work/files/refused.mzd"
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' packaging/madorin.xml)

export work type tumblerd
export PATH=$build:$PATH # TryExec and Exec find the madorin just built
timeout 120 dbus-run-session -- bash -euo pipefail -c '
  export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_DATA_DIRS=$work/share:/usr/share
  export XDG_RUNTIME_DIR=$work/runtime; mkdir -m 700 "$XDG_RUNTIME_DIR"
  "$tumblerd" >"$work/tumblerd.log" 2>&1 &
  service=org.freedesktop.thumbnails.Thumbnailer1
  for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner "$service" 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  dbus-monitor --session "type=signal,interface=$service" >"$work/signals.log" 2>&1 &
  sleep 0.5
  gdbus call --session --dest "$service" --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
    --method "$service.Queue" \
    "[\"file://$work/files/house.mzd\", \"file://$work/files/refused.mzd\"]" \
    "[\"$type\", \"$type\"]" normal default 0 >/dev/null
  for _ in $(seq 300); do grep -q "member=Finished" "$work/signals.log" && break; sleep 0.1; done
  grep -q "member=Finished" "$work/signals.log" || { echo "tumbler never finished"; exit 1; }
'
fail() {
  echo "FAIL: $*"
  echo "--- signals"; cat "$work/signals.log" || true
  echo "--- tumblerd"; cat "$work/tumblerd.log" || true
  exit 1
}
thumbs=$work/home/.cache/thumbnails/normal
png=$thumbs/$(printf '%s' "file://$work/files/house.mzd" | md5sum | cut -d' ' -f1).png
[ -f "$png" ] || fail "no thumbnail at $png"
grep -q 'member=Ready' "$work/signals.log" || fail "no Ready signal"
read -r width height < <(identify -format '%w %h\n' "$png")
((width <= 128 && height <= 128 && (width == 128 || height == 128))) ||
  fail "thumbnail is ${width}x${height}, not 128 on its longer side"
teal=$(convert "$png" -alpha off -format %c histogram:info:- | awk '/#008080/ {sum += $1} END {print sum + 0}')
((teal >= 200)) || fail "the thumbnail shows no plan ($teal teal pixels)"
refused=$thumbs/$(printf '%s' "file://$work/files/refused.mzd" | md5sum | cut -d' ' -f1).png
[ ! -e "$refused" ] || fail "a refused file got a thumbnail"
grep -q 'member=Error' "$work/signals.log" || fail "no Error signal for the refused file"
echo "thumbnail ${width}x${height} with $teal teal pixels at $png"
