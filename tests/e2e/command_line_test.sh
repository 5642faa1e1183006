#!/usr/bin/env bash
# The window program's command line, read before any window opens, with the real binary
# and no display at all: a usage error is one line naming the argument (exit 2) and never
# waits for a display; without a display the program says so and ends (exit 1). A hang
# is caught by the timeout.
# Usage: command_line_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
cd "$work" || exit 1

# Runs rotopix without a display; sets rc and err.
run() {
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$rotopix" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  err=$(cat "$work/err")
}

# argument words | what the one line must name
usage_cases=(
  "--bogus|unknown option --bogus"
  "help|help: not a project"
  "--video|--video needs a value"
  "--video --video-step 2|--video needs a value"
  "--video-step|--video-step needs a value"
  "--video-step x|--video-step takes a whole number"
  "--data-dir|--data-dir needs a value"
  "saves/a.rsc saves/b.rsc|saves/b.rsc is one too many"
  "-x saves/a.rsc|unknown option -x"
)
for c in "${usage_cases[@]}"; do
  words=${c%%|*} named=${c#*|}
  fail_context="rotopix $words"
  # shellcheck disable=SC2086
  run $words
  [ "$rc" = 2 ] || fail "exit status $rc, not 2 (stderr: $err)"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "not one line on stderr: $err"
  case "$err" in
    "rotopix: "*"$named"*"see rotopix --help") ;;
    *) fail "the line does not name '$named' and point to --help: $err" ;;
  esac
done

fail_context="help among window options"
run --video clip.mp4 --help
[ "$rc" = 0 ] && grep -q '^Usage:' "$work/out" || fail "no help (exit $rc): $err"

want="set DISPLAY, or use rotopix export or import, which need none"
fail_context="no DISPLAY"
run saves/a.rsc --video clip.mp4
[ "$rc" = 1 ] || fail "exit status $rc, not 1 (stderr: $err)"
case "$err" in
  "rotopix: cannot open the display "*"$want") ;;
  *) fail "unexpected message: $err" ;;
esac

fail_context="DISPLAY naming no server"
timeout 10 env DISPLAY=:9999 "$rotopix" 2>"$work/err" >/dev/null
rc=$?
err=$(cat "$work/err")
[ "$rc" = 1 ] || fail "exit status $rc, not 1 (stderr: $err)"
case "$err" in
  *'cannot open the display ":9999"'*"$want") ;;
  *) fail "unexpected message: $err" ;;
esac

# SDL's Wayland driver cannot make the window: XWayland is used when there is one, and the
# message says what to install when there is none.
fail_context="SDL_VIDEODRIVER=wayland without XWayland"
timeout 10 env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-9 "$rotopix" 2>"$work/err" >/dev/null
rc=$?
err=$(cat "$work/err")
[ "$rc" = 1 ] || fail "exit status $rc, not 1 (stderr: $err)"
grep -q "install XWayland" "$work/err" || fail "no word on what to install: $err"
grep -q "a Wayland session" "$work/err" && fail "the session note before the window system was there: $err"
fail_context="SDL_VIDEODRIVER=wayland with DISPLAY"
timeout 10 env DISPLAY=:9999 SDL_VIDEODRIVER=wayland "$rotopix" 2>"$work/err" >/dev/null
grep -q 'starting through XWayland on DISPLAY=:9999' "$work/err" || fail "no word of XWayland: $(cat "$work/err")"
fail_context=

[ "$failures" = 0 ] || exit 1
echo "PASS"
