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
build_project build

trap standin_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
standin_start
standin_psql -q -v ON_ERROR_STOP=1 -f scripts/lib/sample_tables.sql >/dev/null

cat <<TEXT

The sample database is running. Log in to it with:
  SID:       $VARNOLT_TEST_SID
  User name: $VARNOLT_TEST_USER
  Password:  $VARNOLT_TEST_PASSWORD
Sample tables: EMP and DEPT (join them on DEPTNO), and "bonus plan" (field "dept no").
The sample database stops when Varnolt ends.

TEXT
build/src/varnolt
