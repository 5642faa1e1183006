#!/usr/bin/env bash
# The Windows package as a user gets it: rotopix.exe carries its icon and version information,
# README.txt has Windows line ends, and the exe's animated PNG export under wine decodes on
# the Linux side (FFmpeg) to the same frames and times as the Linux build's.
# Usage: package_test.sh <unpacked package folder> <source-root>  (wine set up by the caller)
set -uo pipefail
package=$(realpath "$1")
root=$(realpath "$2")
source "$root/scripts/e2e/e2e_common.sh"
source "$root/tests/cli/cli_fixture.sh"
require_tools wine python3 convert ffprobe ffmpeg
exe=$package/rotopix.exe

python3 - "$exe" "$package/README.txt" "$root/cmake/rotopix.ico" <<'PY' || fail "the exe or README.txt (see above)"
import struct, sys
exe, readme, ico = (open(p, "rb").read() for p in sys.argv[1:4])
bad = 0
# The resource section, found through the PE header's section table.
pe = struct.unpack_from("<I", exe, 0x3C)[0]
sections, optional = struct.unpack_from("<HxxxxxxxxxxxxH", exe, pe + 6)
table = pe + 24 + optional
names = [exe[table + 40 * i:table + 40 * i + 8].rstrip(b"\0") for i in range(sections)]
if b".rsrc" not in names:
    print(f"rotopix.exe has no resource section (sections: {names})"); bad += 1
for key, value in (("ProductVersion", "0."), ("FileDescription", "rotopix"), ("OriginalFilename", "rotopix.exe")):
    if key.encode("utf-16-le") not in exe or value.encode("utf-16-le") not in exe:
        print(f"rotopix.exe has no {key} in its version information"); bad += 1
# Each size of the icon file, as the exe holds it (PNG data, 16 to 256 pixels).
count = struct.unpack_from("<H", ico, 4)[0]
for i in range(count):
    size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
    if ico[offset:offset + size] not in exe:
        print(f"rotopix.exe lacks icon image {i} of rotopix.ico"); bad += 1
lines = readme.split(b"\n")
if len(lines) < 10 or any(not l.endswith(b"\r") for l in lines[:-1]) or lines[-1] != b"":
    print("README.txt is missing or does not end every line with CR LF"); bad += 1
sys.exit(1 if bad else 0)
PY

cd "$work" || exit 1
make_walk_project "$work"
wine "$exe" export saves/walk.rsc walk.apng --scale 2 --fps 8 >out.txt 2>&1 </dev/null || fail "rotopix.exe cannot export an APNG: $(cat out.txt)"
times=$(ffprobe -v error -show_entries frame=best_effort_timestamp_time -of csv=p=0 walk.apng | tr '\n' ' ')
[ "$times" = "0.000000 0.125000 0.250000 0.375000 " ] || fail "the APNG's frames are at $times"
ffmpeg -v error -i walk.apng -fps_mode passthrough -f rawvideo -pix_fmt rgba - >frames.raw 2>/dev/null || fail "ffmpeg cannot decode it"
python3 - <<PY || fail "the APNG's pixels are not the walk's (see above)"
import sys
$WALK_EXPECTED
raw = open("frames.raw", "rb").read()
n = 12 * 8 * 4
bad = 0
for f in range(4):
    frame = raw[f * n:(f + 1) * n]
    for y in range(8):
        for x in range(12):
            r, g, b, a = frame[(y * 12 + x) * 4:(y * 12 + x) * 4 + 4]
            want = walk_frame(f).get((x // 2, y // 2))
            if (want is None) != (a == 0) or (want and (r, g, b) != want):
                print(f"frame {f} pixel {x},{y}: {(r, g, b, a)}, not {want}"); bad += 1
sys.exit(1 if bad or len(raw) != 4 * n else 0)
PY

exit $((failures > 0))
