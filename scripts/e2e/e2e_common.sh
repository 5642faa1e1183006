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

# Waits about the seconds given, counted in tries a tenth of a second apart: a slow command
# makes it wait longer. wait_until counts real seconds, for commands as slow as a screenshot.
wait_for() {  # seconds, command...
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

wait_until() {  # seconds, command...
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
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
  wait_until 60 drawn_shows 770 240 1E1E1E || return 1
  xdotool mousemove "${1:-$((screen_w / 2))}" "${2:-$((screen_h / 2))}" sleep 0.2 key Return
  wait_until 60 not drawn_shows 770 240 1E1E1E
}
# The same, for a start-up whose next screen is "Load file: Y/N", which ignores Return: Return
# is pressed again while the chooser stays. Under wine a key that comes before the new window
# has been made active is lost, and on a loaded machine that can be the first Return.
choose_display_before_load_question() {
  local next=0 end=$((SECONDS + 60))
  wait_until 60 drawn_shows 770 240 1E1E1E || return 1
  while [ $SECONDS -lt $end ]; do
    drawn_shows 770 510 1E1E1E && return 0
    if [ $SECONDS -ge $next ] && drawn_shows 770 240 1E1E1E; then
      xdotool mousemove "$((screen_w / 2))" "$((screen_h / 2))" sleep 0.2 key Return
      next=$((SECONDS + 3))
    fi
    sleep 0.2
  done
  return 1
}
# A question or message box in the middle of the screen.
await_prompt() { wait_until 60 drawn_shows 770 510 1E1E1E; }
# The setup screen: its red outline around the rectangle.
await_setup_screen() { wait_until 60 drawn_shows 0 500 FF0000; }
# The panels: the canvas panel's title strip.
await_panels() { wait_until 60 drawn_shows 1000 10 646464; }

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

# Waits (up to 30 s) until the screen has not changed for a second. rotopix takes one mouse
# button change a pass while keys go straight to the front panel, so on a slow machine a key
# typed after a few clicks can reach a panel before the clicks that should have moved the
# front: clicks that change the screen are let settle before such a key.
settle_screen() {
  local last="" now end=$((SECONDS + 30))
  while [ $SECONDS -lt $end ]; do
    shot
    now=$(md5sum <"$work/shot.png")
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 1
  done
  return 1
}

# Types a key that changes the screen and waits (up to 10 s) until it has: a pass takes one
# key and drops the others typed meanwhile, so on a slow machine a quick second key is lost.
key_seen() {
  local before end=$((SECONDS + 10))
  shot
  before=$(md5sum <"$work/shot.png")
  xdotool key "$1"
  while [ $SECONDS -lt $end ]; do
    shot
    [ "$(md5sum <"$work/shot.png")" != "$before" ] && return 0
    sleep 0.1
  done
  return 1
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
