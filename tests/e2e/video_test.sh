#!/usr/bin/env bash
# The reference video end to end: the real rotopix on its own Xvfb with a real mpv playing
# a clip whose frames carry their number as boxes. rotopix must find the player by its
# title, frame it on the setup screen, make a document half the rectangle, show the video
# on the canvas, and step mpv exactly three frames per animation frame in both directions.
# The clip is an ordinary long-GOP one, opened deep into its group of pictures, so that a
# step back takes the player far longer than a step forward; keys typed quickly while
# steps run must never reach the player. Runs without a window manager and with openbox.
# Usage: video_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
helpers=$root/scripts/e2e

source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool convert import openbox

# One key frame for the whole clip; the player starts 8 s (frame 200) into it.
bash "$helpers/video_clip.sh" "$work/clip.mp4" 250 250 || { echo "FAIL: cannot make the clip"; exit 1; }
start=200

# Screen layout of the default panels on a 1920 x 1080 work area at (0, 0).
canvas_area=900x920+820+20      # panel 0
tools_x=1720 tools_y=320         # panel 2
step_box="$((tools_x + 17)) $((tools_y + 245))"
insert_before="$((tools_x + 100)) $((tools_y + 103))"
away_on_canvas="1600 900"        # inside the canvas panel, outside the document

mpv_frame() { cat "$work/frame.txt" 2>/dev/null || echo none; }
canvas_frame() { frame_in "$canvas_area"; }
# Press and release in different passes, as a hand does (a widget arms on the press).
click() { xdotool mousemove $1 $2 sleep 0.2 mousedown 1 sleep 0.4 mouseup 1 sleep 0.3; }
# A key typed into rotopix, then the wait until the player shows the frame expected (a
# step back may take the player a second or more per frame), and until the next pass has
# captured it.
# Waits until the player's frame has not changed for 1.5 s (at most 30 s): every step begun
# has ended, however slow the machine.
settle() {
  local last=none same=0 i
  for ((i = 0; i < 300 && same < 15; i++)); do
    local now
    now=$(mpv_frame)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    sleep 0.1
  done
}
step_key() {  # key expected-player-frame
  xdotool mousemove $away_on_canvas key "$1"
  wait_for 15 sh -c "[ \"\$(cat '$work/frame.txt')\" = $2 ]" || fail "after '$1' the player shows frame $(mpv_frame), not $2"
  sleep 0.6
}

run_case() {
  mode=$1
  fail_context=$mode
  echo "== $mode =="
  start_xvfb || { fail "Xvfb did not start"; cleanup; return; }
  if [ "$mode" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || true
    sleep 0.5  # openbox drops map requests that arrive before it has finished starting
  fi

  rm -f "$work/frame.txt"
  mpv --vo=x11 --no-audio --pause --keep-open=yes --osd-level=0 --start=$((start / 25)) \
    --title='Test Clip - YouTube' --geometry=1280x720+100+80 \
    --script="$helpers/video_frame.lua" --script-opts=frame-file="$work/frame.txt" \
    "$work/clip.mp4" >"$work/mpv.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -s "$work/frame.txt" || { fail "mpv did not start"; cleanup; return; }
  # Mapped and settled before rotopix starts, or the window manager may give the player the
  # focus after rotopix has it.
  wait_for 10 xdotool search --onlyvisible --name 'YouTube' || { fail "mpv has no window"; cleanup; return; }
  sleep 0.5

  rm -rf "$work/ws"
  make_workspace
  # Without the default skin the skeleton editor leaves the new Document alone (it would
  # hand it the skin's parts to paint), so what is saved is the animation made from the rectangle.
  rm -rf "$work/ws/zelvane"
  : >"$work/rotopix.log"
  local app
  start_rotopix

  # Display chooser, then "Load file: Y/N"; the player is looked for before the setup screen.
  if ! choose_display || ! await_prompt; then
    fail "the display chooser or the load question did not show"
    cleanup
    return
  fi
  xdotool key n
  await_setup_screen

  grep -q "Test Clip - YouTube" "$work/rotopix.log" || fail "the title walk did not print the player's title"
  grep -q "capture: composite" "$work/rotopix.log" || fail "the capture is not through Composite: $(grep capture: "$work/rotopix.log")"

  # Setup screen: the rectangle starts as large as the work area; drag its corner to 1280 x 720.
  xdotool mousemove 1915 1075 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1600 900 sleep 0.2 \
    mousemove 1280 720 sleep 0.3 mouseup 1 sleep 0.3
  xdotool key Return
  await_panels

  # The canvas shows the video (paused on its start frame).
  local seen
  seen=$(canvas_frame)
  [ "$seen" = $start ] || fail "the canvas shows frame '$seen' of the video, not $start"

  # Four blank frames before the current one leave frame 0 current: five frames in all.
  for _ in 1 2 3 4; do click $insert_before; done
  [ -n "${VIDEO_TEST_SHOTS:-}" ] && import -window root "$VIDEO_TEST_SHOTS/inserted-${mode// /-}.png"
  settle_screen
  # Stepping off: the frame changes, the video stays.
  click $away_on_canvas
  step_key period $start
  step_key comma $start
  [ "$(mpv_frame)" = $start ] || fail "with stepping off the video moved to frame $(mpv_frame)"

  click $step_box
  settle_screen
  click $away_on_canvas  # the canvas back in front: the frame keys are its keys
  # Five "." typed 200 ms apart, faster than the steps they start: whatever the animation
  # makes of them, the player moves three frames for each frame it moves. Then "." until the
  # last of the five frames (a "." there does nothing): the player must be 12 frames on.
  for _ in 1 2 3 4 5; do xdotool mousemove $away_on_canvas key period sleep 0.2; done
  settle
  for _ in 1 2 3 4; do
    xdotool mousemove $away_on_canvas key period
    settle
  done
  [ "$(mpv_frame)" = $((start + 12)) ] || fail "at the last frame the video is at frame $(mpv_frame), not $((start + 12))"
  sleep 0.6
  seen=$(canvas_frame)
  [ "$seen" = $((start + 12)) ] || fail "at the last frame the canvas shows frame '$seen', not $((start + 12))"
  # Back: three frames for each ",", however long the player takes for each.
  step_key comma $((start + 9))
  step_key comma $((start + 6))
  seen=$(canvas_frame)
  [ "$seen" = $((start + 6)) ] || fail "after two ',' the canvas shows frame '$seen', not $((start + 6))"

  # Leave and save: the project is half the chosen rectangle, with the five frames.
  hold_escape || fail "no exit question"
  xdotool key y
  sleep 0.5
  xdotool type --delay 60 e2e
  xdotool key Return
  sleep 0.5
  xdotool key n
  expect_end "after the exit questions"
  local first
  first=$(head -n1 "$work/ws/saves/e2e.rsc" 2>/dev/null | tr -d '\r')
  [ "$first" = "640,360,4,0" ] || fail "the saved project starts '$first', not 640,360,4,0"

  if [ $failures -gt 0 ]; then
    echo "--- rotopix output ---"; tail -n 20 "$work/rotopix.log"
  fi
  cleanup
}

run_case "no window manager"
run_case openbox
if [ $failures -gt 0 ]; then
  echo "video_test: $failures failure(s)"
  exit 1
fi
echo "video_test: passed"
