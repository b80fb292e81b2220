#!/usr/bin/env bash
# Benchmarks the join run against the stand-in server's own join of the same tables:
# N = 10,000, 100,000 and 1,000,000 rows per table (or the sizes given as arguments),
# BENCH_RUNS runs each (3 unless set), and prints the medians as one table. Each run
# times the server's own join, then the staging path, the same keeping the columns'
# types, the in-server path and the preview, each in a process of its own so that its
# peak memory is its own. A second table sets the comparison (--compare) of two versions
# of a table of N rows beside the plain full join of the same tables, on both paths, and
# beside pandas comparing them (bench/pandas_compare.py, when python3-pandas and
# python3-psycopg2 are installed).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
source scripts/lib/build.sh
source scripts/lib/standin.sh

trap standin_stop EXIT

SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000 1000000)
RUNS=${BENCH_RUNS:-3}
BENCH=build-bench/bench/varnolt_bench

install_packages
# Only the benchmark and what it links: the tests and programs are not needed here.
{ configure_project build-bench -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench --target varnolt_bench -j"$(nproc)"; } \
  >/tmp/varnolt-bench-build.log 2>&1 || { cat /tmp/varnolt-bench-build.log >&2; exit 1; }
standin_start

# The median of the values of one field over the lines given on standard input; - when
# no line has it.
median() {
  sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The value of one field in one line.
field() {
  sed -n "s/.*\\b$1=\\([0-9.]*\\).*/\\1/p" <<<"$2"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

FIELDS=(server_join copy1 copy2 retypes join staging_table server_table total ratio peak_mb
        typed typed_ratio typed_mb typed_vs_text in_server in_server_ratio in_server_mb preview preview_ratio rename opt opt_vs_plain opt_is opt_is_vs_plain)
HEADERS=(server_join copy1 copy2 retypes join stg_table srv_table total ratio peak_mb
         typed ty_ratio ty_mb ty_vs_txt in_server is_ratio is_mb preview pv_ratio rename opt opt_vs_pl opt_is opt_is_vs)
COMPARE_FIELDS=(cmp_join cmp cmp_ratio cmp_mb cmp_join_is cmp_is cmp_is_ratio cmp_is_mb cmp_rows pd_read pd_cmp pd_total pd_mb pd_rows)
COMPARE_HEADERS=(join cmp cmp_ratio cmp_mb join_is cmp_is is_ratio is_mb cmp_rows pd_read pd_cmp pd_total pd_mb pd_rows)
PANDAS=(/usr/bin/python3 bench/pandas_compare.py)
"${PANDAS[0]}" -c 'import pandas, psycopg2' 2>/dev/null ||
  { echo "(pandas is not installed: apt-get install python3-pandas python3-psycopg2; its columns stay empty)" >&2; PANDAS=(); }

# One line of the medians of the given fields over the lines given on standard input.
medians() {
  local lines n=$1 name
  shift
  lines=$(cat)
  printf '%-9s' "$n"
  for name in "$@"; do printf ' %9s' "$(printf '%s' "$lines" | median "$name")"; done
  printf '\n'
}

printf '%-9s' rows
printf ' %9s' "${HEADERS[@]}"
printf '\n'
COMPARE_LINES=()
for n in "${SIZES[@]}"; do
  stem=bench_$$_$n
  # With its default 4 MB of work memory, the server's hash full join puts every row with
  # a NULL key into its first batch, which then never fits: at 10,000,000 rows per table
  # (103,000 NULL keys) it keeps doubling its batches until their file buffers take all
  # memory and the server is killed. 64 MB holds them. Up to 1,000,000 rows the defaults
  # stay: more memory makes the server's own join slower there (bench/RESULTS.md).
  if [ "$n" -gt 1000000 ]; then work_mem=64MB; else work_mem=4MB; fi
  standin_psql -q -c "ALTER DATABASE $STANDIN_DB SET work_mem = '$work_mem'"
  "$BENCH" tables "$n" "$stem"
  lines='' compare_lines=''
  for _ in $(seq 1 "$RUNS"); do
    server=$("$BENCH" server "$stem")
    staging=$("$BENCH" staging "$stem")
    typed=$("$BENCH" typed "$stem")
    in_server=$("$BENCH" in-server "$stem")
    preview=$("$BENCH" preview "$stem")
    options=$("$BENCH" options "$stem")
    options_is=$("$BENCH" options-in-server "$stem")
    own=$(field server_join "$server")
    lines+="$server $staging $typed $in_server $preview $options $options_is"
    lines+=" ratio=$(ratio "$(field total "$staging")" "$own")"
    lines+=" typed_ratio=$(ratio "$(field typed "$typed")" "$own")"
    lines+=" typed_vs_text=$(ratio "$(field typed "$typed")" "$(field total "$staging")")"
    lines+=" in_server_ratio=$(ratio "$(field in_server "$in_server")" "$own")"
    lines+=" preview_ratio=$(ratio "$(field preview "$preview")" "$own")"
    lines+=" opt_vs_plain=$(ratio "$(field opt "$options")" "$(field total "$staging")")"
    lines+=" opt_is_vs_plain=$(ratio "$(field opt_is "$options_is")" "$(field in_server "$in_server")")"$'\n'
    compared_join=$("$BENCH" compared-join "$stem")
    compare=$("$BENCH" compare "$stem")
    compared_join_is=$("$BENCH" compared-join-in-server "$stem")
    compare_is=$("$BENCH" compare-in-server "$stem")
    pandas=
    if [ ${#PANDAS[@]} -gt 0 ]; then
      pandas=$("${PANDAS[@]}" "${stem}_ca" "${stem}_cb" k)
      # pandas must find the rows the comparison wrote, or the two did not do the same work.
      [ "$(field pd_rows "$pandas")" = "$(field cmp_rows "$compare")" ] ||
        { echo "pandas found other rows than varnolt-join: $pandas; $compare" >&2; exit 1; }
    fi
    compare_lines+="$compared_join $compare $compared_join_is $compare_is $pandas"
    compare_lines+=" cmp_ratio=$(ratio "$(field cmp "$compare")" "$(field cmp_join "$compared_join")")"
    compare_lines+=" cmp_is_ratio=$(ratio "$(field cmp_is "$compare_is")" "$(field cmp_join_is "$compared_join_is")")"$'\n'
  done
  "$BENCH" drop "$stem"
  printf '%s' "$lines" | medians "$n" "${FIELDS[@]}"
  COMPARE_LINES+=("$(printf '%s' "$compare_lines" | medians "$n" "${COMPARE_FIELDS[@]}")")
  printf '%s%s' "$lines" "$compare_lines" >>"${BENCH_LOG:-/dev/null}"
done
echo "(seconds, medians of $RUNS runs. server_join: the server's own CREATE TABLE … AS SELECT DISTINCT … FULL"
echo " OUTER JOIN. copy1 … total, ratio, peak_mb: the staging path, its stages, whole run, whole run / server_join"
echo " and peak resident memory of its process in MB. typed, ty_ratio, ty_mb: the same for the staging path keeping"
echo " the columns' types (--keep-types), ty_vs_txt: typed / total. in_server, is_ratio, is_mb: the in-server path."
echo " preview, pv_ratio: the preview's query. rename: ALTER TABLE … RENAME of the staging path's result."
echo " opt, opt_is: the staging and in-server paths with --indicator --merge-keys --ignore-case --trim-keys;"
echo " opt_vs_pl, opt_is_vs: each / the same path without them.)"
echo
echo "The comparison of two versions of a table of N rows (every key in both, one column of five changed in 1% of rows):"
printf '%-9s' rows
printf ' %9s' "${COMPARE_HEADERS[@]}"
printf '\n'
printf '%s\n' "${COMPARE_LINES[@]}"
echo "(seconds, medians of $RUNS runs. join, join_is: the plain full join of the two tables on the staging path and"
echo " in the server; cmp, cmp_is: --compare of them on each path (the rows that are not equal written, the summary"
echo " counted); cmp_ratio, is_ratio: each / the plain join of its path; cmp_mb, is_mb: peak resident memory of the"
echo " comparison's process in MB; cmp_rows: rows written. pd_read, pd_cmp, pd_total, pd_mb, pd_rows: pandas reading"
echo " both tables, merge(indicator=True) and the column-by-column compare, the whole, its peak memory, the rows not equal.)"
