#!/usr/bin/env bash
# The command line's faults, as a table: each case runs the real binary (no display) and
# must exit with the status given, print a message naming the file and the reason, and
# leave nothing behind (no temporary files, no half-made output).
# Usage: cli_errors_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert
cd "$work" || exit 1
make_walk_project "$work"

# Fixtures for the faults.
mkdir -p saves/damaged saves/gone
printf '0,0,0,0\r\n0,0,1\r\n0,0\r\n' >saves/damaged.rsc
printf 'GIF89a\x10\x00\x10\x00garbage' >broken.gif
convert -size 18x12 xc:red PNG32:sheet.png
echo "a file, not a folder" >afile
mkdir -p blocked/walk_002.png   # a folder where the export's third frame would go
mkdir -p blocked.gif            # a folder where the GIF would go
cp saves/walk.rsc saves/taken.rsc
# Small files whose headers state far more than a project or the machine's memory holds:
# refused from the headers, before anything is decoded.
convert -size 4096x4096 xc:none PNG32:huge.png
mkdir -p hugeframes
for i in $(seq 1 2000); do ln huge.png "hugeframes/f_$i.png"; done

# status | message must hold | command ...
cases=(
  "1|saves/damaged.rsc: it states no usable size|export saves/damaged.rsc out.gif"
  "1|Could not open project saves/nothing.rsc: the file is missing|export saves/nothing.rsc out.gif"
  "1|Could not open project nosuch.rsc: the file is missing|export nosuch.rsc out.gif"
  "2|not a project file|export saves/walk out.gif"
  "1|cannot write nowhere/deeper/out.gif: the folder nowhere/deeper does not exist (add --mkdir|export saves/walk.rsc nowhere/deeper/out.gif"
  "1|the folder nowhere does not exist|export saves/walk.rsc nowhere/frames"
  "1|cannot write nowhere/walk.json: the folder nowhere does not exist|export saves/walk.rsc out.png --sheet --json nowhere/walk.json"
  "2|walk.jpg: .jpg is not a format rotopix writes (.gif|export saves/walk.rsc walk.jpg"
  "2|--sheet takes no value (--sheet=yes)|export saves/walk.rsc out.png --sheet=yes"
  "2|--scale takes a whole number from 1 to 64, not 0|export saves/walk.rsc out.gif --scale=0"
  "2|unknown option --|export saves/walk.rsc out.gif ---"
  "2|--json-format takes array or hash, not list|export saves/walk.rsc out.png --sheet --json o.json --json-format list"
  "2|--frame-names is for the sheet's JSON|export saves/walk.rsc out.png --sheet --frame-names index"
  "2|--trim is for a sprite sheet|export saves/walk.rsc out.gif --trim"
  "2|--anchor takes bottom-center, top-left or center, not middle|export saves/walk.rsc out.gif --anchor middle"
  "1|broken.gif: not a readable GIF|import broken.gif fromgif"
  "1|sheet.png: the grid 5x5 does not divide the sheet's 18 x 12 pixels|import sheet.png fromsheet --grid 5x5"
  "1|missing.png: no such file|import missing.png frommissing"
  "1|cannot make the folder afile/out|export saves/walk.rsc afile/out"
  "1|blocked/walk_002.png: a folder of that name is in the way|export saves/walk.rsc blocked"
  "1|blocked.gif: a folder of that name is in the way|export saves/walk.rsc blocked.gif"
  "2|frames 0-3|export saves/walk.rsc out.gif --frames 2-9"
  "1|saves/taken.rsc already exists|import sheet.png taken"
  "1|huge.png (grid 1x1): 16,777,216 frames, more than the 10,000 a project may hold|import huge.png x --grid 1x1"
  "1|hugeframes: 2,000 frames of 4096 x 4096 need 125.4 GB of memory, more than the|import hugeframes x"
  "1|hugeframes/f_%d.png: 2,000 frames of 4096 x 4096 need|import hugeframes/f_%d.png x"
  "2|holds one frame|export saves/walk.rsc one.png"
  "2|--grid cuts a single sprite sheet picture|import saves/walk x --grid 2x2"
  "2|--padding is for a sheet cut with --grid|import sheet.png x --padding 2"
  "2|--grid and --json are two ways to cut a sheet|import sheet.png x --grid 2x2 --json s.json"
  "2|--scale for an import takes 1/N|import sheet.png x --scale 4"
  "1|nothing.json: no such file|import sheet.png x --json nothing.json"
  "1|the grid 6x4 with padding 2 does not divide the sheet's 18 x 12 pixels|import sheet.png x --grid 6x4 --padding 2"
  "2|--scale takes a whole number|export saves/walk.rsc out.gif --scale 0"
  "2|unknown option --colour|export saves/walk.rsc out.gif --colour red"
  "2|cannot use the name ../up|import sheet.png ../up"
  "2|--grid takes the cell size|import sheet.png x --grid 5"
  "2|--fps needs a value|export saves/walk.rsc out.gif --fps"
  "2|--grid takes the cell size|import sheet.png x --grid"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r want message command <<<"$entry"
  fail_context=$command
  # shellcheck disable=SC2086 # the command is words
  env -u DISPLAY "$rotopix" $command >out.txt 2>err.txt
  status=$?
  [ "$status" = "$want" ] || fail "exit status $status, not $want"
  grep -qF -- "$message" err.txt || fail "stderr does not say \"$message\": $(cat err.txt)"
  [ -s out.txt ] && fail "something on stdout: $(cat out.txt)"
done
fail_context=""

# Nothing half-written: no output under a final name, no temporary files, no folder made.
leftover=$(find . -name '*.part' -o -name '*.tmp' | tr '\n' ' ')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
for made in nowhere walk.jpg out.png out.gif afile/out one.png saves/fromgif.rsc saves/fromgif saves/fromsheet.rsc saves/fromsheet; do
  [ -e "$made" ] && fail "$made was made by a failed command"
done
[ "$(ls blocked)" = "walk_002.png" ] || fail "the refused folder export renamed some files into place: $(ls blocked)"
cmp -s saves/taken.rsc saves/walk.rsc || fail "the refused import changed saves/taken.rsc"

exit $((failures > 0))
