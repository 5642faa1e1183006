#!/usr/bin/env bash
# A project received from someone else, laid out to catch writes: links where the saver once
# put its temporary files, a cell that is a link to a picture outside the working folder and a
# cell cut short. The real rotopix opens it, names the cells it could not read, takes a stroke
# and saves with Ctrl+S; at exit a name too long for the file system is refused with a
# message and the next name saves the same work. Nothing outside is read or written, the
# cells it could not read stay as they were, and the second project shares no file with the first.
# Usage: received_project_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")

source "$root/scripts/e2e/e2e_common.sh"
require_tools Xvfb xdotool convert

# 480 x 270 cells, zoom 1, no pan: document pixel (x, y) lies under screen pixel (x + 1032, y + 346).
screen_x() { echo $(($1 + 1032)); }
screen_y() { echo $(($1 + 346)); }

start_xvfb || { echo "FAIL: Xvfb did not start"; exit 1; }

make_workspace
out=$work/outside
mkdir -p "$ws/saves/recv" "$out"
echo precious >"$out/victim"
convert -size 480x270 'xc:rgba(255,0,0,255)' "PNG32:$out/secret.png" || { echo "FAIL: cannot make pictures"; exit 1; }
printf '480,270,2,0\r\n0,0,1\r\n0,0\r\n' >"$ws/saves/recv.rsc"
convert -size 480x270 'xc:rgba(255,255,255,0)' "PNG32:$ws/saves/recv/recv0_0.png"
ln -s "$out/secret.png" "$ws/saves/recv/recv0_1.png"
head -c 60 "$ws/saves/recv/recv0_0.png" >"$ws/saves/recv/recv0_2.png"
ln -s "$out/victim" "$ws/saves/recv.rsc.tmp"
ln -s "$out/victim" "$ws/saves/recv/recv0_0.png.tmp"
cut_bytes=$(md5sum <"$ws/saves/recv/recv0_2.png")
secret_bytes=$(md5sum <"$out/secret.png")

start_rotopix saves/recv.rsc
choose_display || stop_test "the display chooser did not show, or did not go"
await_prompt || stop_test "no message on the cells not read whole"
xdotool key space  # the cells not read whole
sleep 0.8
xdotool key space  # the missing video
sleep 0.8
xdotool key Return  # the setup screen
await_panels
kill -0 $app 2>/dev/null || { echo "FAIL: rotopix ended during start-up"; cat "$work/rotopix.log"; exit 1; }

xdotool mousemove "$(screen_x 100)" "$(screen_y 100)" sleep 0.3 mousedown 1 sleep 0.1
for x in 110 125 140; do xdotool mousemove "$(screen_x $x)" "$(screen_y 100)" sleep 0.05; done
xdotool sleep 0.1 mouseup 1 sleep 0.5
sleep 1  # a second apart, so a file written by the save is newer than the mark
touch "$work/before-save"
xdotool key ctrl+s
expected=$(for x in $(seq 100 140); do echo "$x,100 #000000FF"; done | sort)
cell=$ws/saves/recv/recv0_0.png
wait_for 10 test "$ws/saves/recv.rsc" -nt "$work/before-save" || fail "Ctrl+S wrote no saves/recv.rsc"
[ "$(painted "$cell" | sort)" = "$expected" ] || fail "the saved cell does not hold exactly the stroke"

# At exit: a 300-byte name, refused with a message, then a name that saves.
hold_escape || fail "no exit question"
xdotool key y  # Save file
sleep 0.5
xdotool type --delay 5 "$(printf 'n%.0s' $(seq 300))"
xdotool key Return
sleep 0.5
xdotool key n  # Export scaled frames
sleep 0.8
kill -0 $app 2>/dev/null || fail "rotopix ended on a name too long for the file system"
xdotool key space  # the refusal
sleep 0.5
xdotool type --delay 40 copy
xdotool key Return
expect_end "after the exit save"
copy=$ws/saves/copy/copy0_0.png
if [ -s "$copy" ]; then
  [ "$(painted "$copy" | sort)" = "$expected" ] || fail "the exit save under the second name lost the stroke"
  [ "$(stat -c %h "$copy")" = 1 ] || fail "saves/copy/copy0_0.png shares its file with another name"
else
  fail "the exit save under the second name wrote no saves/copy/copy0_0.png"
fi
ls "$ws/saves" | grep -q '^nnnn' && fail "something was written under the refused name"

# Nothing outside was written; the links and the cut cell are as they were.
[ "$(cat "$out/victim")" = precious ] || fail "a file outside the working folder was overwritten"
[ "$(md5sum <"$out/secret.png")" = "$secret_bytes" ] || fail "the picture outside was changed"
[ -L "$ws/saves/recv.rsc" ] && fail "saves/recv.rsc became a link"
[ -L "$ws/saves/recv/recv0_1.png" ] || fail "the linked cell was replaced though it was never edited"
[ "$(md5sum <"$ws/saves/recv/recv0_2.png")" = "$cut_bytes" ] || fail "the cut-short cell was overwritten"
[ -e "$ws/saves/recv/recv0_2.png.damaged" ] && fail "an unedited cell was set aside"

finish_test
