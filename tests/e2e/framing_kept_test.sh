#!/usr/bin/env bash
# The framing goes with the project: the real rotopix with a clip, the picture dragged inside
# the rectangle on the setup screen, a stroke drawn and saved; reopened without --video and
# the setup screen left as it comes, the canvas must show the same reference pixels under the
# same cells, pixel for pixel.
# Usage: framing_kept_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb ffmpeg xdotool convert compare import

bash "$helpers/video_clip.sh" "$work/clip.mp4" 30 || { echo "FAIL: cannot make the clip"; exit 1; }
canvas_area=900x900+820+40
away_on_canvas="1600 900"

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
make_workspace

start_rotopix --video ../clip.mp4
choose_display_before_load_question || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.5
xdotool type --delay 60 framed
xdotool key Return
sleep 0.5
xdotool key space  # "New animation framed"
await_setup_screen || stop_test "no setup screen"
# The picture dragged 40 left and 24 up inside the rectangle, as a person drags.
xdotool mousemove 600 400 sleep 0.2 mousedown 1 sleep 0.2 mousemove 580 390 sleep 0.2 mousemove 560 376 sleep 0.3 mouseup 1 sleep 0.3
xdotool key Return
await_panels || stop_test "no panels"
xdotool mousemove 1200 500 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1260 520 sleep 0.2 mousemove 1320 540 sleep 0.3 mouseup 1 sleep 0.3
xdotool mousemove $away_on_canvas sleep 0.2 mousedown 1 sleep 0.2 mouseup 1 sleep 0.3
settle_screen
convert "$work/shot.png" -crop "$canvas_area" +repage "$work/before.png"
xdotool key ctrl+s
wait_for 30 test -s "$work/ws/saves/framed.framing" || fail "no saves/framed.framing"
hold_escape || fail "no exit question"
xdotool key n
expect_end "after the exit question"

start_rotopix saves/framed.rsc
choose_display || stop_test "the display chooser did not show, or did not go"
await_setup_screen || stop_test "no setup screen when reopened"
xdotool key Return
await_panels || stop_test "no panels when reopened"
xdotool mousemove $away_on_canvas sleep 0.2 mousedown 1 sleep 0.2 mouseup 1 sleep 0.3
settle_screen
convert "$work/shot.png" -crop "$canvas_area" +repage "$work/after.png"
differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
[ "$differ" = "0" ] || fail "reopened, $differ canvas pixels differ from what was saved"
hold_escape || fail "no exit question when reopened"
xdotool key n
expect_end "after the exit question when reopened"
finish_test
