#!/usr/bin/env bash
# Starts the program for the first time under Xvfb with twm on a small
# screen and checks that every window it shows is framed with the whole frame,
# title bar included, on the screen.
# Usage: onscreen.sh <program folder> <twmrc> <width>x<height> [scale factor] [screenshot]
# Exits 77 (skipped) when Xvfb, twm or x11-utils are not installed.
set -euo pipefail

source "$(dirname "$0")/xwmlib.sh"
xwm_on_xvfb "${3}" "xvfb-run Xvfb twm xwininfo xprop" "$0" "$@"

program="$1/quexel4"
twmrc="$2"
screen_w="${3%x*}"
screen_h="${3#*x}"
scale="${4:-}"
shot="${5:-}"

xwm_session
unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
[ -n "$scale" ] && export QT_SCALE_FACTOR="$scale"

# The program's client windows that the window manager shows (normal state).
clients() {
  local id
  for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("quexel4" .*/\1/p'); do
    xprop -id "$id" WM_STATE 2>/dev/null | grep -q "window state: Normal" && echo "$id"
  done
  return 0
}

# "title: x y width height" of each shown client's outermost frame, one line
# each; fails while a shown client has no frame yet.
frames() {
  local client frame info title bw
  for client in $(clients); do
    frame="$(frame_of "$client")" || return 1
    info="$(xwininfo -id "$frame")"
    # The frame's border (twm draws one) counts as the frame's: the absolute
    # corner is the border's, the width and height are inside it.
    bw="$(field "$info" "Border width")"
    title="$(xwininfo -id "$client" | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p')"
    echo "${title:-?}: $(field "$info" "Absolute upper-left X") $(field "$info" "Absolute upper-left Y")" \
         "$(( $(field "$info" Width) + 2 * bw )) $(( $(field "$info" Height) + 2 * bw ))"
  done
}

# The frames, once the main window and the chord diagram window are framed.
both_framed() {
  local f
  f="$(frames)" || return 1
  grep -q "^Quexel:" <<<"$f" && grep -q "^Chord Diagram Generation:" <<<"$f" || return 1
  echo "$f"
}
seen=""
held=0

xwm_start_twm "$twmrc"

"$program" >"$work/out.log" 2>&1 &
pid=$!
poll 60 steady both_framed || fail "the windows did not settle framed (last seen: ${seen:-nothing framed})"
if [ -n "$shot" ] && command -v import >/dev/null; then
  import -window root "$shot" || true
fi

bad=0
while read -r line; do
  read -r x y w h <<<"${line##*: }"
  echo "$line"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$screen_w" ] || [ $((y + h)) -gt "$screen_h" ]; then
    echo "FAIL: ${line%%:*}: frame ${w}x${h} at $x,$y is not inside the ${screen_w}x${screen_h} screen"
    bad=1
  fi
done <<<"$seen"
[ "$bad" -eq 0 ] || fail "a frame is off the screen"
echo "1 passed, 0 failed"
