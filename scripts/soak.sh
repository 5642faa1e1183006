#!/usr/bin/env bash
# The long soak: the main program for 20,000 passes of random input under AddressSanitizer
# and UndefinedBehaviorSanitizer (a few minutes).
#   scripts/soak.sh [passes] [seed]     (a failed run prints the seed that replays it)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-asan
bash "$root/scripts/setup.sh" test || exit 1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROTOPIX_SANITIZE=ON -DROTOPIX_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" --target app_tests >/dev/null || exit 1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ROTOPIX_SOAK_PASSES=${1:-20000}
[ $# -ge 2 ] && export ROTOPIX_SOAK_SEED=$2
cd "$build/tests/app" && exec ./app_tests --gtest_filter='Soak.*'
