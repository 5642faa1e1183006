#!/usr/bin/env bash
# Exports follow the project's layers, durations and tags (saves/NAME.timing): hidden layers
# are left out unless --all-layers, opacities scale alpha, each frame keeps its duration in the
# GIF and the sheet's JSON, and --tag exports one tag's frames.
# Usage: export_timing_test.sh <path-to-rotopix> <source-root>
set -uo pipefail
rotopix=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools convert identify python3
cd "$work" || exit 1
make_walk_project "$work"
# Layer 0 (the red pixel) at half opacity; layer 1 (blue, yellow, green) hidden. Frames of
# 40 ms, the default, 250 ms, the default; a tag "step" over frames 1 and 2, ping-pong.
printf '"timing",1\r\n2\r\n"ink",1,0,128\r\n"rough",0,0,255\r\n4\r\n40\r\n0\r\n250\r\n0\r\n1\r\n"step",1,2,"pingpong"\r\n' \
  >saves/walk.timing

run() {  # what, command...
  local what=$1
  shift
  if ! env -u DISPLAY "$rotopix" "$@" >"$work/out.txt" 2>&1; then
    fail "$what: rotopix $* failed: $(cat "$work/out.txt")"
    return 1
  fi
}
pixel() { convert "$1" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)],%[fx:int(255*a+0.5)]" -crop "1x1+$2+$3" info:; }

if run folder export saves/walk.rsc frames; then
  [ "$(pixel frames/walk_000.png 0 3)" = "0,0,0,0" ] || fail "the hidden layer's yellow pixel was exported: $(pixel frames/walk_000.png 0 3)"
  [ "$(pixel frames/walk_000.png 0 0)" = "255,0,0,128" ] || fail "layer 0 at opacity 128 gives $(pixel frames/walk_000.png 0 0)"
fi
if run all-layers export saves/walk.rsc all --all-layers; then
  [ "$(pixel all/walk_000.png 0 3)" = "255,255,0,255" ] || fail "--all-layers left out the hidden layer: $(pixel all/walk_000.png 0 3)"
fi
if run layers export saves/walk.rsc apart --layers; then
  names=$(cd apart && ls | tr '\n' ' ')
  [ "$names" = "walk_layer0_000.png walk_layer0_001.png walk_layer0_002.png walk_layer0_003.png " ] ||
    fail "--layers wrote the hidden layer too: $names"
fi

# 40, 83.3, 250, 83.3 ms end at 40, 123.3, 373.3, 456.7: hundredths 4, 12, 37, 46.
if run gif export saves/walk.rsc walk.gif; then
  [ "$(identify -format '%T,' walk.gif)" = "4,8,25,9," ] || fail "GIF delays: $(identify -format '%T,' walk.gif)"
fi

if command -v ffprobe >/dev/null && run apng export saves/walk.rsc walk.apng; then
  times=$(ffprobe -v error -show_entries frame=best_effort_timestamp_time -of csv=p=0 walk.apng | tr '\n' ' ')
  [ "$times" = "0.000000 0.040000 0.123000 0.373000 " ] || fail "APNG frame times: $times"
fi

if run sheet export saves/walk.rsc walk.png --sheet --json walk.json; then
  python3 - <<'PY' || fail "sheet JSON (see above)"
import json, sys
doc = json.load(open("walk.json"))
durations = [f["duration"] for f in doc["frames"]]
tags = doc["meta"]["frameTags"]
ok = durations == [40, 83, 250, 84] and tags == [{"name": "step", "from": 1, "to": 2, "direction": "pingpong"}]
ok = ok and doc["animations"] == {"step": ["walk_001.png", "walk_002.png"]}
if not ok:
    print("durations", durations, "tags", tags, "animations", doc["animations"])
sys.exit(0 if ok else 1)
PY
fi
if run tag export saves/walk.rsc step.png --sheet --json step.json --tag step; then
  python3 - <<'PY' || fail "--tag sheet JSON (see above)"
import json, sys
doc = json.load(open("step.json"))
names = [f["filename"] for f in doc["frames"]]
tags = doc["meta"]["frameTags"]
ok = names == ["walk_001.png", "walk_002.png"] and [f["duration"] for f in doc["frames"]] == [83, 250] \
    and tags == [{"name": "step", "from": 0, "to": 1, "direction": "pingpong"}]
if not ok:
    print(names, tags)
sys.exit(0 if ok else 1)
PY
fi
env -u DISPLAY "$rotopix" export saves/walk.rsc no.gif --tag run >out.txt 2>&1
status=$?
[ "$status" = 2 ] || fail "an unknown tag gave status $status"
grep -q "has no tag run (its tags: step)" out.txt || fail "an unknown tag says: $(cat out.txt)"

exit $((failures > 0))
