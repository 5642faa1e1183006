#!/usr/bin/env bash
# Reads the test clip's frame number from a screenshot: finds the red marker box inside
# the given area (WxH+X+Y), takes the picture's scale from its width, and tests the eight
# bit boxes to its right. Prints the number, or "none" when no marker is found.
set -euo pipefail
shot=$1
area=$2
crop=$(mktemp --suffix=.png)
convert "$shot" -crop "$area" +repage "$crop"
mask=$(mktemp --suffix=.png)
trap 'rm -f "$crop" "$mask"' EXIT
# Red pixels white, all else black; the topmost red is the marker (the clip's own red lies below its band).
convert "$crop" -fuzz 25% -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" "$mask"
top=$(convert "$mask" -format '%@' info: 2>/dev/null || true)
if ! [[ $top =~ ^[0-9]+x[0-9]+\+[0-9]+\+([0-9]+)$ ]]; then echo none; exit 0; fi
y=${BASH_REMATCH[1]}
# A thin strip a little below the marker's top edge: the marker alone is red there.
strip=$(convert "$mask" -crop "100000x2+0+$((y + 2))" +repage -format '%@' info: 2>/dev/null || true)
if ! [[ $strip =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]]; then echo none; exit 0; fi
w=${BASH_REMATCH[1]} x=${BASH_REMATCH[2]}
if [ "$w" -lt 4 ]; then echo none; exit 0; fi
format=""
for i in 0 1 2 3 4 5 6 7; do
  # Bit box i is centred 140 + 100 i clip pixels right of the marker's left edge, 40 below its top.
  px=$(awk -v x="$x" -v w="$w" -v i="$i" 'BEGIN { printf "%d", x + (140 + 100 * i) * w / 80 }')
  py=$(awk -v y="$y" -v w="$w" 'BEGIN { printf "%d", y + 40 * w / 80 }')
  format+="%[fx:p{$px,$py}.g > 0.5 ? 1 : 0] "
done
bits=$(convert "$crop" -format "$format" info:)
frame=0 i=0
for bit in $bits; do
  frame=$((frame | (bit << i)))
  i=$((i + 1))
done
echo "$frame"
