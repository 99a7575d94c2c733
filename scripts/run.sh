#!/usr/bin/env bash
# Builds the programs and the example data (into build/dist/data) and starts clubbook on a
# fresh copy of that data in run/, so the built example stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
rm -rf run && mkdir -p run
cp build/dist/data/* run/
cd run
exec ../build/clubbook/core/clubbook
