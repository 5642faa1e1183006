#!/usr/bin/env bash
# Makes the working folder rotopix runs in: gui/ and the shipped defaults, outside the sources.
# User files (saves/, temp/, render/, painted skins) already there are kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ws=${1:-$root/workspace}
mkdir -p "$ws"
rm -rf "$ws/gui"
cp -r "$root/gui" "$ws/gui"
if [ -d "$root/data" ]; then
  for item in "$root"/data/*; do
    [ -e "$item" ] || continue
    name=$(basename "$item")
    # Never overwrite what the user has changed in the working copy of a default.
    [ -e "$ws/$name" ] || cp -r "$item" "$ws/$name"
  done
fi
echo "$ws"
