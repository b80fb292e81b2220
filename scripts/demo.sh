#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway sample database standing in
# for Oracle and opens Varnolt on it. The sample database stops when Varnolt ends.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
source scripts/lib/build.sh
source scripts/lib/standin.sh

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "DISPLAY is not set: Varnolt is a desktop program and needs a graphical session." >&2
  echo "Run this script from a terminal on your desktop (or over ssh -X)." >&2
  exit 1
fi

install_packages
# Only the two programs: the tests and the benchmark take most of a whole build's time.
configure_project build
cmake --build build -j"$(nproc)" --target varnolt varnolt-join

trap standin_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
standin_start
standin_psql -q -v ON_ERROR_STOP=1 -f scripts/lib/sample_tables.sql >/dev/null

# What a second terminal needs to reach the sample database: the private ODBC driver
# registry and the server's port and database. Removed when the demo ends.
DEMO_ENV=$PWD/build/demo-env.sh
trap 'rm -f "$DEMO_ENV"; standin_stop' EXIT
cat >"$DEMO_ENV" <<ENV
# For a terminal beside scripts/demo.sh: varnolt-join reaches its sample database.
export ODBCSYSINI='$ODBCSYSINI' ODBCINI='$ODBCINI' PGPORT='$PGPORT' PGDATABASE='$PGDATABASE'
ENV

cat <<TEXT

The sample database is running. Log in to it with:
  SID:       $VARNOLT_TEST_SID
  User name: $VARNOLT_TEST_USER
  Password:  $VARNOLT_TEST_PASSWORD
Sample tables: EMP and DEPT (join them on DEPTNO), "bonus plan" (field "dept no") and
"STAFF LIST" (fields EMP_NO and NAME, kept by hand).
The sample database stops when Varnolt ends.

To use varnolt-join on it from a second terminal, first paste there:
  cd '$PWD' && source build/demo-env.sh
(the file holds: $(tail -n 1 "$DEMO_ENV"))

TEXT
build/src/varnolt
