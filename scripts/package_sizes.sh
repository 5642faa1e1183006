#!/usr/bin/env bash
# Measures what each package list would install on a bare Debian system: apt resolves the
# lists (no recommends, as scripts/setup.sh installs them) against a status holding only the
# packages every Debian system has (essential, required, important and what they need),
# and the installed sizes of the packages it would add are summed.
#   scripts/package_sizes.sh     (needs the apt package lists: apt-get update)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/status" <<'PY'
import re, sys
paras = {}
for para in open("/var/lib/dpkg/status").read().split("\n\n"):
    m = re.search(r"^Package: (\S+)", para, re.M)
    if m and re.search(r"^Status: install ok installed", para, re.M):
        paras[m.group(1)] = para
def deps(p):
    for field in ("Depends", "Pre-Depends"):
        m = re.search(r"^%s: (.*)$" % field, paras[p], re.M)
        for alt in (m.group(1).split(",") if m else []):
            for name in (a.strip().split()[0].split(":")[0] for a in alt.split("|")):
                if name in paras:
                    yield name
                    break
todo = [p for p, t in paras.items() if re.search(r"^(Priority: (required|important)|Essential: yes)", t, re.M)]
seen = set()
while todo:
    p = todo.pop()
    if p not in seen:
        seen.add(p)
        todo.extend(deps(p))
open(sys.argv[1], "w").write("\n\n".join(paras[p] for p in sorted(seen)) + "\n\n")
PY

names() { grep -v '^\s*#' "$@" | sed '/^\s*$/d'; }
added() {
  apt-get -s -o Dir::State::status="$work/status" --no-install-recommends install "$@" 2>/dev/null |
    awk '/^Inst/ {print $2}' | sort -u
}
kib() { xargs -r apt-cache show --no-all-versions 2>/dev/null | awk '/^Installed-Size:/ {s += $2} END {print s + 0}'; }

mapfile -t run < <(names "$here/packages.txt")
mapfile -t test < <(names "$here/packages-test.txt")
added "${run[@]}" >"$work/run"
added "${run[@]}" "${test[@]}" >"$work/all"
comm -13 "$work/run" "$work/all" >"$work/test"
printf 'scripts/run.sh  (packages.txt):       %4d packages, %5d MiB installed\n' \
  "$(wc -l <"$work/run")" "$(($(kib <"$work/run") / 1024))"
printf 'scripts/test.sh (+ packages-test.txt): %4d more,     %5d MiB more\n' \
  "$(wc -l <"$work/test")" "$(($(kib <"$work/test") / 1024))"
