#!/usr/bin/env bash
# The program chooses its language at start-up, in a real X server: English captions for the
# window and for the help window (F1) under LANG=en_US.UTF-8 or LC_MESSAGES=en_GB.UTF-8,
# Japanese in the C locale with LANGUAGE=en. (The Japanese runs stay in installed locales: in
# one not installed, such as ja_JP on a bare machine, X gets a garbled WM_NAME, which is what
# xdotool searches; the decision itself for every locale is in viewer_language_test.)
#   Usage: language_e2e.sh MADORIN DRAWING
set -euo pipefail
madorin=$1 drawing=$2
source "$(dirname "$0")/xvfb-session.sh"
start_xvfb
export DISPLAY=$display
name=$(basename "$drawing")

# Runs the program with these variables; its window and its help window must carry these
# captions.
expect_captions() {
  local environment=$1 caption=$2 help_caption=$3
  env $environment "$madorin" "$drawing" >"$work/app.log" 2>&1 &
  app_pid=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$caption\$" | head -1) || true
  [ -n "$win" ] || fail "$environment: no window captioned '$caption'"
  xdotool windowfocus --sync "$win"
  xdotool key F1
  help=$(timeout 10 xdotool search --sync --onlyvisible --name "^$help_caption\$" | head -1) || true
  [ -n "$help" ] || fail "$environment: no help window captioned '$help_caption'"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  [ ! -s "$work/app.log" ] || fail "$environment: the program wrote $(cat "$work/app.log")"
}

expect_captions "LANG=en_US.UTF-8" "$name - Preview" "Help - Preview"
expect_captions "LANG=ja_JP.UTF-8 LC_MESSAGES=en_GB.UTF-8" "$name - Preview" "Help - Preview"
expect_captions "LANG=C.UTF-8 LANGUAGE=en" "$name - ﾌﾟﾚﾋﾞｭｰ" "ﾍﾙﾌﾟ - ﾌﾟﾚﾋﾞｭｰ"
echo "captions follow the locale"
