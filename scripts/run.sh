#!/usr/bin/env bash
# Builds the programs and starts clubbook on a fresh copy of the bundled example data in
# run/ (so the example in the repository stays clean).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
rm -rf run && mkdir -p run
if [ -d dist/data ]; then cp dist/data/* run/; fi
cd run
if [ -x ../build/clubbook/core/clubbook ]; then
  exec ../build/clubbook/core/clubbook
else
  exec ../build/tests/e2e/toolkit_demo
fi
