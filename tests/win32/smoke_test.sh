#!/usr/bin/env bash
# The real rotopix.exe from the Windows package under wine, driven with xdotool as a user
# would: the display chooser, "Load file: Y/N", a stand-in video window titled with
# "YouTube" found and framed on the setup screen (its known pixels must come back exact),
# "." with video stepping on (the stand-in must receive key 190, down then up),
# then Escape, "Save file: Y/N" answered N, and exit status 0.
# Usage: smoke_test.sh <unpacked package folder> <video_window_helper.exe>
# Uses the wine prefix, server and display of its caller when set (scripts/test_windows.sh).
set -uo pipefail
package=$(realpath "$1")
helper=$(realpath "$2")

source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/e2e/e2e_common.sh"
require_tools wine Xvfb xdotool convert import compare

export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
fi

# The stand-in's pixel (x, y) as RRGGBB (the rule of tests/win32/helper/test_pattern.h).
pattern() { printf "%02X%02X%02X" $((($1 * 3) & 255)) $((($2 * 3) & 255)) $((64 | (($1 + $2) & 63))); }
# Pixels of the W x H block at (x, y) of the last screenshot that are not the stand-in's
# pixels at (x + dx, y + dy).
pattern_mismatches() {  # x y w h dx dy
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage "$work/seen.png"
  convert -size "$3x$4" xc:'#010203' -channel R -fx "(((i+$1+$5)*3)&255)/255" \
    -channel G -fx "(((j+$2+$6)*3)&255)/255" -channel B -fx "(64|((i+j+$1+$2+$5+$6)&63))/255" \
    +channel PNG24:"$work/want.png"
  compare -metric AE "$work/seen.png" "$work/want.png" null: 2>&1
}
# Press and release in different passes, as a hand does (a widget arms on the press).
click() { xdotool mousemove "$1" "$2" sleep 0.15 mousedown 1 sleep 0.1 mouseup 1 sleep 0.25; }
# Without a window manager the keys go to the window under the pointer: keep it on an
# opaque part of rotopix (here the middle, where the questions are) while typing.
type_key() { xdotool mousemove 960 540 sleep 0.2 key "$1"; }

# The stand-in for the player, well away from the captured rectangle (the setup screen
# shows it at the top left, and wine copies covered parts of another program as black).
helper_x=1100 helper_y=600
wine "$helper" "Smoke Clip - YouTube" $helper_x $helper_y 480 360 "$work/helper.log" 120 </dev/null >"$work/helper.out" 2>&1 &
pids+=($!)
wait_for 60 xdotool search --name "Smoke Clip - YouTube" || { echo "FAIL: the stand-in video window did not open"; exit 1; }

ws=$work/ws
cp -r "$package" "$ws"
(cd "$ws" && exec wine rotopix.exe) </dev/null >"$work/rotopix.log" 2>&1 &
app=$!
pids+=($app)

# Display chooser: its title box, and the stand-in seen through the see-through rest.
if wait_for 60 shows 770 240 1E1E1E; then
  want=$(pattern 200 150)
  [ "$(pixel $((helper_x + 200)) $((helper_y + 150)))" = "$want" ] ||
    fail "the chooser screen is not see-through over the other window"
else
  fail "no display chooser"
fi

# "Load file: Y/N" in the middle.
choose_display_before_load_question || fail "no load question"
type_key n

# The title walk found the stand-in; the setup screen starts as large as the work area.
wait_for 30 grep -q "Smoke Clip - YouTube" "$work/rotopix.log" || fail "the title walk did not print the stand-in's title"
await_setup_screen || fail "no setup screen"
# Drag the rectangle's far corner to 400 x 300: the capture shows at the top left.
xdotool mousemove 1915 1075 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1000 700 sleep 0.2 \
  mousemove 400 300 sleep 0.3 mouseup 1 sleep 0.3 mousemove 200 150
if wait_for 30 shows 200 150 "$(pattern 200 150)"; then
  # Everything inside the red outline, below the three text lines, is the stand-in's own pixels.
  n=$(pattern_mismatches 1 30 398 269 0 0)
  [ "$n" = 0 ] || fail "$n captured pixels differ from the stand-in's"
  [ "$(pixel 399 150)" = FF0000 ] || fail "no outline at the rectangle's right edge"
else
  fail "the setup screen does not show the stand-in's pixels: $(pixel 200 150) at (200, 150)"
fi
xdotool key Return

# The panels; the video stepping check box on, then "." on the canvas.
wait_for 30 shows 1800 10 646464 || fail "no panels"
click 1737 565
settle_screen
click 1600 900
xdotool key period
# Each press waits for the stand-in's new picture. Under wine the parts of a window that
# others cover copy as zeros, and our canvas covers the stand-in: then no new picture is
# seen, and the step is given up after its first press ("the video did not step").
if wait_for 30 sh -c "[ \$(grep -c '^keyup 190 52\$' '$work/helper.log') -ge 1 ]"; then
  sleep 6
  keys=$(grep -E '^key(down|up)' "$work/helper.log" | tr '\n' ';')
  one="keydown 190 52;keyup 190 52;"
  [ "$keys" = "$one" ] || [ "$keys" = "$one$one$one" ] ||
    fail "the stand-in received '$keys', not one or three presses of 190"
else
  fail "the stand-in did not receive key 190: $(tr '\n' ';' <"$work/helper.log")"
fi

# Escape (held for a pass), "Save file: Y/N", N: a clean exit.
sleep 0.5
xdotool mousemove 1600 900
hold_escape || fail "no save question"
type_key n
expect_end "after the exit question"
[ -e "$ws/saves" ] && [ -n "$(ls -A "$ws/saves" 2>/dev/null)" ] && fail "answering N saved something"

if [ $failures -gt 0 ]; then
  echo "--- rotopix output ---"; tail -n 20 "$work/rotopix.log"
  echo "smoke_test: $failures failure(s)"
  exit 1
fi
echo "smoke_test: passed"
