#!/usr/bin/env bash
# CPU use of the real program while nothing happens, and how often it copies a playing video.
# Starts its own Xvfb, mpv and rotopix (started up as a user would: no project, the capture
# rectangle framed to the player's 1280 x 720), then reads utime + stime of each process from
# /proc/PID/stat over a 10 s window. Two cases: the player paused (rotopix should be idle),
# and the player playing a 30 frames/s clip (rotopix should copy every frame).
# Usage: bench/idle_cpu.sh [path-to-rotopix] [seconds]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotopix=$(realpath "${1:-$root/build-release/src/app/rotopix}")
seconds=${2:-10}
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
percent() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30" -frames:v 300 \
  -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p "$work/clip.mp4" || { echo "cannot make the clip"; exit 1; }

run_case() {
  local mode=$1 pause_flag=--pause
  [ "$mode" = playing ] && pause_flag=--no-pause
  start_xvfb || { echo "Xvfb did not start"; exit 1; }
  local server=${pids[-1]}
  mpv --vo=x11 --no-audio $pause_flag --loop-file=inf --osd-level=0 --title='Bench Clip - YouTube' \
    --geometry=1280x720+100+80 "$work/clip.mp4" >"$work/mpv.log" 2>&1 &
  local player=$!
  pids+=($player)
  wait_for 10 xdotool search --name 'YouTube' || { echo "mpv has no window"; exit 1; }
  rm -rf "$work/ws"
  bash "$root/scripts/prepare_workspace.sh" "$work/ws" >/dev/null
  (cd "$work/ws" && ROTOPIX_LOG_CAPTURES=1 exec "$rotopix") >"$work/rotopix.log" 2>"$work/captures.log" &
  local app=$!
  pids+=($app)
  wait_for 20 xdotool search --pid "$app" || { echo "rotopix opened no window"; exit 1; }
  sleep 2
  xdotool mousemove 960 540 key Return
  sleep 0.8
  xdotool key n
  sleep 1
  xdotool mousemove 1915 1075 sleep 0.2 mousedown 1 sleep 0.2 mousemove 1600 900 sleep 0.2 \
    mousemove 1280 720 sleep 0.3 mouseup 1 sleep 0.3
  xdotool key Return
  # The pointer rests outside every panel, as when the user watches the video.
  xdotool mousemove 400 1000
  sleep 2
  local a0 s0 p0 c0 a1 s1 p1 c1
  a0=$(ticks "$app") s0=$(ticks "$server") p0=$(ticks "$player") c0=$(grep -c '^capture' "$work/captures.log")
  sleep "$seconds"
  a1=$(ticks "$app") s1=$(ticks "$server") p1=$(ticks "$player") c1=$(grep -c '^capture' "$work/captures.log")
  echo "$mode player: rotopix $(percent $((a1 - a0)))% of a core, X server $(percent $((s1 - s0)))%," \
    "mpv $(percent $((p1 - p0)))%; captures $(awk -v c=$((c1 - c0)) -v s="$seconds" 'BEGIN { printf "%.1f", c / s }')/s ($c1 since start)"
  cleanup
}

run_case paused
run_case playing
