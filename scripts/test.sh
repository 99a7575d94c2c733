#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
#   scripts/test.sh             the normal build, in build/
#   scripts/test.sh --sanitize  built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLUBBOOK_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DCLUBBOOK_WERROR=ON -DCLUBBOOK_SANITIZE=ON)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build"
# The end-to-end tests drive real terminals in tmux and wait on the screen: they run a few at
# a time after the rest, so a loaded machine does not starve them.
e2e='e2e|dist_install'
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 -E "$e2e"
ctest --test-dir "$build" --output-on-failure -j 3 --timeout 300 -R "$e2e"
