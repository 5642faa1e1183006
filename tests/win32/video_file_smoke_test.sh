#!/usr/bin/env bash
# The real rotopix.exe from the Windows package under wine with --video on a long-GOP clip
# whose frames carry their number as boxes (decoded by Media Foundation, no player): the
# setup screen shows the clip's frame 0 and "." moves the start frame; animation frame f
# then shows clip frame start + 3 f after ".", "." and ","; Escape, N, Y, status 0.
# Usage: video_file_smoke_test.sh <unpacked package folder>
# Uses the wine prefix, server and display of its caller when set (scripts/test_windows.sh).
set -uo pipefail
package=$(realpath "$1")
helpers=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../../scripts/e2e

source "$helpers/e2e_common.sh"
require_tools wine Xvfb xdotool convert import ffmpeg

export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
fi

bash "$helpers/video_clip.sh" "$work/clip.mp4" 40 40 || { echo "FAIL: cannot make the clip"; exit 1; }
ws=$work/ws
cp -r "$package" "$ws"
cp "$work/clip.mp4" "$ws/clip.mp4"

type_key() { xdotool mousemove 960 540 sleep 0.2 key "$1"; sleep 0.3; }
click() { xdotool mousemove "$1" "$2" sleep 0.15 mousedown 1 sleep 0.1 mouseup 1 sleep 0.25; }

# A path relative to the working folder, as a user in that folder would type it.
(cd "$ws" && exec wine rotopix.exe --video clip.mp4) </dev/null >"$work/rotopix.log" 2>&1 &
app=$!
pids+=($app)

choose_display_before_load_question || fail "no display chooser, or no load question after it"
type_key y
xdotool type --delay 60 clipdemo
type_key Return
sleep 0.5
type_key space  # "New animation clipdemo"

setup_area=1270x710+5+5
canvas_area=900x920+820+20
expect_frame $setup_area 0 "setup screen"
type_key period
type_key period
expect_frame $setup_area 2 "setup screen after two '.'"
type_key Return

expect_frame $canvas_area 2 "animation frame 0"
insert_before="1820 423"
for _ in 1 2 3; do click $insert_before; done
settle_screen
click 1600 900
xdotool key period
expect_frame $canvas_area 5 "after '.'"
xdotool key period
expect_frame $canvas_area 8 "after '.' '.'"
xdotool key comma
expect_frame $canvas_area 5 "after '.' '.' ','"

xdotool mousemove 1600 900
hold_escape || fail "no save question"
type_key n
# The inserted frames are unsaved changes: "Quit without saving? Y/N" comes next.
sleep 1
await_prompt && type_key y
expect_end "after the exit question"

if [ $failures -gt 0 ]; then
  echo "--- rotopix output ---"; tail -n 20 "$work/rotopix.log"
  echo "video_file_smoke_test: $failures failure(s)"
  exit 1
fi
echo "video_file_smoke_test: passed"
