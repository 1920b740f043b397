#!/usr/bin/env bash
# Navigation end to end in a real X server: the focus starts on the plan ("+" typed changes no
# field), F1 opens the help window, Ctrl+0 fits a drawing larger than the window, Ctrl+wheel
# zooms about the pointer, the wheel and Space+drag pan, Ctrl+1 returns to the picture
# --render draws, Ctrl+Q ends the program with status 0, and the window's size is kept for
# the next run.
#   Usage: navigation_e2e.sh MADORIN
set -euo pipefail
madorin=$1
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

# 3000 x 2000 units: at the start zoom 900 x 600 pixels, far larger than the plan area.
# Floor 1: the frame and a middle wall; floor 2: one wall.
plan=$work/large.mzd
write_plan "$plan" "0 0 3000 0 0 0" "3000 0 3000 2000 0 0" "0 2000 3000 2000 0 0" \
  "0 0 0 2000 0 0" "1500 0 1500 2000 0 0" -- "0 0 1000 0 0 0"
DISPLAY= "$madorin" --render "$work/start.png" "$plan" --size 319x333

# The box of the teal pixels in a picture: "left top right bottom", or "none".
teal_box() {
  convert "$1" -fill black +opaque 'rgb(0,128,128)' -format '%@' info: |
    awk -F'[x+]' '{ if ($1 <= 1 && $2 <= 1) print "none"; else print $3, $4, $3 + $1 - 1, $4 + $2 - 1 }'
}
# Waits until the plan area differs from the picture given (a change has been drawn).
wait_change() {
  for _ in $(seq 50); do
    grab_plan "$work/now.png"
    [ "$(compare -metric AE "$work/now.png" "$1" null: 2>&1 || true)" != 0 ] && return 0
    sleep 0.1
  done
  fail "$2: the plan did not change"
}

start_viewer "$madorin" "$plan"
plan_shows "$work/start.png" || fail "the start picture"
xdotool windowfocus --sync "$win" # no window manager gives it the keyboard

# Typed at start, "+" reaches no field: the picture and the offsets stay.
xdotool type --delay 30 '+-+'
sleep 0.3
plan_shows "$work/start.png" || fail "typing + moved the plan"

# F1: the help window, beside the main window.
xdotool key F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name '^ﾍﾙﾌﾟ - ﾌﾟﾚﾋﾞｭｰ$' | head -1) || true
[ -n "$help" ] || fail "F1 opened no help window"
xdotool windowunmap "$help" 2>/dev/null || true
xdotool windowfocus --sync "$win"

# Ctrl+0: all of it in the plan area, its width from side to side (the margin is 8 pixels).
xdotool mousemove --sync --window "$win" 150 150 click 1 # focus the plan (zooms to 0.31)
xdotool key ctrl+0
wait_change "$work/start.png" "Ctrl+0"
sleep 0.3
grab_plan "$work/fit.png"
read -r left top right bottom <<<"$(teal_box "$work/fit.png")"
echo "fitted: $left $top $right $bottom"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 318 ] && [ "$bottom" -le 332 ] ||
  fail "the fitted drawing leaves the plan area: $left $top $right $bottom"
{ [ "$left" -le 12 ] && [ "$right" -ge 306 ]; } || { [ "$top" -le 12 ] && [ "$bottom" -ge 320 ]; } ||
  fail "the fitted drawing does not span the plan area: $left $top $right $bottom"

# Ctrl+wheel about a point on the left wall: that wall's column stays under the pointer.
wall_x=$left
xdotool mousemove --sync --window "$win" $((wall_x + 2)) 100
xdotool keydown ctrl click 4 keyup ctrl
wait_change "$work/fit.png" "Ctrl+wheel"
sleep 0.3
grab_plan "$work/zoomed.png"
read -r zleft _ _ _ <<<"$(teal_box "$work/zoomed.png")"
[ $((zleft - wall_x)) -le 1 ] && [ $((wall_x - zleft)) -le 1 ] ||
  fail "the wall under the pointer moved from column $wall_x to $zleft"

# The wheel pans: one notch down moves the picture up by 40 pixels.
read -r _ ztop _ _ <<<"$(teal_box "$work/zoomed.png")"
xdotool click 5
wait_change "$work/zoomed.png" "the wheel"
sleep 0.3
grab_plan "$work/panned.png"
read -r _ ptop _ _ <<<"$(teal_box "$work/panned.png")"
[ "$ptop" = none ] || [ "$ptop" -lt "$ztop" ] || [ "$ztop" -le 0 ] ||
  fail "the wheel did not pan: top $ztop -> $ptop"

# Space+drag pans by the drag: 30 pixels right.
read -r bleft _ _ _ <<<"$(teal_box "$work/panned.png")"
xdotool mousemove --sync --window "$win" 100 100 keydown space
sleep 0.1
xdotool mousedown 1
sleep 0.1
xdotool mousemove --sync --window "$win" 115 100
sleep 0.1
xdotool mousemove --sync --window "$win" 130 100
sleep 0.1
xdotool mouseup 1 keyup space
wait_change "$work/panned.png" "Space+drag"
sleep 0.3
grab_plan "$work/dragged.png"
read -r dleft _ _ _ <<<"$(teal_box "$work/dragged.png")"
[ "$((dleft - bleft))" = 30 ] || fail "Space+drag moved the plan by $((dleft - bleft)), not 30"

# Ctrl+1: the start view again, as --render draws it.
xdotool key ctrl+1
plan_shows "$work/start.png" || fail "Ctrl+1 did not return to the start picture"

# A size set now is kept for the next run; Ctrl+Q ends the program.
xdotool windowsize --sync "$win" 500 420
sleep 0.5
xdotool key ctrl+q
expect_exit_0 "Ctrl+Q"
expect_geometry="329,120,500,420" start_viewer "$madorin" "$plan"
xdotool windowfocus --sync "$win"
xdotool key ctrl+q
expect_exit_0 "Ctrl+Q after a restart"
echo "navigation end to end: passed"
