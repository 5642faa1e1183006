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
screen_w=1920 screen_h=1080
start_xvfb() {
  local size=${1:-1920x1080}
  screen_w=${size%x*} screen_h=${size#*x}
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 2>"$work/xvfb.log" &
  pids+=($!)
  exec 3>&-
  wait_for 10 test -s "$work/display" || return 1
  export DISPLAY=:$(head -n1 "$work/display")
}

shot() { import -window root "$work/shot.png" 2>/dev/null; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null; }
# A new screenshot whose pixel (x, y) has the colour RRGGBB.
shows() { shot && [ "$(pixel "$1" "$2")" = "$3" ]; }
not() { ! "$@"; }

# rotopix draws as on a 1920 x 1080 screen and shows that enlarged on a larger one: whether
# the drawn pixel (x, y) shows RRGGBB on a new screenshot.
drawn_shows() { shows $(($1 * screen_w / 1920)) $(($2 * screen_h / 1080)) "$3"; }

# The pixels of a saved cell that are not fully transparent, as "x,y #RRGGBBAA" lines.
painted() { convert "$1" txt:- | awk 'NR > 1 { split($1, p, /[,:]/); if ($3 !~ /00$/) print p[1] "," p[2], $3 }'; }

# A working folder $ws for rotopix, prepared as the README's run command prepares one.
make_workspace() {
  ws=$work/ws
  bash "$root/scripts/prepare_workspace.sh" "$ws" >/dev/null
}

# The real rotopix ($rotopix) in $ws with the given arguments, its output added to
# $work/rotopix.log; $app is its PID.
start_rotopix() {
  (cd "$ws" && exec "$rotopix" "$@") >>"$work/rotopix.log" 2>&1 &
  app=$!
  pids+=($app)
}

# The start-up waits below poll with generous limits instead of sleeping a fixed time: on a
# loaded machine rotopix may take many seconds to show a screen, and a key typed before the
# display chooser is drawn is lost.

# The display chooser: once it is drawn, Return (the pointer at x, y: the middle unless
# given) takes the monitor; returns once it has gone. False when it never shows or never goes.
choose_display() {
  wait_for 30 drawn_shows 770 240 1E1E1E || return 1
  xdotool mousemove "${1:-$((screen_w / 2))}" "${2:-$((screen_h / 2))}" key Return
  wait_for 30 not drawn_shows 770 240 1E1E1E
}
# A question or message box in the middle of the screen.
await_prompt() { wait_for 30 drawn_shows 770 510 1E1E1E; }
# The setup screen: its red outline around the rectangle.
await_setup_screen() { wait_for 30 drawn_shows 0 500 FF0000; }
# The panels: the canvas panel's title strip.
await_panels() { wait_for 30 drawn_shows 1000 10 646464; }

# Escape held until the exit question shows (the main loop ends when Escape is held at the
# end of a pass, and a pass can be slow); false when the question never came.
hold_escape() {
  local shown=0
  xdotool keydown Escape
  await_prompt && shown=1
  xdotool keyup Escape
  [ $shown = 1 ]
}

# rotopix ($app) ends within a generous limit, with status 0.
expect_end() {  # what it should have ended after
  if wait_for 60 not kill -0 "$app"; then
    wait "$app"
    local status=$? kept=() pid
    # Its PID may be given to another process now: cleanup must not end that one.
    for pid in "${pids[@]}"; do [ "$pid" = "$app" ] || kept+=("$pid"); done
    pids=("${kept[@]}")
    [ $status -eq 0 ] || fail "rotopix ended with status $status"
  else
    fail "rotopix did not end $1"
  fi
}

# The clip frame number shown in the area WxH+X+Y of a new screenshot (the boxes drawn by
# video_clip.sh), or what video_read_frame.sh made of it.
frame_in() {
  shot
  bash "$(dirname "${BASH_SOURCE[0]}")/video_read_frame.sh" "$work/shot.png" "$1"
}
# The area shows the expected clip frame within a generous limit (the decoder runs beside the
# window, so a frame may show a while after the key).
expect_frame() {  # area expected what
  local seen end=$((SECONDS + 30))
  while :; do
    seen=$(frame_in "$1")
    [ "$seen" = "$2" ] && return 0
    [ $SECONDS -ge $end ] && break
    sleep 0.2
  done
  fail "$3: the picture shows clip frame '$seen', not $2"
}

# Ends the test at once: a step it cannot go on without did not happen.
stop_test() {
  echo "FAIL: $*"
  cat "$work/rotopix.log"
  exit 1
}

# The end of a test: everything it started is ended; on failures rotopix's output is shown.
finish_test() {
  cleanup
  if [ $failures -ne 0 ]; then
    echo "--- rotopix output ---"
    cat "$work/rotopix.log"
    exit 1
  fi
  echo "PASS"
  exit 0
}
