#!/usr/bin/env bash
# Checks varnolt-join against a real server: point it at a scratch schema and it makes a
# few small tables holding the awkward cases, joins them through the staging path,
# --in-server, --keep-types and --preview, compares each result with the server's own
# SELECT DISTINCT … FULL OUTER JOIN of the same tables, compares two tables (--compare)
# against the server's own SQL of the same meaning, tries a replace, rejected rows,
# wide and multi-byte texts, numbers, floating point and times written the same on every
# path, tables named with their owner, a name one byte too long, a stopped run, a stopped
# preview and a login that cannot reach its server, prints one line per check and drops
# what it made.
#
#   printf '%s\n' SID USER PASSWORD | varnolt-oracle-check [path/to/varnolt-join]
#
# The login is read from standard input, one line each; the password is never put on a
# command line. SQL goes through unixODBC's isql and the driver registered as
# "Microsoft ODBC for Oracle", the one Varnolt uses. The same script runs against the
# PostgreSQL stand-in (scripts/test.sh does so). Exits 0 when every check passed.
set -uo pipefail

HERE=$(dirname "$(realpath "$0")")
# Installed, the program stands beside the check; in the source tree, in build/.
if [ -x "$HERE/varnolt-join" ]; then DEFAULT_JOIN=$HERE/varnolt-join; else DEFAULT_JOIN=$HERE/../build/src/varnolt-join; fi

case ${1:-} in
  -h | --help)
    cat <<HELP
Usage: varnolt-oracle-check [VARNOLT-JOIN] < LOGIN
Check varnolt-join against a real Oracle schema, before trusting it with your own tables.

Give it a scratch schema: it makes a few small tables named "vChk ... <number>", joins them
with varnolt-join every way it can, compares each result with the server's own join,
compares two tables (--compare) and checks the result against the server's own SQL,
prints one line per check (PASS, FAIL or SKIP with the reason) and drops what it made.
The login is read from standard input (LOGIN), one line each: SID, user, password, as
printf '%s\n' SID USER PASSWORD writes them; the password is never put on a command
line. SQL goes through unixODBC's isql and the ODBC driver registered as "Microsoft ODBC
for Oracle", the one Varnolt uses.

  VARNOLT-JOIN   the program to check (default: the varnolt-join installed beside this
                 check)
  -h, --help     this text
  -V, --version  the check's version, which is that of varnolt-join

Exit status:
  0  every check passed
  1  a check failed, or the login or the test tables could not be made
  2  the program or the login was not given
HELP
    exit 0
    ;;
  -V | --version)
    version=$("$DEFAULT_JOIN" --version 2>/dev/null) || { echo "varnolt-oracle-check: no program $DEFAULT_JOIN" >&2; exit 2; }
    echo "varnolt-oracle-check ${version##* }"
    exit 0
    ;;
esac

JOIN=$(realpath "${1:-$DEFAULT_JOIN}" 2>/dev/null)
[ -n "$JOIN" ] && [ -x "$JOIN" ] || { echo "varnolt-oracle-check: no program ${1:-$DEFAULT_JOIN} (build first, or name it)" >&2; exit 2; }
IFS= read -r SID && IFS= read -r LOGIN_USER && IFS= read -r PASSWORD \
  || { echo "varnolt-oracle-check: give SID, user and password on standard input, one line each" >&2; exit 2; }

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
WIDE="vChk wide $TAG"
UNI="vChk unicode $TAG"
VALUES="vChk values $TAG"
SAME="vChk same key $TAG"
LOOSE_A="vChk loose a $TAG"
LOOSE_B="vChk loose b $TAG"
LOB_TABLE="vChk lob $TAG"
NATIONAL_A="vChk national a $TAG"
NATIONAL_B="vChk national b $TAG"
ZONED="vChk zoned $TAG"
BLANK_A="vChk blank a $TAG"
BLANK_B="vChk blank b $TAG"
OPTION_EXPECTED="vChk option expected $TAG"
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
  SERVER=Oracle NUMBER=NUMBER DATETIME=DATE EXCEPT=MINUS PURGE=" PURGE" DOUBLE=BINARY_DOUBLE LOB=CLOB NATIONAL=NVARCHAR2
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
  SERVER=stand-in NUMBER=numeric DATETIME="timestamp(0)" EXCEPT=EXCEPT PURGE="" DOUBLE="double precision" LOB=text NATIONAL=varchar
else
  sql <<<'SELECT 1 FROM dual' >/dev/null
  echo "varnolt-oracle-check: cannot log in as $LOGIN_USER on $SID" >&2
  rm -rf "$WORK"
  exit 1
fi
echo "varnolt-oracle-check: $SERVER at $SID as $LOGIN_USER, tables named \"vChk … $TAG\""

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

# Runs varnolt-join --preview with the given options; its figures, one a line without
# thousands separators, go to $WORK/figures. Succeeds when it counted `rows` result rows.
preview_counts() {
  local rows=$1
  shift
  join_run "$@" --preview
  status=$?
  tr -s ' ' <"$WORK/out" | sed -E 's/([0-9]),([0-9])/\1\2/g' >"$WORK/figures"
  [ $status = 0 ] && grep -qxF "Result rows, duplicates removed $rows" "$WORK/figures"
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
  echo "varnolt-oracle-check: cannot make the test tables" >&2
  exit 1
fi

server_join "$EXPECTED" "$A" Id "$B" id a.'"Id"' a.'"Name"' a.'"Amount"' a.'"Day"' a.'"mixed Case"' \
  b.'"id"' b.'"Name"' b.'"Note"' || { echo "varnolt-oracle-check: the server's own join failed" >&2; exit 1; }
expected_rows=$(sql <<<"SELECT count(*) FROM $(q "$EXPECTED")")
TYPED=1 server_join "$TYPED_EXPECTED" "$A" Id "$B" id a.'"Id"' a.'"Name"' a.'"Amount"' a.'"Day"' a.'"mixed Case"' \
  b.'"id"' b.'"Name"' b.'"Note"' || { echo "varnolt-oracle-check: the server's own typed join failed" >&2; exit 1; }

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

if preview_counts "$expected_rows" "${ab[@]}" && grep -qxF "Rows in $A 6" "$WORK/figures"; then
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
  check pass "rejected rows: the 2 rows too long for 2,000 characters are reported, the other $((n - 2)) written (2,000 letters of two bytes among them)"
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


skip() { echo "SKIP $1"; }

# A text of n copies of a character, as a concatenation of short literals (a statement
# line stays short).
repeated() {
  local character=$1 count=$2 piece="" out=""
  piece=$(printf "%0.s$character" $(seq 1 50))
  for _ in $(seq 1 $((count / 50))); do out+="${out:+ || }'$piece'"; done
  echo "$out"
}

made "$WIDE" "$UNI" "$VALUES" "$SAME"
WIDE_COLUMNS=() WIDE_INSERT=""
for i in 1 2 3 4 5 6; do WIDE_COLUMNS+=("\"W$i\" $TEXT"); done
if ! sql <<SQL; then
CREATE TABLE $(q "$WIDE") ("K" VARCHAR(20), $(IFS=,; echo "${WIDE_COLUMNS[*]}"))
INSERT INTO $(q "$WIDE") VALUES ('1', RPAD('a', 1500, 'a'), 'b', 'c', 'd', 'e', RPAD('f', 1999, 'f'))
INSERT INTO $(q "$WIDE") VALUES ('1', RPAD('a', 1500, 'a'), 'b', 'c', 'd', 'e', RPAD('f', 1999, 'f'))
INSERT INTO $(q "$WIDE") VALUES ('2', 'x', NULL, 'y', NULL, 'z', NULL)
CREATE TABLE $(q "$UNI") ("K" VARCHAR(20), "T" $TEXT)
INSERT INTO $(q "$UNI") VALUES ('1', $(repeated é 1000))
INSERT INTO $(q "$UNI") VALUES ('2', $(repeated 東 700))
CREATE TABLE $(q "$VALUES") ("K" VARCHAR(20), "N" $NUMBER, "F" $DOUBLE, "T" TIMESTAMP(6), "D" $DATETIME)
INSERT INTO $(q "$VALUES") VALUES ('1', 0.5, 1.5, TIMESTAMP '2024-01-02 03:04:05.123456', TIMESTAMP '0100-03-01 12:00:00')
INSERT INTO $(q "$VALUES") VALUES ('2', 1.0/3, 0.1, TIMESTAMP '2024-01-02 03:04:05.5', TIMESTAMP '1999-12-31 23:59:59')
INSERT INTO $(q "$VALUES") VALUES ('3', 1E40, 1E40, TIMESTAMP '2024-01-02 03:04:05', NULL)
CREATE TABLE $(q "$SAME") ("K" VARCHAR(20), "N" VARCHAR(20))
INSERT INTO $(q "$SAME") SELECT 'x', "N" FROM $(q "$BIG")
SQL
  echo "varnolt-oracle-check: cannot make the second set of test tables" >&2
  exit 1
fi
if [ $SERVER = Oracle ]; then
  sql <<<"INSERT INTO $(q "$VALUES") VALUES ('4', -0.25, -2.5E-10, TIMESTAMP '2024-01-02 00:00:00', TO_DATE('-4712-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS'))" >/dev/null ||
    check fail "a DATE before year 1 could not be made"
fi

# Wide text columns: removing duplicates over six VARCHAR(4000) columns must not need a
# sort key the server refuses.
wide=(a.'"K"' a.'"W1"' a.'"W2"' a.'"W3"' a.'"W4"' a.'"W5"' a.'"W6"' b.'"K"' b.'"W1"' b.'"W2"' b.'"W3"' b.'"W4"' b.'"W5"' b.'"W6"')
TYPED=1 server_join "$EXPECTED-wide" "$WIDE" K "$WIDE" K "${wide[@]}"
wide_rows=$(sql <<<"SELECT count(*) FROM $(q "$EXPECTED-wide")")
made "$R1-wide"
join_run --table-a "$WIDE" --field-a K --table-b "$WIDE" --field-b K --result "$R1-wide" --in-server
status=$?
if [ $status = 0 ] && same_as_expected "$R1-wide" "$EXPECTED-wide"; then
  check pass "--in-server over six wide text columns: $wide_rows rows, duplicates removed"
else
  check fail "--in-server over six wide text columns: exit status $status, $(compare "$EXPECTED-wide" "$R1-wide") (server rows, result rows, missing, extra); $(said)"
fi
if preview_counts "$wide_rows" --table-a "$WIDE" --field-a K --table-b "$WIDE" --field-b K; then
  check pass "--preview over six wide text columns: counts $wide_rows result rows"
else
  check fail "--preview over six wide text columns: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
fi

# 1,000 letters of two bytes and 700 of three fill more than 2,000 bytes: a result column
# holds 2,000 characters, whatever their bytes.
for path in staging in-server; do
  if [ $path = staging ]; then options=("${staging[@]}"); else options=(--in-server); fi
  made "$R1-uni-$path"
  join_run --table-a "$UNI" --field-a K --table-b "$UNI" --field-b K "${options[@]}" --result "$R1-uni-$path"
  status=$?
  lengths=$(sql <<<"SELECT \"K\", LENGTH(\"T\"), LENGTH(\"T1\") FROM $(q "$R1-uni-$path") ORDER BY \"K\"" | tr '\n|' '; ')
  if [ $status = 0 ] && [ "$lengths" = "1 1000 1000;2 700 700;" ]; then
    check pass "$path: 1,000 × é and 700 × 東 written whole"
  else
    check fail "$path: multi-byte texts: exit status $status, key and lengths $lengths; $(said)"
  fi
done

# Numbers, floating point, a timestamp's fraction and an early date: the same texts on
# both paths, and typed results equal to the values themselves.
values=(a.'"K"' a.'"N"' a.'"F"' a.'"T"' a.'"D"' b.'"K"' b.'"N"' b.'"F"' b.'"T"' b.'"D"')
TYPED=1 server_join "$EXPECTED-values" "$VALUES" K "$VALUES" K "${values[@]}"
value_rows=$(sql <<<"SELECT count(*) FROM $(q "$EXPECTED-values")")
for path in staging in-server; do
  if [ $path = staging ]; then options=("${staging[@]}"); else options=(--in-server); fi
  made "$R1-values-$path" "$R1-typed-$path"
  join_run --table-a "$VALUES" --field-a K --table-b "$VALUES" --field-b K "${options[@]}" --result "$R1-values-$path"
  status=$?
  texts=$(sql <<<"SELECT \"K\", \"N\", \"F\", \"T\", \"D\" FROM $(q "$R1-values-$path") WHERE \"K\" IN ('1', '3', '4') ORDER BY \"K\"" | tr '\n' ';')
  expected_texts="1|0.5|1.5|2024-01-02 03:04:05.123456|0100-03-01 12:00:00;3|1$(printf '0%.0s' $(seq 1 40))|1e+40|2024-01-02 03:04:05|;"
  [ $SERVER = Oracle ] && expected_texts+="4|-0.25|-2.5e-10|2024-01-02 00:00:00|-4712-01-01 00:00:00;"
  if [ $status = 0 ] && [ "$texts" = "$expected_texts" ]; then
    check pass "$path: numbers, floating point and times written in Varnolt's forms"
  else
    check fail "$path: the texts of numbers and times: exit status $status, $texts (expected $expected_texts); $(said)"
  fi
  join_run --table-a "$VALUES" --field-a K --table-b "$VALUES" --field-b K "${options[@]}" --result "$R1-typed-$path" --keep-types
  status=$?
  if [ $status = 0 ] && same_as_expected "$R1-typed-$path" "$EXPECTED-values"; then
    check pass "--keep-types, $path: 1/3, 1E40, floating point and times kept as they are ($value_rows rows)"
  else
    check fail "--keep-types, $path: exit status $status, $(compare "$EXPECTED-values" "$R1-typed-$path") (server rows, result rows, missing, extra); $(said)"
  fi
done
counts=$(compare "$R1-values-staging" "$R1-values-in-server")
read -r n _ <<<"$counts"
if [ "$counts" = "$n $n 0 0" ] && [ "$n" = "$value_rows" ]; then
  check pass "the staging path and --in-server write the same texts for every value"
else
  check fail "the staging path and --in-server differ: $counts (staging rows, in-server rows, missing, extra)"
fi
[ $SERVER = Oracle ] || skip "a DATE before year 1: the stand-in's driver writes a year BC in a form of its own"

# The same tables named with their owner, as another schema's would be.
if [ $SERVER = Oracle ]; then OWNER=$(sql <<<"SELECT USER FROM dual"); else OWNER=$(sql <<<"SELECT current_schema() FROM dual"); fi
made "$R1-owner"
join_run --table-a "$OWNER.$A" --field-a Id --table-b "$OWNER.$B" --field-b id "${staging[@]}" --result "$R1-owner" --keep-types
status=$?
if [ $status = 0 ] && same_typed "$R1-owner"; then
  check pass "--keep-types with $OWNER. before each table"
else
  check fail "--keep-types with $OWNER.: exit status $status, $(compare "$TYPED_EXPECTED" "$R1-owner") (server rows, result rows, missing, extra); $(said)"
fi
if preview_counts "$expected_rows" --table-a "$OWNER.$A" --field-a Id --table-b "$OWNER.$B" --field-b id; then
  check pass "--preview with $OWNER. before each table"
else
  check fail "--preview with $OWNER.: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
fi

# A result name one byte longer than the server takes is refused before anything is
# copied. Oracle takes 128 bytes where its compatibility allows, else 30.
if [ $SERVER = Oracle ]; then
  if sql <<<"SELECT 1 AS \"$(printf 'V%.0s' $(seq 1 31))\" FROM dual" >/dev/null 2>&1; then limit=128; else limit=30; fi
else
  limit=63
fi
too_long=$(printf 'V%.0s' $(seq 1 $((limit + 1))))
rm -f "$WORK/temp.mdb"
join_run "${ab[@]}" "${staging[@]}" --result "$too_long"
status=$?
if [ $status = 1 ] && ! grep -q "into staging" "$WORK/err" && [ ! -e "$WORK/temp.mdb" ]; then
  check pass "a result name of $((limit + 1)) bytes is refused before anything is copied"
else
  check fail "a result name of $((limit + 1)) bytes: exit status $status (1 expected); $(said)"
fi

# Ctrl-C while the server counts a preview of 100,000,000 matched rows: the count is
# cancelled on the server and the program ends at once.
"$JOIN" --sid "$SID" --user "$LOGIN_USER" --password-stdin --table-a "$SAME" --field-a K \
  --table-b "$SAME" --field-b K --preview <"$WORK/password" >"$WORK/out" 2>"$WORK/err" &
pid=$!
sleep 2
started=$(date +%s%N)
kill -INT $pid 2>/dev/null
wait $pid
status=$?
took=$((($(date +%s%N) - started) / 1000000))
running=0
if [ $SERVER = stand-in ]; then
  sleep 0.5
  running=$(sql <<<"SELECT count(*) FROM pg_stat_activity WHERE usename = current_user AND state = 'active' AND pid <> pg_backend_pid()")
fi
if [ $status = 130 ] && [ $took -le 2000 ] && [ "$running" = 0 ]; then
  check pass "Ctrl-C during --preview: ended in $took ms$([ $SERVER = stand-in ] && echo ", no statement left running")"
else
  check fail "Ctrl-C during --preview: exit status $status (130 expected) after $took ms, $running statements still running; $(said)"
fi

# The options whose SQL differs on Oracle: the anti join (NOT EXISTS), keys matched
# loosely (UPPER, trimming, zeros taken off) and null keys that match, each on both
# paths against the server's own SQL of the same meaning.
made "$LOOSE_A" "$LOOSE_B"
if sql <<SQL; then
CREATE TABLE $(q "$LOOSE_A") ("K" VARCHAR(20), "V" VARCHAR(20))
INSERT INTO $(q "$LOOSE_A") VALUES ('Müller', 'a1')
INSERT INTO $(q "$LOOSE_A") VALUES (' abc ', 'a2')
INSERT INTO $(q "$LOOSE_A") VALUES ('007', 'a3')
INSERT INTO $(q "$LOOSE_A") VALUES (NULL, 'a4')
INSERT INTO $(q "$LOOSE_A") VALUES ('only a', 'a5')
CREATE TABLE $(q "$LOOSE_B") ("K" VARCHAR(20), "W" VARCHAR(20))
INSERT INTO $(q "$LOOSE_B") VALUES ('MÜLLER', 'b1')
INSERT INTO $(q "$LOOSE_B") VALUES ('ABC', 'b2')
INSERT INTO $(q "$LOOSE_B") VALUES ('7', 'b3')
INSERT INTO $(q "$LOOSE_B") VALUES (NULL, 'b4')
INSERT INTO $(q "$LOOSE_B") VALUES ('only b', 'b5')
SQL
  loose='UPPER(LTRIM(TRIM(a."K"), '"'0'"')) = UPPER(LTRIM(TRIM(b."K"), '"'0'"'))'
  columns='CAST(a."K" AS VARCHAR(4000)) c1, CAST(a."V" AS VARCHAR(4000)) c2'
  both="$columns"', CAST(b."K" AS VARCHAR(4000)) c3, CAST(b."W" AS VARCHAR(4000)) c4'
  n=0
  for option in "anti join|--join a-only|SELECT DISTINCT $columns FROM $(q "$LOOSE_A") a WHERE NOT EXISTS (SELECT 1 FROM $(q "$LOOSE_B") b WHERE a.\"K\" = b.\"K\")" \
    "loose keys|--ignore-case --trim-keys --ignore-leading-zeros|SELECT DISTINCT $both FROM $(q "$LOOSE_A") a FULL OUTER JOIN $(q "$LOOSE_B") b ON $loose" \
    "null keys that match|--join left --nulls-match|SELECT DISTINCT $both FROM $(q "$LOOSE_A") a LEFT OUTER JOIN $(q "$LOOSE_B") b ON (a.\"K\" = b.\"K\" OR (a.\"K\" IS NULL AND b.\"K\" IS NULL))"; do
    IFS='|' read -r label flags own <<<"$option"
    n=$((n + 1))
    expected="$OPTION_EXPECTED $n"
    made "$expected"
    sql <<<"CREATE TABLE $(q "$expected") AS $own" >/dev/null || { check fail "$label: the server's own SQL failed"; continue; }
    for path in staging in-server; do
      result="vChk option $n $path $TAG"
      made "$result"
      if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
      # shellcheck disable=SC2086
      join_run --table-a "$LOOSE_A" --field-a K --table-b "$LOOSE_B" --field-b K $flags "${where[@]}" --result "$result"
      status=$?
      if [ $status = 0 ] && same_as_expected "$result" "$expected"; then
        check pass "$label ($flags), $path: the server's own result"
      else
        check fail "$label ($flags), $path: exit status $status, $(compare "$expected" "$result") (server rows, result rows, missing, extra); $(said)"
      fi
    done
  done
else
  check fail "join options: cannot make their tables"
fi

# --expect groups each table's keys on the server as the join compares them: a key that
# repeats only loosely ends the run before anything is written, on both paths, and the
# preview counts it; where repeats are allowed the join is written.
if sql <<<"INSERT INTO $(q "$LOOSE_B") VALUES ('müller ', 'b6')" >/dev/null; then
  loose=(--table-a "$LOOSE_A" --field-a K --table-b "$LOOSE_B" --field-b K --ignore-case --trim-keys)
  for path in staging in-server; do
    result="vChk expect $path $TAG"
    made "$result"
    if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
    join_run "${loose[@]}" "${where[@]}" --expect many-to-one --result "$result"
    status=$?
    exists=$(sql <<<"SELECT count(*) FROM user_tables WHERE table_name = '${result//\'/\'\'}'")
    if [ $status = 1 ] && grep -qF "table B ($LOOSE_B) repeats key values: K MÜLLER has 2 rows" "$WORK/err" &&
      [ "$exists" = 0 ]; then
      check pass "--expect many-to-one, $path: a key repeated loosely refused, nothing written"
    else
      check fail "--expect many-to-one, $path: exit status $status (1 expected), $exists tables; $(said)"
    fi
    join_run "${loose[@]}" "${where[@]}" --expect one-to-many --result "$result"
    status=$?
    if [ $status = 0 ]; then
      check pass "--expect one-to-many, $path: repeats allowed in table B, the join written"
    else
      check fail "--expect one-to-many, $path: exit status $status; $(said)"
    fi
  done
  join_run "${loose[@]}" --expect many-to-one --preview
  status=$?
  figures=$(tr -s ' ' <"$WORK/out")
  if [ $status = 0 ] && grep -qxF "Repeated keys in $LOOSE_B 1" <<<"$figures" &&
    grep -qxF "Most rows of those in $LOOSE_B 2" <<<"$figures" && grep -qxF "Repeated keys in $LOOSE_A 0" <<<"$figures" &&
    grep -qxF -- "--expect many-to-one does not hold: key values repeat in $LOOSE_B" <<<"$figures"; then
    check pass "--preview --expect: counts the key repeated loosely"
  else
    check fail "--preview --expect: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
  fi
else
  check fail "--expect: cannot add a repeated key"
fi

# Runs varnolt-join with the given options into `result` and checks that it holds the
# table `expected`: check_join LABEL EXPECTED RESULT OPTION…
check_join() {
  local label=$1 expected=$2 result=$3 status
  shift 3
  made "$result"
  join_run "$@" --result "$result"
  status=$?
  if [ $status = 0 ] && same_as_expected "$result" "$expected"; then
    check pass "$label: the server's own result"
  else
    check fail "$label: exit status $status, $(compare "$expected" "$result") (server rows, result rows, missing, extra); $(said)"
  fi
}

# A large object (CLOB on Oracle, the stand-in's text) goes through the in-server join,
# the preview and the key check as its text: Oracle compares no CLOB under DISTINCT or
# GROUP BY.
made "$LOB_TABLE"
if sql <<SQL; then
CREATE TABLE $(q "$LOB_TABLE") ("K" VARCHAR(20), "C" $LOB)
INSERT INTO $(q "$LOB_TABLE") VALUES ('1', 'one')
INSERT INTO $(q "$LOB_TABLE") VALUES ('1', 'one')
INSERT INTO $(q "$LOB_TABLE") VALUES ('2', $(repeated x 1500))
INSERT INTO $(q "$LOB_TABLE") VALUES ('3', NULL)
SQL
  lob=(--table-a "$LOB_TABLE" --field-a K --table-b "$LOB_TABLE" --field-b K)
  server_join "$EXPECTED-lob" "$LOB_TABLE" K "$LOB_TABLE" K a.'"K"' a.'"C"' b.'"K"' b.'"C"'
  lob_rows=$(sql <<<"SELECT count(*) FROM $(q "$EXPECTED-lob")")
  check_join "--in-server over a $LOB column, duplicates removed" "$EXPECTED-lob" "$R1-lob" "${lob[@]}" --in-server
  if preview_counts "$lob_rows" "${lob[@]}"; then
    check pass "--preview over a $LOB column: counts $lob_rows result rows"
  else
    check fail "--preview over a $LOB column: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
  fi
  made "$R1-lob-expect"
  join_run --table-a "$LOB_TABLE" --field-a C --table-b "$LOB_TABLE" --field-b C --in-server --expect one-to-one \
    --result "$R1-lob-expect"
  status=$?
  if [ $status = 1 ] && grep -qF "table A ($LOB_TABLE) repeats key values: C one has 2 rows" "$WORK/err"; then
    check pass "--expect keyed on a $LOB column: its repeated text refused, nothing written"
  else
    check fail "--expect keyed on a $LOB column: exit status $status (1 expected); $(said)"
  fi
else
  check fail "a $LOB column: cannot make its table"
fi

# National text keys (NVARCHAR2 on Oracle) kept as they are, their leading zeros ignored:
# every literal beside them national.
made "$NATIONAL_A" "$NATIONAL_B"
if sql <<SQL; then
CREATE TABLE $(q "$NATIONAL_A") ("K" $NATIONAL(20), "V" VARCHAR(20))
INSERT INTO $(q "$NATIONAL_A") VALUES ('007', 'a1')
INSERT INTO $(q "$NATIONAL_A") VALUES ('000', 'a2')
INSERT INTO $(q "$NATIONAL_A") VALUES ('Zürich', 'a3')
INSERT INTO $(q "$NATIONAL_A") VALUES (NULL, 'a4')
CREATE TABLE $(q "$NATIONAL_B") ("K" $NATIONAL(20), "W" VARCHAR(20))
INSERT INTO $(q "$NATIONAL_B") VALUES ('7', 'b1')
INSERT INTO $(q "$NATIONAL_B") VALUES ('0', 'b2')
INSERT INTO $(q "$NATIONAL_B") VALUES ('0Zürich', 'b3')
INSERT INTO $(q "$NATIONAL_B") VALUES ('9', 'b4')
SQL
  # Zeros taken off; zeros only leave one, a null stays null. Oracle's empty text is null
  # already, and nothing but the key itself may stand beside it in COALESCE.
  if [ $SERVER = Oracle ]; then
    zeros() { echo "COALESCE(LTRIM($1, '0'), SUBSTR($1, 1, 1))"; }
  else
    zeros() { echo "COALESCE(NULLIF(LTRIM($1, '0'), ''), SUBSTR($1, 1, 1))"; }
  fi
  made "$EXPECTED-national"
  sql <<<"CREATE TABLE $(q "$EXPECTED-national") AS SELECT DISTINCT a.\"K\" c1, a.\"V\" c2, b.\"K\" c3, b.\"W\" c4 FROM $(q "$NATIONAL_A") a FULL OUTER JOIN $(q "$NATIONAL_B") b ON $(zeros 'a."K"') = $(zeros 'b."K"')" >/dev/null ||
    check fail "$NATIONAL keys: the server's own SQL failed"
  national=(--table-a "$NATIONAL_A" --field-a K --table-b "$NATIONAL_B" --field-b K --keep-types --ignore-leading-zeros)
  check_join "$NATIONAL keys with --keep-types --ignore-leading-zeros, staging" "$EXPECTED-national" \
    "$R1-national-staging" "${national[@]}" "${staging[@]}"
  check_join "$NATIONAL keys with --keep-types --ignore-leading-zeros, in-server" "$EXPECTED-national" \
    "$R1-national-in-server" "${national[@]}" --in-server
  # Neither table has a null key that could find a partner: the same result.
  check_join "$NATIONAL keys with --keep-types --ignore-leading-zeros --nulls-match --expect one-to-one, in-server" \
    "$EXPECTED-national" "$R1-national-nulls" "${national[@]}" --in-server --nulls-match --expect one-to-one
else
  check fail "$NATIONAL keys: cannot make their tables"
fi

# One instant at two offsets is two values: their texts differ, and DISTINCT must not
# merge them as Oracle compares them, in UTC.
if [ $SERVER = Oracle ]; then
  made "$ZONED" "$R1-zoned"
  if sql <<SQL; then
CREATE TABLE $(q "$ZONED") ("K" VARCHAR(20), "T" TIMESTAMP WITH TIME ZONE)
INSERT INTO $(q "$ZONED") VALUES ('1', TIMESTAMP '2024-01-02 12:00:00 +00:00')
INSERT INTO $(q "$ZONED") VALUES ('1', TIMESTAMP '2024-01-02 13:00:00 +01:00')
SQL
    join_run --table-a "$ZONED" --field-a K --table-b "$ZONED" --field-b K --in-server --result "$R1-zoned"
    status=$?
    zoned=$(sql <<<"SELECT count(*), count(DISTINCT \"T\") FROM $(q "$R1-zoned")" | tr '|' ' ')
    if [ $status = 0 ] && [ "$zoned" = "4 2" ]; then
      check pass "--in-server over TIMESTAMP WITH TIME ZONE: one instant at two offsets kept as two values"
    else
      check fail "--in-server over TIMESTAMP WITH TIME ZONE: exit status $status, rows and texts $zoned (4 2 expected); $(said)"
    fi
    if preview_counts 4 --table-a "$ZONED" --field-a K --table-b "$ZONED" --field-b K; then
      check pass "--preview over TIMESTAMP WITH TIME ZONE: counts 4 result rows"
    else
      check fail "--preview over TIMESTAMP WITH TIME ZONE: exit status $status; $(tr '\n' ';' <"$WORK/out") $(said)"
    fi
  else
    check fail "TIMESTAMP WITH TIME ZONE: cannot make its table"
  fi
else
  skip "one instant at two offsets: skipped on the stand-in, whose timestamp with time zone keeps no offset"
fi

# A key of blanks only is empty under --trim-keys, and so no value: it matches nothing,
# and another that is no value under --nulls-match.
made "$BLANK_A" "$BLANK_B"
if sql <<SQL; then
CREATE TABLE $(q "$BLANK_A") ("K" VARCHAR(20), "V" VARCHAR(20))
INSERT INTO $(q "$BLANK_A") VALUES ('   ', 'a1')
INSERT INTO $(q "$BLANK_A") VALUES (' x', 'a2')
CREATE TABLE $(q "$BLANK_B") ("K" VARCHAR(20), "W" VARCHAR(20))
INSERT INTO $(q "$BLANK_B") VALUES (' ', 'b1')
INSERT INTO $(q "$BLANK_B") VALUES ('x ', 'b2')
SQL
  trimmed() { echo "NULLIF(TRIM($1), '')"; }
  n=0
  for option in "--trim-keys|FULL|$(trimmed 'a."K"') = $(trimmed 'b."K"')" \
    "--join left --trim-keys --nulls-match|LEFT|($(trimmed 'a."K"') = $(trimmed 'b."K"') OR ($(trimmed 'a."K"') IS NULL AND $(trimmed 'b."K"') IS NULL))"; do
    IFS='|' read -r flags kind on <<<"$option"
    n=$((n + 1))
    made "$EXPECTED-blank-$n"
    sql <<<"CREATE TABLE $(q "$EXPECTED-blank-$n") AS SELECT DISTINCT CAST(a.\"K\" AS VARCHAR(4000)) c1, CAST(a.\"V\" AS VARCHAR(4000)) c2, CAST(b.\"K\" AS VARCHAR(4000)) c3, CAST(b.\"W\" AS VARCHAR(4000)) c4 FROM $(q "$BLANK_A") a $kind OUTER JOIN $(q "$BLANK_B") b ON $on" >/dev/null ||
      { check fail "a key of blanks only ($flags): the server's own SQL failed"; continue; }
    for path in staging in-server; do
      if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
      # shellcheck disable=SC2086
      check_join "a key of blanks only ($flags), $path" "$EXPECTED-blank-$n" "vChk blank $n $path $TAG" \
        --table-a "$BLANK_A" --field-a K --table-b "$BLANK_B" --field-b K $flags "${where[@]}"
    done
  done
else
  check fail "a key of blanks only: cannot make its tables"
fi

# Null keys that match are two equalities, one expression of each side in each, on which
# Oracle can join by hashing, full outer join included: the plan of the in-server join's
# statement, in the form varnolt-join sends, says so.
if [ $SERVER = Oracle ]; then
  key() { echo "NULLIF(CAST($1.\"K\" AS VARCHAR(4000)), '')"; }
  nulls="NVL2($(key a), 1, 0) = NVL2($(key b), 1, 0) AND NVL($(key a), ' ') = NVL($(key b), ' ')"
  plan=$(sql <<SQL
EXPLAIN PLAN SET STATEMENT_ID = 'vChk $TAG' FOR SELECT DISTINCT a."K", a."V", b."K", b."W" FROM $(q "$LOOSE_A") a FULL OUTER JOIN $(q "$LOOSE_B") b ON $nulls
SELECT operation || ' ' || options FROM plan_table WHERE statement_id = 'vChk $TAG' ORDER BY id
SQL
  )
  if grep -q "HASH JOIN FULL OUTER" <<<"$plan"; then
    check pass "--nulls-match --in-server: Oracle joins by hashing ($(grep -m 1 "HASH JOIN" <<<"$plan"))"
  else
    check fail "--nulls-match --in-server: no hash join in the plan: $(tr '\n' ';' <<<"$plan")"
  fi
  sql <<<"DELETE FROM plan_table WHERE statement_id = 'vChk $TAG'" >/dev/null 2>&1
else
  skip "the plan of a join whose nulls match: skipped on the stand-in, whose plans are not Oracle's"
fi

# --keep-types --merge-keys of keys of two types: every value of both keys is kept, in the
# wider number (B's 12.75 beside A's NUMBER(9,0)) or as text (B's 'abc' beside A's NUMBER),
# on both paths, as the server's own COALESCE of the same join gives it.
MERGE_A="vChk merge a $TAG"
MERGE_B="vChk merge b $TAG"
made "$MERGE_A" "$MERGE_B"
if sql <<SQL; then
CREATE TABLE $(q "$MERGE_A") ("N" $NUMBER(9,0), "I" $NUMBER, "V" VARCHAR(20))
INSERT INTO $(q "$MERGE_A") VALUES (1, 1, 'a1')
INSERT INTO $(q "$MERGE_A") VALUES (13, 42, 'a13')
INSERT INTO $(q "$MERGE_A") VALUES (NULL, NULL, 'a0')
CREATE TABLE $(q "$MERGE_B") ("N" $NUMBER(12,2), "T" VARCHAR(10), "W" VARCHAR(20))
INSERT INTO $(q "$MERGE_B") VALUES (1, '1', 'b1')
INSERT INTO $(q "$MERGE_B") VALUES (12.75, 'abc', 'b12.75')
INSERT INTO $(q "$MERGE_B") VALUES (1234567890.12, '042', 'big')
INSERT INTO $(q "$MERGE_B") VALUES (NULL, NULL, 'b0')
SQL
  n=0
  for pair in "NUMBER(9,0) with NUMBER(12,2)|N|N|COALESCE(a.\"N\", b.\"N\")|a.\"N\" = b.\"N\"" \
    "NUMBER with VARCHAR2|I|T|COALESCE(CAST(a.\"I\" AS VARCHAR(4000)), b.\"T\")|CAST(a.\"I\" AS VARCHAR(4000)) = b.\"T\""; do
    IFS='|' read -r label ka kb merged on <<<"$pair"
    n=$((n + 1))
    expected="$OPTION_EXPECTED merge $n"
    made "$expected"
    sql <<<"CREATE TABLE $(q "$expected") AS SELECT DISTINCT $merged c1, a.\"V\" c2, b.\"W\" c3 FROM $(q "$MERGE_A") a FULL OUTER JOIN $(q "$MERGE_B") b ON $on" >/dev/null ||
      { check fail "--keep-types --merge-keys, $label: the server's own SQL failed"; continue; }
    for path in staging in-server; do
      result="vChk merged $n $path $TAG"
      made "$result"
      if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
      join_run --table-a "$MERGE_A" --field-a "$ka" --table-b "$MERGE_B" --field-b "$kb" --column-a V --column-b W \
        --keep-types --merge-keys "${where[@]}" --result "$result"
      status=$?
      if [ $status = 0 ] && same_as_expected "$result" "$expected"; then
        check pass "--keep-types --merge-keys, $label, $path: every value of both keys kept"
      else
        check fail "--keep-types --merge-keys, $label, $path: exit status $status, $(compare "$expected" "$result") (server rows, result rows, missing, extra), types $(types_of "$result" | tr '\n' ';'); $(said)"
      fi
    done
  done
else
  check fail "--keep-types --merge-keys: cannot make their tables"
fi

# --expect looks at the keys alone: a BLOB column beside them (bytea on the stand-in) stops
# no run through staging; --in-server, which cannot carry it, refuses it by name.
BLOBS="vChk blob $TAG"
made "$BLOBS"
if [ $SERVER = Oracle ]; then bytes_type=BLOB bytes="HEXTORAW('00FF10')"; else bytes_type=bytea bytes="decode('00ff10', 'hex')"; fi
if sql <<SQL; then
CREATE TABLE $(q "$BLOBS") ("K" VARCHAR(20), "B" $bytes_type)
INSERT INTO $(q "$BLOBS") VALUES ('1', $bytes)
INSERT INTO $(q "$BLOBS") VALUES ('4', NULL)
SQL
  result="vChk expect blob $TAG"
  made "$result"
  join_run --table-a "$BLOBS" --field-a K --table-b "$B" --field-b id "${staging[@]}" --expect one-to-many --result "$result"
  status=$?
  if [ $status = 0 ]; then
    check pass "--expect beside a $bytes_type column: the keys checked and the join written"
  else
    check fail "--expect beside a $bytes_type column: exit status $status; $(said)"
  fi
  made "$result in-server"
  join_run --table-a "$BLOBS" --field-a K --table-b "$B" --field-b id --in-server --expect one-to-many --result "$result in-server"
  status=$?
  if [ $status = 1 ] && grep -qF "The column B of $BLOBS is of type $bytes_type, which the server cannot join as text; join these tables without --in-server." "$WORK/err"; then
    check pass "--in-server refuses a $bytes_type column by name"
  else
    check fail "--in-server beside a $bytes_type column: exit status $status (1 expected); $(said)"
  fi
else
  check fail "--expect beside a BLOB column: cannot make its table"
fi

# --compare on both paths, as text and typed, plain and with texts compared loosely and
# numbers within a tolerance: each result holds the rows of the server's own comparison
# written in its SQL (a full join on the key, each pair's equality, two nulls equal, an
# empty text none), and the summary its counts. Rows: equal with numbers written
# differently (1.50, 1.5), changed in one column or two, null against a value, null
# against null and against an empty text, a moment a second apart, one row of each table
# alone; a column of each table that the other lacks.
COMPARE_A="vChk compare a $TAG"
COMPARE_B="vChk compare b $TAG"
made "$COMPARE_A" "$COMPARE_B"
LATER="TIMESTAMP '2024-01-02 03:04:06'"
if sql <<SQL; then
CREATE TABLE $(q "$COMPARE_A") ("K" VARCHAR(20), "N" $NUMBER, "T" VARCHAR(20), "D" $DATETIME, "ONLY_A" VARCHAR(10))
INSERT INTO $(q "$COMPARE_A") VALUES ('1', 1.50, 'same', $AT, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('2', 2, 'old', $AT, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('3', NULL, 'v', NULL, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('4', 4, 'only in a', $AT, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('5', 5, NULL, $AT, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('6', 6, 'Case ', $AT, 'a')
INSERT INTO $(q "$COMPARE_A") VALUES ('8', 8, 'x', $AT, 'a')
CREATE TABLE $(q "$COMPARE_B") ("K" VARCHAR(20), "N" $NUMBER, "T" VARCHAR(20), "D" $DATETIME, "ONLY_B" VARCHAR(10))
INSERT INTO $(q "$COMPARE_B") VALUES ('1', 1.5, 'same', $AT, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('2', 2, 'new', $AT, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('3', NULL, 'v', NULL, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('5', 5, '', $LATER, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('6', 6.25, 'CASE', $AT, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('7', 7, 'only in b', $AT, 'b')
INSERT INTO $(q "$COMPARE_B") VALUES ('8', NULL, 'x', $AT, 'b')
SQL
  # Two values equal, or both null.
  equal_or_null() { echo "($1 OR $2 IS NULL AND $3 IS NULL)"; }
  # A text as the comparison compares it: the empty text null, and with loosely=1 in upper
  # case without the blanks at its ends.
  compared_text() {
    local text="NULLIF(CAST($1 AS VARCHAR(4000)), '')"
    [ "$2" = 1 ] && text="NULLIF(UPPER(TRIM($text)), '')"
    echo "$text"
  }
  # A value as the result holds it: its text, the empty text null, or with typed=1 as it is.
  written_value() { if [ "$1" = 1 ]; then echo "$2"; else echo "NULLIF(CAST($2 AS VARCHAR(4000)), '')"; fi; }
  # The server's own comparison of the two tables, every row: key, status, then each
  # pair's two values and its Y or N, as text or (typed=1) as they are.
  own_comparison() {
    local typed=$1 loosely=$2 number equals=() column status items pair
    if [ "$loosely" = 1 ]; then number="ABS(a.\"N\" - b.\"N\") <= 0.3"; else number="a.\"N\" = b.\"N\""; fi
    equals+=("$(equal_or_null "$number" 'a."N"' 'b."N"')")
    equals+=("$(equal_or_null "$(compared_text 'a."T"' "$loosely") = $(compared_text 'b."T"' "$loosely")" \
      "$(compared_text 'a."T"' "$loosely")" "$(compared_text 'b."T"' "$loosely")")")
    equals+=("$(equal_or_null 'a."D" = b."D"' 'a."D"' 'b."D"')")
    status="CASE WHEN a.\"K\" IS NULL THEN 'b_only' WHEN b.\"K\" IS NULL THEN 'a_only' WHEN ${equals[0]} AND ${equals[1]} AND ${equals[2]} THEN 'equal' ELSE 'changed' END"
    # The status and flags as texts of varying length: Oracle's literals are of fixed length.
    items="$(written_value "$typed" 'COALESCE(a."K", b."K")') c1, CAST($status AS VARCHAR(4000)) c2"
    pair=0
    for column in N T D; do
      items+=", $(written_value "$typed" "a.\"$column\"") c$((3 + 3 * pair)), $(written_value "$typed" "b.\"$column\"") c$((4 + 3 * pair))"
      items+=", CAST(CASE WHEN a.\"K\" IS NULL OR b.\"K\" IS NULL THEN NULL WHEN ${equals[$pair]} THEN 'N' ELSE 'Y' END AS VARCHAR(4000)) c$((5 + 3 * pair))"
      pair=$((pair + 1))
    done
    echo "SELECT $items FROM $(q "$COMPARE_A") a FULL OUTER JOIN $(q "$COMPARE_B") b ON a.\"K\" = b.\"K\""
  }
  compared=(--table-a "$COMPARE_A" --field-a K --table-b "$COMPARE_B" --field-b K --compare --fail-on-difference)
  n=0
  for variant in "text|0|0|" "--keep-types|1|0|--keep-types" \
    "--values-ignore-case --values-trim --tolerance 0.3 --all-rows|0|1|--values-ignore-case --values-trim --tolerance 0.3 --all-rows"; do
    IFS='|' read -r label typed loosely flags <<<"$variant"
    n=$((n + 1))
    own=$(own_comparison "$typed" "$loosely")
    expected="$OPTION_EXPECTED compare $n"
    made "$expected"
    keep="WHERE o.c2 <> 'equal'"
    [[ $flags == *--all-rows* ]] && keep=""
    if ! sql <<<"CREATE TABLE $(q "$expected") AS SELECT * FROM ($own) o $keep" >/dev/null; then
      check fail "--compare, $label: the server's own SQL failed"
      continue
    fi
    counts=$(sql <<<"SELECT SUM(CASE WHEN o.c2 <> 'b_only' THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 <> 'a_only' THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 IN ('equal', 'changed') THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 = 'equal' THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 = 'changed' THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 = 'a_only' THEN 1 ELSE 0 END), SUM(CASE WHEN o.c2 = 'b_only' THEN 1 ELSE 0 END) FROM ($own) o")
    IFS='|' read -r rows_a rows_b matched equal changed a_only b_only <<<"$counts"
    summary="($rows_a rows) with $COMPARE_B ($rows_b rows): $matched matched, $equal equal, $changed changed, $a_only only in A, $b_only only in B"
    for path in staging in-server; do
      result="vChk compared $n $path $TAG"
      made "$result"
      if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
      # shellcheck disable=SC2086
      join_run "${compared[@]}" $flags "${where[@]}" --result "$result"
      status=$?
      if [ $status = 5 ] && same_as_expected "$result" "$expected" && grep -qF "$summary" "$WORK/err"; then
        check pass "--compare $label, $path: the server's own comparison, its counts summed up, exit status 5"
      else
        check fail "--compare $label, $path: exit status $status (5 expected), $(compare "$expected" "$result") (server rows, result rows, missing, extra), summary expected: $summary; $(grep -m 1 '^Compared' "$WORK/err")"
      fi
    done
  done
else
  check fail "--compare: cannot make its tables"
fi

# Two CHAR columns of different widths compare as the server's = compares them, without
# their padding, in text and typed runs on both paths: 'AB' equal, 'AB' against 'AC'
# changed.
PADDED_A="vChk padded a $TAG"
PADDED_B="vChk padded b $TAG"
made "$PADDED_A" "$PADDED_B"
if sql <<SQL; then
CREATE TABLE $(q "$PADDED_A") ("K" VARCHAR(20), "C" CHAR(5))
INSERT INTO $(q "$PADDED_A") VALUES ('1', 'AB')
INSERT INTO $(q "$PADDED_A") VALUES ('2', 'AB')
CREATE TABLE $(q "$PADDED_B") ("K" VARCHAR(20), "C" CHAR(10))
INSERT INTO $(q "$PADDED_B") VALUES ('1', 'AB')
INSERT INTO $(q "$PADDED_B") VALUES ('2', 'AC')
SQL
  own=$(sql <<<"SELECT SUM(CASE WHEN a.\"C\" = b.\"C\" THEN 1 ELSE 0 END), SUM(CASE WHEN a.\"C\" = b.\"C\" THEN 0 ELSE 1 END) FROM $(q "$PADDED_A") a JOIN $(q "$PADDED_B") b ON a.\"K\" = b.\"K\"")
  IFS='|' read -r equal changed <<<"$own"
  for typed in "" --keep-types; do
    for path in staging in-server; do
      if [ $path = staging ]; then where=("${staging[@]}"); else where=(--in-server); fi
      result="vChk padded $path${typed:+ typed} $TAG"
      made "$result"
      join_run --table-a "$PADDED_A" --field-a K --table-b "$PADDED_B" --field-b K --compare --fail-on-difference \
        $typed "${where[@]}" --result "$result"
      status=$?
      if [ $status = 5 ] && grep -qF "2 matched, $equal equal, $changed changed" "$WORK/err"; then
        check pass "--compare of CHAR(5) with CHAR(10) ${typed:-as text}, $path: $equal equal, $changed changed, as the server's = has them"
      else
        check fail "--compare of CHAR(5) with CHAR(10) ${typed:-as text}, $path: exit status $status (5 expected), $equal equal and $changed changed expected; $(grep -m 1 '^Compared' "$WORK/err")"
      fi
    done
  done
else
  check fail "--compare of CHAR columns: cannot make their tables"
fi

# A SID that reaches no server fails with a message, and soon.
printf '%s\n' "$PASSWORD" | timeout 120 "$JOIN" --sid "varnolt-check-unreachable.invalid" --user "$LOGIN_USER" \
  --password-stdin "${ab[@]}" "${staging[@]}" --result "$R1-unreachable" >"$WORK/out" 2>"$WORK/err"
status=$?
if [ $status = 1 ] && grep -q . "$WORK/err"; then
  check pass "an unreachable SID fails with a message: $(head -c 160 "$WORK/err" | tr '\n' ' ')"
else
  check fail "an unreachable SID: exit status $status (1 expected); $(said)"
fi

[ $FAILED = 0 ] && echo "varnolt-oracle-check: every check passed" || echo "varnolt-oracle-check: some checks FAILED"
exit $FAILED
