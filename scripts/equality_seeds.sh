#!/usr/bin/env bash
# Runs the equality test of the incremental screen (tests/app/incremental_screen_test.cpp)
# over many random sessions, spread over several processes.
#   bash scripts/equality_seeds.sh BUILD_DIR [FIRST LAST] [JOBS] [LAYOUTS]
# defaults: seeds 1 to 200, 6 processes, layouts 1280x720,1920x1040. Prints every session
# whose screens differ and ends with status 1 when any did.
set -u
build=${1:?usage: equality_seeds.sh BUILD_DIR [FIRST LAST] [JOBS] [LAYOUTS]}
first=${2:-1}
last=${3:-200}
jobs=${4:-6}
layouts=${5:-1280x720,1920x1040}
binary="$build/tests/app/app_tests"
[ -x "$binary" ] || { echo "no $binary: build the tests first" >&2; exit 2; }
logs=$(mktemp -d)
start=$(date +%s)
pids=()
for ((j = 0; j < jobs; ++j)); do
  seeds=""
  for ((s = first + j; s <= last; s += jobs)); do seeds+="${seeds:+,}$s"; done
  [ -n "$seeds" ] || continue
  ROTOPIX_EQUALITY_SEEDS=$seeds ROTOPIX_EQUALITY_LAYOUTS=$layouts \
    "$binary" --gtest_filter='IncrementalScreen.*' >"$logs/$j.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
grep -h 'Which is: "seed' "$logs"/*.log | sed 's/^ *Which is: //' | sort -V
echo "seeds $first to $last at $layouts: $( ((status)) && echo 'some differ' || echo 'all equal') in $(( $(date +%s) - start )) s"
rm -rf "$logs"
exit $status
