#!/usr/bin/env bash
# Right-clicks the chord diagrams one after the other under Xvfb with twm,
# quick and slow clicks, some after a left click, and checks that the main
# window's chord menu opens and stays open each time (then Escape closes it).
# Usage: chordmenu.sh <program folder> <qx_xwin> <twmrc>
# Exits 77 (skipped) when Xvfb, twm, x11-utils or xdotool are not installed.
set -euo pipefail

source "$(dirname "$0")/xwmlib.sh"
xwm_on_xvfb "1280x1024" "xvfb-run Xvfb twm xwininfo xprop xdotool" "$0" "$@"

program="$1/quexel4"
xwin="$2"
twmrc="$3"
clicks="${QX_XWM_CLICKS:-12}"
chord="Chord Diagram Generation"

xwm_session

# A pop-up of the program on the screen: a mapped window that the window
# manager does not frame (override-redirect), of the program's class.
popup_shown() {
  local id info
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    grep -q "Map State: IsViewable" <<<"$info" || continue
    grep -q "Override Redirect State: yes" <<<"$info" || continue
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q quexel4 && return 0
  done
  return 1
}
popup_gone() { ! popup_shown; }
# Succeeds when a pop-up has been on the screen for ten polls in a row.
held=0
popup_held() {
  if popup_shown; then held=$((held + 1)); else held=0; fi
  [ "$held" -ge 10 ]
}

xwm_start_twm "$twmrc"

"$program" >"$work/out.log" 2>&1 &
pid=$!
poll 60 window_id "$chord" >/dev/null || fail "the chord diagram window is not on the screen"
poll 30 window_id Quexel >/dev/null || fail "the main window is not on the screen"
# The start's notice, when it comes, is closed first.
close_start_notice
poll 20 popup_gone || fail "a pop-up is on the screen before the first click"

# The row of diagrams lies about two thirds down the window; a right release
# anywhere on the diagrams opens the menu.
info="$(xwininfo -id "$(window_id "$chord")")"
left="$(field "$info" "Absolute upper-left X")"
top="$(field "$info" "Absolute upper-left Y")"
height="$(field "$info" Height)"
y=$(( top + height * 72 / 100 ))

for ((i = 0; i < clicks; i++)); do
  x=$(( left + 48 + (i % 9) * 76 ))
  xdotool mousemove "$x" "$y"
  # Every third click comes after a left click on the same diagram.
  if (( i % 3 == 0 )); then
    xdotool click 1
    poll 10 popup_gone || fail "click $i: the left click opened a pop-up"
  fi
  # Quick clicks and slow ones (the button held while the press is handled).
  if (( i % 2 == 0 )); then
    xdotool click 3
  else
    xdotool mousedown 3
    sleep 0.3
    xdotool mouseup 3
  fi
  held=0
  poll 15 popup_held || fail "click $i: the chord menu did not open, or closed at once"
  xdotool key Escape
  poll 10 popup_gone || fail "click $i: Escape did not close the menu"
done
echo "the chord menu opened on each of $clicks right-clicks"
