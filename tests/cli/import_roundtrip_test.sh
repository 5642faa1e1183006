#!/usr/bin/env bash
# Import by the real binary: a GIF it exported, a folder of PNGs, a numbered pattern and a
# sprite sheet each become saves/NAME.rsc, whose cells must equal the frames they came from
# (compared by ImageMagick). Frames of another size are placed at the top-left, with a message.
# Usage: import_roundtrip_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert compare identify
cd "$work" || exit 1
make_walk_project "$work"

rp() { env -u DISPLAY "$rotopix" "$@" >out.txt 2>err.txt || fail "rotopix $*: $(cat err.txt)"; }
# Pixels that differ between two pictures, fully transparent pixels counting as equal.
differing() {
  convert "$1" -background none -alpha background PNG32:a.png
  convert "$2" -background none -alpha background PNG32:b.png
  compare -metric AE a.png b.png null: 2>&1
}
expect_project() {  # name frames width height, then the pictures its cells must equal, in order
  local name=$1 frames=$2 w=$3 h=$4 i=0 picture
  shift 4
  [ "$(head -n1 "saves/$name.rsc" | tr -d '\r')" = "$w,$h,$((frames - 1)),0" ] ||
    fail "$name: the project file says $(head -n1 "saves/$name.rsc")"
  for picture in "$@"; do
    [ "$(differing "saves/$name/${name}0_$i.png" "$picture")" = "0" ] || fail "$name: cell $i differs from $picture"
    i=$((i + 1))
  done
}

rp export saves/walk.rsc frames
rp export saves/walk.rsc walk.gif
flat=(frames/walk_000.png frames/walk_001.png frames/walk_002.png frames/walk_003.png)

fail_context="gif"
rp import walk.gif fromgif
expect_project fromgif 4 6 4 "${flat[@]}"

fail_context="folder"
# Names out of their order on purpose: frame 10 must come after frame 9, not after frame 1.
mkdir -p seq
for i in 0 1 2 9 10; do cp "frames/walk_00$((i % 4)).png" "seq/f$i.png"; done
rp import seq fromfolder
expect_project fromfolder 5 6 4 seq/f0.png seq/f1.png seq/f2.png seq/f9.png seq/f10.png

fail_context="folder above the working folder"
mkdir -p inner
cd inner || exit 1
rp import ../seq fromabove
expect_project fromabove 5 6 4 ../seq/f0.png ../seq/f1.png ../seq/f2.png ../seq/f9.png ../seq/f10.png
cd "$work" || exit 1

fail_context="pattern"
rp import 'frames/walk_%03d.png' frompattern
expect_project frompattern 4 6 4 "${flat[@]}"

fail_context="sheet"
rp export saves/walk.rsc sheet.png --sheet --columns 3
rp import sheet.png fromsheet --grid 6x4
# The sheet's last row has one empty cell: it is not a frame.
expect_project fromsheet 4 6 4 "${flat[@]}"

fail_context="padded sheet"
rp export saves/walk.rsc padded.png --sheet --columns 3 --padding 2
rp import padded.png frompadded --grid 6x4 --padding 2
expect_project frompadded 4 6 4 "${flat[@]}"

fail_context="sheet by its JSON"
# Trimmed frames go back to their places in frames of their full size; the hash form keeps its order.
rp export saves/walk.rsc trimmed.png --sheet --columns 2 --padding 1 --trim --json trimmed.json --json-format hash
rp import trimmed.png fromjson --json trimmed.json
expect_project fromjson 4 6 4 "${flat[@]}"
rp export saves/walk.rsc listed.png --sheet --json listed.json
rp import listed.png fromlist --json listed.json
expect_project fromlist 4 6 4 "${flat[@]}"

fail_context="scale 1/4"
rp export saves/walk.rsc big.gif --scale 4
rp import big.gif fromscaled --scale 1/4
expect_project fromscaled 4 6 4 "${flat[@]}"
rp export saves/walk.rsc bigframes --scale 3
rp import bigframes fromscaledfolder --scale=1/3
expect_project fromscaledfolder 4 6 4 "${flat[@]}"
# A picture that is not an enlargement is refused, naming the first block that is not one colour.
env -u DISPLAY "$rotopix" import frames/walk_000.png notscaled --scale 1/2 >out.txt 2>err.txt &&
  fail "a picture that is not enlarged was shrunk"
grep -qF "frames/walk_000.png: the 2 x 2 block at (0, 0) is not one colour" err.txt ||
  fail "the refusal does not name the block: $(cat err.txt)"

fail_context="sizes"
mkdir -p mixed
convert -size 4x3 xc:'#ff0000' PNG32:mixed/a1.png
convert -size 6x2 xc:'#00ff00' PNG32:mixed/a2.png
rp import mixed mixed
grep -q "mixed/a2.png is 6 x 2, not 4 x 3" err.txt || fail "no message for the frame of another size: $(cat err.txt)"
convert -size 4x3 xc:none -fill '#00ff00' -draw 'rectangle 0,0 3,1' PNG32:want.png
expect_project mixed 2 4 3 mixed/a1.png want.png

fail_context="force"
env -u DISPLAY "$rotopix" import walk.gif fromgif >/dev/null 2>&1 && fail "an existing project was replaced without --force"
# Replacing a project of the older layout retires its marker, or the old bitmaps would load.
mkdir -p saves/fromgif/old
: >saves/fromgif/old/old.txt
rp import sheet.png fromgif --grid 6x4 --force
expect_project fromgif 4 6 4 "${flat[@]}"
[ ! -e saves/fromgif/old/old.txt ] && [ -e saves/fromgif/old/old.txt.imported ] ||
  fail "the old layout's marker was left in place"

exit $((failures > 0))
