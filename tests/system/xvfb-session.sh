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

# Waits (up to 10 s) until the plan area on the screen (319 x 333 at 2, 2 in the window at
# $X, $Y) is the expected picture.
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
