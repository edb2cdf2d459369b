#!/usr/bin/env bash
# Restarts the program ten times under Xvfb with twm and checks that the
# chord diagram window comes back each time framed by the window manager,
# at the place and size it was left at the exit before.
# Usage: restarts.sh <program folder> <qx_xwin> <twmrc> [screenshot folder]
# Exits 77 (skipped) when Xvfb, twm or x11-utils are not installed.
set -euo pipefail

source "$(dirname "$0")/xwmlib.sh"
xwm_on_xvfb "1280x1024" "xvfb-run Xvfb twm xwininfo xprop" "$0" "$@"

program="$1/quexel4"
xwin="$2"
twmrc="$3"
shots="${4:-}"
restarts="${QX_XWM_RESTARTS:-10}"
chord="Chord Diagram Generation"

xwm_session

# "frame-x frame-y client-width client-height" of the chord diagram window
# when the window manager has framed it (it has a frame between it and the
# root window and is in the normal state), else fails.
framed_geometry() {
  local client frame info cinfo
  client="$(window_id "$chord")" || return 1
  [ -n "$client" ] || return 1
  xprop -id "$client" WM_STATE 2>/dev/null | grep -q "window state: Normal" || return 1
  frame="$(frame_of "$client")" || return 1
  info="$(xwininfo -id "$frame")"
  cinfo="$(xwininfo -id "$client")"
  echo "$(field "$info" "Absolute upper-left X") $(field "$info" "Absolute upper-left Y")" \
       "$(field "$cinfo" Width) $(field "$cinfo" Height)"
}

# Succeeds when the window is framed at the geometry in $want for ten
# polls in a row (so it has settled there, not passed through).
settled_at() {
  local g
  g="$(framed_geometry)" || { held=0; return 1; }
  seen="$g"
  if [ "$g" = "$want" ]; then held=$((held + 1)); else held=0; fi
  [ "$held" -ge 10 ]
}

start_program() {
  "$program" >"$work/out.log" 2>&1 &
  pid=$!
}
shoot() {
  if [ -n "$shots" ] && command -v import >/dev/null; then
    mkdir -p "$shots"
    import -window root "$shots/restart$1.png" || true
  fi
}

xwm_start_twm "$twmrc"

# The first start has no positions file: the window goes below the main
# window. Move it elsewhere, as a user would, and end the program there.
start_program
held=0; seen=""
poll 40 steady framed_geometry || fail "run 0: the chord diagram window is not framed on the screen (last seen: $seen)"
client="$(window_id "$chord")"
"$xwin" move "$client" 260 610
first="$seen"
held=0
poll 20 steady framed_geometry || fail "run 0: the moved window did not settle"
[ "$seen" != "$first" ] || fail "run 0: the window did not move ($seen)"
want="$seen"
echo "run 0: left at $want (frame x y, inside width height)"
shoot 0
stop_program "run 0"
[ -s "$XDG_DATA_HOME/pelmora4/dat/wdw.ebf" ] || fail "no positions file was written"

for ((run = 1; run <= restarts; run++)); do
  start_program
  held=0; seen=""
  poll 40 settled_at || fail "run $run: the chord diagram window is not framed at $want (last seen: ${seen:-not framed})"
  echo "run $run: framed at $seen"
  [ "$run" -le 3 ] && shoot "$run"
  stop_program "run $run"
done
echo "$restarts passed, 0 failed"
