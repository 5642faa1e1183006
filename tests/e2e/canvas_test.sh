#!/usr/bin/env bash
# Painting end to end: the real rotopix on its own Xvfb (no video window), a pencil stroke
# drawn with the mouse, Ctrl+S with a typed name, then Ctrl+Z and Ctrl+S again. The saved
# cell must hold exactly the stroke at its document pixels, and nothing after the undo.
# Usage: canvas_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

for tool in Xvfb xdotool convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (see scripts/packages.txt)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  pids=()
}
trap 'cleanup; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
wait_for() {  # seconds, command...
  local limit=$(($1 * 10))
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The captured rectangle is framed to 960 x 540, so the document is 480 x 270. The canvas
# panel is 900 x 920 at (820, 20); at zoom 1 document pixel (x, y) lies under screen pixel
# (x + 1032, y + 346).
screen_x() { echo $(($1 + 1032)); }
screen_y() { echo $(($1 + 346)); }

# The pixels of a saved cell that are not fully transparent, as "x,y #RRGGBBAA" lines.
painted() { convert "$1" txt:- | awk 'NR > 1 { split($1, p, /[,:]/); if ($3 !~ /00$/) print p[1] "," p[2], $3 }'; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids+=($!)
exec 3>&-
wait_for 10 test -s "$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

ws=$work/ws
bash "$root/scripts/prepare_workspace.sh" "$ws" >/dev/null
(cd "$ws" && exec "$rotopix") >"$work/rotopix.log" 2>&1 &
app=$!
pids+=($app)

# Display chooser (after its one-second pause), "Load file: Y/N", then the missing video.
sleep 2.5
xdotool mousemove 960 540 key Return
sleep 0.8
xdotool key n
sleep 1
xdotool key space
sleep 0.8
# Setup screen: the rectangle starts as large as the screen; drag its corner to 960 x 540.
xdotool mousemove 1915 1075 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1400 800 sleep 0.2 \
  mousemove 960 540 sleep 0.3 mouseup 1 sleep 0.3
xdotool key Return
sleep 1.5
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }

# A pencil stroke from (100, 100) to (150, 100) and down to (150, 120), in a few moves.
xdotool mousemove "$(screen_x 100)" "$(screen_y 100)" sleep 0.3 mousedown 1 sleep 0.1
for x in 110 125 140 150; do xdotool mousemove "$(screen_x $x)" "$(screen_y 100)" sleep 0.05; done
for y in 106 113 120; do xdotool mousemove "$(screen_x 150)" "$(screen_y $y)" sleep 0.05; done
xdotool sleep 0.1 mouseup 1 sleep 0.3

cell=$ws/saves/stroke/stroke0_0.png
xdotool key ctrl+s
sleep 0.8
xdotool type --delay 40 stroke
xdotool key Return
wait_for 10 test -s "$cell" || fail "Ctrl+S wrote no $cell"

expected=$work/expected.txt
{
  for x in $(seq 100 150); do echo "$x,100 #000000FF"; done
  for y in $(seq 101 120); do echo "150,$y #000000FF"; done
} | sort >"$expected"
if [ -s "$cell" ]; then
  painted "$cell" | sort >"$work/saved.txt"
  diff -q "$expected" "$work/saved.txt" >/dev/null ||
    fail "the saved cell does not hold exactly the stroke: $(diff "$expected" "$work/saved.txt" | head -5 | tr '\n' ' ')"
fi

# Undo brings back the blank first snapshot; the same name is saved again without asking.
before=$(stat -c %Y.%s "$cell" 2>/dev/null)
sleep 1.1
xdotool key ctrl+z
sleep 0.5
xdotool key ctrl+s
wait_for 10 sh -c "[ \"\$(stat -c %Y.%s '$cell')\" != '$before' ]" || fail "the second Ctrl+S did not rewrite $cell"
[ -z "$(painted "$cell")" ] || fail "after Ctrl+Z the saved cell still holds $(painted "$cell" | wc -l) painted pixels"

kill -0 $app 2>/dev/null || fail "rotopix ended before Escape"
cleanup
if [ $failures -ne 0 ]; then
  echo "--- rotopix output ---"
  cat "$work/rotopix.log"
  exit 1
fi
echo "PASS"
