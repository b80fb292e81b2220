#!/usr/bin/env bash
# Benchmarks the join run end to end against the stand-in server's own join of the same
# tables: N = 10,000, 100,000 and 1,000,000 rows per table (or the sizes given as
# arguments), three runs each, and prints the medians as one table.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
source scripts/lib/build.sh
source scripts/lib/standin.sh

trap standin_stop EXIT

SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000 1000000)
RUNS=${BENCH_RUNS:-3}

install_packages
build_project build-bench -DCMAKE_BUILD_TYPE=Release >/tmp/varnolt-bench-build.log 2>&1 \
  || { cat /tmp/varnolt-bench-build.log >&2; exit 1; }
standin_start

# The median of the values of one field over the lines given on standard input.
median() {
  sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

FIELDS=(copy1 copy2 retypes join staging_table server_table total server_join ratio peak_mb)
printf '%-9s' rows
printf ' %13s' "${FIELDS[@]}"
printf '\n'
for n in "${SIZES[@]}"; do
  lines=
  for _ in $(seq 1 "$RUNS"); do
    line=$(build-bench/bench/varnolt_bench "$n")
    lines+="$line"$'\n'
  done
  printf '%-9s' "$n"
  for field in "${FIELDS[@]}"; do
    printf ' %13s' "$(printf '%s' "$lines" | median "$field")"
  done
  printf '\n'
done
echo "(seconds, medians of $RUNS runs; ratio = total / server_join; peak_mb = peak resident memory of the process)"
