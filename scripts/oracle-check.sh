#!/usr/bin/env bash
# Checks varnolt-join against a real server: point it at a scratch schema and it makes a
# few small tables holding the awkward cases, joins them through the staging path,
# --in-server and --preview, compares each result with the server's own
# SELECT DISTINCT … FULL OUTER JOIN of the same tables as text, tries a replace, a
# rejected row and a stopped run, prints one line per check and drops what it made.
#
#   printf '%s\n' SID USER PASSWORD | scripts/oracle-check.sh [path/to/varnolt-join]
#
# The login is read from standard input, one line each; the password is never put on a
# command line. SQL goes through unixODBC's isql and the driver registered as
# "Microsoft ODBC for Oracle", the one Varnolt uses. The same script runs against the
# PostgreSQL stand-in (scripts/test.sh does so). Exits 0 when every check passed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

JOIN=$(realpath "${1:-build/src/varnolt-join}")
[ -x "$JOIN" ] || { echo "oracle-check: no program $JOIN (build first, or name it)" >&2; exit 2; }
IFS= read -r SID && IFS= read -r LOGIN_USER && IFS= read -r PASSWORD \
  || { echo "oracle-check: give SID, user and password on standard input, one line each" >&2; exit 2; }

WORK=$(mktemp -d /tmp/varnolt-oracle-check.XXXXXX)
chmod 700 "$WORK"
FAILED=0
TAG=$$
A="vChk a $TAG"         # mixed case and a blank: every name must be quoted
B="VCHK b'ß $TAG"       # an apostrophe and a letter of two bytes
LONGROWS="vChk long $TAG"
BIG="vChk big $TAG"
DIGITS="vChk digits $TAG"
EXPECTED="vChk expected $TAG"
R1="vChk R1 $TAG"
R2="vChk R2 $TAG"
R3="vChk R3 $TAG"
R4="vChk R4 $TAG"
TYPED_EXPECTED="vChk typed expected $TAG"
R5="vChk R5 $TAG"
R6="vChk R6 $TAG"
MADE=()

# The login, in files only this user can read, for isql and varnolt-join.
(umask 077 && printf '%s\n' "$PASSWORD" >"$WORK/password" && cat >"$WORK/login.dsn" <<DSN
[ODBC]
Driver={Microsoft ODBC for Oracle}
Server=$SID
DBQ=$SID
Uid=$LOGIN_USER
Pwd=$PASSWORD
DSN
)

q() { local name=${1//\"/\"\"}; printf '"%s"' "$name"; }

# Runs SQL statements, one per line of standard input (isql ends at an empty line), in
# one session; prints the rows as fields separated by '|'. Fails when any statement
# failed, printing what isql said.
sql() {
  local out line
  out=$( (for line in "${SESSION_SETUP[@]}"; do printf '%s\n' "$line"; done; cat) | isql -b -v -d'|' -k "FILEDSN=$WORK/login.dsn" 2>&1)
  if [ $? -ne 0 ] || grep -q '^\[' <<<"$out"; then
    printf '%s\n' "$out" >&2
    return 1
  fi
  [ -z "$out" ] || printf '%s\n' "$out"
}

check() {
  if [ "$1" = pass ]; then
    echo "PASS $2"
  else
    echo "FAIL $2"
    FAILED=1
  fi
}

SESSION_SETUP=()
if sql <<<'SELECT 1 FROM v$version WHERE ROWNUM = 1' >/dev/null 2>&1; then
  SERVER=Oracle NUMBER=NUMBER DATETIME=DATE EXCEPT=MINUS PURGE=" PURGE"
  # What Varnolt sets on each of its sessions, so that the server's own text forms are
  # the ones Varnolt is meant to give.
  SESSION_SETUP=(
    "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"
    "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"
    "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'"
    "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'"
    "ALTER SESSION SET NLS_COMP = BINARY"
    "ALTER SESSION SET NLS_SORT = BINARY"
  )
elif sql <<<'SELECT 1 FROM dual' >/dev/null 2>&1; then
  SERVER=stand-in NUMBER=numeric DATETIME="timestamp(0)" EXCEPT=EXCEPT PURGE=""
else
  sql <<<'SELECT 1 FROM dual' >/dev/null
  echo "oracle-check: cannot log in as $LOGIN_USER on $SID" >&2
  rm -rf "$WORK"
  exit 1
fi
echo "oracle-check: $SERVER at $SID as $LOGIN_USER, tables named \"vChk … $TAG\""

drop_all() {
  local table
  for table in "${MADE[@]}"; do sql <<<"DROP TABLE $(q "$table")$PURGE" >/dev/null 2>&1; done
  rm -rf "$WORK"
}
trap drop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

made() { MADE+=("$@"); }

# varnolt-join with the login and the given options; its standard error goes to
# $WORK/err, standard output to $WORK/out.
join_run() {
  "$JOIN" --sid "$SID" --user "$LOGIN_USER" --password-stdin "$@" \
    <"$WORK/password" >"$WORK/out" 2>"$WORK/err"
}

# The last lines varnolt-join wrote to standard error, on one line.
said() { tail -n 2 "$WORK/err" | tr '\n' ' '; }

# The server's own join of two tables on the given keys into a table, every column of
# the first (alias a) and then of the second (b), as text (with TYPED=1, as it is): into
# a ka b kb a."X" b."Y"…
server_join() {
  local into=$1 a=$2 ka=$3 b=$4 kb=$5 columns="" number=0 column
  shift 5
  for column in "$@"; do
    number=$((number + 1))
    if [ -n "${TYPED:-}" ]; then
      columns+="${columns:+, }$column c$number"
    else
      columns+="${columns:+, }CAST($column AS VARCHAR(4000)) c$number"
    fi
  done
  made "$into"
  sql <<<"CREATE TABLE $(q "$into") AS SELECT DISTINCT $columns FROM $(q "$a") a FULL OUTER JOIN $(q "$b") b ON a.$(q "$ka") = b.$(q "$kb")"
}

# "rows of the first, rows of the second, rows of the first missing in the second, and
# the other way round": equal tables give n n 0 0.
compare() {
  local x y
  x=$(q "$1") y=$(q "$2")
  sql <<<"SELECT (SELECT count(*) FROM $x), (SELECT count(*) FROM $y), (SELECT count(*) FROM (SELECT * FROM $x $EXCEPT SELECT * FROM $y) d1), (SELECT count(*) FROM (SELECT * FROM $y $EXCEPT SELECT * FROM $x) d2) FROM dual" |
    tr '|' ' '
}

# Whether a table holds the rows of the server's own join ($EXPECTED, or the table given second).
same_as_expected() {
  local counts n
  counts=$(compare "${2:-$EXPECTED}" "$1") || return 1
  read -r n _ <<<"$counts"
  [ "$counts" = "$n $n 0 0" ]
}

# The types of a table's columns, one line each, as the catalogue gives them.
types_of() {
  if [ $SERVER = Oracle ]; then
    sql <<<"SELECT data_type, data_length, data_precision, data_scale, char_used FROM user_tab_columns WHERE table_name = '${1//\'/\'\'}' ORDER BY column_id"
  else
    sql <<<"SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '$(q "$1" | sed "s/'/''/g")'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum"
  fi
}

# Whether a result holds the server's own join of A and B with every value as it is, in
# columns of the sources' types.
same_typed() {
  same_as_expected "$1" "$TYPED_EXPECTED" && [ "$(types_of "$1")" = "$(types_of "$A"; types_of "$B")" ]
}

# Varnolt's own tables (work and set-aside ones) beyond those the schema held at the start.
varnolt_tables_added() {
  local count
  count=$(sql <<<"SELECT count(*) FROM user_tables WHERE table_name LIKE 'VARNOLT%'") || { echo "?"; return; }
  echo $((count - VARNOLT_TABLES))
}

TEXT="VARCHAR(4000)"
LONG_TEXT="RPAD('x', 2000, 'x')"
AT="TIMESTAMP '2024-01-02 03:04:05'"
made "$A" "$B" "$LONGROWS" "$DIGITS" "$BIG"
if ! sql <<SQL; then
CREATE TABLE $(q "$A") ("Id" VARCHAR(20), "Name" $TEXT, "Amount" $NUMBER, "Day" $DATETIME, "mixed Case" VARCHAR(40))
INSERT INTO $(q "$A") VALUES ('1', 'Zürich – 東京 ✓ ''quoted''', 1234.5, $AT, 'one')
INSERT INTO $(q "$A") VALUES ('2', $LONG_TEXT, -7.25, TIMESTAMP '1999-12-31 23:59:59', 'two')
INSERT INTO $(q "$A") VALUES ('2', $LONG_TEXT, -7.25, TIMESTAMP '1999-12-31 23:59:59', 'two')
INSERT INTO $(q "$A") VALUES ('2', 'second of key 2', 3, $AT, 'two b')
INSERT INTO $(q "$A") VALUES (NULL, 'null key', 42, NULL, NULL)
INSERT INTO $(q "$A") VALUES ('3', 'only in a', 100.125, $AT, 'three')
CREATE TABLE $(q "$B") ("id" VARCHAR(20), "Name" $TEXT, "Note" $TEXT)
INSERT INTO $(q "$B") VALUES ('1', 'b one', 'a "note"')
INSERT INTO $(q "$B") VALUES ('2', 'b two', 'Ünïcödé')
INSERT INTO $(q "$B") VALUES ('2', 'b two again', NULL)
INSERT INTO $(q "$B") VALUES (NULL, 'null key b', 'x')
INSERT INTO $(q "$B") VALUES ('4', 'only in b', 'y')
CREATE TABLE $(q "$LONGROWS") ("id" VARCHAR(20), "Text" $TEXT)
INSERT INTO $(q "$LONGROWS") VALUES ('1', 'short')
INSERT INTO $(q "$LONGROWS") VALUES ('2', RPAD('y', 2001, 'y'))
INSERT INTO $(q "$LONGROWS") VALUES ('4', 'short too')
INSERT INTO $(q "$LONGROWS") VALUES ('5', RPAD('é', 2000, 'é'))
CREATE TABLE $(q "$DIGITS") ("D" VARCHAR(1))
INSERT INTO $(q "$DIGITS") VALUES ('0')
INSERT INTO $(q "$DIGITS") VALUES ('1')
INSERT INTO $(q "$DIGITS") VALUES ('2')
INSERT INTO $(q "$DIGITS") VALUES ('3')
INSERT INTO $(q "$DIGITS") VALUES ('4')
INSERT INTO $(q "$DIGITS") VALUES ('5')
INSERT INTO $(q "$DIGITS") VALUES ('6')
INSERT INTO $(q "$DIGITS") VALUES ('7')
INSERT INTO $(q "$DIGITS") VALUES ('8')
INSERT INTO $(q "$DIGITS") VALUES ('9')
CREATE TABLE $(q "$BIG") ("K" VARCHAR(20), "N" VARCHAR(20))
INSERT INTO $(q "$BIG") SELECT d1."D" || d2."D" || d3."D", d1."D" || d2."D" || d3."D" || d4."D" FROM $(q "$DIGITS") d1, $(q "$DIGITS") d2, $(q "$DIGITS") d3, $(q "$DIGITS") d4
SQL
  echo "oracle-check: cannot make the test tables" >&2
  exit 1
fi

server_join "$EXPECTED" "$A" Id "$B" id a.'"Id"' a.'"Name"' a.'"Amount"' a.'"Day"' a.'"mixed Case"' \
  b.'"id"' b.'"Name"' b.'"Note"' || { echo "oracle-check: the server's own join failed" >&2; exit 1; }
expected_rows=$(sql <<<"SELECT count(*) FROM $(q "$EXPECTED")")
TYPED=1 server_join "$TYPED_EXPECTED" "$A" Id "$B" id a.'"Id"' a.'"Name"' a.'"Amount"' a.'"Day"' a.'"mixed Case"' \
  b.'"id"' b.'"Name"' b.'"Note"' || { echo "oracle-check: the server's own typed join failed" >&2; exit 1; }

made "$R1" "$R2" "$R3" "$R4" "$R5" "$R6"
VARNOLT_TABLES=0
VARNOLT_TABLES=$(varnolt_tables_added)
ab=(--table-a "$A" --field-a Id --table-b "$B" --field-b id)
staging=(--staging "$WORK/temp.mdb")

join_run "${ab[@]}" "${staging[@]}" --result "$R1"
status=$?
if [ $status = 0 ] && same_as_expected "$R1"; then
  check pass "staging path: $R1 holds the server's own join ($expected_rows rows)"
else
  check fail "staging path: exit status $status, $(compare "$EXPECTED" "$R1") (server rows, result rows, missing, extra); $(said)"
fi

join_run "${ab[@]}" --result "$R2" --in-server
status=$?
if [ $status = 0 ] && same_as_expected "$R2"; then
  check pass "--in-server: $R2 holds the server's own join"
else
  check fail "--in-server: exit status $status, $(compare "$EXPECTED" "$R2") (server rows, result rows, missing, extra); $(said)"
fi

for path in staging in-server; do
  if [ $path = staging ]; then result=$R5 options=("${staging[@]}"); else result=$R6 options=(--in-server); fi
  join_run "${ab[@]}" "${options[@]}" --result "$result" --keep-types
  status=$?
  if [ $status = 0 ] && same_typed "$result"; then
    check pass "--keep-types, $path: $result holds the server's own join in the sources' column types"
  else
    check fail "--keep-types, $path: exit status $status, $(compare "$TYPED_EXPECTED" "$result") (server rows, result rows, missing, extra), types $(types_of "$result" | tr '\n' ';'); $(said)"
  fi
done

join_run "${ab[@]}" --preview
status=$?
# One figure a line, its label then the number (thousands separated), in columns.
tr -s ' ' <"$WORK/out" | sed -E 's/([0-9]),([0-9])/\1\2/g' >"$WORK/figures"
if [ $status = 0 ] && grep -qxF "Result rows, duplicates removed $expected_rows" "$WORK/figures" &&
  grep -qxF "Rows in $A 6" "$WORK/figures"; then
  check pass "--preview: counts $expected_rows result rows"
else
  check fail "--preview: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
fi

join_run "${ab[@]}" "${staging[@]}" --result "$R1"
status=$?
if [ $status = 4 ] && same_as_expected "$R1"; then
  check pass "an existing table is kept without --overwrite"
else
  check fail "an existing table without --overwrite: exit status $status (4 expected), $(compare "$EXPECTED" "$R1") (server rows, table rows, missing, extra)"
fi

recycled_before=0
[ $SERVER = Oracle ] && recycled_before=$(sql <<<"SELECT count(*) FROM user_recyclebin WHERE original_name LIKE 'VARNOLT_OLD%'")
join_run "${ab[@]}" "${staging[@]}" --result "$R1" --overwrite
status=$?
left=$(varnolt_tables_added)
if [ $status = 0 ] && same_as_expected "$R1" && [ "$left" = 0 ]; then
  check pass "replace: $R1 holds the new result and nothing is left beside it"
else
  check fail "replace: exit status $status, $left VARNOLT_ tables left; $(said)"
fi
if [ $SERVER = Oracle ]; then
  recycled=$(sql <<<"SELECT original_name FROM user_recyclebin WHERE original_name LIKE 'VARNOLT_OLD%' ORDER BY droptime DESC")
  if [ "$(grep -c . <<<"$recycled")" -gt "$recycled_before" ]; then
    check pass "replace: the old table is in the recycle bin as $(head -n 1 <<<"$recycled")"
    sql <<<"PURGE TABLE $(q "$(head -n 1 <<<"$recycled")")" >/dev/null
  else
    check fail "replace: the old table is not in the recycle bin"
  fi
fi

server_join "$EXPECTED-long" "$LONGROWS" id "$B" id a.'"id"' a.'"Text"' b.'"id"' b.'"Name"' b.'"Note"'
join_run --table-a "$LONGROWS" --field-a id --table-b "$B" --field-b id "${staging[@]}" --result "$R3"
status=$?
counts=$(compare "$EXPECTED-long" "$R3")
read -r n _ <<<"$counts"
if [ $status = 3 ] && [ "$(grep -cE '^varnolt-join: row [0-9]+ .*was not written: ' "$WORK/err")" = 2 ] && [ "$counts" = "$n $((n - 2)) 2 0" ]; then
  check pass "rejected rows: the 2 rows too long for 2000 characters are reported, the other $((n - 2)) written (2000 letters of two bytes among them)"
else
  check fail "rejected rows: exit status $status, $counts (server rows, result rows, missing, extra); $(said)"
fi

# A join of 100,000 rows (10,000 rows, ten to a key, joined with themselves), stopped
# while they go to the server.
"$JOIN" --sid "$SID" --user "$LOGIN_USER" --password-stdin --staging "$WORK/temp.mdb" \
  --table-a "$BIG" --field-a K --table-b "$BIG" --field-b K --result "$R4" <"$WORK/password" >"$WORK/out" 2>"$WORK/err" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "Storing the result in staging: done" "$WORK/err" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -TERM $pid 2>/dev/null
wait $pid
status=$?
left=$(varnolt_tables_added)
exists=$(sql <<<"SELECT count(*) FROM user_tables WHERE table_name = '${R4//\'/\'\'}'")
if [ $status = 143 ] && [ "$left" = 0 ] && [ "$exists" = 0 ]; then
  check pass "stopped run: nothing written and no work table left"
else
  check fail "stopped run: exit status $status (143 expected), $left VARNOLT_ tables, $exists tables named $R4; $(said)"
fi
if [ $SERVER = Oracle ]; then
  binned=$(sql <<<"SELECT count(*) FROM user_recyclebin WHERE original_name LIKE 'VARNOLT_WRK%'")
  if [ "$binned" = 0 ]; then
    check pass "no work table in the recycle bin"
  else
    check fail "$binned work tables in the recycle bin"
  fi
fi

[ $FAILED = 0 ] && echo "oracle-check: every check passed" || echo "oracle-check: some checks FAILED"
exit $FAILED
