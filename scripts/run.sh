#!/usr/bin/env bash
# Builds the three programs and the example data (into build/dist/data), not the tests, and
# starts clubbook in run/. run/ gets a copy of the example data only when it holds no tables,
# so what was typed there last time is still there; --fresh starts again from the example data.
#   scripts/run.sh           clubbook on the data in run/ (the example data the first time)
#   scripts/run.sh --fresh   clubbook on a fresh copy of the example data (run/ is emptied)
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=no
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=yes ;;
    -h|--help) sed -n '2,6s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "scripts/run.sh: unknown option $arg (try --help)" >&2; exit 2 ;;
  esac
done

scripts/deps.sh
source scripts/build_settings.sh
# A build folder that is there keeps its settings (scripts/test.sh's are the same); the build
# configures itself again when a CMakeLists.txt has changed.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja "${build_flags[@]}"
fi
cmake --build "$build_dir" --target clubbook userguide launcher example_data

holds_tables() {
  [ -n "$(find run -maxdepth 1 -type f -iname '*.dbf' -print -quit 2>/dev/null)" ]
}
if [ "$fresh" = yes ]; then
  rm -rf run
fi
mkdir -p run
if ! holds_tables; then
  cp "$build_dir"/dist/data/* run/
fi
cd run
exec "../$build_dir/bin/clubbook"
