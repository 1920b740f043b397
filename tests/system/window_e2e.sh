#!/usr/bin/env bash
# End to end in a real X server: the program opens the sample drawing at its designed place,
# a click on the plan zooms in (the zoom field then reads 0.31 and the plan on the screen is,
# pixel for pixel, what --render draws one press in), the tool bar floats off by its handle
# and docks again, and the close button ends the program with status 0.
#   Usage: window_e2e.sh MADORIN SAMPLE
set -euo pipefail
madorin=$1
sample=$2
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

# What the plan area (319 x 333 once shown) must hold, drawn without any display.
DISPLAY= "$madorin" --render "$work/start.png" "$sample" --size 319x333
DISPLAY= "$madorin" --render "$work/zoomed.png" "$sample" --size 319x333 --zoom-steps 1

start_viewer "$madorin" "$sample"

plan_shows "$work/start.png" || fail "the start picture"

xdotool mousemove --sync --window "$win" 100 100 click 1
plan_shows "$work/zoomed.png" || fail "the picture after one press"

zoom=$(zoom_field)
[ "$zoom" = 0.31 ] || fail "zoom field reads '$zoom', not 0.31"

# Pulled off by its handle the tool bar floats; dragged back over the bottom it docks.
floating() { xdotool search --onlyvisible --name '^ﾂｰﾙﾊﾞｰ$' 2>/dev/null | head -1; }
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

# The close button, the fourth after the fields, ends the program at once.
xdotool mousemove --sync --window "$win" 291 351 click 1
expect_exit_0 "the close button"
echo "window end to end: passed"
