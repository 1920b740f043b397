#!/usr/bin/env bash
# End to end in a real X server: the program opens the sample drawing at its designed place,
# a click on the plan zooms in (the zoom field then reads 0.31 and the plan on the screen is,
# pixel for pixel, what --render draws one press in), the tool bar floats off by its handle
# and docks again, and the close button ends the program with status 0.
#   Usage: window_e2e.sh MADORIN SAMPLE
set -euo pipefail
madorin=$1
sample=$2
work=$(mktemp -d)
xvfb_pid=
app_pid=

cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORMTHEME= LANG=C.UTF-8 XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# What the plan area (319 x 333 once shown) must hold, drawn without any display.
DISPLAY= "$madorin" --render "$work/start.png" "$sample" --size 319x333
DISPLAY= "$madorin" --render "$work/zoomed.png" "$sample" --size 319x333 --zoom-steps 1

export DISPLAY=$display
"$madorin" "$sample" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^ﾌﾟﾚﾋﾞｭｰ$' | head -1) || true
[ -n "$win" ] || fail "the window did not show"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "329,120,323,364" ] ||
  fail "window at $X,$Y size ${WIDTH}x$HEIGHT, designed 329,120 323x364"

# Waits (up to 10 s) until the plan area on the screen is the expected picture.
plan_shows() {
  local expected=$1 diff=
  for _ in $(seq 50); do
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "319x333+$((X + 2))+$((Y + 2))" +repage "$work/plan.png"
    diff=$(compare -metric AE "$work/plan.png" "$expected" null: 2>&1) || true
    [ "$diff" = 0 ] && return 0
    sleep 0.2
  done
  echo "$diff pixels differ from $(basename "$expected")" >&2
  return 1
}

plan_shows "$work/start.png" || fail "the start picture"

xdotool mousemove --sync --window "$win" 100 100 click 1
plan_shows "$work/zoomed.png" || fail "the picture after one press"

# The zoom field's text, read through the clipboard (the field sits at 163, 2 in the bar).
xdotool mousemove --sync --window "$win" 185 350 click 1
xdotool key ctrl+a ctrl+c
zoom=$(timeout 5 xclip -o -selection clipboard) || true
[ "$zoom" = 0.31 ] || fail "zoom field reads '$zoom', not 0.31"

# Pulled off by its handle the tool bar floats; dragged back over the bottom it docks.
floating() { xdotool search --onlyvisible --name '^ToolWindow971$' 2>/dev/null | head -1; }
xdotool mousemove --sync --window "$win" 4 351 mousedown 1
sleep 0.1
xdotool mousemove --sync --window "$win" 4 300
sleep 0.1
xdotool mousemove --sync --window "$win" 4 150
sleep 0.2
xdotool mouseup 1
for _ in $(seq 25); do [ -n "$(floating)" ] && break; sleep 0.2; done
tools=$(floating)
[ -n "$tools" ] || fail "the tool bar did not float"
# (No --sync: the pointer may already be on the handle, and --sync would wait for a move.)
xdotool mousemove --window "$tools" 4 13 mousedown 1
sleep 0.1
xdotool mousemove --sync --window "$win" 30 300
sleep 0.1
xdotool mousemove --sync --window "$win" 30 355
sleep 0.2
xdotool mouseup 1
for _ in $(seq 25); do [ -z "$(floating)" ] && break; sleep 0.2; done
[ -z "$(floating)" ] || fail "the tool bar did not dock again"
plan_shows "$work/zoomed.png" || fail "the picture after docking"

# The close button (270, 0 in the bar) ends the program at once.
xdotool mousemove --sync --window "$win" 291 351 click 1
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the close button did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "window end to end: passed"
