#!/usr/bin/env bash
# Two real rotopix runs in one working folder, each on a display of its own, both on the
# project anim. The second start must leave the first run's snapshots alone (its Ctrl+Z and
# Ctrl+Y bring back its own stroke), the first run's Ctrl+S over the second run's save asks
# before writing, the second run's clean exit leaves the first run's folder, and once the first
# run is killed the next start offers its work.
# Usage: two_runs_test.sh <path-to-rotopix> <source-root>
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
first=$DISPLAY
start_xvfb || { echo "FAIL: the second Xvfb did not start"; exit 1; }
second=$DISPLAY

make_workspace
mkdir -p "$ws/saves/anim"
printf '480,270,0,0\r\n0,0,1\r\n0,0\r\n' >"$ws/saves/anim.rsc"
convert -size 480x270 'xc:rgba(255,255,255,0)' "PNG32:$ws/saves/anim/anim0_0.png" ||
  { echo "FAIL: cannot make the project's cell"; exit 1; }
cell=$ws/saves/anim/anim0_0.png

# The exact pixels of a stroke along row y from x 100 to 140.
stroke_pixels() { for x in $(seq 100 140); do echo "$x,$1 #000000FF"; done | sort; }
holds_stroke() { [ "$(painted "$1" | sort)" = "$(stroke_pixels "$2")" ]; }

# A run on saves/anim.rsc on the display now in DISPLAY: the missing video's message, the
# setup screen, then the panels. $app is its PID.
start_on_anim() {
  start_rotopix saves/anim.rsc
  choose_display || stop_test "the display chooser did not show, or did not go ($DISPLAY)"
  await_prompt || stop_test "no message after the display chooser ($DISPLAY)"
  xdotool key space
  sleep 0.8
  xdotool key Return
  await_panels || stop_test "the panels did not show ($DISPLAY)"
}
stroke_at() {
  xdotool mousemove "$(screen_x 100)" "$(screen_y "$1")" sleep 0.3 mousedown 1 sleep 0.1
  for x in 110 125 140; do xdotool mousemove "$(screen_x $x)" "$(screen_y "$1")" sleep 0.05; done
  xdotool sleep 0.1 mouseup 1 sleep 0.3
}
run_folders() { compgen -G "$ws/temp/run-*" | wc -l; }

# First run: a stroke along row 100, whose snapshot lands in its own folder.
export DISPLAY=$first
start_on_anim
first_app=$app
stroke_at 100
snapshot_of_first() { compgen -G "$ws/temp/run-*/history2/history20_0.png" >/dev/null; }
wait_for 10 snapshot_of_first || fail "the first run's stroke left no snapshot in its folder"
first_folder=$(dirname "$(compgen -G "$ws/temp/run-*/history2" | head -n1)")

# Second run, while the first lives: it is asked nothing about the first run's work, and a
# stroke along row 200 saved with Ctrl+S.
export DISPLAY=$second
start_on_anim
second_app=$app
[ -d "$first_folder/history2" ] || fail "the second start removed the first run's snapshots"
[ "$(run_folders)" = 2 ] || fail "temp/ holds $(run_folders) run folders, not one per run"
stroke_at 200
xdotool key ctrl+s
wait_for 10 holds_stroke "$cell" 200 || fail "the second run's Ctrl+S did not save its stroke"

# The first run: Ctrl+Z and Ctrl+Y come back to its own stroke; Ctrl+S asks, as the second
# run changed saves/anim.rsc. N leaves the second run's save; Y then writes the first's.
export DISPLAY=$first
xdotool key ctrl+z
sleep 0.8
xdotool key ctrl+y
sleep 0.8
xdotool key ctrl+s
if await_prompt; then
  xdotool key n
  sleep 0.8
  xdotool key space  # the message that nothing was saved
  sleep 0.8
else
  fail "Ctrl+S over the other run's save asked nothing"
fi
holds_stroke "$cell" 200 || fail "N at the question did not keep the second run's save"
xdotool key ctrl+s
await_prompt && xdotool key y
wait_for 10 holds_stroke "$cell" 100 ||
  fail "the first run did not save exactly its own stroke: $(painted "$cell" | head -3 | tr '\n' ' ')"

# The second run ends through the exit dialogue: its folder goes, the first run's stays.
export DISPLAY=$second
app=$second_app
hold_escape || fail "no exit question in the second run"
xdotool key n
expect_end "after N at the exit question"
[ "$(run_folders)" = 1 ] && [ -f "$first_folder/run_in_progress" ] ||
  fail "the second run's clean exit did not leave exactly the first run's folder"

# The first run is killed; the next start offers its work, which holds its stroke.
kill -KILL "$first_app"
wait "$first_app" 2>/dev/null
start_rotopix
choose_display || stop_test "the display chooser did not show for the third run"
await_prompt || stop_test "no question after the display chooser of the third run"
xdotool key y
sleep 1
xdotool key space  # the missing video
sleep 0.8
xdotool key Return  # the setup screen
await_panels || stop_test "the panels did not show after the recovery"
xdotool key ctrl+s
sleep 0.8
xdotool type --delay 40 rescued
xdotool key Return
wait_for 10 test -s "$ws/saves/rescued/rescued0_0.png" || fail "the recovered work was not saved"
holds_stroke "$ws/saves/rescued/rescued0_0.png" 100 || fail "the recovered work is not the first run's stroke"

finish_test
