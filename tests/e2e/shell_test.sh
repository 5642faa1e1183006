#!/usr/bin/env bash
# The application shell end to end: the real rotopix on its own Xvfb over a patterned
# desktop, driven with xdotool as a user would: display chooser, "Load file: Y/N", the
# setup screen, the panels (drag a title strip, drag a corner), Escape and the exit
# dialogue with a typed name. Screenshots must show the desktop pattern wherever no panel
# or prompt is drawn, and the program must end with status 0 having saved the project.
# Usage: shell_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert import display compare

# Pixels of the rectangle W x H at (x, y) of the last screenshot that differ from the desktop.
differing() {
  convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage "$work/a.png"
  convert "$work/desktop.png" -crop "$3x$4+$1+$2" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1
}
expect_desktop() {  # x y w h what
  local n
  n=$(differing "$1" "$2" "$3" "$4")
  [ "$n" = "0" ] || fail "$5: $n pixels of $3x$4+$1+$2 do not show the desktop behind the window"
}
expect_pixel() {  # x y RRGGBB what
  local p
  p=$(pixel "$1" "$2")
  [ "$p" = "$3" ] || fail "$4: pixel ($1, $2) is $p, not $3"
}
# Press, moves and release each in passes of their own, as a hand does (the pauses are
# long enough for a slow sanitizer build on a busy machine).
drag() {  # x1 y1 x2 y2
  xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1 sleep 0.3
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) sleep 0.3 mousemove "$3" "$4" sleep 0.3
}

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

# The desktop behind rotopix: four coloured quarters on the root window.
convert -size 1920x1080 xc:'#2a7fd4' -fill '#d4a02a' -draw 'rectangle 0,0 959,539' \
  -draw 'rectangle 960,540 1919,1079' "$work/desktop.png"
display -window root "$work/desktop.png" 2>/dev/null
wait_for 5 shows 1000 10 2A7FD4 || { echo "FAIL: cannot paint the desktop"; exit 1; }

make_workspace
start_rotopix

# Display chooser: the title box on a see-through screen.
if wait_for 30 shows 770 240 1E1E1E; then
  expect_desktop 0 0 700 200 "chooser"
else
  fail "no display chooser"
fi
xdotool mousemove 960 540 key Return

# "Load file: Y/N" in the middle; other keys are ignored.
await_prompt || fail "no load question"
xdotool key x
sleep 0.4
kill -0 $app 2>/dev/null || fail "rotopix ended on a key the question does not take"
xdotool key n
# No video window: its message waits for a key, then the setup screen covers the screen.
sleep 1
xdotool key space
await_setup_screen || fail "no setup screen"
xdotool key Return

# The six panels over the desktop.
if wait_for 30 shows 1800 10 646464; then
  expect_desktop 0 502 820 236 "between the skeleton panels"
  expect_desktop 1722 682 198 236 "below the tools panel"
  expect_pixel 0 20 646464 "skeleton view's frame"
  expect_pixel 1000 10 646464 "canvas title strip"
else
  fail "no panels"
fi

# Drag the skeleton view by its title strip from (0, 20) to (100, 120).
drag 400 10 500 110
xdotool mouseup 1
if wait_for 30 shows 100 300 646464; then
  expect_desktop 0 0 90 90 "where the skeleton view's strip was"
  expect_pixel 500 110 646464 "moved title strip"
else
  fail "the skeleton view did not follow its title strip"
fi

# Resize it by its corner, now at (920, 600), to 500 x 280; during the drag it is a dark box.
drag 915 595 600 400
wait_for 30 shows 300 300 1E1E1E || fail "no dark box while resizing"
xdotool mouseup 1
if wait_for 30 shows 599 300 646464; then
  expect_desktop 610 420 200 150 "where the panel was before the resize"
else
  fail "the skeleton view was not resized to its corner"
fi

# Escape held ends the loop; the exit question shows over a see-through screen.
xdotool mousemove 1800 500
if hold_escape; then
  expect_desktop 0 0 1920 400 "around the save question"
else
  fail "no save question"
fi
xdotool mousemove 960 540 key y
sleep 0.4
xdotool type --delay 40 e2edemo
xdotool key Return
sleep 0.4
xdotool key n
expect_end "after the exit dialogue"
[ -s "$ws/saves/e2edemo.rsc" ] || fail "the project was not saved as saves/e2edemo.rsc"
[ -e "$ws/saves/e2edemo/scaled" ] && fail "scaled frames written although the answer was n"

finish_test
