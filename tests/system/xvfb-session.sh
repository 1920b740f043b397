# Shared by the end-to-end scripts (source it): a scratch folder $work, a private Xvfb display,
# the end of everything started on exit, the failure report, and the check of the plan area
# on the screen against a picture.
work=$(mktemp -d)
xvfb_pid=
app_pid=
helper_pids=()

cleanup() {
  local pid
  for pid in "${helper_pids[@]}" "$app_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
  exit 1
}

# Starts Xvfb on a free display (it writes the number to fd 3) and sets $display; the
# environment is made ready for Qt on X, but DISPLAY is left to the caller.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  display=:$(cat "$work/display")
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # Settings of its own: a first run, whatever earlier runs remembered. The Japanese
  # interface, whatever the caller's locale.
  unset LC_ALL LC_MESSAGES LANGUAGE
  export QT_QPA_PLATFORMTHEME= LANG=C.UTF-8 XDG_RUNTIME_DIR=$work/runtime \
    XDG_CONFIG_HOME=$work/config
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# The plan area on the screen (319 x 333 at 2, 2 in the window at $X, $Y) as a picture.
grab_plan() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "319x333+$((X + 2))+$((Y + 2))" +repage "$1"
}

# Waits (up to 10 s) until the plan area on the screen is the expected picture.
plan_shows() {
  local expected=$1 diff=
  for _ in $(seq 50); do
    grab_plan "$work/plan.png"
    diff=$(compare -metric AE "$work/plan.png" "$expected" null: 2>&1) || true
    [ "$diff" = 0 ] && return 0
    sleep 0.2
  done
  echo "$diff pixels differ from $(basename "$expected")" >&2
  return 1
}

# Starts the viewer (the program and its arguments) on $display and waits for its window:
# sets $app_pid, $win and the window's $X, $Y, $WIDTH, $HEIGHT, checked against the design
# (unless $expect_geometry says otherwise). The caption names the drawing given, if any.
start_viewer() {
  export DISPLAY=$display
  "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  local caption='ﾌﾟﾚﾋﾞｭｰ'
  [ $# -ge 2 ] && caption="$(basename "${!#}") - ﾌﾟﾚﾋﾞｭｰ"
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^$caption\$" | head -1) || true
  [ -n "$win" ] || fail "no window captioned '$caption' showed"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$X,$Y,$WIDTH,$HEIGHT" = "${expect_geometry:-329,120,323,364}" ] ||
    fail "window at $X,$Y size ${WIDTH}x$HEIGHT, expected ${expect_geometry:-329,120,323,364}"
}

# Waits (up to 10 s) for the program to end; fails unless it ended with status 0.
expect_exit_0() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "$1 did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "the program ended with status $status after $1"
}

# The zoom field's text, read through the clipboard (the field sits at 163, 2 in the bar).
zoom_field() {
  xdotool mousemove --sync --window "$win" 185 350 click 1
  xdotool key ctrl+a ctrl+c
  timeout 5 xclip -o -selection clipboard || true
}

# A drawing in the line-per-value layout with lines on floors 1 and 2 and nothing else. Each
# argument after FILE is a line "X1 Y1 X2 Y2 COLOUR ATTR [NOTE]" of floor 1 (NOTE in printf
# escapes); the ones after a "--" are floor 2's.
write_plan() {
  local file=$1 floor=1 arg
  local -a lines1=() lines2=()
  shift
  for arg; do
    if [ "$arg" = -- ]; then floor=2
    elif [ "$floor" = 1 ]; then lines1+=("$arg")
    else lines2+=("$arg"); fi
  done
  {
    printf '$headerpas\r\n'; for _ in 1 2 3 4 5 6; do printf '10\r\n'; done
    printf '45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n'
    plan_lines "${lines1[@]}"
    plan_lines "${lines2[@]}"
    printf 'lines\r\n-1\r\nsub lines\r\n-1\r\n'
    for _ in 1 2 3; do printf 'rects\r\n-1\r\n'; done
    printf 'titles\r\n\r\n\r\n\r\n\r\n\r\n\r\n'
    for _ in $(seq 9); do printf 'section\r\n-1\r\n'; done
  } >"$file"
}

# One floor's "lines" section: its last index, then each line's fields.
plan_lines() {
  local line x1 y1 x2 y2 colour attr note
  printf 'lines\r\n%d\r\n' $(($# - 1))
  for line; do
    read -r x1 y1 x2 y2 colour attr note <<<"$line"
    printf '%s\r\n' "$x1" "$y1" "$x2" "$y2" "$colour" "$attr"
    printf '%b\r\n' "$note"
  done
}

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
