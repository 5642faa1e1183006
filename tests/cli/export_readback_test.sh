#!/usr/bin/env bash
# Every export format of the real binary, read back by ImageMagick and Python's standard
# library: frame count, sizes, delays, every pixel's colour and transparency, the JSON.
# Usage: export_readback_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert identify python3
cd "$work" || exit 1
make_walk_project "$work"

run() {  # what, command...
  local what=$1
  shift
  if ! env -u DISPLAY "$rotopix" "$@" >"$work/out.txt" 2>&1; then
    fail "$what: rotopix $* failed: $(cat "$work/out.txt")"
    return 1
  fi
}

# Pixels of pictures as Python checks them: convert turns each into raw RGBA bytes.
check() {  # python code using frames(path) and expect(...)
  python3 - "$@" <<PY || fail "read-back check failed (see above)"
import json, subprocess, sys
$WALK_EXPECTED
def frames(path, w, h):
    raw = subprocess.run(["convert", path, "-coalesce", "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    n = w * h * 4
    if len(raw) % n:
        sys.exit(f"{path}: {len(raw)} bytes are not whole {w}x{h} frames")
    return [raw[i:i + n] for i in range(0, len(raw), n)]
bad = 0
def expect(what, frame, pixels, w, h, scale, ox=0, oy=0, fw=6, fh=4):
    global bad
    for y in range(fh * scale):
        for x in range(fw * scale):
            i = ((oy + y) * w + ox + x) * 4
            r, g, b, a = frame[i:i + 4]
            want = pixels.get((x // scale, y // scale))
            if want is None and a != 0 or want is not None and (a != 255 or (r, g, b) != want):
                print(f"{what}: pixel ({x}, {y}) is {r},{g},{b},{a}, not {want or 'transparent'}")
                bad += 1
                if bad > 10: sys.exit(1)
$(cat)
sys.exit(1 if bad else 0)
PY
}

fail_context="folder"
if run folder export saves/walk.rsc frames --scale 3; then
  names=$(cd frames && ls | tr '\n' ' ')
  [ "$names" = "walk_000.png walk_001.png walk_002.png walk_003.png " ] || fail "files are: $names"
  check <<'PY'
for f in range(4):
    [pic] = frames(f"frames/walk_{f:03d}.png", 18, 12)
    expect(f"frame {f}", pic, walk_frame(f), 18, 12, 3)
PY
fi

fail_context="layers, range"
if run layers export saves/walk.rsc layers --layers --frames 1-2; then
  names=$(cd layers && ls | tr '\n' ' ')
  [ "$names" = "walk_layer0_001.png walk_layer0_002.png walk_layer1_001.png walk_layer1_002.png " ] ||
    fail "files are: $names"
  check <<'PY'
[pic] = frames("layers/walk_layer1_002.png", 6, 4)
expect("layer 1 of frame 2", pic, {(2, 0): (0, 0, 255), (0, 3): (255, 255, 0)}, 6, 4, 1)
PY
fi

fail_context="gif"
if run gif export saves/walk.rsc walk.gif --scale 4 --fps 12; then
  [ "$(identify -format '%T,' walk.gif)" = "8,9,8,8," ] || fail "delays: $(identify -format '%T,' walk.gif)"
  [ "$(identify -format '%W x %H;' walk.gif | cut -d';' -f1)" = "24 x 16" ] || fail "size: $(identify walk.gif)"
  identify -verbose 'walk.gif[0]' 2>/dev/null | grep -q 'Iterations: 0' || fail "the GIF does not loop for ever"
  # A second, independent decoder: FFmpeg's, as a video player would read it.
  if command -v ffprobe >/dev/null; then
    probed=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height \
      -of csv=p=0 walk.gif)
    [ "$probed" = "24,16,4" ] || fail "ffprobe reads $probed, not 24,16,4"
  fi
  check <<'PY'
pics = frames("walk.gif", 24, 16)
if len(pics) != 4: sys.exit(f"{len(pics)} frames, not 4")
for f in range(4):
    expect(f"GIF frame {f}", pics[f], walk_frame(f), 24, 16, 4)
PY
fi

fail_context="sheet"
if run sheet export saves/walk.rsc sheets/walk.png --sheet --columns 3 --padding 2 --scale 2 --fps 10 --json meta/walk.json --mkdir; then
  check <<'PY'
[sheet] = frames("sheets/walk.png", 40, 18)
with open("meta/walk.json") as f:
    doc = json.load(f)
assert doc["meta"]["size"] == {"w": 40, "h": 18}, doc["meta"]
assert doc["meta"]["image"] == "../sheets/walk.png", doc["meta"]["image"]
# An enlarged sheet is meant to be shown enlarged: engines read "scale" as a resolution.
assert doc["meta"]["scale"] == "1" and doc["meta"]["frameTags"][0]["to"] == 3, doc["meta"]
assert doc["animations"] == {"walk": [f"walk_{f:03d}.png" for f in range(4)]}, doc["animations"]
assert len(doc["frames"]) == 4
for f, entry in enumerate(doc["frames"]):
    r = entry["frame"]
    assert (r["w"], r["h"]) == (12, 8) and entry["sourceSize"] == {"w": 12, "h": 8}, entry
    assert (r["x"], r["y"]) == ((f % 3) * 14, (f // 3) * 10), entry
    assert entry["duration"] == 100 and not entry["rotated"] and not entry["trimmed"], entry
    assert entry["filename"] == f"walk_{f:03d}.png", entry
    expect(f"sheet frame {f}", sheet, walk_frame(f), 40, 18, 2, r["x"], r["y"])
# The padding and the unused cell stay transparent.
expect("padding", sheet, {}, 40, 18, 1, 12, 0, 2, 18)
expect("unused cell", sheet, {}, 40, 18, 1, 14, 10, 26, 8)
PY
fi

fail_context="trimmed, anchored sheet"
# Each frame cropped to its opaque pixels and moved so that the bottom centre of its opaque box
# is at the pivot: putting each part back at spriteSourceSize in a sourceSize frame must give
# the drawing moved by exactly that, and nothing else.
if run trimmed export saves/walk.rsc trim.png --sheet --trim --anchor bottom-center --scale 2 --json trim.json \
  --json-format hash --frame-names index --meta-scale 0.5; then
  size=$(identify -format '%w %h' trim.png)
  check "$size" <<'PY'
w, h = map(int, sys.argv[1].split())
[sheet] = frames("trim.png", w, h)
doc = json.load(open("trim.json"))
assert list(doc["frames"]) == ["0", "1", "2", "3"], list(doc["frames"])
assert doc["animations"] == {"walk": ["0", "1", "2", "3"]} and doc["meta"]["scale"] == "0.5", doc
for f in range(4):
    e = doc["frames"][str(f)]
    sw, sh = e["sourceSize"]["w"], e["sourceSize"]["h"]
    px, py = round(e["pivot"]["x"] * sw), round(e["pivot"]["y"] * sh)
    assert e["anchor"] == e["pivot"], e
    box = e["spriteSourceSize"]
    assert e["trimmed"] == ((box["w"], box["h"]) != (sw, sh)), e
    assert (e["frame"]["w"], e["frame"]["h"]) == (box["w"], box["h"]), e
    drawn = walk_frame(f)
    xs = [x for x, y in drawn]; ys = [y for x, y in drawn]
    ax, ay = (min(xs) + (max(xs) - min(xs) + 1) // 2) * 2, (max(ys) + 1) * 2   # bottom centre, scaled
    want = {}
    for (x, y), colour in drawn.items():
        for dy in range(2):
            for dx in range(2):
                want[(x * 2 + dx - ax + px, y * 2 + dy - ay + py)] = colour
    for y in range(box["h"]):
        for x in range(box["w"]):
            i = ((e["frame"]["y"] + y) * w + e["frame"]["x"] + x) * 4
            r, g, b, a = sheet[i:i + 4]
            at = (box["x"] + x, box["y"] + y)
            got = (r, g, b) if a else None
            if got != want.get(at):
                print(f"frame {f} at {at}: {got}, not {want.get(at)}"); bad += 1
    missing = [p for p in want if not (box["x"] <= p[0] < box["x"] + box["w"] and box["y"] <= p[1] < box["y"] + box["h"])]
    if missing: print(f"frame {f}: drawn pixels cut off by the trim: {missing}"); bad += 1
PY
fi

fail_context="anchored gif"
# The walk's opaque box narrows from frame 2 on: held by its bottom centre, it stands still.
if run anchored export saves/walk.rsc anchored.gif --anchor bottom-center; then
  size=$(identify -format '%W %H\n' anchored.gif | head -n1)
  check "$size" <<'PY'
w, h = map(int, sys.argv[1].split())
points = []
for f, pic in enumerate(frames("anchored.gif", w, h)):
    opaque = [(i // 4 % w, i // 4 // w) for i in range(0, len(pic), 4) if pic[i + 3]]
    x0, x1 = min(x for x, y in opaque), max(x for x, y in opaque)
    points.append((x0 + (x1 - x0 + 1) // 2, max(y for x, y in opaque) + 1))
if len(set(points)) != 1: print(f"bottom centres of the frames: {points}"); bad += 1
PY
fi

fail_context="many colours"
# Over 400 colours: the GIF gets at most 256, chosen over all frames; without dithering a flat area stays flat.
mkdir -p saves/many
printf '32,16,1,0\r\n0,0,1\r\n0,0\r\n' >saves/many.rsc
convert -size 32x16 xc:black -channel R -fx 'i/31' -channel G -fx 'j/15' +channel \
  -fill '#808080' -draw 'rectangle 0,0 9,9' PNG32:saves/many/many0_0.png
cp saves/many/many0_0.png saves/many/many0_1.png
if run colours export saves/many.rsc many.gif; then
  colours=$(identify -format '%k\n' 'many.gif[0]')
  [ "$colours" -le 256 ] && [ "$colours" -gt 64 ] || fail "the first frame has $colours colours"
  flat=$(convert 'many.gif[0]' -crop 10x10+0+0 -format '%k' info:)
  [ "$flat" = "1" ] || fail "the flat grey square has $flat colours (dithered?)"
  grep -q "reduced to" out.txt || fail "no message about the reduced colours"
fi

exit $((failures > 0))
