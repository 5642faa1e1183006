#!/usr/bin/env bash
# Names the project files could not hold as they are (a double quote, a control character,
# bytes that are not UTF-8) are refused wherever a name comes in from outside, with the
# reason and nothing written; names they can hold, however odd, import and export whole.
# Usage: names_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
require_tools convert
cd "$work" || exit 1
convert -size 4x2 xc:red PNG32:sheet.png

# name | reason the message gives
refused=(
  'say "hi"|double quote'
  $'two\nlines|control character'
  $'tab\there|control character'
  $'latin1 \xe9t\xe9|not valid UTF-8'
)
for entry in "${refused[@]}"; do
  name=${entry%%|*} reason=${entry#*|}
  fail_context="import ${name@Q}"
  env -u DISPLAY "$rotopix" import sheet.png "$name" --grid 2x2 >out.txt 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "exit status $status, not 2: $(cat err.txt)"
  grep -qF -- "$reason" err.txt || fail "stderr does not say \"$reason\": $(cat err.txt)"
  fail_context="window program ${name@Q}"
  env -u DISPLAY "$rotopix" "saves/$name.rsc" >out.txt 2>err.txt
  status=$?
  [ "$status" = 2 ] || fail "exit status $status, not 2: $(cat err.txt)"
  grep -qF -- "$reason" err.txt || fail "stderr does not say \"$reason\": $(cat err.txt)"
done
fail_context=""
[ -z "$(ls -A saves 2>/dev/null)" ] || fail "refused names left files: $(ls -A saves)"

for name in "it's, a test" " spaced " "%s%n" $'pr\xc3\xa9 \xe2\x9c\x93'; do
  fail_context="${name@Q}"
  env -u DISPLAY "$rotopix" import sheet.png "$name" --grid 2x2 >/dev/null 2>err.txt || fail "import refused it: $(cat err.txt)"
  env -u DISPLAY "$rotopix" export "saves/$name.rsc" "out.gif" >/dev/null 2>err.txt || fail "export cannot read it: $(cat err.txt)"
  frames=$(identify out.gif 2>/dev/null | wc -l)
  [ "$frames" = 2 ] || fail "the export holds $frames frames, not 2"
  rm -f out.gif
done

exit $((failures > 0))
