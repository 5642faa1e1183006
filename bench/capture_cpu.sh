#!/usr/bin/env bash
# What following a playing clip costs, against what a user would otherwise run to copy the
# same picture: for each monitor size, its own Xvfb and a real mpv playing a 30 frames/s clip
# in a 1280 x 720 window (2560 x 1440 on 3840 x 2160). First rotopix in the rotoscoping run
# (an animation named at start-up: no skeleton editor), its capture rectangle framed to the
# player's picture, for a few seconds: its captures and passes per second (from its own logs)
# against the clip's frame rate, and the CPU of rotopix and of the X server. Then, in the same
# run on the same window, `ffmpeg -f x11grab -framerate 30` copying the same rectangle: the CPU
# of ffmpeg and of the X server.
# Usage: bench/capture_cpu.sh [path-to-rotopix] [seconds] [sizes...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotopix=$(realpath "${1:-$root/build-release/src/app/rotopix}")
seconds=${2:-8}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080 3840x2160)
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool convert import

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30" -frames:v 300 \
  -c:v libx264 -preset medium -pix_fmt yuv420p "$work/clip.mp4" || { echo "cannot make the clip"; exit 1; }

stop_test() {
  echo "$*"
  tail -5 "$work/rotopix.log"
  exit 1
}

run_case() {
  local size=$1 k=1
  [ "${size%%x*}" -ge 3840 ] && k=2
  at() { echo $(($1 * k)) $(($2 * k)); }
  echo "== $size, player 1280 x 720 x $k =="
  start_xvfb "$size" || { echo "Xvfb did not start"; exit 1; }
  local server=${pids[-1]}
  mpv --vo=x11 --no-audio --loop-file=inf --osd-level=0 --title='Bench Clip - YouTube' \
    --geometry=$((1280 * k))x$((720 * k))+0+0 "$work/clip.mp4" >"$work/mpv.log" 2>&1 &
  pids+=($!)
  wait_for 10 xdotool search --name 'YouTube' || { echo "mpv has no window"; exit 1; }

  rm -rf "$work/ws"
  make_workspace
  (cd "$ws" && ROTOPIX_LOG_CAPTURES=1 ROTOPIX_LOG_PASSES=1 exec "$rotopix") >"$work/rotopix.log" 2>&1 &
  local app=$!
  pids+=($app)
  choose_display || stop_test "the display chooser did not show, or did not go"
  await_prompt || stop_test "no load question"
  xdotool key y
  sleep 1
  xdotool type --delay 40 bench
  xdotool key Return
  sleep 1.5
  xdotool key space
  await_setup_screen || stop_test "no setup screen"
  # The rectangle starts as large as the work area; its corner goes to the player's.
  xdotool mousemove $(at 1915 1075) sleep 0.2 mousedown 1 sleep 0.2 mousemove $(at 1600 900) sleep 0.2 \
    mousemove $(at 1280 720) sleep 0.3 mouseup 1 sleep 0.3
  local tries
  for ((tries = 0; tries < 4; tries++)); do
    xdotool mousemove $(at 640 360) sleep 0.3 key Return
    wait_until 15 drawn_shows 1000 10 646464 && break
  done
  [ $tries -lt 4 ] || stop_test "the canvas did not come up"
  # The pointer off the canvas, so that nothing but the clip changes.
  xdotool mousemove $(at 1900 1060)
  sleep 2
  local from a0 s0 a1 s1
  from=$(($(wc -l <"$work/rotopix.log") + 1))
  a0=$(ticks "$app") s0=$(ticks "$server")
  sleep "$seconds"
  a1=$(ticks "$app") s1=$(ticks "$server")
  local captures passes
  captures=$(tail -n +"$from" "$work/rotopix.log" | grep -c '^capture$')
  passes=$(tail -n +"$from" "$work/rotopix.log" | grep -c '^pass ')
  kill "$app"
  wait "$app" 2>/dev/null
  local rotopix_cpu=$((a1 - a0)) rotopix_x=$((s1 - s0))

  local f0 f1 x0 x1 grabber
  ffmpeg -v error -f x11grab -framerate 30 -video_size $((1280 * k))x$((720 * k)) -i "$DISPLAY+0,0" \
    -f null - >"$work/ffmpeg.log" 2>&1 &
  grabber=$!
  pids+=($grabber)
  sleep 2
  f0=$(ticks "$grabber") x0=$(ticks "$server")
  sleep "$seconds"
  f1=$(ticks "$grabber") x1=$(ticks "$server")
  kill "$grabber"
  wait "$grabber" 2>/dev/null
  local ffmpeg_cpu=$((f1 - f0)) ffmpeg_x=$((x1 - x0))

  awk -v c="$captures" -v p="$passes" -v s="$seconds" 'BEGIN {
    printf "rotopix: %.1f captures/s (clip 30 frames/s: %.2f of its rate), %.1f passes/s\n", c / s, c / s / 30, p / s }'
  echo "CPU, % of a core: rotopix $(percent $rotopix_cpu "$seconds") + X server $(percent $rotopix_x "$seconds");" \
    "ffmpeg x11grab $(percent $ffmpeg_cpu "$seconds") + X server $(percent $ffmpeg_x "$seconds")"
  awk -v a=$((rotopix_cpu + rotopix_x)) -v b=$((ffmpeg_cpu + ffmpeg_x)) 'BEGIN {
    if (b > 0) printf "rotopix + X server / ffmpeg + X server = %.2f (goal <= 1.0: %s)\n", a / b, a <= b ? "met" : "missed" }'
  cleanup
}

for size in "${sizes[@]}"; do run_case "$size"; done
