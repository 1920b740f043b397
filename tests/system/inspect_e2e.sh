#!/usr/bin/env bash
# Inspecting a plan end to end in a real X server: resting the pointer on a wall shows a tool
# tip of several rows (the wall's floor, ends, length, colour, Attr and Note), on empty plan
# the usual one-row tip; M starts measure mode, two clicks near the ends of a wall draw the
# measured line on the wall itself (snapped, not where the pointer was) without zooming, and
# Esc gives back the very picture --render draws.
#   Usage: inspect_e2e.sh MADORIN
set -euo pipefail
madorin=$1
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

# Floor 1: a 1000 x 1000 frame and a middle wall at x = 500 whose note is 外壁; at the start
# zoom the middle wall is column 149, rows 0 to 299 of the plan area.
plan=$work/walls.mzd
write_plan "$plan" "0 0 1000 0 0 1" "1000 0 1000 1000 0 1" "0 1000 1000 1000 0 1" \
  "0 0 0 1000 0 1" '500 0 500 1000 8421504 2 \x8a\x4f\x95\xc7'
DISPLAY= "$madorin" --render "$work/start.png" "$plan" --size 319x333

# "yes" when the pixel of a picture is the measured line's red (antialiased: mostly red).
red_at() {
  convert "$1" -format "%[fx:(p{$2,$3}.r > 0.55 && p{$2,$3}.g < 0.4 && p{$2,$3}.b < 0.4) ? 1 : 0]" info: |
    sed 's/1/yes/; s/0/no/'
}
# The height of the program's tool tip window once it shows (the visible window that is not
# the main one), or 0.
tip_height() {
  local w h
  for _ in $(seq 40); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
      [ "$w" = "$win" ] && continue
      eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/TIP_/')"
      echo "$TIP_HEIGHT"
      return
    done
    sleep 0.1
  done
  echo 0
}
# Plan-area coordinates to the window's (the plan sits at 2, 2).
move_to() { xdotool mousemove --sync --window "$win" $(($1 + 2)) $(($2 + 2)); }
click_at() { move_to "$1" "$2"; xdotool click 1; }

start_viewer "$madorin" "$plan"
plan_shows "$work/start.png" || fail "the start picture"
xdotool windowfocus --sync "$win" # no window manager gives it the keyboard

# The tool tip of the middle wall (2 pixels beside it), then of empty plan.
move_to 151 100
wall_tip=$(tip_height)
move_to 250 250
sleep 0.3
empty_tip=$(tip_height)
echo "tool tip heights: wall $wall_tip, empty plan $empty_tip"
[ "$empty_tip" -gt 0 ] || fail "no tool tip on empty plan"
[ "$wall_tip" -ge $((3 * empty_tip)) ] ||
  fail "the wall's tool tip ($wall_tip px high) does not hold its five rows (one row: $empty_tip px)"

# M, then two clicks 3 pixels right of the middle wall's ends: the line lies on the wall.
xdotool key m
click_at 152 2
click_at 152 297
sleep 0.5
grab_plan "$work/measured.png"
for row in 40 260; do
  [ "$(red_at "$work/measured.png" 149 $row)" = yes ] ||
    fail "no measured line on the wall at row $row"
  [ "$(red_at "$work/measured.png" 152 $row)" = no ] ||
    fail "the measured line lies where the pointer was, not on the wall (row $row)"
done

# Esc: the overlay goes, and the picture is the start picture (the clicks did not zoom).
xdotool key Escape
plan_shows "$work/start.png" || fail "after Esc the plan is not the start picture"
[ "$(zoom_field)" = "0.3" ] || fail "measuring clicks changed the zoom"

# Out of measure mode a click zooms again.
click_at 250 250
[ "$(zoom_field)" = "0.31" ] || fail "a click after Esc did not zoom"
echo "inspect_e2e: ok"
