#!/usr/bin/env bash
# Installs what is missing, then runs every check in seven passes:
#   sanitized build  builds every target, the tests too, into build-asan/ with
#                    AddressSanitizer and UndefinedBehaviorSanitizer, so that any memory
#                    fault, undefined behaviour or leak fails the test it happens in;
#   unit tests       installs the npm packages of the Oracle grammar test into build-asan/
#                    and runs the tests labelled unit, which need no server and no secret
#                    store, with neither started;
#   server tests     runs the other tests, labelled server, in SERVER_SHARDS groups at once,
#                    each against a stand-in database and a throwaway secret store of its
#                    own: the tests mostly wait on their server;
#   fuzzing          builds the fuzz targets of fuzz/ with clang into build-fuzz/ and runs
#                    each for FUZZ_SECONDS (30) seconds; a broken property fails the pass;
#   programs build   builds the two programs as they ship into build/, without the tests;
#   oracle check     runs scripts/oracle-check.sh, the check meant for a real Oracle, with
#                    build/'s varnolt-join against a stand-in of its own, so that it keeps
#                    up with the program;
#   packaging        installs build/ into a throwaway folder and packages it as a .deb;
#                    both must hold the programs, a valid desktop entry, the icon and
#                    the manual pages.
# Each test runs once, in the sanitized build. The programs and the fuzz targets build
# beside the tests, which mostly wait on their servers.
# Every pass runs even when an earlier one failed; the script exits non-zero if any did.
# It stops what it started.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/install.sh
source scripts/lib/build.sh
source scripts/lib/standin.sh

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
# Every build here fails on a compiler warning: the code builds without any.
WARNINGS_FAIL=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# Light optimisation and line tables only: the sanitizers need neither more to find a
# fault nor more to say where, and the build takes a good deal less time.
SANITIZED_BUILD=(build-asan "$WARNINGS_FAIL" -DVARNOLT_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
FAILED_PASSES=()
# The names of the tests that failed, gathered from every pass, repeated at the very end
# where a short tail of the output still shows them.
FAILED_TESTS=$(mktemp /tmp/varnolt-failed.XXXXXX)
declare -A BUILD_PID BUILD_LOG BUILD_STATUS

trap 'exit 130' INT
trap 'exit 143' TERM
trap 'stop_builds; rm -f "$FAILED_TESTS"' EXIT

# Starts a command in the background, niced below the tests that run meanwhile, in a
# process group of its own so that it can be stopped whole, its output kept for the pass
# that awaits it.
start_build() {
  local name=$1
  shift
  BUILD_LOG[$name]=$(mktemp /tmp/varnolt-build.XXXXXX)
  set -m
  {
    renice -n 10 -p "$BASHPID" >/dev/null
    started=$SECONDS
    "$@"
    echo "=== $name build took $((SECONDS - started)) s"
  } >"${BUILD_LOG[$name]}" 2>&1 </dev/null &
  BUILD_PID[$name]=$!
  set +m
}

# Waits for a build started by start_build and keeps its exit status.
await_build() {
  local name=$1 status=0
  wait "${BUILD_PID[$name]}" || status=$?
  unset "BUILD_PID[$name]"
  BUILD_STATUS[$name]=$status
}

# Passes ctest's output through, keeping the lines that name a failed test.
note_failed_tests() {
  tee >(sed -n '/tests FAILED:$/,/^$/{/^\s*[0-9]/p}' >>"$FAILED_TESTS")
}

# Prints the output of an awaited build, and fails as it failed.
show_build() {
  local name=$1
  cat "${BUILD_LOG[$name]}"
  rm -f "${BUILD_LOG[$name]}"
  return "${BUILD_STATUS[$name]}"
}

stop_builds() {
  local pid
  for pid in "${BUILD_PID[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
  done
}

# The sanitizers' settings for every test run: a leak fails the test, as does undefined
# behaviour, with the stack that led to it.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lib/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The groups of server tests that run at once, each a set of ctest arguments choosing its
# tests. The tests of the command line share the staging file beside build-asan's
# varnolt-join, and those of the window the settings and staging file beside their own
# programs, so each of those kinds stays in one group; the engine's tests, each with a
# staging file of its own, are dealt out over the other two.
SERVER_SHARDS=(
  "-R ^(ui|app)\\."
  "-R ^cli\\."
  "-E ^(ui|app|cli)\\. -I 1,,2"
  "-E ^(ui|app|cli)\\. -I 2,,2"
)

# Builds the programs as they ship into build/, without the tests.
build_programs() {
  configure_project build "$WARNINGS_FAIL"
  cmake --build build -j"$(nproc)" --target varnolt varnolt-join man_pages
}

# Runs the unit tests of build-asan/ with no session bus, so that no secret store can be
# reached, and the per-user folders pointed away from the real ones.
unit_pass() {
  show_build sanitized
  install_sql_grammar build-asan
  local home status=0
  home=$(mktemp -d /tmp/varnolt-unit.XXXXXX)
  mkdir -m 700 "$home/run"
  env -u DBUS_SESSION_BUS_ADDRESS \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run" \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -L '^unit$' </dev/null |
    note_failed_tests || status=$?
  rm -rf "$home"
  return "$status"
}

# Runs the server tests of build-asan/ that the ctest arguments choose on a stand-in server
# of its own, in a private D-Bus session holding an unlocked, throwaway secret store, with
# the per-user folders pointed away from the real ones.
server_shard() {
  local home status=0
  home=$(mktemp -d /tmp/varnolt-test.XXXXXX)
  mkdir -m 700 "$home/run"
  trap "standin_stop; rm -rf '$home'" EXIT
  standin_start
  # Tests of a lost server stop and restart their stand-in through these functions.
  export STANDIN_PG_BIN VARNOLT_STANDIN_CONTROL=$PWD/scripts/lib/standin.sh
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run \
  dbus-run-session -- bash -c '
    set -uo pipefail
    source scripts/lib/keyring.sh
    keyring_start || exit 1
    trap keyring_stop EXIT
    ctest --test-dir build-asan --output-on-failure --no-tests=error -L "^server$" "$@"
  ' server_shard "$@" </dev/null || status=$?
  return "$status"
}

# How many server tests of build-asan/ the ctest arguments choose.
server_test_count() {
  ctest --test-dir build-asan -N -L '^server$' "$@" 2>/dev/null | sed -n 's/^Total Tests: //p'
}

# Runs every group of server tests at once, each into a log of its own, and shows the logs
# one after the other once all have ended.
server_pass() {
  local logs status=0 i all chosen=0
  # Listing the tests runs each test program once to learn its tests; done here, before
  # the groups start, so that they do not all rewrite those lists at once. Every server
  # test is in exactly one group.
  all=$(server_test_count)
  for i in "${!SERVER_SHARDS[@]}"; do
    # shellcheck disable=SC2086 # each group is a list of ctest arguments
    chosen=$((chosen + $(server_test_count ${SERVER_SHARDS[$i]})))
  done
  [ "$chosen" = "$all" ] || { echo "the groups hold $chosen of the $all server tests" >&2; return 1; }
  logs=$(mktemp -d /tmp/varnolt-shards.XXXXXX)
  trap "rm -rf '$logs'" EXIT
  local pids=()
  for i in "${!SERVER_SHARDS[@]}"; do
    # shellcheck disable=SC2086 # each group is a list of ctest arguments
    (server_shard ${SERVER_SHARDS[$i]}) >"$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      status=1
      echo "=== server tests ${SERVER_SHARDS[$i]} FAILED" >>"$logs/$i.log"
    fi
  done
  for i in "${!SERVER_SHARDS[@]}"; do
    echo "--- server tests ${SERVER_SHARDS[$i]}"
    note_failed_tests <"$logs/$i.log"
  done
  return "$status"
}

oracle_check_pass() {
  local home
  home=$(mktemp -d /tmp/varnolt-check.XXXXXX)
  trap "standin_stop; rm -rf '$home'" EXIT
  standin_start
  printf '%s\n' "$VARNOLT_TEST_SID" "$VARNOLT_TEST_USER" "$VARNOLT_TEST_PASSWORD" |
    XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
      scripts/oracle-check.sh build/src/varnolt-join
}

# Checks the installed tree and the .deb of build/.
packaging_pass() {
  local prefix deb listing path depends
  prefix=$(mktemp -d /tmp/varnolt-install.XXXXXX)
  trap "rm -rf '$prefix'" EXIT
  cmake --install build --prefix "$prefix"
  desktop-file-validate "$prefix/share/applications/varnolt.desktop"
  test -x "$prefix/bin/varnolt"
  test -f "$prefix/share/icons/hicolor/256x256/apps/varnolt.png"
  # The manual pages, as man shows them; bin/ holds the programs and nothing else.
  bash tests/man/man_pages_test.sh "$prefix/share/man/man1" "$prefix/bin/varnolt-join"
  [ "$(ls "$prefix/bin")" = "$(printf 'varnolt\nvarnolt-join\nvarnolt-oracle-check')" ] || { ls -la "$prefix/bin" >&2; return 1; }
  # The installed check finds the installed program beside it.
  [ "$("$prefix/bin/varnolt-oracle-check" --version)" = "varnolt-oracle-check $("$prefix/bin/varnolt-join" --version | cut -d' ' -f2)" ]

  rm -f build/varnolt_*.deb
  (cd build && cpack -G DEB)
  deb=$(echo build/varnolt_*.deb)
  listing=$(dpkg-deb -c "$deb")
  for path in "$prefix"/bin/*; do
    path=./usr/bin/${path##*/}
    grep -q " $path\$" <<<"$listing" || { echo "$deb lacks $path" >&2; return 1; }
  done
  for path in ./usr/share/applications/varnolt.desktop ./usr/share/icons/hicolor/256x256/apps/varnolt.png \
    ./usr/share/man/man1/varnolt.1 ./usr/share/man/man1/varnolt-join.1 ./usr/share/man/man1/varnolt-oracle-check.1; do
    grep -q " $path\$" <<<"$listing" || { echo "$deb lacks $path" >&2; return 1; }
  done
  # The libraries the programs link are declared, not only the names written by hand.
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  [[ $depends == *libqt6widgets6* ]] || { echo "$deb does not declare the libraries it links" >&2; return 1; }

  # On CI (root, a machine of its own) the package is installed and removed for real:
  # removing it leaves nothing of Varnolt's in /usr.
  if [ "$(id -u)" = 0 ] && [ "${CI:-}" = true ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb" </dev/null >/dev/null
    /usr/bin/varnolt-join --version
    /usr/bin/varnolt-oracle-check --version
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q varnolt </dev/null >/dev/null
    local left
    left=$(find /usr -iname '*varnolt*' 2>/dev/null)
    [ -z "$left" ] || { echo "apt-get remove left: $left" >&2; return 1; }
  fi
}

build_fuzz_targets() {
  CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ "$WARNINGS_FAIL"
  cmake --build build-fuzz -j"$(nproc)"
}

# Each target fuzzes on a core of its own, as many at once as there are cores; their
# outputs are shown one after the other once all have ended.
fuzz_pass() {
  show_build fuzz
  mkdir -p build-fuzz/findings build-fuzz/logs
  local target status=0
  export FUZZ_SECONDS
  # A failing input is kept in build-fuzz/findings/ to be replayed with: <target> <file>
  printf '%s\n' build-fuzz/*_fuzz | xargs -n 1 -P "$(nproc)" sh -c '"$1" -max_total_time="$FUZZ_SECONDS" \
    -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 >"build-fuzz/logs/${1##*/}.log" 2>&1' fuzz_target \
    || status=$?
  for target in build-fuzz/*_fuzz; do
    echo "--- $target"
    cat "build-fuzz/logs/${target##*/}.log"
  done
  return "$status"
}

# Runs one pass in a subshell that stops at its first failing command, notes whether it
# failed, and goes on.
run_pass() {
  local name=$1 status started=$SECONDS
  shift
  echo "=== $name"
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  if [ "$status" = 0 ]; then
    echo "=== $name passed in $((SECONDS - started)) s"
  else
    echo "=== $name FAILED (exit status $status) after $((SECONDS - started)) s" >&2
    FAILED_PASSES+=("$name")
  fi
}

install_packages
start_build sanitized build_project "${SANITIZED_BUILD[@]}"
await_build sanitized
start_build programs build_programs
start_build fuzz build_fuzz_targets
run_pass "unit tests" unit_pass
run_pass "server tests" server_pass
await_build fuzz
run_pass "fuzzing" fuzz_pass
await_build programs
run_pass "programs build" show_build programs
run_pass "oracle check" oracle_check_pass
run_pass "packaging" packaging_pass

echo "=== all passes took $SECONDS s"
if [ "${#FAILED_PASSES[@]}" -gt 0 ]; then
  echo "=== failed: ${FAILED_PASSES[*]}" >&2
  [ ! -s "$FAILED_TESTS" ] || { echo "=== failed tests:"; cat "$FAILED_TESTS"; } >&2
  exit 1
fi
