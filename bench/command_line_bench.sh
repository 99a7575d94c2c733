#!/usr/bin/env bash
# Whole-process times of the command line on a large club: clubbook report club-summary to
# /dev/null, clubbook grades and ratings, measured with hyperfine (Debian's hyperfine package).
#
#   bench/command_line_bench.sh [build-dir] [records]   (default build, 300000 games)
set -euo pipefail
build=${1:-build}
records=${2:-300000}
source "$(dirname "$0")/bench_tools.sh"
club=$(mktemp -d "${TMPDIR:-/tmp}/cb_command_line_bench.XXXXXX")
trap 'rm -rf "$club"' EXIT
echo "building a club of $records games in $club ..."
"$build/bench/large_club" "$club" "$records"
hyperfine --warmup 1 --runs 5 \
  "$clubbook -C $club report club-summary > /dev/null" \
  "$clubbook -C $club report club-analysis > /dev/null" \
  "$clubbook -C $club grades > /dev/null" \
  "$clubbook -C $club grades --format json > /dev/null" \
  "$clubbook -C $club ratings --start 01/05/1991 > /dev/null 2>&1" \
  "$clubbook -C $club check"
