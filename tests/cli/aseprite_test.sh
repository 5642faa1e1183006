#!/usr/bin/env bash
# The Aseprite file layout: an export read by an independent reader from npm (ase-parser)
# must hold every layer apart with its name, visibility and opacity, each frame's duration,
# the tags and every cel's pixels; an import of it gives back the same cells, and its export
# again the same file contents.
# Usage: aseprite_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert python3 node
reader=$root/tests/web/read_aseprite.mjs
[ -d "$root/tests/web/node_modules/ase-parser" ] || { echo "SKIP: ase-parser is not in tests/web (scripts/setup.sh test installs it)"; exit 77; }
cd "$work" || exit 1
make_walk_project "$work"
# Layer 0 "ink" at opacity 128, layer 1 "rough" hidden; frames of 40, default, 250, default
# ms; a tag "step" over frames 1 and 2, ping-pong. A half-transparent pixel in one cell.
printf '"timing",1\r\n2\r\n"ink",1,0,128\r\n"rough",0,0,255\r\n4\r\n40\r\n0\r\n250\r\n0\r\n1\r\n"step",1,2,"pingpong"\r\n' \
  >saves/walk.timing
convert saves/walk/walk1_2.png -fill '#00ffff80' -draw 'point 4,1' PNG32:saves/walk/walk1_2.png
export -n DISPLAY

run() {
  "$rotopix" "$@" >out.txt 2>&1 || fail "rotopix $* failed: $(cat out.txt)"
}
run export saves/walk.rsc walk.aseprite
node "$reader" walk.aseprite >walk.json 2>node.txt || fail "ase-parser cannot read walk.aseprite: $(cat node.txt)"
run import walk.aseprite back
run export saves/back.rsc back.ase
node "$reader" back.ase >back.json 2>node.txt || fail "ase-parser cannot read back.ase: $(cat node.txt)"

python3 - <<'PY' || fail "the Aseprite file or its import differs (see above)"
import json, subprocess, sys
doc = json.load(open("walk.json"))
bad = 0
def expect(what, ok, got):
    global bad
    if not ok:
        print(f"{what}: {got}"); bad += 1
def rgba(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
expect("size", (doc["width"], doc["height"], doc["colorDepth"], doc["numFrames"]) == (6, 4, 32, 4), doc)
layers = [(l["name"], l["flags"]["visible"], l["opacity"], l["type"], l["level"]) for l in doc["layers"]]
expect("layers, bottom first", layers == [("rough", False, 255, 0, 0), ("ink", True, 128, 0, 0)], layers)
expect("durations", [f["duration"] for f in doc["frames"]] == [40, 83, 250, 84], [f["duration"] for f in doc["frames"]])
expect("tags", doc["tags"] == [{"name": "step", "from": 1, "to": 2, "direction": "Ping-pong"}], doc["tags"])
# Every cel put back at its place must be the cell, pixel for pixel; cells with nothing drawn have no cel.
for f, frame in enumerate(doc["frames"]):
    for file_layer, layer in ((0, 1), (1, 0)):
        cel = [c for c in frame["cels"] if c["layer"] == file_layer]
        got = bytearray(6 * 4 * 4)
        if cel:
            c = cel[0]
            pixels = bytes.fromhex(c["pixels"])
            for y in range(c["h"]):
                for x in range(c["w"]):
                    i = ((c["y"] + y) * 6 + c["x"] + x) * 4
                    got[i:i + 4] = pixels[(y * c["w"] + x) * 4:(y * c["w"] + x) * 4 + 4]
        want = rgba(f"saves/walk/walk{layer}_{f}.png")
        wrong = [p // 4 for p in range(0, len(want), 4) if want[p + 3] or got[p + 3] if got[p:p + 4] != want[p:p + 4]]
        expect(f"frame {f} layer {layer} pixels", not wrong, wrong)
        back = rgba(f"saves/back/back{layer}_{f}.png")
        wrong = [p // 4 for p in range(0, len(want), 4) if (want[p + 3] or back[p + 3]) and back[p:p + 4] != want[p:p + 4]]
        expect(f"imported frame {f} layer {layer} pixels", not wrong, wrong)
again = json.load(open("back.json"))
def clear_colours(d):  # the colour under a transparent pixel carries nothing
    for frame in d["frames"]:
        for c in frame["cels"]:
            p = bytearray.fromhex(c["pixels"])
            for i in range(0, len(p), 4):
                if p[i + 3] == 0: p[i:i + 4] = b"\0\0\0\0"
            c["pixels"] = p.hex()
    return d
expect("exported again after the import", clear_colours(again) == clear_colours(doc), again)
sys.exit(1 if bad else 0)
PY

# A file that is not of the layout, and one cut short, are refused with the reason.
head -c 300 walk.aseprite >cut.aseprite
printf 'not an animation at all, but long enough to hold the header of one...........................................................................' >junk.ase
for bad in cut.aseprite junk.ase; do
  fail_context=$bad
  "$rotopix" import "$bad" refused >out.txt 2>err.txt && fail "it was imported"
  grep -qE "$bad: (the file is cut short|.*damaged|not a file of the Aseprite layout)" err.txt || fail "the refusal says: $(cat err.txt)"
  [ -e saves/refused.rsc ] && fail "a project was made"
done

exit $((failures > 0))
