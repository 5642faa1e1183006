#!/usr/bin/env bash
# An export of a project whose cells are not all whole: each such cell exported is named on
# stderr and the export refused (status 1, nothing written) unless --allow-damaged is given;
# cells outside --frames do not count.
# Usage: export_damaged_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert
cd "$work" || exit 1
make_walk_project "$work"

# Frame 0 whole; frame 1 cut short and a foreign picture; frame 2 a link; frame 3 missing a cell.
cells=saves/walk
head -c 40 "$cells/walk0_1.png" >cut.png && mv cut.png "$cells/walk0_1.png"
convert -size 9x9 xc:red "PNG32:$cells/walk1_1.png"
mv "$cells/walk0_2.png" elsewhere.png && ln -s "$work/elsewhere.png" "$cells/walk0_2.png"
rm "$cells/walk1_3.png"
damaged=("walk0_1.png (cut short" "walk1_1.png (9 x 9, not 6 x 4" "walk0_2.png (a link" "walk1_3.png (missing")

for output in out.gif out_frames out.png; do
  fail_context=$output
  extra=()
  [ "$output" = out.png ] && extra=(--sheet)
  env -u DISPLAY "$rotopix" export saves/walk.rsc "$output" "${extra[@]}" >out.txt 2>err.txt
  status=$?
  [ "$status" = 1 ] || fail "exit status $status, not 1"
  for cell in "${damaged[@]}"; do
    grep -qF "saves/walk/$cell" err.txt || fail "stderr does not name saves/walk/$cell: $(cat err.txt)"
  done
  grep -qF -- "--allow-damaged" err.txt || fail "stderr does not tell of --allow-damaged: $(cat err.txt)"
  [ -e "$output" ] && fail "$output was written though cells were damaged"

  env -u DISPLAY "$rotopix" export saves/walk.rsc "$output" "${extra[@]}" --allow-damaged >out.txt 2>err.txt ||
    fail "--allow-damaged still refused: $(cat err.txt)"
  [ "$(grep -c 'warning: not read whole: saves/walk/walk' err.txt)" = 4 ] || fail "not 4 warnings: $(cat err.txt)"
  [ -e "$output" ] || fail "$output not written with --allow-damaged"
done

fail_context="--frames 0-0"
env -u DISPLAY "$rotopix" export saves/walk.rsc first.gif --frames 0-0 >out.txt 2>err.txt ||
  fail "an export of the whole frame 0 was refused: $(cat err.txt)"
[ -s err.txt ] && fail "cells outside the frames exported were named: $(cat err.txt)"

exit $((failures > 0))
