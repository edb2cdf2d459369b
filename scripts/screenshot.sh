#!/usr/bin/env bash
# Starts the built program under Xvfb and writes a screenshot of the screen.
# Usage: scripts/screenshot.sh [out.png] [seconds to wait]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-screenshot.png}")"
wait="${2:-4}"
[ -x build/program/quexel4 ] || scripts/build.sh --target quexel4
data="$(mktemp -d)"
export XDG_DATA_HOME="${XDG_DATA_HOME:-$data/data}" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$data/config}"
export XDG_RUNTIME_DIR="$data/run"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# twm only draws title bars, so the screenshot shows each window's title.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -c '
  twm -f scripts/twmrc >/dev/null 2>&1 & wm=$!
  sleep 0.5
  build/program/quexel4 & pid=$!
  sleep "$1"
  import -window root "$2"
  xwininfo -root -tree | grep -E "\"[^\"]+\"" | grep -v "has no name" | sed -n "s/^ *\(0x[0-9a-f]*\) \"\([^\"]*\)\".*/window: \2/p" | sort -u
  kill $pid $wm 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$wait" "$out"
rm -rf "$data"
echo "$out"
