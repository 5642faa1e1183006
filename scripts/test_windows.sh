#!/usr/bin/env bash
# The Windows build: cross-builds with mingw-w64, then runs every test program under wine
# (through CMake's cross-compiling emulator) on an Xvfb of its own, then the smoke test of
# the real rotopix.exe from the package.
#   scripts/test_windows.sh [build dir]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
bash "$root/scripts/setup.sh" test || exit 1

echo "== Windows (mingw-w64 cross-build, tests under wine) =="
bash "$root/scripts/build_windows.sh" "$build" || { echo "WINDOWS BUILD FAILED"; exit 1; }

# A prefix of this build's own, kept between runs (the first start makes it, about 30 s).
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No .NET or HTML engine: nothing here uses them, and wine would offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="

work=$(mktemp -d)
xvfb=""
cleanup() {
  wineserver -k >/dev/null 2>&1
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

# One wineserver for the whole run: without it every wine process pays seconds to start.
# Its output goes nowhere, or it would hold this script's pipes open after the run.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
if ! (cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 300 </dev/null); then
  # A wine process now and then dies at its start under load: a test that passes when run
  # again alone is named as flaky; one that fails again fails the run.
  failed=$(sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
  echo "== Windows: running again alone: $failed =="
  if (cd "$build" && ctest --output-on-failure --rerun-failed -j 1 --timeout 300 </dev/null); then
    echo "Windows: flaky, passed when run again alone: $failed"
  else
    status=1
  fi
fi

echo "== Windows smoke test (rotopix.exe under wine) =="
bash "$root/tests/win32/smoke_test.sh" "$build/package/rotopix" "$build/tests/win32/video_window_helper.exe"
smoke=$?
if [ $smoke -eq 77 ]; then
  echo "smoke test skipped"
elif [ $smoke -ne 0 ]; then
  status=1
fi

echo "== Windows clip reference (rotopix.exe --video under wine) =="
bash "$root/tests/win32/video_file_smoke_test.sh" "$build/package/rotopix"
smoke=$?
if [ $smoke -eq 77 ]; then
  echo "clip reference test skipped"
elif [ $smoke -ne 0 ]; then
  status=1
fi

echo "== Windows package (icon, version, README.txt, an export read on Linux) =="
bash "$root/tests/win32/package_test.sh" "$build/package/rotopix" "$root" || status=1

if [ $status -ne 0 ]; then echo "WINDOWS TESTS FAILED"; else echo "WINDOWS TESTS PASSED"; fi
exit $status
