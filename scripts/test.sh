#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: a Release build (and its .deb,
# unpacked and started), then a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows build under wine, and a short run of every fuzz target.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" test || exit 1
status=0
jobs=$(nproc)

echo "== Release =="
if bash "$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release; then
  (cd "$root/build-release" && ctest --output-on-failure -j "$jobs") || status=1
  bash "$root/scripts/check_deb.sh" "$root/build-release" || status=1
else
  status=1
fi

echo "== Debug with AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DROTOPIX_SANITIZE=ON -DROTOPIX_BENCH=OFF; then
  (cd "$root/build-asan" && ctest --output-on-failure -j "$jobs") || status=1
else
  status=1
fi

bash "$root/scripts/test_windows.sh" "$root/build-windows" || status=1

echo "== Fuzzing every reader, 30 s each =="
bash "$root/scripts/fuzz.sh" 30 || status=1

if [ $status -ne 0 ]; then echo "TESTS FAILED"; else echo "ALL TESTS PASSED"; fi
exit $status
