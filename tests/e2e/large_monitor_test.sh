#!/usr/bin/env bash
# A 3840 x 2160 monitor: the real rotopix draws everything twice as large (panels, widgets,
# font) and maps the pointer back, so a pencil stroke drawn with the mouse lands on exactly
# the document pixels under it; Ctrl+S saves it. With ROTOPIX_SCREENSHOT set to a path the
# main screen is also written there (the README's picture: its right part, at 1920 x 1080).
# Usage: large_monitor_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert import

# The window is drawn at 1920 x 1080 and shown at scale 2. A new animation is half the
# framed rectangle (the whole 1920 x 1080): 960 x 540, shown at zoom 1 in the canvas panel
# (900 x 920 at (820, 20)), so document pixel (x, y) lies under drawn pixel (x + 792, y + 211)
# and under the monitor's pixel twice that.
screen_x() { echo $((2 * ($1 + 792))); }
screen_y() { echo $((2 * ($1 + 211))); }

start_xvfb 3840x2160 || { echo "FAIL: Xvfb did not start"; exit 1; }

make_workspace
start_rotopix

# Display chooser, "Load file: Y/N" and a new name, the missing video, the setup screen.
choose_display || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.4
xdotool type --delay 40 big
xdotool key Return
sleep 0.6
xdotool key space  # "New animation big"
sleep 0.6
xdotool key space  # "Could not find window: youtube"
sleep 0.8
xdotool key Return
# The canvas's title strip is 21 drawn rows high: 42 on the monitor.
if ! wait_for 15 shows 2000 38 646464; then
  kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }
  fail "the canvas title strip is not drawn at scale 2 (pixel $(pixel 2000 38))"
fi

xdotool mousemove "$(screen_x 100)" "$(screen_y 100)" sleep 0.3 mousedown 1 sleep 0.1
for x in 110 125 140 150; do xdotool mousemove "$(screen_x $x)" "$(screen_y 100)" sleep 0.05; done
for y in 106 113 120; do xdotool mousemove "$(screen_x 150)" "$(screen_y $y)" sleep 0.05; done
xdotool sleep 0.1 mouseup 1 sleep 0.3
xdotool key ctrl+s
cell=$ws/saves/big/big0_0.png
wait_for 10 test -s "$cell" || fail "Ctrl+S did not save $cell"

expected=$work/expected.txt
{
  for x in $(seq 100 150); do echo "$x,100 #000000FF"; done
  for y in $(seq 101 120); do echo "150,$y #000000FF"; done
} | sort >"$expected"
if [ -s "$cell" ]; then
  painted "$cell" | sort >"$work/saved.txt"
  diff -q "$expected" "$work/saved.txt" >/dev/null ||
    fail "the saved cell does not hold exactly the stroke: $(diff "$expected" "$work/saved.txt" | head -5 | tr '\n' ' ')"
fi

if [ -n "${ROTOPIX_SCREENSHOT:-}" ]; then
  sleep 2.2  # the save's notice has gone from the status strip
  shot && convert "$work/shot.png" -sample 50% -crop 1120x1080+800+0 +repage -colors 64 "PNG8:$ROTOPIX_SCREENSHOT" ||
    fail "could not write the screenshot"
fi

kill -0 $app 2>/dev/null || fail "rotopix ended before the end of the test"
finish_test
