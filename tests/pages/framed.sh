#!/usr/bin/env bash
# Runs the chord page window's frame test of test_pages on an X server under
# twm, where a window has a real frame: its title bar opens on the screen.
# Usage: framed.sh <test_pages> <twmrc>
# Exits 77 (skipped) when Xvfb, twm or x11-utils are not installed.
set -euo pipefail

if [ -z "${QX_FRAMED_INNER:-}" ]; then
  for tool in xvfb-run Xvfb twm xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  export QX_FRAMED_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$0" "$@"
fi

tests="$1"
twmrc="$2"
root_children() { xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p'; }
before="$(root_children)"
twm -f "$twmrc" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wait 2>/dev/null' EXIT
# The window manager is up once it has made its own windows.
for ((n = 0; n < 100; n++)); do
  [ "$(root_children)" -gt "$before" ] && break
  sleep 0.1
done
QT_QPA_PLATFORM=xcb "$tests" --gtest_filter='ChordPageTest.CaptionsFitAndControlsLieInsideTheirParents'
