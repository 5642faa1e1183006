#!/usr/bin/env bash
# Key to screen: how long after a key (or a pencil press) the screen shows its result, for
# rotopix and, in the same run on the same display, for a plain SDL program that presents a
# rectangle of the canvas's size on each key (bench's present_floor): the floor of what any
# program can do there. bench's key_probe types with XTest and polls the screen through
# shared memory until the watched rectangle changes.
#
# For each monitor size: its own Xvfb and a paused mpv as the player; the floor; then rotopix
# with a new animation framed to the whole screen (960 x 540), three frames of three layers,
# a dot in each cell, measured for frame steps ("." ","), layer steps ("]" "["), Ctrl+Z /
# Ctrl+Y and a pencil press; then rotopix again with a 1080p clip file as the reference
# (--video), for clip steps. A 3840 x 2160 monitor is drawn at 1920 x 1080 and shown twice
# enlarged: every coordinate below is given for 1920 x 1080 and doubled there.
# Usage: bench/key_to_screen.sh [path-to-rotopix] [repeats] [sizes...]
# KEY_PERF=folder records a profile of rotopix over the frame and layer steps there.
# KEY_CPUS=list pins the X server, the programs and the probe to those processors (taskset).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotopix=$(realpath "${1:-$root/build-release/src/app/rotopix}")
repeats=${2:-20}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1920x1080 3840x2160)
bench_dir=$(dirname "$rotopix")/../../bench
probe=$bench_dir/key_probe
floor=$bench_dir/present_floor
helpers=$root/scripts/e2e
source "$helpers/e2e_common.sh"
require_tools Xvfb mpv ffmpeg xdotool convert import
[ -x "$probe" ] && [ -x "$floor" ] || { echo "key_probe and present_floor are not built (ROTOPIX_BENCH=ON)"; exit 1; }
pin=()
[ -n "${KEY_CPUS:-}" ] && pin=(taskset -c "$KEY_CPUS")

# The clip file (a moving test picture, medium preset, long GOP), and the player's picture:
# plain grey, so that the pencil's black shows over it.
ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30" -frames:v 90 \
  -c:v libx264 -preset medium -g 250 -pix_fmt yuv420p "$work/clip.mp4" &&
  ffmpeg -v error -y -f lavfi -i "color=c=gray:size=1280x720:rate=30" -frames:v 30 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$work/grey.mp4" || { echo "cannot make the clips"; exit 1; }

settle=150  # ms between samples, for the program to come to rest
# KEY_SHOTS=folder keeps a screenshot before each probe.
keep_shot() { [ -n "${KEY_SHOTS:-}" ] && mkdir -p "$KEY_SHOTS" && import -window root "$KEY_SHOTS/$1-$size.png"; }

# The new animation's start-up, as a user goes through it: the display chooser, a new project
# named "bench", and the setup screen taken as it is (the whole screen).
start_animation() {
  rm -rf "$work/ws"
  make_workspace
  (cd "$ws" && ROTOPIX_LOG_TIMES=1 ROTOPIX_LOG_PASSES=1 exec "${pin[@]}" "$rotopix" "$@") >"$work/rotopix.log" 2>&1 &
  app=$!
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
  local tries
  for ((tries = 0; tries < 4; tries++)); do
    xdotool mousemove $(at 1270 480) sleep 0.3 key Return
    wait_until 15 drawn_shows 1000 10 646464 && break
  done
  [ $tries -lt 4 ] || stop_test "the canvas did not come up"
  sleep 0.5
}

click_at() { xdotool mousemove $(at "$1" "$2") sleep 0.1 mousedown 1 sleep 0.1 mouseup 1 sleep 0.2; }
# The tools panel's buttons, from gui/tools.bu: insert frame after, add layer.
tools_button() {
  case $1 in
    12) click_at 1820 449 ;;
    13) click_at 1820 475 ;;
  esac
}

# The program's own time for the passes that moved to another frame since line $1 of its log.
step_passes() {
  tail -n +"$1" "$work/rotopix.log" | awk '$1 == "time" && $2 == "frame-step" { print $3 }' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "   frame-step pass (rotopix'"'"'s own log): median %.2f ms p90 %.2f ms n %d\n", v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.999)], NR }'
}
log_line() { echo $(($(wc -l <"$work/rotopix.log") + 1)); }

probe() {  # x y w h actions... (1920 x 1080 coordinates)
  local x=$1 y=$2 w=$3 h=$4
  shift 4
  local actions=() a
  for a in "$@"; do
    case $a in
      press:*) local p=${a#press:}; actions+=("press:$((${p%,*} * k)),$((${p#*,} * k))") ;;
      *) actions+=("$a") ;;
    esac
  done
  keep_shot "$((++shots))"
  "${pin[@]}" "$probe" $((x * k)) $((y * k)) $((w * k)) $((h * k)) "$repeats" "$settle" "${actions[@]}"
}

# Panels as the main program lays them out on 1920 x 1080.
canvas_strip=(900 300 600 200)   # inside the canvas, over the document
timeline=(820 940 1100 140)

run_case() {
  local size=$1
  shots=0
  k=1
  [ "${size%%x*}" -ge 3840 ] && k=2
  at() { echo $(($1 * k)) $(($2 * k)); }
  echo "== $size =="
  exec 3>"$work/display"
  "${pin[@]}" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
  pids+=($!)
  exec 3>&-
  wait_for 10 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")
  screen_w=${size%x*} screen_h=${size#*x}

  # The floor: a present of the canvas's rectangle (820, 20, 900 x 920) on each key or press.
  "${pin[@]}" "$floor" "$screen_w" "$screen_h" $((820 * k)) $((20 * k)) $((900 * k)) $((920 * k)) &
  local floor_pid=$!
  pids+=($floor_pid)
  sleep 1
  xdotool mousemove $(at 1270 480)
  echo "-- floor (plain SDL present of the canvas's rectangle)"
  probe "${canvas_strip[@]}" period comma press:1000,420
  kill "$floor_pid"
  wait "$floor_pid" 2>/dev/null

  mpv --vo=x11 --no-audio --pause --keep-open=yes --osd-level=0 --title='Bench Clip - YouTube' \
    --geometry=$((1280 * k))x$((720 * k))+$((100 * k))+$((80 * k)) "$work/grey.mp4" >"$work/mpv.log" 2>&1 &
  pids+=($!)
  wait_for 10 xdotool search --name 'YouTube' || { echo "mpv has no window"; exit 1; }

  start_animation
  # Three frames of three layers, a dot in each cell; then back to frame 0, layer 0.
  tools_button 12; tools_button 12; tools_button 13; tools_button 13
  xdotool mousemove $(at 1270 480) sleep 0.2
  local f l
  for f in 0 1 2; do
    for l in 0 1 2; do
      click_at $((950 + 60 * f)) $((330 + 40 * l))
      [ $l -lt 2 ] && xdotool key bracketright sleep 0.1
    done
    xdotool key bracketleft sleep 0.1 key bracketleft sleep 0.1
    # The frame buttons leave the order alone: "," and "." walk the frames here.
    [ $f -lt 2 ] && xdotool key period sleep 0.1
  done
  xdotool key comma sleep 0.1 key comma sleep 0.3
  xdotool mousemove $(at 1270 480) sleep 0.3
  echo "-- rotopix, frame steps and layer steps (timeline and canvas)"
  local from
  from=$(log_line)
  local perf_pid=
  if [ -n "${KEY_PERF:-}" ]; then
    mkdir -p "$KEY_PERF"
    perf record -q -g -p "$app" -o "$KEY_PERF/steps-$size.data" >/dev/null 2>&1 &
    perf_pid=$!
  fi
  probe "${timeline[@]}" period comma bracketright bracketleft
  [ -n "$perf_pid" ] && kill -INT "$perf_pid" && wait "$perf_pid"
  step_passes "$from"; [ -n "${KEY_PERF:-}" ] && tail -n +"$from" "$work/rotopix.log" > "$KEY_PERF/log-$size.txt"
  echo "-- rotopix, undo and redo of the last dot, and a pencil press (canvas)"
  xdotool key period sleep 0.1 key period sleep 0.1 key bracketright sleep 0.1 key bracketright sleep 0.3
  probe "${canvas_strip[@]}" press:1000,420
  # Away from the dots: at rest the pencil's cursor shows a pixel of its colour.
  xdotool mousemove $(at 1450 700) sleep 0.3
  probe "${canvas_strip[@]}" ctrl+z ctrl+y
  kill "$app"
  wait "$app" 2>/dev/null

  start_animation --video "$work/clip.mp4"
  tools_button 12; tools_button 12
  # A click on the canvas brings it back in front, for the keys.
  click_at 1600 800
  xdotool mousemove $(at 1270 480) sleep 0.2 key comma sleep 0.1 key comma sleep 0.5
  echo "-- rotopix --video, clip steps (canvas)"
  from=$(log_line)
  probe "${canvas_strip[@]}" period comma
  step_passes "$from"; [ -n "${KEY_PERF:-}" ] && tail -n +"$from" "$work/rotopix.log" > "$KEY_PERF/log-$size.txt"
  cleanup
}

stop_test() {
  echo "$*"
  tail -5 "$work/rotopix.log"
  exit 1
}

for size in "${sizes[@]}"; do run_case "$size"; done
