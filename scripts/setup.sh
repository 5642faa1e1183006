#!/usr/bin/env bash
# Installs the Debian packages rotopix needs. Quick when nothing is missing.
#   scripts/setup.sh        what building and running needs (packages.txt)
#   scripts/setup.sh test   that and what the tests need (packages-test.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/packages.txt")
case ${1:-run} in
  run) ;;
  test) lists+=("$here/packages-test.txt") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The tests drive browsers and read exports with npm packages: Node and npm from Debian,
# unless a Node is installed already (another Node's npm would clash with Debian's).
if [ "${1:-run}" = test ] && ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The npm packages the tests load exports into (game engines, a file reader), at the versions
# of tests/web/package-lock.json, into tests/web/node_modules (never committed). Installed
# again only when the lock file changed since the last install.
if [ "${1:-run}" = test ]; then
  web=$here/../tests/web
  if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json" 2>/dev/null; then
    echo "Installing the npm packages of tests/web"
    (cd "$web" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error) &&
      cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
  fi
fi
