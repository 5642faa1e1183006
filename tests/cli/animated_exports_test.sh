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
check_ffmpeg() {  # file, tolerance for colours (0: exact, alpha included), background as RRGGBB
  local file=$1 tolerance=$2 background=${3:-000000}
  ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time -of csv=p=0 "$file" >times.txt ||
    fail "$file: ffprobe cannot read it"
  ffmpeg -v error -i "$file" -fps_mode passthrough -f rawvideo -pix_fmt rgba - >frames.raw 2>ffmpeg.txt ||
    fail "$file: ffmpeg cannot decode it: $(cat ffmpeg.txt)"
  python3 - "$file" "$tolerance" "$background" <<'PY' || fail "$file: FFmpeg's reading differs (see above)"
import subprocess, sys
name, tolerance = sys.argv[1], int(sys.argv[2])
back = bytes.fromhex(sys.argv[3])
times = [round(float(t.split(",")[0]) * 1000) for t in open("times.txt").read().split() if t.split(",")[0]]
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
        else:  # a video has no alpha: pixels lie over the background
            a = want[3] / 255
            flat = [round(c * a + b * (1 - a)) for c, b in zip(want[:3], back)]
            wrong = any(abs(g - w) > tolerance for g, w in zip(got[:3], flat))
        if wrong:
            print(f"{name} frame {f} pixel {p // 4 % 12},{p // 4 // 12}: {tuple(got)}, not {tuple(want)}"); bad += 1
sys.exit(1 if bad else 0)
PY
}

fail_context="apng"
run export saves/walk.rsc walk.apng --scale 2 --fps 8
check_ffmpeg walk.apng 0

# Videos: lossy, so colours within a tolerance; transparent pixels over the background.
fail_context="mp4"
run export saves/walk.rsc walk.mp4 --scale 2 --fps 8
check_ffmpeg walk.mp4 24
fail_context="webm"
run export saves/walk.rsc walk.webm --scale 2 --fps 8 --background ff00ff
check_ffmpeg walk.webm 24 ff00ff
[ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 walk.webm)" = vp9 ] || fail "walk.webm is not VP9"

fail_context="webp"
run export saves/walk.rsc walk.webp --scale 2 --fps 8
# Debian's FFmpeg (5.1) cannot decode animated WebP: Chromium's decoder checks it below.

# The same files in Chromium's own decoders.
if command -v chromium >/dev/null && command -v node >/dev/null && [ -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  fail_context="chromium"
  refs='["/files/ref/walk_000.png", "/files/ref/walk_001.png", "/files/ref/walk_002.png", "/files/ref/walk_003.png"]'
  cat >checks.json <<EOF
[{"call": "checkAnimatedImage", "args": {"url": "/files/walk.apng", "type": "image/png", "references": $refs, "startsMs": [0, 125, 250, 375], "tolerance": 2}},
 {"call": "checkAnimatedImage", "args": {"url": "/files/walk.webp", "type": "image/webp", "references": $refs, "startsMs": [0, 125, 250, 375], "tolerance": 2}}]
EOF
  node "$root/tests/web/run_in_chromium.mjs" "$work" checks.json >results.json 2>node.txt ||
    fail "the checks in Chromium did not run: $(cat node.txt) $(head -c 2000 results.json)"
  python3 - <<'PY' || fail "Chromium's decoders read the files otherwise (see above)"
import json, sys
bad = 0
# Frames 2 and 3 of the walk are equal: the WebP encoder may keep them as one of 250 ms.
for what, r in zip(["apng", "webp"], json.load(open("results.json"))):
    result = r.get("result")
    if not result: print(f"{what}: {r.get('error')}"); bad += 1; continue
    # JSON has no infinity: a picture that loops for ever reports null here.
    if result["repetitionCount"] is not None or (what == "apng" and result["frameCount"] != 4):
        print(f"{what}: {result['frameCount']} frames, repetition {result['repetitionCount']}"); bad += 1
    starts = [f["startMs"] for f in result["frames"]]
    if sum(f["durationMs"] for f in result["frames"]) != 500 or not set(starts) <= {0, 125, 250, 375} \
            or not {0, 125, 250} <= set(starts):
        print(f"{what}: frames start at {starts}"); bad += 1
    for i, f in enumerate(result["frames"]):
        if f["wrongPixels"] != 0 or (f["width"], f["height"]) != (12, 8):
            print(f"{what} frame {i}: {f}"); bad += 1
sys.exit(1 if bad else 0)
PY
else
  echo "SKIP (part): chromium, node or tests/web/node_modules missing: the browser's reading is not checked"
  exit 77
fi

exit $((failures > 0))
