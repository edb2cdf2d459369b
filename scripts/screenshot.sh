#!/usr/bin/env bash
# Starts the built program under Xvfb and writes a screenshot of the screen.
# Usage: scripts/screenshot.sh [out.png] [seconds to wait]
# QX_BUILD_DIR picks another build folder than build/ (the program is built
# there when it is missing). QX_START_SHOTS=1 first runs the start-time tool
# (app/qx_starttime) on the same screen: it prints the time from start to the
# main window and writes init.png, splash.png, main.png, menu.png and
# about.png beside out.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-screenshot.png}")"
wait="${2:-4}"
build="${QX_BUILD_DIR:-build}"
starts="${QX_START_SHOTS:-}"
targets=(quexel4)
[ -n "$starts" ] && targets+=(qx_starttime)
if [ ! -x "$build/program/quexel4" ] || { [ -n "$starts" ] && [ ! -x "$build/app/qx_starttime" ]; }; then
  if [ "$build" = build ]; then
    scripts/build.sh --target "${targets[@]}"
  else
    cmake --build "$build" --target "${targets[@]}"
  fi
fi
data="$(mktemp -d)"
export XDG_DATA_HOME="${XDG_DATA_HOME:-$data/data}" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$data/config}"
export XDG_RUNTIME_DIR="$data/run"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# twm only draws title bars, so the screenshot shows each window's title.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  twm -f scripts/twmrc >/dev/null 2>&1 & wm=$!
  sleep 0.5
  if [ -n "$4" ]; then
    "$3/app/qx_starttime" --shots "$(dirname "$2")" 2>/dev/null
  fi
  "$3/program/quexel4" & pid=$!
  sleep "$1"
  import -window root "$2"
  xwininfo -root -tree | grep -E "\"[^\"]+\"" | grep -v "has no name" | sed -n "s/^ *\(0x[0-9a-f]*\) \"\([^\"]*\)\".*/window: \2/p" | sort -u
  kill $pid $wm 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$wait" "$out" "$build" "$starts"
rm -rf "$data"
echo "$out"
