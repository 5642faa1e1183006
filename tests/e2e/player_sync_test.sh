#!/usr/bin/env bash
# The player kept in step: the real rotopix and a real mpv, opened on the clip's first frame.
# A frame inserted after the current one leaves the player where it was; "," then steps it
# back to its first frame, and the next "," cannot land: it is given up, and a key typed
# while it waits (Ctrl+S) still acts. After another inserted frame, Ctrl+R types the
# difference: the player ends at start + 3 x frame.
# Usage: player_sync_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool convert import

# Every frame intra-coded: mpv steps back as readily as forward.
bash "$helpers/video_clip.sh" "$work/clip.mp4" 60 1 || { echo "FAIL: cannot make the clip"; exit 1; }
tools_x=1720 tools_y=320
step_box="$((tools_x + 17)) $((tools_y + 245))"
insert_before="$((tools_x + 100)) $((tools_y + 103))"
insert_after="$((tools_x + 100)) $((tools_y + 129))"
away_on_canvas="1600 900"

mpv_frame() { cat "$work/frame.txt" 2>/dev/null || echo none; }
click() { xdotool mousemove $1 $2 sleep 0.2 mousedown 1 sleep 0.4 mouseup 1 sleep 0.3; }
# The player shows the frame within the limit given.
player_at() {  # frame seconds what
  wait_for "$2" sh -c "[ \"\$(cat '$work/frame.txt')\" = $1 ]" || fail "$3: the player shows frame $(mpv_frame), not $1"
}

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
mpv --vo=x11 --no-audio --pause --keep-open=yes --osd-level=0 \
  --title='Test Clip - YouTube' --geometry=1280x720+100+80 \
  --script="$helpers/video_frame.lua" --script-opts=frame-file="$work/frame.txt" \
  "$work/clip.mp4" >"$work/mpv.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/frame.txt" || stop_test "mpv did not start"
wait_for 10 xdotool search --onlyvisible --name 'YouTube' || stop_test "mpv has no window"
sleep 0.5

make_workspace
start_rotopix
choose_display_before_load_question || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.5
xdotool type --delay 60 synced
xdotool key Return
sleep 0.5
xdotool key space  # "New animation synced"
await_setup_screen || stop_test "no setup screen"
xdotool mousemove 1915 1075 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1600 900 sleep 0.2 \
  mousemove 1280 720 sleep 0.3 mouseup 1 sleep 0.3
xdotool key Return
await_panels || stop_test "no panels"
# Four frames, the first one current.
for _ in 1 2 3; do click $insert_before; done
click $step_box
settle_screen
click $away_on_canvas

xdotool key period
player_at 3 10 "after '.'"
click $insert_after  # frame 3 of 5, the player still at 3
settle_screen
click $away_on_canvas
xdotool key comma  # frame 2: three back
player_at 0 10 "after the inserted frame and ','"
sleep 0.6
# Frame 1: the player is at its first frame, so this step cannot land. Ctrl+S typed while it
# waits must still save.
xdotool key comma
sleep 0.5
xdotool key ctrl+s
wait_for 30 test -s "$work/ws/saves/synced.rsc" || fail "Ctrl+S typed during the step was lost"
sleep 6  # the step given up, whatever it waited for
[ "$(mpv_frame)" = 0 ] || fail "the player left its first frame: $(mpv_frame)"
click $insert_after  # frame 2 of 6: it wants the player 3 on
settle_screen
click $away_on_canvas
xdotool key ctrl+r
player_at 3 10 "after Ctrl+R on animation frame 1"
sleep 1
[ "$(mpv_frame)" = 3 ] || fail "after Ctrl+R the player went on to frame $(mpv_frame)"
kill -0 "$app" 2>/dev/null || fail "rotopix ended"
hold_escape || fail "no exit question"
xdotool key n
xdotool key y  # "Quit without saving?": the frame inserted after the save
expect_end "after the exit questions"
finish_test
