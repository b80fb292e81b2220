#!/usr/bin/env bash
# The built manual pages as man shows them: no formatting warning, their name line, every
# option of the program's --help, and the sections added to it.
# Usage: man_pages_test.sh <folder of the pages> <varnolt-join program>
set -euo pipefail
pages=$1 join_program=$2
status=0
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT

# Checks that the page shows each of the texts; says which it lacks.
shows() {
  local page=$1 shown
  shift
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=120 man --warnings -l "$pages/$page" 2>"$warnings")
  if [ -s "$warnings" ]; then
    echo "man warns about $page:" >&2
    cat "$warnings" >&2
    status=1
  fi
  # man draws hyphens and quotes as it likes: compare with plain ones.
  shown=$(sed -e 's/‐/-/g; s/−/-/g; s/[‘’]/'"'"'/g' <<<"$shown")
  local text
  for text in "$@"; do
    grep -qF -- "$text" <<<"$shown" || { echo "$page does not show: $text" >&2; status=1; }
  done
}

mapfile -t options < <("$join_program" --help | grep -oE -- '--[a-z-]+' | sort -u)
shows varnolt-join.1 "varnolt-join - join two tables of an Oracle schema" "Exit status:" "FILES" \
  "~/.local/share/Varnolt/temp.mdb" "Pellamor.conf" "SEE ALSO" "${options[@]}"
shows varnolt.1 "varnolt - join two tables of an Oracle schema into a new table" "--help" "--version" \
  "FILES" "Pellamor.conf" "varnolt-join(1)"
shows varnolt-oracle-check.1 "varnolt-oracle-check - check varnolt-join against a real Oracle schema" \
  "--help" "--version" "Exit status:" "SEE ALSO" "varnolt-join(1)"
exit "$status"
