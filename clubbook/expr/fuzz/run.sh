#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, and runs each for the given number of seconds (default 60) on a copy of its
# corpus. Usage: run.sh [seconds] [target...]; targets: expr date_format date_from_text
# double_to_text (default all). Needs clang and libclang-rt-14-dev. Each target first runs the
# inputs in regressions/<target>/ that once failed; new crashing inputs are left in the build
# folder's fuzz-<target>/ as crash-*, to be kept in regressions/ once mended.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="${CLUBBOOK_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(expr date_format date_from_text double_to_text)

cmake -S "$root" -B "$build" -G Ninja -DCLUBBOOK_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  >/dev/null
# shellcheck disable=SC2046
cmake --build "$build" --target $(printf 'cb_%s_fuzz ' "${targets[@]}") >/dev/null

status=0
for target in "${targets[@]}"; do
  binary="$build/clubbook/expr/cb_${target}_fuzz"
  work="$build/fuzz-$target"
  seeds="$here/seeds/$target"
  [ "$target" = expr ] && seeds="$here/corpus"
  mkdir -p "$work/corpus"
  cp -n "$seeds/"* "$work/corpus/" 2>/dev/null || true
  max_len=300
  [ "$target" = expr ] && max_len=900
  if [ -d "$here/regressions/$target" ]; then
    echo "== $target: the inputs that once failed"
    "$binary" "$here/regressions/$target/"* 2>&1 | grep -E "Executed|SUMMARY|runtime error" || status=1
  fi
  echo "== $target: $seconds s"
  (cd "$work" && "$binary" -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 corpus) 2>&1 | tail -n 8 || status=1
done
exit $status
