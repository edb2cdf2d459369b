#!/usr/bin/env bash
# Starts the program where no display can be opened (no DISPLAY, no
# WAYLAND_DISPLAY; no platform chosen, or X chosen) and checks that it ends
# with an exit code, not a signal, and one line on stderr that says so.
# Usage: nodisplay.sh <program>
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for platform in "" xcb; do
  if [ -z "$platform" ]; then
    choose=(-u QT_QPA_PLATFORM)
  else
    choose=("QT_QPA_PLATFORM=$platform")
  fi
  # Its own folders: nothing of the runner's is read or written.
  env -u DISPLAY -u WAYLAND_DISPLAY "${choose[@]}" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
    timeout -s KILL 60 "$program" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  lines=$(wc -l <"$work/err")
  echo "platform '${platform:-unset}': exit $rc, stderr:"
  cat "$work/err"
  # 128 and above: ended by a signal (or by the time limit).
  if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ]; then
    echo "FAIL: wanted a non-zero exit code, not a signal"
    failed=1
  fi
  if [ "$lines" -ne 1 ] || ! grep -q "no display could be opened" "$work/err"; then
    echo "FAIL: wanted exactly one line saying that no display could be opened"
    failed=1
  fi
done
exit "$failed"
