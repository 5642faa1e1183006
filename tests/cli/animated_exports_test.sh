#!/usr/bin/env bash
# The animated formats beside GIF, chosen by the extension, read back by the programs that
# play them: FFmpeg (every frame's pixels and time) and Chromium's own image decoder (every
# frame's pixels and duration). Frames last what the export's timing says (125 ms at 8 fps).
# Usage: animated_exports_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert python3 ffmpeg ffprobe
cd "$work" || exit 1
make_walk_project "$work"
# A half-transparent cyan pixel in frame 1: APNG and WebP keep alpha that GIF cannot.
convert saves/walk/walk0_1.png -fill '#00ffff80' -draw 'point 4,1' PNG32:saves/walk/walk0_1.png
export -n DISPLAY

run() {
  "$rotopix" "$@" >out.txt 2>&1 || fail "rotopix $* failed: $(cat out.txt)"
}
run export saves/walk.rsc ref --scale 2

# Frame times as FFmpeg reads them, and every frame's RGBA bytes against the folder export's.
check_ffmpeg() {  # file, tolerance for colours (0: exact, alpha included)
  local file=$1 tolerance=$2
  ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time -of csv=p=0 "$file" >times.txt ||
    fail "$file: ffprobe cannot read it"
  ffmpeg -v error -i "$file" -fps_mode passthrough -f rawvideo -pix_fmt rgba - >frames.raw 2>ffmpeg.txt ||
    fail "$file: ffmpeg cannot decode it: $(cat ffmpeg.txt)"
  python3 - "$file" "$tolerance" <<'PY' || fail "$file: FFmpeg's reading differs (see above)"
import subprocess, sys
name, tolerance = sys.argv[1], int(sys.argv[2])
times = [round(float(t) * 1000) for t in open("times.txt").read().split()]
bad = 0
if times != [0, 125, 250, 375]:
    print(f"{name}: frames at {times} ms, not 0, 125, 250, 375"); bad += 1
raw = open("frames.raw", "rb").read()
n = 12 * 8 * 4
frames = [raw[i:i + n] for i in range(0, len(raw), n)]
if len(frames) != 4 or len(raw) % n:
    sys.exit(f"{name}: {len(raw)} bytes are not 4 frames of 12 x 8")
for f in range(4):
    ref = subprocess.run(["convert", f"ref/walk_{f:03d}.png", "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    for p in range(0, n, 4):
        got, want = frames[f][p:p + 4], ref[p:p + 4]
        if tolerance == 0:
            wrong = got != want and not (got[3] == 0 and want[3] == 0)
        else:  # a video has no alpha: transparent pixels show the background, black here
            a = want[3] / 255
            flat = [round(c * a) for c in want[:3]]
            wrong = any(abs(g - w) > tolerance for g, w in zip(got[:3], flat))
        if wrong:
            print(f"{name} frame {f} pixel {p // 4 % 12},{p // 4 // 12}: {tuple(got)}, not {tuple(want)}"); bad += 1
sys.exit(1 if bad else 0)
PY
}

fail_context="apng"
run export saves/walk.rsc walk.apng --scale 2 --fps 8
check_ffmpeg walk.apng 0

# The same files in Chromium's own decoders.
if command -v chromium >/dev/null && command -v node >/dev/null && [ -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  fail_context="chromium"
  refs='["/files/ref/walk_000.png", "/files/ref/walk_001.png", "/files/ref/walk_002.png", "/files/ref/walk_003.png"]'
  cat >checks.json <<EOF
[{"call": "checkAnimatedImage", "args": {"url": "/files/walk.apng", "type": "image/png", "references": $refs, "tolerance": 2}}]
EOF
  node "$root/tests/web/run_in_chromium.mjs" "$work" checks.json >results.json 2>node.txt ||
    fail "the checks in Chromium did not run: $(cat node.txt) $(head -c 2000 results.json)"
  python3 - <<'PY' || fail "Chromium's decoders read the files otherwise (see above)"
import json, sys
bad = 0
for r in json.load(open("results.json")):
    what = r["call"]
    result = r.get("result")
    if not result: print(f"{what}: {r.get('error')}"); bad += 1; continue
    if result["frameCount"] != 4 or result["repetitionCount"] != float("inf") and result["repetitionCount"] != None:
        print(f"{what}: {result['frameCount']} frames, repetition {result['repetitionCount']}"); bad += 1
    for i, f in enumerate(result["frames"]):
        if f["durationMs"] != 125 or f["wrongPixels"] != 0 or (f["width"], f["height"]) != (12, 8):
            print(f"{what} frame {i}: {f}"); bad += 1
sys.exit(1 if bad else 0)
PY
else
  echo "SKIP (part): chromium, node or tests/web/node_modules missing: the browser's reading is not checked"
  exit 77
fi

exit $((failures > 0))
