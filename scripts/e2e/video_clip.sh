#!/usr/bin/env bash
# Makes the test clip: 1280 x 720, 25 frames a second. Across the top a black band holds a
# red marker box at (20, 20) and eight 80 x 80 boxes at x = 120 + 100 i, white where bit i
# of the frame number is set, so the frame can be read back from any copy of the picture.
# Usage: video_clip.sh <out.mp4> [frames, 150] [key-frame interval, 1]
# An interval of 1 makes every frame intra-coded (a player steps back as readily as
# forward); a long one with B-frames (250) is an ordinary web clip, where a step back
# decodes from the previous key frame and takes a player far longer than a step forward.
set -euo pipefail
out=$1
frames=${2:-150}
gop=${3:-1}
codec=(-c:v libx264 -preset ultrafast -g 1)
if [ "$gop" -gt 1 ]; then codec=(-c:v libx264 -preset veryfast -g "$gop" -bf 3); fi
filters="drawbox=x=0:y=0:w=1280:h=120:color=black:t=fill,drawbox=x=20:y=20:w=80:h=80:color=red:t=fill"
for i in 0 1 2 3 4 5 6 7; do
  filters+=",drawbox=x=$((120 + i * 100)):y=20:w=80:h=80:color=white:t=fill:enable='bitand(n,$((1 << i)))'"
done
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25" -frames:v "$frames" -vf "$filters" \
  "${codec[@]}" -crf 20 -pix_fmt yuv420p "$out"
