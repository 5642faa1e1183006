#!/usr/bin/env bash
# Clicks and drags as quick as hands and pens make them, end to end: the real rotopix on its
# own Xvfb (no window manager, no video window). On the setup screen a corner drag quicker
# than a pass resizes, and a press on the part of the corner zone outside the picture
# reaches rotopix. On the canvas, clicks shorter than a pass draw with the pencil and press
# a tools button; a press that resizes the canvas panel starts no line, and the click after
# that resize, which ends over a see-through pixel, lands where it is made.
# Usage: pointer_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert import

# Clicks quicker than a pass: the button goes up straight after it went down, or 20 ms later.
tap() { xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 mouseup 1 sleep 0.3; }
quick_click() { xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.02 mouseup 1 sleep 0.3; }

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
make_workspace
rm -rf "$ws/zelvane"  # without the default skin the new document stays the frame animation
start_rotopix

# Display chooser, "Load file: Y/N", no video window.
choose_display || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key n
sleep 0.8
xdotool key space
await_setup_screen
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }

# Setup screen, the rectangle as large as the screen: its corner dragged to 1280 x 720 with
# no pause at all, then grabbed again 6 pixels beyond the picture's corner and dragged to 1000 x 600.
xdotool mousemove 1915 1075 mousedown 1 mousemove 1500 850 mousemove 1280 720 mouseup 1
sleep 0.5
shows 1279 400 FF0000 || fail "a quick corner drag did not make the rectangle 1280 wide (no outline at x = 1279)"
xdotool mousemove 1286 726 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1100 650 sleep 0.2 \
  mousemove 1000 600 sleep 0.3 mouseup 1 sleep 0.3
shows 999 300 FF0000 || fail "a press beside the corner did not resize the rectangle to 1000 wide"
xdotool key Return
await_panels

# A 500 x 300 document on the 900 x 920 canvas panel at (820, 20): document pixel (x, y)
# lies under screen pixel (x + 1022, y + 331). The pencil first.
tap 1032 341          # (10, 10)
quick_click 1042 341  # (20, 10)

# The line tool; the panel's corner dragged from (1716, 936) to (1620, 820), where the
# pointer is over a see-through pixel: 800 x 800, so (x, y) now lies under (x + 972, y + 271).
xdotool mousemove 1270 480 sleep 0.2 key l sleep 0.2
xdotool mousemove 1716 936 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1660 870 sleep 0.2 \
  mousemove 1620 820 sleep 0.3 mouseup 1 sleep 0.3
# A click straight after the jump back onto the document: a one-pixel line at (30, 40).
xdotool mousemove 1002 311 mousedown 1 sleep 0.15 mouseup 1 sleep 0.3

# "Add layer" on the tools panel (button 13, at (6, 144) of the panel at (1720, 320)), tapped.
tap 1820 475

hold_escape
xdotool key y
sleep 0.5
xdotool type --delay 60 pt
xdotool key Return
sleep 0.5
xdotool key n
expect_end "after the exit questions"

first=$(head -n1 "$ws/saves/pt.rsc" 2>/dev/null | tr -d '\r')
[ "$first" = "500,300,0,1" ] || fail "the saved project starts '$first', not 500,300,0,1 (a 500 x 300 frame, two layers)"
cell=$ws/saves/pt/pt0_0.png
if [ -s "$cell" ]; then
  saved=$(painted "$cell" | sort | tr '\n' ' ')
  want="10,10 #000000FF 20,10 #000000FF 30,40 #000000FF "
  [ "$saved" = "$want" ] || fail "the cell holds '$saved', not '$want'"
else
  fail "no saved cell $cell"
fi

finish_test
