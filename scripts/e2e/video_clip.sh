#!/usr/bin/env bash
# Makes the test clip: 1280 x 720, 25 frames a second. Every frame is intra-coded (so a
# player steps back as readily as forward) unless a key-frame interval is given as the
# third argument: then one key frame per interval, with B-frames, as in ordinary web clips.
# Across the top a black band holds a red marker box at (20, 20) and eight 80 x 80 boxes
# at x = 120 + 100 i, white where bit i of the frame number is set, so the frame can be
# read back from any copy of the picture.
# Usage: video_clip.sh <out.mp4> [frames] [key-frame interval]
set -euo pipefail
out=$1
frames=${2:-150}
gop=${3:-1}
filters="drawbox=x=0:y=0:w=1280:h=120:color=black:t=fill,drawbox=x=20:y=20:w=80:h=80:color=red:t=fill"
for i in 0 1 2 3 4 5 6 7; do
  filters+=",drawbox=x=$((120 + i * 100)):y=20:w=80:h=80:color=white:t=fill:enable='bitand(n,$((1 << i)))'"
done
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25" -frames:v "$frames" -vf "$filters" \
  -c:v libx264 -preset ultrafast -g "$gop" -bf "$([ "$gop" -gt 1 ] && echo 3 || echo 0)" -crf 20 -pix_fmt yuv420p "$out"
