# What the window-manager tests share: the run on an X server of their own,
# a scratch user folder whose settings keep the update check on a closed local
# port, the program and twm stopped at the end, and small X queries.

# xwm_on_xvfb "<width>x<height> ..." "<tools>" "$0" "$@": runs the script again
# on an Xvfb server of its own, with one X screen per size (:n.0, :n.1, ...);
# exits 77 (skipped) when a tool is not installed.
xwm_on_xvfb() {
  local sizes="$1" tools="$2" tool size screens="" n=0
  shift 2
  [ -n "${QX_XWM_INNER:-}" ] && return 0
  for tool in $tools; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  for size in $sizes; do
    screens+="-screen $n ${size}x24 "
    n=$((n + 1))
  done
  export QX_XWM_INNER=1
  exec xvfb-run -a -s "$screens-dpi 96" "$@"
}

# xwm_session: once the arguments are read.
xwm_session() {
  work="$(mktemp -d)"
  pid=""
  wm=""
  finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
  }
  trap finish EXIT
  # The program runs on the X server (the test runner may have chosen Qt's
  # offscreen platform for everything else).
  unset QT_QPA_PLATFORM
  export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # The start's update check reaches only a closed local port.
  mkdir -p "$XDG_CONFIG_HOME/pelmora4"
  printf '[Online]\nUpdateService=https://127.0.0.1:1\nErrorReportService=http://127.0.0.1:1\n' \
    >"$XDG_CONFIG_HOME/pelmora4/pelmora4.ini"
}

fail() {
  echo "FAIL: $*"
  [ -n "${QX_XWM_VERBOSE:-}" ] && cat "$work/out.log"
  exit 1
}

# Polls a command every 0.1 s until it succeeds, for at most $1 seconds.
poll() {
  local limit=$(( $1 * 10 )); shift
  for ((n = 0; n < limit; n++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# steady <command...>: for poll. Succeeds once the command has printed the
# same text ten polls in a row; that text is in $seen. A failing command
# starts the count again. Callers set held=0 (and seen="") before polling.
steady() {
  local out
  out="$("$@")" || { held=0; return 1; }
  if [ "$out" = "$seen" ]; then held=$((held + 1)); else held=0; seen="$out"; fi
  [ "$held" -ge 10 ]
}

root_children() { xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p'; }
# The id of the client window with this exact title, when it is mapped.
window_id() {
  xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
  xwininfo -name "$1" | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'
}
parent_of() { xwininfo -children -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
field() { sed -n "s/^ *$2: *\(-\?[0-9]*\).*/\1/p" <<<"$1"; }
# The outermost frame the window manager put around a client window; fails
# while the client has none.
frame_of() {
  local frame="$1" up
  for _ in 1 2 3 4 5; do
    up="$(parent_of "$frame")"
    [ -n "$up" ] || return 1
    xwininfo -id "$up" | grep -q "(the root window)" && break
    frame="$up"
  done
  [ "$frame" != "$1" ] || return 1
  echo "$frame"
}

# xwm_start_twm <twmrc>: starts twm on the X screen in use and waits until it
# has made its own windows.
xwm_start_twm() {
  local before
  before="$(root_children)"
  twm -f "$1" >/dev/null 2>&1 &
  wm=$!
  poll 20 bash -c "[ \"\$(xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p')\" -gt $before ]" ||
    fail "twm did not start"
}

# close_start_notice [what]: the start's notice (no sound device here), when
# it comes, is closed through its close box ($xwin).
close_start_notice() {
  if poll 10 window_id "Quexel 4" >/dev/null; then
    "$xwin" close "$(window_id "Quexel 4")"
    poll 20 bash -c "! xwininfo -name 'Quexel 4' 2>/dev/null | grep -q IsViewable" ||
      fail "${1:+$1: }the start's notice did not close"
  fi
}

# stop_program <what>: closes the main window through its close box ($xwin)
# and waits for the program ($pid) to end.
stop_program() {
  local main
  main="$(window_id Quexel)" || fail "$1: the main window is not on the screen"
  "$xwin" close "$main"
  poll 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "$1: the program did not end after its main window closed"
  wait "$pid" || true
  [ -n "${QX_XWM_VERBOSE:-}" ] && cat "$work/out.log"
  pid=""
}
