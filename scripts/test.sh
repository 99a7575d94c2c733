#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test. Prints one line per step and
# per test program, and the whole output only of what failed; the full logs stay in
# BUILD/test-logs/. Fails when anything fails.
#   scripts/test.sh             the normal build, in build/ (with scripts/run.sh's settings)
#   scripts/test.sh --sanitize  built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
# CLUBBOOK_JOBS=N caps the parallel compiles and tests (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

source scripts/build_settings.sh
build=$build_dir
flags=("${build_flags[@]}")
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DCLUBBOOK_WERROR=ON -DCLUBBOOK_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
jobs=${CLUBBOOK_JOBS:-$(nproc)}
logs="$PWD/$build/test-logs"
mkdir -p "$logs"

# step NAME LOG COMMAND...: runs the command with its output in the log; says "ok", or shows
# the log (without the build's progress lines) and fails.
step() {
  local name=$1 log=$2
  shift 2
  if "$@" >"$log" 2>&1; then
    echo "$name: ok"
  else
    echo "$name: FAILED ($log)"
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" || true
    exit 1
  fi
}

step configure "$logs/configure.log" cmake -S . -B "$build" -G Ninja "${flags[@]}"
step build "$logs/build.log" cmake --build "$build" -j "$jobs"

# run_tests NAME JOBS CTEST-ARGS...: one CTest run, summed up; 1 when a test failed.
run_tests() {
  local name=$1 parallel=$2
  shift 2
  ctest --test-dir "$build" --show-only=json-v1 "$@" >"$logs/$name-tests.json"
  local status=0
  ctest --test-dir "$build" -j "$parallel" --timeout 300 --output-junit "$logs/$name.xml" "$@" \
    >"$logs/$name.log" 2>&1 || status=$?
  echo "$name tests:"
  if [ ! -f "$logs/$name.xml" ]; then
    cat "$logs/$name.log"
    return 1
  fi
  python3 scripts/test_summary.py "$logs/$name-tests.json" "$logs/$name.xml" "$logs/$name.log" ||
    return 1
  if [ "$status" -ne 0 ]; then
    # CTest failed without a failed test (an error of its own): its log says why.
    cat "$logs/$name.log"
    return 1
  fi
}

# The end-to-end tests drive real terminals in tmux and wait on the screen: they run a few at
# a time after the rest, so a loaded machine does not starve them.
e2e='e2e|dist_install'
failed=0
run_tests unit "$jobs" -E "$e2e" || failed=1
run_tests end-to-end "$((jobs < 3 ? jobs : 3))" -R "$e2e" || failed=1
if [ "$failed" -ne 0 ]; then
  echo "scripts/test.sh: tests FAILED (full logs in $logs)"
  exit 1
fi
echo "scripts/test.sh: all tests passed"
