#!/usr/bin/env bash
# A wrong file never costs the shown drawing, in a real X server with the real program: with
# the sample shown, dropping a folder whose name passes the drop mask (the open dialog never
# answers a folder, nor a socket) and then opening through the open dialog a text file that is
# no drawing each leave the plan pixel for pixel and the caption as they were, and each box
# names the file and says why in its informative text.
#   Usage: keep_e2e.sh MADORIN DRAG_SOURCE SAMPLE
set -euo pipefail
madorin=$1
drag_source=$2
sample=$3
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb

mkdir -p "$work/plans/folder.mzd"
cp "$sample" "$work/plans/house.mzd"
printf 'hello\r\n' >"$work/plans/notes.mzd"
DISPLAY= "$madorin" --render "$work/house.png" "$work/plans/house.mzd" --size 319x333

start_viewer "$madorin" "$work/plans/house.mzd"
plan_shows "$work/house.png" || fail "the sample at start"
caption=$(xdotool getwindowname "$win")

# The box's informative text (the file's name and the reason) in $text; then the box is
# closed.
box_text() {
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name '^madorin$' | head -1) || true
  [ -n "$box" ] || fail "no box showed for $1"
  # The texts are selectable: a drag over the informative text puts it in the X selection.
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$box")"
  printf '' | xclip -selection primary
  xdotool mousemove --sync --window "$box" 64 46 mousedown 1
  sleep 0.1
  xdotool mousemove --sync --window "$box" $((WIDTH - 4)) $((HEIGHT - 42))
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
  text=$(timeout 5 xclip -o -selection primary || true)
  xdotool key --window "$box" Return 2>/dev/null || true
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^madorin$' >/dev/null 2>&1 || break
    sleep 0.1
  done
}

# Ctrl+O (the zoom field takes the focus by a click: there is no window manager), then the
# dialog's file name field, which has the focus, once the dialog is there.
visible() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }
open_through_dialog() {
  xdotool mousemove --sync --window "$win" 185 350 click 1
  local before dialog= id WIDTH HEIGHT X Y SCREEN WINDOW
  before=$(visible)
  xdotool key ctrl+o
  for _ in $(seq 100); do
    for id in $(comm -13 <(echo "$before") <(visible)); do
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
      [ "${WIDTH:-0}" -ge 300 ] && dialog=$id
    done
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "the open dialog did not show for $1"
  sleep 0.5
  xdotool type --delay 10 "$1"
  xdotool key Return
  # A Return that the name completer's list took leaves the dialog up: one more, only then
  # (it must never reach the box).
  for _ in 1 2 3; do
    sleep 1
    visible | grep -qx "$dialog" || return 0
    xdotool key Return
  done
}

unchanged() {
  plan_shows "$work/house.png" || fail "the plan changed after $1"
  [ "$(xdotool getwindowname "$win")" = "$caption" ] ||
    fail "the caption changed after $1: $(xdotool getwindowname "$win")"
}

# The folder, dropped by our drag source (a file manager would), passes the mask by its name.
drag_to "$work/plans/folder.mzd" 185 350
[ "$answer" = copy ] || fail "the tool bar answered '$answer' to the folder"
box_text "the folder"
grep -q 'folder.mzd' <<<"$text" || fail "the box does not name the folder: $text"
grep -q 'これはフォルダで、ファイルではありません。' <<<"$text" || fail "no plain reason: $text"
unchanged "the folder"

open_through_dialog "$work/plans/notes.mzd"
box_text "the text file"
grep -q '最初の行が図面のものではありません。' <<<"$text" || fail "not the refusal's reason: $text"
grep -q 'notes.mzd' <<<"$text" || fail "the box does not name the text file: $text"
unchanged "the text file"

echo "keep end to end: passed"
