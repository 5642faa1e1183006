#!/usr/bin/env bash
# Painting an animation frame end to end: the real rotopix on its own Xvfb (no video
# window) opens a project whose name is typed at start-up, picks a colour from the cell,
# draws a pencil stroke with the mouse and saves with Ctrl+S; then Ctrl+Z and Ctrl+S again.
# The saved cell must hold exactly the stroke at its document pixels, and no stroke after
# the undo.
# Usage: canvas_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert

# The project: one blank 480 x 270 cell with a red pixel at (5, 5), zoom 1, no pan. The
# canvas panel is 900 x 920 at (820, 20), so document pixel (x, y) lies under screen pixel
# (x + 1032, y + 346).
screen_x() { echo $(($1 + 1032)); }
screen_y() { echo $(($1 + 346)); }

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

make_workspace
mkdir -p "$ws/saves/anim"
printf '480,270,0,0\r\n0,0,1\r\n0,0\r\n' >"$ws/saves/anim.rsc"
convert -size 480x270 'xc:rgba(255,255,255,0)' -fill 'rgba(255,0,0,1)' -draw 'point 5,5' \
  "PNG32:$ws/saves/anim/anim0_0.png" || { echo "FAIL: cannot make the project's cell"; exit 1; }
start_rotopix

# Display chooser, "Load file: Y/N" and the name, then the missing video and the setup
# screen, already framed to twice the document.
choose_display || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.5
xdotool type --delay 40 anim
xdotool key Return
sleep 1
xdotool key space
sleep 0.8
xdotool key Return
await_panels
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }

# The picker takes the red of (5, 5); then a pencil stroke from (100, 100) to (150, 100)
# and down to (150, 120), in a few moves.
xdotool mousemove "$(screen_x 5)" "$(screen_y 5)" sleep 0.3 key k sleep 0.2 mousedown 1 sleep 0.15 mouseup 1 sleep 0.2 key p sleep 0.2
xdotool mousemove "$(screen_x 100)" "$(screen_y 100)" sleep 0.3 mousedown 1 sleep 0.1
for x in 110 125 140 150; do xdotool mousemove "$(screen_x $x)" "$(screen_y 100)" sleep 0.05; done
for y in 106 113 120; do xdotool mousemove "$(screen_x 150)" "$(screen_y $y)" sleep 0.05; done
xdotool sleep 0.1 mouseup 1 sleep 0.3

cell=$ws/saves/anim/anim0_0.png
before=$(stat -c %Y.%s "$cell")
sleep 1.1
xdotool key ctrl+s
wait_for 10 sh -c "[ \"\$(stat -c %Y.%s '$cell')\" != '$before' ]" || fail "Ctrl+S did not rewrite $cell"

expected=$work/expected.txt
{
  echo "5,5 #FF0000FF"
  for x in $(seq 100 150); do echo "$x,100 #FF0000FF"; done
  for y in $(seq 101 120); do echo "150,$y #FF0000FF"; done
} | sort >"$expected"
if [ -s "$cell" ]; then
  painted "$cell" | sort >"$work/saved.txt"
  diff -q "$expected" "$work/saved.txt" >/dev/null ||
    fail "the saved cell does not hold exactly the stroke: $(diff "$expected" "$work/saved.txt" | head -5 | tr '\n' ' ')"
fi

# Undo brings back the first snapshot, the project as it was opened.
before=$(stat -c %Y.%s "$cell" 2>/dev/null)
sleep 1.1
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+s
wait_for 10 sh -c "[ \"\$(stat -c %Y.%s '$cell')\" != '$before' ]" || fail "the second Ctrl+S did not rewrite $cell"
[ "$(painted "$cell")" = "5,5 #FF0000FF" ] || fail "after Ctrl+Z the saved cell holds $(painted "$cell" | wc -l) painted pixels, not only (5, 5)"

kill -0 $app 2>/dev/null || fail "rotopix ended before Escape"
finish_test
