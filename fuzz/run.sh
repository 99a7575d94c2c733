#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in a build folder of their own, replays the inputs that once failed
# (regressions/<target>/), then runs each target for the given number of seconds on a corpus
# grown from its seeds and regressions.
#
#   run.sh [-j workers] [-p] [seconds] [target...]
#
#   seconds   per target, default 60
#   targets   table index expr expr_table date_format date_from_text double_to_text keys csv pgn json
#             (default all)
#   -j N      libFuzzer workers per target (default 1, or $CLUBBOOK_FUZZ_JOBS)
#   -p        run the targets side by side instead of one after another
#
# The build folder is $CLUBBOOK_FUZZ_BUILD (default build-fuzz at the top of the repository);
# each target works in its fuzz-<target>/ there: corpus/, fuzz.log, and the crash-*, timeout-*
# and oom-* inputs it found, to be kept in regressions/<target>/ once mended. Needs clang and
# libclang-rt-14-dev. Exits non-zero when a regression fails or a run found a fault.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${CLUBBOOK_FUZZ_BUILD:-$root/build-fuzz}"
jobs="${CLUBBOOK_FUZZ_JOBS:-1}"
side_by_side=0
while getopts "j:p" option; do
  case "$option" in
    j) jobs="$OPTARG" ;;
    p) side_by_side=1 ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seconds="${1:-60}"
shift || true
all=(table index expr expr_table date_format date_from_text double_to_text keys csv pgn json)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $target "* ]] || { echo "unknown target: $target" >&2; exit 2; }
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "seconds must be a positive number" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DCLUBBOOK_FUZZ=ON -DCLUBBOOK_WERROR=ON \
  -DCLUBBOOK_DIRS="clubbook/platform;clubbook/expr;clubbook/store;clubbook/ui;clubbook/formats;clubbook/club;clubbook/report;clubbook/cli;clubbook/app;clubbook/testing;fuzz" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fsized-deallocation" \
  >/dev/null
# shellcheck disable=SC2046
cmake --build "$build" --target $(printf 'cb_%s_fuzz ' "${targets[@]}") >/dev/null

max_len() {
  case "$1" in
    table) echo 8192 ;;
    index) echo 12288 ;;
    expr | expr_table) echo 900 ;;
    *) echo 300 ;;
  esac
}

# The targets' scratch files, removed at the end (libFuzzer's workers leave theirs behind).
scratch_base=/tmp
[ -d /dev/shm ] && scratch_base=/dev/shm
export CLUBBOOK_FUZZ_SCRATCH
CLUBBOOK_FUZZ_SCRATCH="$(mktemp -d "$scratch_base/cb_fuzz_run_XXXXXX")"
trap 'rm -rf "$CLUBBOOK_FUZZ_SCRATCH"' EXIT

status=0
for target in "${targets[@]}"; do
  regressions="$here/regressions/$target"
  [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ] || continue
  echo "== $target: the inputs that once failed"
  if ! "$build/fuzz/cb_${target}_fuzz" "$regressions"/* >"$build/replay-$target.log" 2>&1; then
    grep -E "SUMMARY|runtime error|fuzz target:|ERROR" "$build/replay-$target.log" | head -n 5 || true
    status=1
  fi
done

# Runs one target; its log is fuzz.log in its folder.
fuzz_one() {
  local target="$1" work="$build/fuzz-$1"
  mkdir -p "$work/corpus"
  cp -n "$here/seeds/$target/"* "$here/regressions/$target/"* "$work/corpus/" 2>/dev/null || true
  # Absolute paths: a target may change its working folder.
  "$build/fuzz/cb_${target}_fuzz" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" \
    >"$work/fuzz.log" 2>&1 || true
}

# The last line of libFuzzer's progress, and the faults left in the target's folder.
summary() {
  local target="$1" work="$build/fuzz-$1"
  local faults
  faults=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'timeout-*' \
    -o -maxdepth 1 -name 'oom-*' | wc -l)
  echo "== $target: $seconds s x $jobs workers"
  grep -E '^#[0-9]+' "$work/fuzz.log" | tail -n 1 || true
  grep -E '^stat::' "$work/fuzz.log" || true
  echo "corpus: $(find "$work/corpus" -type f | wc -l) inputs; faults left in $work: $faults"
  [ "$faults" -eq 0 ] || status=1
}

if [ "$side_by_side" -eq 1 ]; then
  for target in "${targets[@]}"; do fuzz_one "$target" & done
  wait
  for target in "${targets[@]}"; do summary "$target"; done
else
  for target in "${targets[@]}"; do
    fuzz_one "$target"
    summary "$target"
  done
fi
exit $status
