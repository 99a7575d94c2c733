#!/usr/bin/env bash
# Whole-process times of the data commands on a large club, measured with hyperfine (Debian's
# hyperfine package): export as CSV and JSON, the check of an import (--dry-run, with and without
# the search for games held twice), the import of every game into an empty set of files (each
# run on a fresh copy), and the grade chart. The large club holds results of 2 and games held
# twice: the imports take them as they are.
#
#   bench/data_commands_bench.sh [build-dir] [records]   (default build, 300000 games)
set -euo pipefail
build=${1:-build}
records=${2:-300000}
source "$(dirname "$0")/bench_tools.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/cb_data_commands_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
club="$work/club" empty="$work/empty" target="$work/target"
mkdir -p "$club" "$empty"
echo "building a club of $records games in $club ..."
"$build/bench/large_club" "$club" "$records"
"$build/bench/large_club" "$empty" 0
"$clubbook" -C "$club" export club > "$work/club.csv"
echo "club.csv: $(wc -c < "$work/club.csv") bytes"
hyperfine --warmup 1 --runs 5 \
  "$clubbook -C $club export club > /dev/null" \
  "$clubbook -C $club export club --format json > /dev/null" \
  "$clubbook -C $empty import club $work/club.csv --dry-run --allow-input-errors" \
  "$clubbook -C $empty import club $work/club.csv --dry-run --allow-input-errors --allow-duplicates" \
  "$clubbook -C $club chart --player 1 > /dev/null"
hyperfine --runs 3 --prepare "rm -rf $target && cp -r $empty $target" \
  "$clubbook -C $target import club $work/club.csv --allow-input-errors --allow-duplicates"
