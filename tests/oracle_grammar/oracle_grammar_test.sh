#!/usr/bin/env bash
# Parses every Oracle statement the statement printer makes with the Oracle grammar
# installed in the folder given; exits 77 (skipped) when there is no Node.js.
# Usage: oracle_grammar_test.sh <statement printer> <folder of the installed grammar>
set -euo pipefail
printer=$1 grammar=$2
if ! command -v node >/dev/null; then
  echo "skipped: no Node.js to run the Oracle grammar"
  exit 77
fi
if [ ! -d "$grammar/node_modules/antlr4ts-sql" ]; then
  echo "the Oracle grammar is not installed in $grammar: run install_sql_grammar of scripts/lib/install.sh" \
    "with the build folder (scripts/test.sh does)" >&2
  exit 1
fi
statements=$(mktemp)
trap 'rm -f "$statements"' EXIT
"$printer" >"$statements"
node "$(dirname "$0")/parse_oracle.js" "$grammar" <"$statements"
