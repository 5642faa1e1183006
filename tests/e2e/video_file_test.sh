#!/usr/bin/env bash
# The built-in clip reference end to end: the real rotopix on its own Xvfb with --video and a
# relative path to a long-GOP clip whose frames carry their number as boxes, and no player.
# The setup screen's keys choose the clip's start frame; animation frame f must show clip
# frame start + 3 f after ".", "." and ","; the project saved with Ctrl+S keeps the clip
# in saves/<name>.video, and reopening the project without --video shows the same frames.
# Usage: video_file_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
helpers=$root/scripts/e2e

source "$helpers/e2e_common.sh"
require_tools Xvfb ffmpeg xdotool convert import

# One group of pictures over the whole clip: every back step is a decode from frame 0 unless cached.
bash "$helpers/video_clip.sh" "$work/clip.mp4" 60 60 || { echo "FAIL: cannot make the clip"; exit 1; }

canvas_area=900x920+820+20      # panel 0 on a 1920 x 1080 work area
setup_area=1270x710+5+5         # the picture on the setup screen, inside its red outline
tools_x=1720 tools_y=320
insert_before="$((tools_x + 100)) $((tools_y + 103))"
away_on_canvas="1600 900"

key() { key_seen "$1"; }
click() { xdotool mousemove $1 $2 sleep 0.2 mousedown 1 sleep 0.4 mouseup 1 sleep 0.3; }

start_and_choose_display() {  # arguments for rotopix
  start_rotopix "$@"
  choose_display 640 360 || stop_test "the display chooser did not show, or did not go"
}
leave_without_saving() {
  xdotool mousemove $away_on_canvas
  hold_escape || fail "no exit question"
  xdotool key n
  expect_end "after the exit questions"
}

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
make_workspace

# A new animation named at start-up, its reference the clip beside the workspace.
start_and_choose_display --video ../clip.mp4
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.5
xdotool type --delay 60 clipdemo
xdotool key Return
sleep 0.5
xdotool key space  # "New animation clipdemo"
sleep 0.8

# Setup screen: the clip's frame 0 at full size; five frames on, one back, a second on and back.
expect_frame $setup_area 0 "setup screen"
for k in period period period period period comma; do key $k; done
expect_frame $setup_area 4 "setup screen after five '.' and one ','"
key greater
expect_frame $setup_area 29 "setup screen after '>'"
key less
expect_frame $setup_area 4 "setup screen after '<'"
xdotool key Return
sleep 1

expect_frame $canvas_area 4 "animation frame 0"
for _ in 1 2 3 4; do click $insert_before; done
settle_screen
click $away_on_canvas
key period
expect_frame $canvas_area 7 "after '.'"
key period
expect_frame $canvas_area 10 "after '.' '.'"
key comma
expect_frame $canvas_area 7 "after '.' '.' ','"

xdotool key ctrl+s
wait_for 30 test -s "$work/ws/saves/clipdemo.video"
reference=$(tr -d '\r' <"$work/ws/saves/clipdemo.video" 2>/dev/null)
[ "$reference" = "\"$(realpath "$work")/clip.mp4\",4,3" ] || fail "saves/clipdemo.video holds '$reference'"
leave_without_saving

# Reopened without --video: the project's own reference, at the same frames. The project
# opens on the frame it was saved on, animation frame 1.
start_and_choose_display saves/clipdemo.rsc
expect_frame $setup_area 4 "setup screen of the reopened project"
xdotool key Return
await_panels
click $away_on_canvas
expect_frame $canvas_area 7 "reopened, animation frame 1"
key period
key period
key period
expect_frame $canvas_area 16 "reopened, after three '.'"
key comma
expect_frame $canvas_area 13 "reopened, after three '.' and ','"
leave_without_saving

if [ $failures -gt 0 ]; then
  echo "--- rotopix output ---"; tail -n 20 "$work/rotopix.log"
  echo "video_file_test: $failures failure(s)"
  exit 1
fi
echo "video_file_test: passed"
