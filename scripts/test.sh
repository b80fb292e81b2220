#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in database and a secret store,
# and runs every test. Exits with the test run's status; stops what it started.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
source scripts/lib/build.sh
source scripts/lib/standin.sh

TEST_HOME=
cleanup() {
  standin_stop
  if [ -n "$TEST_HOME" ]; then rm -rf "$TEST_HOME"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs the suite of one build folder in a private D-Bus session holding an unlocked,
# throwaway secret store, with the per-user folders pointed away from the real ones.
run_suite() {
  local builddir=$1
  TEST_HOME=$(mktemp -d /tmp/varnolt-test.XXXXXX)
  mkdir -m 700 "$TEST_HOME/run"
  XDG_CONFIG_HOME=$TEST_HOME/config XDG_DATA_HOME=$TEST_HOME/data XDG_CACHE_HOME=$TEST_HOME/cache \
  XDG_RUNTIME_DIR=$TEST_HOME/run \
  dbus-run-session -- bash -c '
    set -uo pipefail
    source scripts/lib/keyring.sh
    keyring_start || exit 1
    trap keyring_stop EXIT
    ctest --test-dir "$1" --output-on-failure --no-tests=error
  ' run_suite "$builddir" </dev/null
  rm -rf "$TEST_HOME"
  TEST_HOME=
}

install_packages
build_project build
standin_start
# Tests of a lost server stop and restart the stand-in through these functions.
export STANDIN_PG_BIN VARNOLT_STANDIN_CONTROL=$PWD/scripts/lib/standin.sh
run_suite build
