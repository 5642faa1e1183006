#!/usr/bin/env bash
# The command line as getopt-style tools have it: "--opt=value", "--" before names that start
# with a dash, --mkdir; --help within 80 columns, and the manual page renders cleanly and
# tells of every option --help lists.
# Usage: cli_conventions_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert identify
cd "$work" || exit 1
make_walk_project "$work"
export -n DISPLAY

run() {  # command words...
  "$rotopix" "$@" >out.txt 2>err.txt || fail "rotopix $* failed: $(cat err.txt)"
}

run export saves/walk.rsc eq.gif --scale=4 --frames=1-2
[ "$(identify -format '%W x %H,' eq.gif 2>/dev/null)" = "24 x 16,24 x 16," ] ||
  fail "--scale=4 --frames=1-2 gave $(identify -format '%W x %H,' eq.gif 2>&1)"

run export -- saves/walk.rsc -dash.gif
[ -s ./-dash.gif ] || fail "after --, -dash.gif was not taken as the output"
run import -- -dash.gif -dashed
[ -s saves/-dashed.rsc ] || fail "after --, import did not take -dash.gif and -dashed as names"

run export saves/walk.rsc made/deeper/walk.gif --mkdir
[ -s made/deeper/walk.gif ] || fail "--mkdir did not make made/deeper for the GIF"
run export saves/walk.rsc made2/frames --mkdir
[ -s made2/frames/walk_000.png ] || fail "--mkdir did not make made2/ for the folder export"
run export saves/walk.rsc frames   # a folder export makes its own folder
[ -s frames/walk_003.png ] || fail "the folder export did not make its folder"

"$rotopix" --help >help.txt 2>&1 || fail "--help failed"
wide=$(awk 'length($0) > 80 { print length($0) ": " $0 }' help.txt)
[ -z "$wide" ] || fail "--help lines over 80 columns: $wide"

# The installed manual page, as cmake --install puts it.
build=$(dirname "$(dirname "$(dirname "$rotopix")")")
if [ -f "$build/rotopix.1.gz" ] && command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/rotopix.1.gz" >man.txt 2>man_err.txt ||
    fail "man cannot show rotopix.1: $(cat man_err.txt)"
  [ -s man_err.txt ] && fail "man warns about rotopix.1: $(cat man_err.txt)"
  for option in $(grep -oE '^  --[a-z-]+' help.txt | sort -u); do
    grep -qF -- "$option" man.txt || fail "the manual page does not tell of $option"
    grep -qF -- "$option" "$root/README.md" || fail "the README does not tell of $option"
  done
else
  fail "no rotopix.1.gz beside the build ($build) or no man to read it"
fi

exit $((failures > 0))
