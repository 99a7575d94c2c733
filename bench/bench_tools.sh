# Sourced by the whole-process benchmarks: checks that the build holds large_club and clubbook
# and that hyperfine is there, and sets $clubbook to clubbook's full path.
#   build=... ; source bench/bench_tools.sh
for tool in "$build/bench/large_club" "$build/bin/clubbook"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "needs hyperfine: apt-get install hyperfine" >&2; exit 1; }
clubbook=$(realpath "$build/bin/clubbook")
