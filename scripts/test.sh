#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: a Release build (and its .deb,
# unpacked and started), then a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows build under wine, and a short run of every fuzz target.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" test || exit 1
status=0
jobs=$(nproc)
summary=()

# Runs a build's tests on every core. A test that fails is run once more alone: a pass then
# is reported as flaky (by name, at the end) and does not fail the run; a second failure does.
run_tests() {
  local name=$1 dir=$2
  (cd "$dir" && ctest --output-on-failure -j "$jobs") && return 0
  local failed
  failed=$(sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
  echo "== $name: running again alone: $failed =="
  if (cd "$dir" && ctest --output-on-failure --rerun-failed -j 1); then
    summary+=("$name: flaky, passed when run again alone: $failed")
    return 0
  fi
  summary+=("$name: FAILED twice: $(sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')")
  return 1
}

echo "== Release =="
if bash "$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release; then
  run_tests Release "$root/build-release" || status=1
  bash "$root/scripts/check_deb.sh" "$root/build-release" || { status=1; summary+=("Debian package check: FAILED"); }
else
  status=1
  summary+=("Release build: FAILED")
fi

echo "== Debug with AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DROTOPIX_SANITIZE=ON -DROTOPIX_BENCH=OFF; then
  run_tests "AddressSanitizer+UBSan" "$root/build-asan" || status=1
else
  status=1
  summary+=("Sanitizer build: FAILED")
fi

bash "$root/scripts/test_windows.sh" "$root/build-windows" || { status=1; summary+=("Windows build or tests: FAILED"); }

echo "== Fuzzing every reader, 30 s each =="
bash "$root/scripts/fuzz.sh" 30 || { status=1; summary+=("Fuzzing: FAILED"); }

# The end of the log is what is read first: say there what went wrong.
echo "== Summary =="
for line in "${summary[@]}"; do echo "$line"; done

if [ $status -ne 0 ]; then echo "TESTS FAILED"; else echo "ALL TESTS PASSED"; fi
exit $status
