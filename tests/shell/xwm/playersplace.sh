#!/usr/bin/env bash
# Under Xvfb with twm: the scales window, opened from the View menu and moved
# by the player partly off a 1024x768 screen, stays where it was moved and
# comes back there after a restart; moved further off, and the program then
# started on a smaller (800x600) screen, it comes back with its title bar on
# the screen.
# Usage: playersplace.sh <program folder> <qx_xwin> <twmrc>
# Exits 77 (skipped) when Xvfb, twm, x11-utils or xdotool are not installed.
set -euo pipefail

source "$(dirname "$0")/xwmlib.sh"
xwm_on_xvfb "1024x768 800x600" "xvfb-run Xvfb twm xwininfo xprop xdotool" "$0" "$@"

program="$1/quexel4"
xwin="$2"
twmrc="$3"
scales="Scales Modes and Chords"
display="${DISPLAY%.*}"
# The X screen the program and the queries use: 0 is 1024x768, 1 is 800x600.
on_screen() { export DISPLAY="$display.$1"; }

xwm_session

# "x y width height bar inside-width inside-height" of the scales window when
# the window manager shows it framed: the frame's outer corner and size (its
# border included), the height from the frame's top to the inside (the title
# bar's), and the inside's size. Fails while it is not framed.
framed_place() {
  local client frame info cinfo bw fy
  client="$(window_id "$scales")" || return 1
  xprop -id "$client" WM_STATE 2>/dev/null | grep -q "window state: Normal" || return 1
  frame="$(frame_of "$client")" || return 1
  info="$(xwininfo -id "$frame")"
  cinfo="$(xwininfo -id "$client")"
  bw="$(field "$info" "Border width")"
  fy="$(field "$info" "Absolute upper-left Y")"
  echo "$(field "$info" "Absolute upper-left X") $fy" \
       "$(( $(field "$info" Width) + 2 * bw )) $(( $(field "$info" Height) + 2 * bw ))" \
       "$(( $(field "$cinfo" "Absolute upper-left Y") - fy ))" \
       "$(field "$cinfo" Width) $(field "$cinfo" Height)"
}
settle() {
  held=0
  seen=""
  poll 40 steady framed_place || fail "$1: the scales window is not framed on the screen (last seen: ${seen:-not framed})"
}

start_program() {
  "$program" >"$work/out.log" 2>&1 &
  pid=$!
  poll 60 window_id Quexel >/dev/null || fail "$1: the main window is not on the screen"
  close_start_notice "$1"
}
# Moves the scales window as the player would and waits until it rests.
move_to() {
  "$xwin" move "$(window_id "$scales")" "$1" "$2"
  settle "moved to $1,$2"
}

on_screen 0
xwm_start_twm "$twmrc"

# The first start: the scales window is opened from the View menu.
start_program "first start"
xdotool windowfocus --sync "$(window_id Quexel)"
xdotool key alt+v
xdotool key s
settle "opened"
echo "opened at $seen"

# Its first move, partly off the screen's right edge, stays: the same move
# made again finds it there.
move_to 640 100
first="$seen"
move_to 640 100
[ "$seen" = "$first" ] || fail "the first move was undone: moved to $first, moved again to $seen"
read -r x _ w _ <<<"$first"
[ $((x + w)) -gt 1024 ] || fail "the move left the window wholly on the screen ($first): it tests nothing"
echo "moved to $first"
stop_program "first start"

# It comes back there.
start_program "restart"
settle "restart"
[ "$seen" = "$first" ] || fail "after a restart the scales window is at $seen, not where it was left ($first)"
echo "restarted at $seen"

# Left further off, then the program starts on a smaller screen, which that
# place lies beyond: it comes back with its title bar on the screen.
move_to 900 650
echo "left at $seen"
stop_program "restart"
on_screen 1
start_program "smaller screen"
settle "smaller screen"
read -r x y w _ bar _ <<<"$seen"
echo "on the 800x600 screen at $seen"
# Reachable: the bar's whole height and a grip (32 pixels) of its width on the screen.
seen_width=$(( (x + w < 800 ? x + w : 800) - (x > 0 ? x : 0) ))
[ "$y" -ge 0 ] && [ $((y + bar)) -le 600 ] && [ "$seen_width" -ge 32 ] ||
  fail "on the 800x600 screen the title bar is out of reach ($seen)"
echo "3 passed, 0 failed"
