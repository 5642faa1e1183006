#!/usr/bin/env bash
# How an export puts its files on disk: each file is flushed before the rename that gives it
# its final name (so a power cut leaves the old file or the whole new one), a link found at a
# final name is replaced and never written through, and temporaries left by a killed export
# are cleared away.
# Usage: export_files_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert strace
cd "$work" || exit 1
make_walk_project "$work"

# A folder export over a link and a killed export's leftover.
mkdir -p out outside
echo precious >outside/victim
ln -s "$work/outside/victim" out/walk_000.png
echo stale >out/walk_001.png.0123456789abcdef.tmp
env -u DISPLAY "$rotopix" export saves/walk.rsc out >log.txt 2>&1 || fail "the folder export failed: $(cat log.txt)"
[ "$(cat outside/victim)" = precious ] || fail "the export wrote through the link at out/walk_000.png"
[ -L out/walk_000.png ] && fail "out/walk_000.png is still the link"
identify out/walk_000.png >/dev/null 2>&1 || fail "out/walk_000.png is not the exported picture"
leftover=$(find . -name '*.tmp' | tr '\n' ' ')
[ -z "$leftover" ] || fail "temporary files left: $leftover"

# Every format: the bytes of each file reach the disk before its final name does.
# Seen only through strace; a sandbox that forbids tracing leaves this part unchecked.
if ! strace -f -qq -e trace=fsync -o /dev/null true >/dev/null 2>&1; then
  echo "SKIP: strace cannot trace here, so the flush order is not checked"
  exit $((failures > 0 ? 1 : 77))
fi
for output in flushed.gif flushed.png flushed_folder; do
  fail_context=$output
  extra=()
  [ "$output" = flushed.png ] && extra=(--sheet)
  # LeakSanitizer cannot run under ptrace; the other runs of a sanitizer build look for leaks.
  env -u DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -y -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 -o trace.txt \
    "$rotopix" export saves/walk.rsc "$output" "${extra[@]}" >log.txt 2>&1 || fail "the export failed: $(cat log.txt)"
  # For each final name: the line number of the flush of its temporary, then of its rename.
  problems=$(awk -v out="$output" '
    /fsync|fdatasync/ && match($0, /<[^>]*>/) {
      path = substr($0, RSTART + 1, RLENGTH - 2)
      sub(/\.[0-9a-f]+\.tmp$/, "", path)
      flushed[path] = NR
    }
    /rename/ && index($0, out) && match($0, /"[^"]*",[^"]*"[^"]*"\) = 0/) {
      split(substr($0, RSTART, RLENGTH), q, "\"")
      renames++
      final = q[4]
      found = 0
      for (p in flushed) if (length(p) >= length(final) && substr(p, length(p) - length(final) + 1) == final) found = 1
      if (!found) print "renamed to " final " before any flush of it"
    }
    END { if (!renames) print "no rename into place was seen" }' trace.txt)
  [ -z "$problems" ] || fail "$problems"
done
fail_context=""

exit $((failures > 0))
