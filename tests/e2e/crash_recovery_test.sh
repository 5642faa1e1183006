#!/usr/bin/env bash
# Unsaved work after a crash: the real rotopix opens a project, takes a pencil stroke and is
# killed with SIGKILL. The next start offers the work left in temp/; Y opens it, and the
# first Ctrl+S asks for a name (Escape there cancels without ending the run; the next Ctrl+S
# asks again) and saves exactly the stroke.
# Usage: crash_recovery_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert

# One blank 480 x 270 cell, zoom 1, no pan: document pixel (x, y) lies under screen pixel
# (x + 1032, y + 346).
screen_x() { echo $(($1 + 1032)); }
screen_y() { echo $(($1 + 346)); }

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

make_workspace
mkdir -p "$ws/saves/anim"
printf '480,270,0,0\r\n0,0,1\r\n0,0\r\n' >"$ws/saves/anim.rsc"
convert -size 480x270 'xc:rgba(255,255,255,0)' "PNG32:$ws/saves/anim/anim0_0.png" ||
  { echo "FAIL: cannot make the project's cell"; exit 1; }

start_and_choose_display() {
  start_rotopix "$@"
  choose_display || stop_test "the display chooser did not show, or did not go"
  await_prompt || stop_test "no first question after the display chooser"
}

# First run: the project from the command line, the missing video's message, the setup
# screen, then a stroke from (100, 100) to (140, 100).
start_and_choose_display saves/anim.rsc
xdotool key space
sleep 0.8
xdotool key Return
await_panels
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }
xdotool mousemove "$(screen_x 100)" "$(screen_y 100)" sleep 0.3 mousedown 1 sleep 0.1
for x in 110 125 140; do xdotool mousemove "$(screen_x $x)" "$(screen_y 100)" sleep 0.05; done
xdotool sleep 0.1 mouseup 1 sleep 0.3
stroke_snapshot() { compgen -G "$ws/temp/run-*/history2/history20_0.png" >/dev/null; }
wait_for 10 stroke_snapshot || fail "the stroke left no snapshot in the run's folder under temp/"
sleep 0.5
kill -KILL $app
wait $app 2>/dev/null

# Second run: no argument. The recovery question comes before "Load file: Y/N".
start_and_choose_display
xdotool key y
sleep 1
xdotool key space  # the missing video
sleep 0.8
xdotool key Return  # the setup screen
await_panels
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended after the recovery question"; cat "$work/rotopix.log"; exit 1; }
# Escape, held as a user holds it, cancels the name question; it must not end the run.
xdotool key ctrl+s
sleep 0.8
xdotool type --delay 40 ab
xdotool keydown Escape sleep 0.3 keyup Escape
sleep 1
kill -0 $app 2>/dev/null || fail "Escape at the name question ended the run"
[ ! -e "$ws/saves/ab.rsc" ] || fail "Escape at the name question saved saves/ab"
xdotool key ctrl+s
sleep 0.8
xdotool type --delay 40 rescued
xdotool key Return
cell=$ws/saves/rescued/rescued0_0.png
wait_for 10 test -s "$cell" || fail "Ctrl+S after the recovery saved no saves/rescued"
if [ -s "$cell" ]; then
  expected=$(for x in $(seq 100 140); do echo "$x,100 #000000FF"; done | sort)
  [ "$(painted "$cell" | sort)" = "$expected" ] ||
    fail "the recovered cell does not hold exactly the stroke: $(painted "$cell" | head -3 | tr '\n' ' ')"
fi
runs=$(compgen -G "$ws/temp/run-*" | wc -l)
[ "$runs" = 1 ] || fail "the killed run's folder is still in temp/ beside the live run's ($runs folders)"

finish_test
