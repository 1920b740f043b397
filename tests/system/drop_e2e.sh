#!/usr/bin/env bash
# A real drop in a real X server: our drag source drags a drawing the way a file manager does
# onto the running viewer's tool bar (over the zoom field, which must not take the path as
# text); the plan then shows the drawing. A second drag, of another drawing onto the plan
# area, is refused and changes nothing.
#   Usage: drop_e2e.sh MADORIN DRAG_SOURCE EXAMPLES
set -euo pipefail
madorin=$1
drag_source=$2
examples=$3
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

mkdir -p "$work/plans"
cp "$examples/house.mzd" "$work/plans/house.mzd"
cp "$examples/house-comma.mzd" "$work/plans/other.mzd"
DISPLAY= "$madorin" --render "$work/house.png" "$work/plans/house.mzd" --size 319x333
convert -size 319x333 xc:white "$work/white.png"

start_viewer "$madorin"
plan_shows "$work/white.png" || fail "the empty plan at start"

drag_to "$work/plans/house.mzd" 185 350
[ "$answer" = copy ] || fail "the tool bar answered '$answer' to a drawing, not copy"
plan_shows "$work/house.png" || fail "the dropped drawing is not shown"
xdotool mousemove --sync --window "$win" 150 150 # off the field: zoom_field moves with --sync
zoom=$(zoom_field)
[ "$zoom" = 0.3 ] || fail "the zoom field reads '$zoom' after the drop, not 0.3"

drag_to "$work/plans/other.mzd" 150 150
[ "$answer" = ignore ] || fail "the plan area answered '$answer', not ignore"
sleep 0.5
plan_shows "$work/house.png" || fail "a drop on the plan area changed the picture"
echo "drop end to end: passed"
