#!/usr/bin/env bash
# Installs what is needed, builds rotopix and starts it in workspace/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DROTOPIX_TESTS=OFF -DROTOPIX_BENCH=OFF
ws=$(bash "$root/scripts/prepare_workspace.sh")
cd "$ws"
exec "$root/build/src/app/rotopix" "$@"
