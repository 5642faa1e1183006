#!/usr/bin/env bash
# Installs what is needed, builds rotopix and starts it in workspace/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DROTOPIX_TESTS=OFF -DROTOPIX_BENCH=OFF
ws=$(bash "$root/scripts/prepare_workspace.sh")
# rotopix starts in the workspace: a clip named relative to where the user stands is made
# absolute first, so `scripts/run.sh --video clip.mp4` finds it.
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --video)
      args+=("$1")
      shift
      [ $# -gt 0 ] && args+=("$(realpath -m -- "$1")") && shift
      ;;
    --video=?*) args+=("--video=$(realpath -m -- "${1#--video=}")"); shift ;;
    *) args+=("$1"); shift ;;
  esac
done
cd "$ws"
exec "$root/build/src/app/rotopix" ${args[@]+"${args[@]}"}
