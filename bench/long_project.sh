#!/usr/bin/env bash
# A long animation in the real program, as a user works on it: a project of FRAMES x LAYERS
# cells of 960 x 540 (1000 x 1 by default: 2 GB of pixels) is made from varied pictures,
# opened in rotopix on its own Xvfb, painted with pencil strokes on several cells, stepped
# through, undone and redone, saved with Ctrl+S and saved again at exit with the x6 export.
# Prints what each step cost (rotopix's own timings, ROTOPIX_LOG_TIMES) and the memory of
# the process (VmRSS, and VmHWM reset before each step so it gives that step's peak), then
# checks that the saved project loads back with exactly the pixels drawn.
# Not part of CI: it needs twice the pixels in memory (4 GB at the default size, the x6
# export's scratch included), a few hundred MB of disk and several minutes.
# Usage: bench/long_project.sh [path-to-rotopix] [FRAMESxLAYERS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotopix=$(realpath "${1:-$root/build-release/src/app/rotopix}")
grid=${2:-1000x1}
frames=${grid%x*}
layers=${grid#*x}
width=960
height=540
source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool ffmpeg convert compare

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.0f MB", k / 1024 }'; }
status_kb() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null; }
# The peak of the next step alone: the kernel starts VmHWM again from the current VmRSS.
reset_peak() { echo 5 >"/proc/$app/clear_refs" 2>/dev/null; }
# Lines "time STEP WALL_MS PROCESSOR_MS" that rotopix wrote, and the figures of one step.
timings() { grep -c "^time $1 " "$work/rotopix.log"; }
wait_timing() {  # step, count to reach, seconds
  wait_for "$3" sh -c "[ \$(grep -c '^time $1 ' '$work/rotopix.log') -ge $2 ]"
}
last_ms() { grep "^time $1 " "$work/rotopix.log" | tail -n1 | awk '{ print $3 }'; }
last_cpu() { grep "^time $1 " "$work/rotopix.log" | tail -n1 | awk '{ print $4 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f", v[int((NR + 1) / 2)]; else printf "-" }'; }
summary_ms() {  # step: count, median and largest wall time, median processor time
  local lines
  lines=$(grep "^time $1 " "$work/rotopix.log")
  [ -n "$lines" ] || { echo "none"; return; }
  echo "$(wc -l <<<"$lines"), median $(awk '{ print $3 }' <<<"$lines" | median) ms" \
    "(largest $(awk '{ print $3 }' <<<"$lines" | sort -n | tail -n1)), processor $(awk '{ print $4 }' <<<"$lines" | median) ms"
}
die() {
  echo "FAIL: $*"
  [ -s "$work/rotopix.log" ] && tail -n 20 "$work/rotopix.log"
  exit 1
}

cells=$((frames * layers))
echo "== $frames frames x $layers layers of $width x $height ($cells cells," \
  "$(awk -v c=$cells -v w=$width -v h=$height 'BEGIN { printf "%.2f GB", c * w * h * 4 / 1e9 }') of pixels); load: $(uptime | sed 's/.*load average: //')"

# Varied pictures: every cell different, as a traced animation is. Layer 0 is opaque; the
# layers above are mostly see-through (five of the six colour bars keyed out), as drawn
# layers are.
mkdir -p "$work/pictures" "$work/layers"
ffmpeg -v error -f lavfi -i "testsrc2=size=${width}x${height}:rate=25" -frames:v "$frames" -pix_fmt rgba \
  "$work/pictures/p%05d.png" || die "ffmpeg could not make the pictures"
if [ "$layers" -gt 1 ]; then
  keyed=$(for c in FF0000 00FF00 FFFF00 0000FF 00FFFF; do printf 'colorkey=0x%s:0.3,' $c; done)
  ffmpeg -v error -f lavfi -i "testsrc2=size=${width}x${height}:rate=25" -frames:v $((frames * (layers - 1))) \
    -vf "format=rgba,${keyed%,}" -pix_fmt rgba "$work/layers/p%05d.png" || die "ffmpeg could not make the layers"
fi
picture() {  # frame, layer
  if [ "$2" -eq 0 ]; then
    printf '%s/pictures/p%05d.png' "$work" $(($1 + 1))
  else
    printf '%s/layers/p%05d.png' "$work" $(($1 * (layers - 1) + $2))
  fi
}
make_workspace
if [ "$layers" -eq 1 ]; then
  start=$(now)
  (cd "$ws" && "$rotopix" import "$work/pictures" big >/dev/null) || die "rotopix import failed"
  echo "import of $cells pictures: $(since "$start") s"
else
  mkdir -p "$ws/saves/big"
  for ((f = 0; f < frames; f++)); do
    for ((l = 0; l < layers; l++)); do cp "$(picture $f $l)" "$ws/saves/big/big${l}_${f}.png"; done
  done
  printf '%d,%d,%d,%d\r\n0,0,1\r\n0,0\r\n' $width $height $((frames - 1)) $((layers - 1)) >"$ws/saves/big.rsc"
fi
echo "project on disk: $(du -sh "$ws/saves/big" | cut -f1)"

start_xvfb || die "Xvfb did not start"
export ROTOPIX_LOG_TIMES=1
start_rotopix saves/big.rsc
choose_display || die "no display chooser"
wait_timing open 1 300 || die "the project did not open within 300 s"
echo "open (load every cell, first snapshot): $(last_ms open) ms (processor $(last_cpu open) ms, all threads)," \
  "VmRSS $(mb "$(status_kb $app VmRSS)"), peak $(mb "$(status_kb $app VmHWM)")"
# No video window: the message, then the setup screen, framed already.
await_prompt || die "no message about the missing video window"
xdotool key space
# The setup screen shows the first cell doubled, as large as the screen, over its outline.
wait_for 30 not drawn_shows 770 510 1E1E1E || die "no setup screen"
xdotool key Return
start=$(now)
wait_timing first-picture 1 60 || die "no picture after the setup"
echo "first picture of the main loop: $(since "$start") s after the setup's Enter"
sleep 1
steady=$(status_kb $app VmRSS)
echo "steady VmRSS: $(mb "$steady")"

# The canvas panel is 900 x 920 at (820, 20); at zoom 1 the document's centre lies under
# screen pixel (1272, 481).
screen_x() { echo $(($1 - width / 2 + 1272)); }
screen_y() { echo $(($1 - height / 2 + 481)); }
# A horizontal pencil stroke from (x1, y) to (x2, y) of the current cell, in a few moves.
stroke() {
  local x1=$1 x2=$2 y=$3 x
  xdotool mousemove "$(screen_x "$x1")" "$(screen_y "$y")" sleep 0.2 mousedown 1 sleep 0.1
  for ((x = x1 + 20; x < x2; x += 20)); do xdotool mousemove "$(screen_x $x)" "$(screen_y "$y")" sleep 0.03; done
  xdotool mousemove "$(screen_x "$x2")" "$(screen_y "$y")" sleep 0.1 mouseup 1
}
# To frame $1 with "." or ",". Keys that come within one pass are dropped (as they should
# be), so the steps rotopix took are counted from its log and the rest sent again.
frame=0
go_to_frame() {
  local key count before taken
  while [ "$frame" -ne "$1" ]; do
    if [ "$1" -gt "$frame" ]; then key=period count=$(($1 - frame)); else key=comma count=$((frame - $1)); fi
    before=$(timings frame-step)
    xdotool key --delay 25 --repeat "$count" "$key"
    taken=-1
    while [ "$taken" -ne "$(timings frame-step)" ]; do taken=$(timings frame-step); sleep 0.3; done
    taken=$((taken - before))
    [ "$taken" -gt 0 ] || die "rotopix takes no frame steps"
    if [ "$key" = period ]; then frame=$((frame + taken)); else frame=$((frame - taken)); fi
  done
}

# Strokes on cells spread over the project: frame, layer, y of the stroke.
targets=()
for f in $((frames / 3)) $((frames / 3 + 1)) $((frames / 2)) $((frames - 2)) $((frames - 1)); do
  targets+=("$f $((f % layers)) $((100 + ${#targets[@]} * 60))")
done
go_to_frame $((frames / 3))
echo "frame step (a pass that shows another frame): $(summary_ms frame-step)"
layer=0
reset_peak
xdotool key p  # the pencil
snapshots=0
step_start=$(now)
steps_before=$(timings frame-step)
for t in "${targets[@]}"; do
  read -r f l y <<<"$t"
  go_to_frame "$f"
  # Layer keys act on the canvas and change nothing else: slow enough that none is dropped.
  if [ "$l" -gt "$layer" ]; then xdotool key --delay 150 --repeat $((l - layer)) bracketright; fi
  if [ "$l" -lt "$layer" ]; then xdotool key --delay 150 --repeat $((layer - l)) bracketleft; fi
  layer=$l
  sleep 0.5
  stroke 200 700 "$y"
  snapshots=$((snapshots + 1))
  wait_timing snapshot "$snapshots" 60 || die "no snapshot after the stroke on frame $f, layer $l"
done
echo "$(($(timings frame-step) - steps_before)) frame steps and ${#targets[@]} strokes, $(since "$step_start") s on the clock"
echo "snapshot per stroke release: $(summary_ms snapshot); peak VmHWM $(mb "$(status_kb $app VmHWM)")"

# Undo the last two strokes, redo one; each undo's peak against the steady memory.
steady=$(status_kb $app VmRSS)
undo_peak=0
for key in ctrl+z ctrl+z ctrl+y; do
  reset_peak
  before=$(timings undo)
  before_redo=$(timings redo)
  xdotool key "$key"
  if [ "$key" = ctrl+z ]; then
    wait_timing undo $((before + 1)) 60 || die "Ctrl+Z did not undo"
  else
    wait_timing redo $((before_redo + 1)) 60 || die "Ctrl+Y did not redo"
  fi
  sleep 0.3
  peak=$(status_kb $app VmHWM)
  [ "$peak" -gt "$undo_peak" ] && undo_peak=$peak
done
echo "Ctrl+Z: $(summary_ms undo); Ctrl+Y: $(summary_ms redo)"
echo "memory: steady VmRSS $(mb "$steady"), peak during undo and redo $(mb "$undo_peak")" \
  "($(awk -v p="$undo_peak" -v s="$steady" 'BEGIN { printf "%+.1f %%", 100 * (p - s) / s }'))"
# The last stroke is undone: its cell must come out as it was.
unset 'targets[4]'

reset_peak
xdotool key ctrl+s
wait_timing save 1 120 || die "Ctrl+S did not save"
echo "Ctrl+S: $(last_ms save) ms (processor $(last_cpu save) ms); peak VmHWM $(mb "$(status_kb $app VmHWM)")"

# Exit: save under the same name, with the x6 export. Its peak is sampled while it runs.
reset_peak
(
  # The process's own peak, until it is gone.
  while kill -0 "$app" 2>/dev/null; do
    peak=$(status_kb "$app" VmHWM)
    [ -n "$peak" ] && echo "$peak" >"$work/exit.tmp" && mv "$work/exit.tmp" "$work/exit_peak"
    sleep 0.2
  done
) &
pids+=($!)
hold_escape || die "no exit question"
xdotool key y
sleep 0.5
xdotool type --delay 40 big
xdotool key Return
sleep 0.5
start=$(now)
xdotool key y
wait_for 1200 sh -c "! kill -0 $app 2>/dev/null" || die "rotopix did not end within 20 minutes of the export"
echo "exit save: $(last_ms exit-save) ms; x6 export: $(last_ms export) ms, processor $(last_cpu export) ms" \
  "($(awk -v c="$(last_cpu export)" -v w="$(last_ms export)" 'BEGIN { if (w > 0) printf "%.1f", c / w }') of $(nproc) cores busy);" \
  "peak VmHWM $(mb "$(cat "$work/exit_peak" 2>/dev/null || echo 0)")"
grep -q '^time export ' "$work/rotopix.log" || fail "the x6 export did not finish"
scaled=$(find "$ws/saves/big/scaled" -name '*.png' 2>/dev/null | wc -l)
[ "$scaled" -eq "$cells" ] || fail "the scaled folder holds $scaled pictures, not $cells"
echo "scaled folder: $scaled pictures, $(du -sh "$ws/saves/big/scaled" 2>/dev/null | cut -f1)"

# The saved project, loaded back by rotopix itself, holds exactly the strokes drawn.
start=$(now)
"$rotopix" export "$ws/saves/big.rsc" "$work/back" --layers >/dev/null 2>&1 || fail "the saved project does not load"
echo "loading the saved project back (rotopix export --layers): $(since "$start") s"
last=$((frames - 1))
digits=$((${#last} > 3 ? ${#last} : 3))  # the export names frames with at least three digits
back() { printf '%s/back/big_layer%d_%0*d.png' "$work" "$2" "$digits" "$1"; }  # frame, layer
check_cell() {  # frame, layer, expected picture
  local got
  got=$(compare -metric AE -compose src "$3" "$(back "$1" "$2")" "$work/diff.png" 2>&1)
  [ "$got" = 0 ] || fail "frame $1 layer $2: $got pixels differ from what was drawn, within" \
    "$(convert "$work/diff.png" -format '%@' info: 2>/dev/null)"
}
# Every cell drawn on, the one whose stroke was undone, and two others.
declare -A drawn=()
for t in "${targets[@]}"; do
  read -r f l y <<<"$t"
  drawn["$f $l"]+=" -draw 'line 200,$y 700,$y'"
done
checked=("${!drawn[@]}" "$((frames - 1)) $(((frames - 1) % layers))" "$((frames / 2 + 1)) 0" "0 0")
for cell in "${checked[@]}"; do
  read -r f l <<<"$cell"
  eval convert "'$(picture "$f" "$l")'" +antialias -fill "'#000000'" "${drawn[$cell]:-}" "'PNG32:$work/expected.png'"
  check_cell "$f" "$l" "$work/expected.png"
done

if [ $failures -ne 0 ]; then
  echo "--- rotopix ---"
  tail -n 30 "$work/rotopix.log"
  exit 1
fi
echo "PASS: every cell drawn on came back exactly"
