#!/usr/bin/env bash
# Makes the .deb from a Release build and checks it the way a user would meet it: unpacked
# into a scratch root (dpkg -x, so nothing of this machine changes), the program starts
# without a display (--version, an export), carries its desktop entry, icon and licence,
# and, started in an empty folder with no gui/, prepares the user's working folder from
# its share folder and opens its window (on an Xvfb of its own, when Xvfb is installed).
#   scripts/check_deb.sh <release build dir>
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
scratch=$(mktemp -d)
pid=""
xvfb=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== Debian package =="
rm -f "$build"/rotopix_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$build"/rotopix_*.deb)
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
dpkg -x "$deb" "$scratch/root" || { echo "FAIL: dpkg -x"; exit 1; }
usr=$scratch/root/usr
for f in bin/rotopix share/applications/rotopix.desktop share/icons/hicolor/128x128/apps/rotopix.png \
  share/doc/rotopix/copyright share/rotopix/gui/tools.bu share/man/man1/rotopix.1.gz; do
  [ -e "$usr/$f" ] || fail "the package has no /usr/$f"
done
entry=$usr/share/applications/rotopix.desktop
grep -q '^Exec=rotopix %f$' "$entry" || fail "the desktop entry does not start rotopix on the file it is given"
grep -q '^MimeType=application/x-rotopix-project;$' "$entry" || fail "the desktop entry does not open .rsc projects"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
fi
for size in 16 32 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/rotopix.png
  [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$icon" 2>/dev/null)" = "$size $size" ] ||
    fail "no $size x $size icon at $icon"
done

# Debian's own checks: lintian on the package (no error, no warning), AppStream's validator
# on the metainfo, and shared-mime-info's database built from the package's type.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian: $(cat "$scratch/lintian.log")"
  echo "lintian: $(grep -c . "$scratch/lintian.log") notes, no error or warning"
else
  fail "lintian is not installed (scripts/packages-test.txt)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$usr/share/metainfo/org.rotopix.rotopix.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$scratch/appstream.log")"
else
  fail "appstreamcli is not installed (scripts/packages-test.txt)"
fi
if command -v update-mime-database >/dev/null; then
  mkdir -p "$scratch/mime/packages"
  cp "$usr/share/mime/packages/rotopix.xml" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" >/dev/null 2>&1 || fail "update-mime-database refuses rotopix.xml"
  grep -q 'application/x-rotopix-project:\*\.rsc' "$scratch/mime/globs2" 2>/dev/null ||
    fail "shared-mime-info does not map *.rsc to the project type: $(cat "$scratch/mime/globs2" 2>&1)"
fi

version=$(env -u DISPLAY "$usr/bin/rotopix" --version 2>&1) || fail "rotopix --version failed: $version"
grep -q 'GPL-3.0-or-later' <<<"$version" || fail "rotopix --version does not give the licence: $version"
echo "${version%%$'\n'*}"

# An export by the unpacked program, without a display.
mkdir -p "$scratch/art/saves/one"
printf '128,128,0,0\r\n0,0,1\r\n0,0\r\n' >"$scratch/art/saves/one.rsc"
"$build/tools/make_icon" "$scratch/art/saves/one/one0_0.png" >/dev/null 2>&1
(cd "$scratch/art" && env -u DISPLAY "$usr/bin/rotopix" export saves/one.rsc one.gif) || fail "the unpacked rotopix cannot export"

if command -v Xvfb >/dev/null; then
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  mkdir -p "$scratch/home" "$scratch/empty"
  (cd "$scratch/empty" && DISPLAY=:$(head -n1 "$scratch/display") HOME=$scratch/home XDG_DATA_HOME= \
    exec "$usr/bin/rotopix") >"$scratch/run.log" 2>&1 &
  pid=$!
  ws=$scratch/home/.local/share/rotopix
  for _ in $(seq 300); do [ -e "$ws/gui/tools.bu" ] && break; sleep 0.1; done  # slow when loaded
  [ -e "$ws/gui/tools.bu" ] || fail "started with no gui/ here, it did not prepare $ws: $(cat "$scratch/run.log")"
  for d in "$root"/data/*; do
    [ -e "$ws/$(basename "$d")" ] || fail "the working folder lacks the default $(basename "$d")"
  done
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the unpacked rotopix did not keep running: $(cat "$scratch/run.log")"
  [ -z "$(ls "$scratch/empty")" ] || fail "it wrote into the folder it was started in: $(ls "$scratch/empty")"
else
  echo "Xvfb is not installed: the start in an empty folder is not checked"
fi

if [ $failures -ne 0 ]; then echo "DEBIAN PACKAGE CHECK FAILED"; exit 1; fi
echo "DEBIAN PACKAGE CHECK PASSED"
