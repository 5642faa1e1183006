#!/usr/bin/env bash
# A clip tagged BT.709 (as most HD footage is) shows in ffmpeg's own colours: the real rotopix
# with --video on its own Xvfb, the setup screen's copy of the clip's first frame against
# `ffmpeg -i CLIP -frames:v 1 out.png`, within 2 levels in every channel.
# Usage: clip_colours_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb ffmpeg xdotool convert compare import

# Saturated bars and a grey ramp, made in RGB and turned into YCbCr with the BT.709 matrix.
bars=""
x=0
for colour in red lime blue white yellow cyan magenta 0x808080; do
  bars+=",drawbox=x=$x:y=0:w=160:h=400:c=$colour:t=fill"
  x=$((x + 160))
done
ffmpeg -v error -y -f lavfi -i "color=c=black:s=1280x720,format=rgb24$bars,drawbox=x=0:y=400:w=1280:h=320:c=0x3050a0:t=fill,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
  -frames:v 1 -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
  -c:v libx264 -preset ultrafast -crf 10 "$work/bars.mp4" || { echo "FAIL: cannot make the clip"; exit 1; }
ffmpeg -v error -y -i "$work/bars.mp4" -frames:v 1 "$work/ffmpeg.png" || { echo "FAIL: ffmpeg cannot decode it"; exit 1; }

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }
make_workspace
start_rotopix --video ../bars.mp4
choose_display_before_load_question || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no load question"
xdotool key y
sleep 0.5
xdotool type --delay 60 colours
xdotool key Return
sleep 0.5
xdotool key space  # "New animation colours"
await_setup_screen || stop_test "no setup screen"
sleep 1

# Away from the texts at the top left and the red outline.
area=1200x640+40+60
shot
convert "$work/shot.png" -crop "$area" +repage "$work/ours.png"
convert "$work/ffmpeg.png" -crop "$area" +repage "$work/theirs.png"
peak=$(compare -metric PAE "$work/ours.png" "$work/theirs.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
levels=$(awk -v p="${peak:-1}" 'BEGIN { printf "%d", p * 255 + 0.5 }')
[ "$levels" -le 2 ] || fail "the clip's colours differ from ffmpeg's by up to $levels levels (red bar: ours #$(convert "$work/ours.png" -format '%[hex:p{40,100}]' info:), ffmpeg's #$(convert "$work/theirs.png" -format '%[hex:p{40,100}]' info:))"

finish_test
