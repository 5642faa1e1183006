#!/usr/bin/env bash
# Sprite sheets as game engines load them: Phaser's atlas loader and its frame-tag helper
# (createFromAseprite) and PixiJS's Spritesheet, from the npm packages, in headless Chromium
# on a page served from 127.0.0.1. Each frame the engine makes, put back at its place, must
# be the exported frame pixel for pixel; the animation must show the frames in order, each
# for its duration.
# Usage: sheet_engines_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert python3 node chromium
web=$root/tests/web
for package in phaser pixi.js puppeteer-core; do
  [ -d "$web/node_modules/$package" ] || { echo "SKIP: $package is not in tests/web (scripts/setup.sh test installs it)"; exit 77; }
done
cd "$work" || exit 1
make_walk_project "$work"
export -n DISPLAY

run() {
  "$rotopix" "$@" >out.txt 2>&1 || fail "rotopix $* failed: $(cat out.txt)"
}
# 8 frames a second: 125 ms each. The references are the frames as a folder export gives them.
run export saves/walk.rsc ref --scale 2
run export saves/walk.rsc ref_anchored --scale 2 --anchor bottom-center
run export saves/walk.rsc array.png --sheet --columns 3 --padding 1 --scale 2 --fps 8 --json array.json
run export saves/walk.rsc index.png --sheet --columns 3 --scale 2 --fps 8 --json index.json --frame-names index
run export saves/walk.rsc hash.png --sheet --scale 2 --fps 8 --json hash.json --json-format hash
run export saves/walk.rsc trim.png --sheet --scale 2 --fps 8 --json trim.json --json-format hash --trim \
  --anchor bottom-center --frame-names index

refs='["/files/ref/walk_000.png", "/files/ref/walk_001.png", "/files/ref/walk_002.png", "/files/ref/walk_003.png"]'
anchored='["/files/ref_anchored/walk_000.png", "/files/ref_anchored/walk_001.png", "/files/ref_anchored/walk_002.png", "/files/ref_anchored/walk_003.png"]'
cat >checks.json <<EOF
[
 {"scripts": ["phaser"], "call": "checkPhaser", "args": {"png": "/files/array.png", "json": "/files/array.json", "references": $refs, "useTags": false, "playMs": 0}},
 {"scripts": ["phaser"], "call": "checkPhaser", "args": {"png": "/files/index.png", "json": "/files/index.json", "references": $refs, "useTags": true, "playMs": 1000}},
 {"scripts": ["pixi"], "call": "checkPixi", "args": {"png": "/files/hash.png", "json": "/files/hash.json", "references": $refs, "playMs": 1000}},
 {"scripts": ["phaser"], "call": "checkPhaser", "args": {"png": "/files/trim.png", "json": "/files/trim.json", "references": $anchored, "useTags": true, "playMs": 0}},
 {"scripts": ["pixi"], "call": "checkPixi", "args": {"png": "/files/trim.png", "json": "/files/trim.json", "references": $anchored, "playMs": 0}}
]
EOF
node "$web/run_in_chromium.mjs" "$work" checks.json >results.json 2>node.txt ||
  fail "the checks in Chromium did not run: $(cat node.txt) $(head -c 3000 results.json)"

python3 - <<'PY' || fail "the engines did not take the sheets as they are (see above)"
import json, sys
results = json.load(open("results.json"))
files = [f"walk_{f:03d}.png" for f in range(4)]
index = [str(f) for f in range(4)]
bad = 0
def expect(what, ok, got):
    global bad
    if not ok:
        print(f"{what}: {got}")
        bad += 1
def frames_whole(what, result, names, size=(12, 8)):
    expect(f"{what}: frame names", result["names"] == names, result["names"])
    for f in result["frames"]:
        expect(f"{what}: frame {f['name']} size", (f["width"], f["height"]) == (f["refWidth"], f["refHeight"]) == size, f)
        expect(f"{what}: frame {f['name']} pixels", f["wrongPixels"] == 0, f)
def plays_in_order(what, shown, names, ms=125):
    # 1000 ms at 125 ms a frame: each frame twice, in order, changing every 125 ms, then the first again.
    want = [{"frame": names[i % 4], "at": i * ms} for i in range(9)]
    expect(f"{what}: frames shown (frame, from ms)", shown == want, shown)

for r in results:
    for line in r.get("logs", []):
        if line.startswith(("warn", "error")): print(f"{r['call']} logged {line}"); bad += 1
    if "error" in r: print(f"{r['call']}: {r['error']}"); bad += 1
if bad: sys.exit(1)
atlas, tags, pixi, trim_phaser, trim_pixi = (r["result"] for r in results)

frames_whole("Phaser atlas, array", atlas, files)
frames_whole("Phaser createFromAseprite", tags, index)
expect("Phaser createFromAseprite: animations", tags["animations"] ==
       [{"key": "walk", "frames": [{"frame": n, "duration": 125} for n in index]}], tags["animations"])
expect("Phaser createFromAseprite: warnings", tags["warnings"] == [], tags["warnings"])
plays_in_order("Phaser createFromAseprite", tags["shown"], index)

frames_whole("PixiJS, hash", pixi, files)
for f in pixi["frames"]:  # "scale" read as a resolution would shrink an enlarged sheet
    expect(f"PixiJS frame {f['name']} size", f["size"] == {"w": 12, "h": 8}, f["size"])
expect("PixiJS animations", pixi["animations"] == {"walk": files}, pixi["animations"])
plays_in_order("PixiJS AnimatedSprite", pixi["shown"], files)

json_doc = json.load(open("trim.json"))
for what, r in (("Phaser, trimmed", trim_phaser), ("PixiJS, trimmed", trim_pixi)):
    size = (json_doc["frames"]["0"]["sourceSize"]["w"], json_doc["frames"]["0"]["sourceSize"]["h"])
    frames_whole(what, r, index, size)
    for f in r["frames"]:
        expect(f"{what}: pivot of {f['name']}", f["pivot"] == json_doc["frames"][f["name"]]["pivot"], f["pivot"])
expect("the trimmed sheet trims", any(e["trimmed"] for e in json_doc["frames"].values()), json_doc["frames"])
sys.exit(1 if bad else 0)
PY

exit $((failures > 0))
