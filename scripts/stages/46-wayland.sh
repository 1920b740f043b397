#!/usr/bin/env bash
# The window on a Wayland desktop: a headless Weston (own socket and runtime dir), the viewer on
# the sample with Qt's Wayland platform, no warnings, the plan on the compositor's screen (its
# own screenshooter), and exit status 0 when closed. A headless Weston has no seat, so nothing
# can type or click; the close button is pressed as a screen reader presses it, through the
# accessibility bus (AT-SPI), which Qt serves on Wayland as on X11.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${MADORIN_BUILD_DIR:-$root/build}

if [ "${1:-}" != --in-session ]; then
  bash scripts/deps.sh 46-wayland
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target madorin -j "$(nproc)"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A private session bus: the accessibility bus is started on it, and dies with it.
  MADORIN_WORK=$work timeout 180 dbus-run-session -- bash "$0" --in-session
  exit
fi

work=$MADORIN_WORK
weston= viewer=
cleanup() {
  [ -z "$viewer" ] || kill "$viewer" 2>/dev/null || true
  [ -z "$weston" ] || kill "$weston" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- viewer's stderr"; cat "$work/viewer.err" 2>/dev/null || true
  echo "--- weston"; tail -20 "$work/weston.log" 2>/dev/null || true
  exit 1
}

export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config # a first run: no settings
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
weston --backend=headless-backend.so --use-pixman --debug --socket=madorin-test \
  --idle-time=0 --width=800 --height=600 >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/madorin-test" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/madorin-test" ] || fail "weston did not start"
export WAYLAND_DISPLAY=madorin-test

# The accessibility bus first, so the viewer finds it when it starts.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress >/dev/null
# The Japanese interface whatever the caller's locale: the checks name its title and button.
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$build/madorin" examples/house.mzd >"$work/viewer.out" 2>"$work/viewer.err" &
viewer=$!

# The accessible tree of the viewer: its window, and the close button in its tool bar.
a11y() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, time, pyatspi

def buttons(node):
    for child in node:
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            yield child
        yield from buttons(child)

def viewer():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "madorin" and app.childCount > 0:
            return app
    return None

deadline = time.time() + 30
while (app := viewer()) is None and time.time() < deadline:
    time.sleep(0.2)
if app is None:
    sys.exit("no madorin window on the accessibility bus")
if sys.argv[1] == "window":
    print(app.getChildAtIndex(0).name)
    sys.exit(0)
# Only what is on screen: the notice bar, hidden until a drawing ends early, has a close
# button of its own.
close = [b for b in buttons(app) if "閉じる" in (b.name, b.description)
         and b.getState().contains(pyatspi.STATE_SHOWING)]
if len(close) != 1:
    sys.exit(f"{len(close)} close buttons found")
close[0].queryAction().doAction(0)
PY
}
title=$(a11y window) || fail "the window did not come up"
[ "$title" = 'house.mzd - ﾌﾟﾚﾋﾞｭｰ' ] || fail "the window is titled '$title'"

# The compositor's picture of the screen, once the plan is on it.
mkdir "$work/shots"
teal=0
for _ in $(seq 20); do
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && timeout 20 weston-screenshooter) || fail "weston-screenshooter failed"
  shot=$(ls "$work/shots"/*.png 2>/dev/null | head -1)
  [ -n "$shot" ] || fail "weston-screenshooter wrote no picture"
  teal=$(convert "$shot" -alpha off -format %c histogram:info:- |
    awk '/#008080/ {sum += $1} END {print sum + 0}')
  ((teal >= 1000)) && break
  sleep 0.5
done
((teal >= 1000)) || fail "the screen shows no plan ($teal teal pixels)"

a11y close || fail "the close button could not be pressed"
status=0
for _ in $(seq 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
kill -0 "$viewer" 2>/dev/null && fail "the viewer did not end when closed"
wait "$viewer" || status=$?
viewer=
((status == 0)) || fail "the viewer ended with status $status"
[ ! -s "$work/viewer.err" ] || fail "the viewer wrote to stderr"
echo "wayland: window 'house.mzd - ﾌﾟﾚﾋﾞｭｰ', $teal teal pixels on the screen, closed with status 0"
