#!/usr/bin/env bash
# How often the real program shows a stroke while it is drawn, and how long its passes take.
# For each monitor size it starts its own Xvfb, a paused mpv as the reference and rotopix
# with a new project framed to the player's 1280 x 720 (so the canvas shows the document
# over the video), then holds the pencil down on the canvas and moves it for a few seconds
# at a steady rate with bench's stroke_pointer (XTest). rotopix logs every pass
# (ROTOPIX_LOG_PASSES=1); over the stroke (its first half second left out) the script prints
# presents per second, the median and 90th percentile of the pass's work, how many passes
# ran, and the CPU used by rotopix and the X server.
# A 3840 x 2160 monitor is drawn at 1920 x 1080 and shown twice enlarged: every coordinate
# below is given for 1920 x 1080 and doubled there.
# Usage: bench/stroke_presents.sh [path-to-rotopix] [seconds] [moves-per-second] [sizes...]
# With STROKE_LOGS set to a folder, each size's pass log and pointer output are kept there;
# STROKE_ZOOM_KEYS=n types "=" n times first (zoom 1 + 0.2 n).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotopix=$(realpath "${1:-$root/build-release/src/app/rotopix}")
seconds=${2:-5}
rate=${3:-120}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080 3840x2160)
pointer=$(dirname "$rotopix")/../../bench/stroke_pointer
[ -x "$pointer" ] || pointer=$root/build-release/bench/stroke_pointer
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool convert import
[ -x "$pointer" ] || { echo "stroke_pointer is not built (bench/CMakeLists.txt, ROTOPIX_BENCH=ON)"; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30" -frames:v 60 \
  -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p "$work/clip.mp4" || { echo "cannot make the clip"; exit 1; }

# The middle of the screen, where the questions and messages are, as a checksum of a new
# screenshot; and whether another question or message than the one summed is on show.
prompt_box() {
  shot && convert "$work/shot.png" -crop $((800 * k))x$((120 * k))+$((560 * k))+$((480 * k)) +repage rgb:- | md5sum
}
new_prompt_since() { [ "$(prompt_box)" != "$1" ] && [ "$(pixel $(at 770 510))" = 1E1E1E ]; }

run_case() {
  local size=$1 k=1
  [ "${size%%x*}" -ge 3840 ] && k=2
  at() { echo $(($1 * k)) $(($2 * k)); }  # 1920 x 1080 coordinates on this monitor
  echo "== $size =="
  start_xvfb "$size" || { echo "Xvfb did not start"; exit 1; }
  local server=${pids[-1]}
  mpv --vo=x11 --no-audio --pause --keep-open=yes --osd-level=0 --title='Bench Clip - YouTube' \
    --geometry=$((1280 * k))x$((720 * k))+$((100 * k))+$((80 * k)) "$work/clip.mp4" >"$work/mpv.log" 2>&1 &
  pids+=($!)
  wait_for 10 xdotool search --name 'YouTube' || { echo "mpv has no window"; exit 1; }
  # A fresh one: the last case's rotopix was ended mid-run, and its work would be offered back.
  rm -rf "$work/ws"
  make_workspace
  (cd "$ws" && ROTOPIX_LOG_PASSES=1 exec "$rotopix") >"$work/rotopix.log" 2>"$work/passes.log" &
  local app=$!
  pids+=($app)
  # Display chooser, then a new project named "bench". Without a window manager a key goes
  # to the window under the pointer, which is the player wherever rotopix shows no box: each
  # key is typed only once its question is on show.
  choose_display || stop_test "the display chooser did not show, or did not go"
  await_prompt || stop_test "no load question"
  local box
  box=$(prompt_box)
  xdotool key y
  wait_for 30 new_prompt_since "$box" || stop_test "no name question"
  xdotool type --delay 40 bench
  box=$(prompt_box)
  xdotool key Return
  wait_for 30 new_prompt_since "$box" || stop_test "no message for the new animation"
  xdotool key space
  # Setup screen: the rectangle starts as large as the work area; its corner goes to 1280 x 720.
  await_setup_screen || stop_test "no setup screen"
  xdotool mousemove $(at 1915 1075) sleep 0.2 mousedown 1 sleep 0.2 mousemove $(at 1600 900) sleep 0.2 \
    mousemove $(at 1280 720) sleep 0.3 mouseup 1 sleep 0.3
  # Enter with the pointer on the picture: at the corner it may be over a see-through pixel
  # (and the key would go to the player) until the window's shape has followed the drag.
  # Once more if a key went astray all the same.
  local tries
  for ((tries = 0; tries < 4; tries++)); do
    xdotool mousemove $(at 640 360) sleep 0.3 key Return
    wait_until 15 drawn_shows 1000 10 646464 && break
  done
  [ $tries -lt 4 ] || stop_test "the canvas did not come up"
  # "=" zooms in by 0.2 (STROKE_ZOOM_KEYS=15 gives zoom 4), typed over the canvas.
  xdotool mousemove $(at 1270 480)
  for ((i = 0; i < ${STROKE_ZOOM_KEYS:-0}; i++)); do xdotool key equal sleep 0.03; done
  sleep 1

  # At zoom 1 the 640 x 360 document sits at (950, 300)-(1590, 660), over the video.
  local a0 s0 a1 s1 w0 w1
  a0=$(ticks "$app") s0=$(ticks "$server") w0=$(date +%s.%N)
  # A loop of up to 170 pixels' radius round its centre, 4 pixels a move (480 pixels/s at 120/s).
  "$pointer" $(at 1270 480) $((170 * k)) $((4 * k)) "$seconds" "$rate" >"$work/stroke.txt" ||
    { echo "stroke_pointer failed"; exit 1; }
  a1=$(ticks "$app") s1=$(ticks "$server") w1=$(date +%s.%N)
  sleep 0.5
  kill -0 "$app" 2>/dev/null || { echo "rotopix ended during the stroke"; cat "$work/rotopix.log"; exit 1; }

  local down up
  down=$(awk '$1 == "down" { print $2 }' "$work/stroke.txt")
  up=$(awk '$1 == "up" { print $2 }' "$work/stroke.txt")
  # Passes that began and ended within the stroke, after its first half second, in order.
  awk -v from="$down" -v to="$up" '
    $1 == "pass" {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] }
      start = f["t"]; end = start + (f["work_us"] + f["wait_us"]) / 1e6
      if (start >= from + 0.5 && end <= to) print start, end, f["work_us"], f["presents"], f["px"], f["last_present"]
    }' "$work/passes.log" >"$work/window.txt"
  if [ -n "${STROKE_LOGS:-}" ]; then
    mkdir -p "$STROKE_LOGS" && cp "$work/passes.log" "$STROKE_LOGS/passes-$size.log" &&
      cp "$work/stroke.txt" "$STROKE_LOGS/stroke-$size.txt"
  fi
  if [ "$(awk '$5 > 0' "$work/window.txt" | wc -l)" -lt 10 ]; then
    echo "the stroke was hardly presented: did the pencil draw on the canvas?"
    exit 1
  fi
  # Presents per second from the first to the last present in the window; a gap between two
  # presents of more than 1.5 refreshes (60 Hz) counts the refreshes it missed.
  local presents
  presents=$(awk '
    $4 > 0 {
      if (n++ == 0) { first = $6 } else {
        count += $4; gap = ($6 - previous) * 60
        if (gap > 1.5) missed += int(gap + 0.5) - 1
      }
      previous = $6
    }
    END { printf "presents/s %.1f (%d in %.2f s, %d refreshes missed)", count / (previous - first), count, previous - first, missed }
  ' "$work/window.txt")
  sort -n -k3 "$work/window.txt" | awk -v cpu_app=$((a1 - a0)) -v cpu_x=$((s1 - s0)) -v hz="$hz" \
    -v wall="$(awk -v a="$w0" -v b="$w1" 'BEGIN { print b - a }')" -v presents="$presents" \
    -v stroke="$(awk '$1 == "moves" { $1 = ""; print }' "$work/stroke.txt")" '
    { work[NR] = $3; if (NR == 1 || $1 < first) first = $1; if ($2 > last) last = $2 }
    END {
      span = last - first
      printf "%s; %.1f passes/s; pass work median %.2f ms, p90 %.2f ms, max %.2f ms\n", presents, NR / span,
        work[int((NR + 1) / 2)] / 1e3, work[int(NR * 0.9 + 0.999)] / 1e3, work[NR] / 1e3
      printf "pointer:%s; CPU during the stroke: rotopix %.0f%% of a core, X server %.0f%%\n",
        stroke, 100 * cpu_app / hz / wall, 100 * cpu_x / hz / wall
    }'
  cleanup
}

for size in "${sizes[@]}"; do run_case "$size"; done
