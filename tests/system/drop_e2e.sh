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

# Drags FILE from our source window (placed at 700, 200) to the point X Y of the viewer's
# window, steps spaced so that XDND keeps up; sets $answer to what the viewer answered. The
# source stays a few seconds, hidden, to hand the data over.
drag_to() {
  local file=$1 x=$2 y=$3 source_win
  rm -f "$work/answer"
  "$drag_source" 700 200 "$file" >"$work/answer" 2>"$work/source.log" &
  local pid=$!
  helper_pids+=("$pid")
  source_win=$(timeout 30 xdotool search --sync --onlyvisible --name '^madorin-drag-source$' |
    head -1) || true
  [ -n "$source_win" ] || fail "the drag source did not show"
  xdotool mousemove --sync --window "$source_win" 60 60 mousedown 1
  sleep 0.1
  xdotool mousemove --sync 680 470
  sleep 0.1
  xdotool mousemove --sync --window "$win" "$x" "$y"
  sleep 0.2
  xdotool mouseup 1
  for _ in $(seq 50); do [ -s "$work/answer" ] && break; sleep 0.1; done
  [ -s "$work/answer" ] || fail "the drag did not end: $(cat "$work/source.log")"
  answer=$(cat "$work/answer")
}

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
