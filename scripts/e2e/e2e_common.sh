# Shared by the end-to-end scripts, sourced once their arguments are read. Sourcing makes the
# work folder $work; on exit every process in pids is ended (the last started first) and the
# folder removed. fail() counts into $failures and the test goes on.
# shellcheck shell=bash

# Exit 77 (skipped) unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (see scripts/packages-test.txt)"
      exit 77
    fi
  done
}

work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  pids=()
}
trap 'cleanup; rm -rf "$work"' EXIT

failures=0
# A test running several cases sets fail_context to the case, to name it in each message.
fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*"
  failures=$((failures + 1))
}

wait_for() {  # seconds, command...
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# An Xvfb of the test's own on a display number it picks itself (so never one in use), with
# DISPLAY pointing at it; fails when it does not come up. The screen is 1920x1080 unless
# another size is given.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1920x1080}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
  pids+=($!)
  exec 3>&-
  wait_for 10 test -s "$work/display" || return 1
  export DISPLAY=:$(head -n1 "$work/display")
}

shot() { import -window root "$work/shot.png" 2>/dev/null; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null; }
# A new screenshot whose pixel (x, y) has the colour RRGGBB.
shows() { shot && [ "$(pixel "$1" "$2")" = "$3" ]; }
