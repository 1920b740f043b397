#!/usr/bin/env bash
# The View (表示) menu end to end in a real X server: on the designed window the button waits in
# the tool bar's overflow; its actions and keys change the picture to exactly what --render
# draws with the same style flags; the choice is there again after a restart; and its reset
# gives back the pixel-identical start picture.
#   Usage: style_e2e.sh MADORIN DRAWING
set -euo pipefail
madorin=$1 drawing=$2
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

# The pictures the window must show, drawn by the command line (which never reads the
# window's settings).
render() { DISPLAY= "$madorin" --render "$work/$1.png" "$drawing" --size 319x333 "${@:2}"; }
render start
render stacked --layout stacked
render stacked-1 --layout stacked --floors 1
render side-1 --layout side --floors 1
for picture in stacked stacked-1 side-1; do
  [ "$(compare -metric AE "$work/start.png" "$work/$picture.png" null: 2>&1 || true)" != 0 ] ||
    fail "--render draws $picture as the start picture"
done

# The pointer away from the plan, so that no tool tip lies over it.
pointer_away() { xdotool mousemove --sync 1200 1000; sleep 0.3; }

# Opens the menu through the overflow (the bar grows a row, with 表示 at the left) and picks
# its entry N (1 = "1階" ... 7 = "配置: 縦に並べる" ... 14 = reset) with the keyboard.
pick() {
  xdotool mousemove --sync --window "$win" 316 350 click 1
  sleep 0.4
  xdotool mousemove --sync --window "$win" 71 353 click 1
  sleep 0.4
  local i
  for i in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  pointer_away
  sleep 1 # the grown bar folds back once the pointer has left it
}

start_viewer "$madorin" "$drawing"
pointer_away
plan_shows "$work/start.png" || fail "the start picture"

pick 7
plan_shows "$work/stacked.png" || fail "配置: 縦に並べる did not stack the floors as --layout stacked"

xdotool windowfocus --sync "$win"
xdotool key alt+2
plan_shows "$work/stacked-1.png" || fail "Alt+2 did not hide floor 2"
xdotool key ctrl+l
plan_shows "$work/side-1.png" || fail "Ctrl+L did not go on to side by side"

# The choice is kept: after a restart the window shows it at once.
xdotool key ctrl+q
expect_exit_0 "Ctrl+Q"
start_viewer "$madorin" "$drawing"
pointer_away
plan_shows "$work/side-1.png" || fail "the choice was not there after a restart"

# Reset: the first run's picture, pixel for pixel, and the next run starts from it too.
pick 14
plan_shows "$work/start.png" || fail "reset did not give back the start picture"
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
expect_exit_0 "Ctrl+Q after the reset"
start_viewer "$madorin" "$drawing"
pointer_away
plan_shows "$work/start.png" || fail "after a reset the next run did not start from the default"
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
expect_exit_0 "the last Ctrl+Q"
echo "style end to end: passed"
