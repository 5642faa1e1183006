#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a bounded time:  scripts/fuzz.sh <seconds-per-target> [target...]
# Targets run two at a time (FUZZ_JOBS to change). Each keeps what it finds in
# build-fuzz/work/<target>, so later runs go on from there; crashes land in
# build-fuzz/artifacts/. Every crash or hang found and fixed, kept under
# tests/fixtures/fuzz/<target>/, is replayed first and must now run quickly. Exits non-zero
# when any target crashed, leaked, hung or ran out of memory.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh <seconds-per-target> [target...]" >&2
  exit 2
fi
shift
jobs=${FUZZ_JOBS:-2}
build=$root/build-fuzz
all=(text_items bmp picture project gui skin skeleton animation gif aseprite)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

dictionary() {
  case $1 in
    bmp|picture|gif|aseprite) echo "$root/fuzz/dict/picture.dict" ;;
    project|gui|skin) echo "$root/fuzz/dict/files.dict" ;;
    *) echo "$root/fuzz/dict/text.dict" ;;
  esac
}

echo "== fuzz build =="
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
names=()
for t in "${targets[@]}"; do names+=("${t}_fuzz"); done
cmake --build "$build" --parallel "$(nproc)" --target "${names[@]}" >/dev/null || {
  cmake --build "$build" --target "${names[@]}" 2>&1 | tail -30
  exit 1
}
mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
echo "== replaying fixed problems =="
for t in "${targets[@]}"; do
  fixtures=$root/tests/fixtures/fuzz/$t
  [ -d "$fixtures" ] || continue
  mapfile -t files < <(find "$fixtures" -type f | sort)
  [ ${#files[@]} -eq 0 ] && continue
  if "$build/${t}_fuzz" -timeout=5 "${files[@]}" >"$build/logs/$t.replay.log" 2>&1; then
    echo "$t: ${#files[@]} fixed problems replayed"
  else
    echo "$t: a fixed problem is back (see $build/logs/$t.replay.log)"
    tail -20 "$build/logs/$t.replay.log"
    status=1
  fi
done

run() {
  local t=$1 work=$build/work/$1
  mkdir -p "$work"
  "$build/${t}_fuzz" "$work" "$root/fuzz/corpus/$t" -dict="$(dictionary "$t")" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" >"$build/logs/$t.log" 2>&1
}

echo "== fuzzing ${#targets[@]} targets for ${seconds} s each, $jobs at a time =="
declare -A pids
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run "$t" &
  pids[$t]=$!
done
printf '%-12s %12s %8s %8s %8s  %s\n' target executions cov ft corpus result
for t in "${targets[@]}"; do
  wait "${pids[$t]}"
  rc=$?
  log=$build/logs/$t.log
  line=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -1)
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$')
  cov=$(grep -oE 'cov: [0-9]+' <<<"$line" | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' <<<"$line" | grep -oE '[0-9]+')
  corp=$(grep -oE 'corp: [0-9]+' <<<"$line" | grep -oE '[0-9]+')
  result=ok
  if [ $rc -ne 0 ]; then
    result="FAILED ($(grep -m1 -oE 'ERROR: libFuzzer: [a-z-]+|ERROR: [A-Za-z]+Sanitizer: [a-z-]+|runtime error|fuzz check failed: .*' "$log"); see $log)"
    status=1
  fi
  printf '%-12s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
[ $status -ne 0 ] && echo "FUZZING FOUND PROBLEMS (artifacts in $build/artifacts)"
exit $status
