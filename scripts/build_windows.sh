#!/usr/bin/env bash
# Cross-builds rotopix for 64-bit Windows with mingw-w64 and packs it:
#   scripts/build_windows.sh [build dir] [cmake options...]
# Leaves <build dir>/package/rotopix/ (rotopix.exe, gui/, the shipped defaults) and
# dist/rotopix-windows.zip of that folder, ready to unpack and run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DROTOPIX_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

package="$dir/package/rotopix"
rm -rf "$dir/package"
mkdir -p "$package"
x86_64-w64-mingw32-strip -o "$package/rotopix.exe" "$dir/src/app/rotopix.exe"
# The program reads gui/ and the defaults from its working folder: the unpacked folder.
bash "$root/scripts/prepare_workspace.sh" "$package" >/dev/null
cp "$root/README.md" "$package/README.md"
# A short README for Windows, with the line ends Notepad and every Windows tool expect.
sed 's/\r*$/\r/' "$root/scripts/README-windows.txt" >"$package/README.txt"
cp "$root/LICENSE" "$package/LICENSE.txt"

mkdir -p "$root/dist"
zip_path="$root/dist/rotopix-windows.zip"
rm -f "$zip_path"
(cd "$dir/package" && zip -q -r -X "$zip_path" rotopix)
echo "$zip_path"
