#!/usr/bin/env bash
# Installs what is missing, then runs every check in six passes:
#   unit tests       builds into build/, installs the npm packages of its Oracle grammar
#                    test there, and runs the tests labelled unit, which need no server
#                    and no secret store, with neither started;
#   server tests     runs the other tests of build/, labelled server, against a stand-in
#                    database and a throwaway secret store;
#   oracle check     runs scripts/oracle-check.sh, the check meant for a real Oracle, with
#                    build/'s varnolt-join against a stand-in of its own, so that it keeps
#                    up with the program;
#   packaging        installs build/ into a throwaway folder and packages it as a .deb;
#                    both must hold the programs, a valid desktop entry, the icon and
#                    the manual pages;
#   sanitized tests  every test, built into build-asan/ with AddressSanitizer and
#                    UndefinedBehaviorSanitizer: any memory fault, undefined behaviour or
#                    leak fails the test it happens in;
#   fuzzing          builds the fuzz targets of fuzz/ with clang into build-fuzz/ and runs
#                    each for FUZZ_SECONDS (30) seconds; a broken property fails the pass.
# The sanitized build runs beside the server tests, the oracle check and the packaging, and
# the fuzz build beside the sanitized tests: those passes mostly wait on their server, and
# leave the cores to a build.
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
declare -A BUILD_PID BUILD_LOG BUILD_STATUS

trap 'exit 130' INT
trap 'exit 143' TERM
trap stop_builds EXIT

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

# Builds into build/ and runs its unit tests with no session bus, so that no secret store
# can be reached, and the per-user folders pointed away from the real ones.
unit_pass() {
  build_project build "$WARNINGS_FAIL"
  install_sql_grammar build
  local home status=0
  home=$(mktemp -d /tmp/varnolt-unit.XXXXXX)
  mkdir -m 700 "$home/run"
  env -u DBUS_SESSION_BUS_ADDRESS \
    XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run" \
    ctest --test-dir build --output-on-failure --no-tests=error -L '^unit$' </dev/null || status=$?
  rm -rf "$home"
  return "$status"
}

# Runs the tests of one build folder whose label matches, in a private D-Bus session
# holding an unlocked, throwaway secret store, with the per-user folders pointed away
# from the real ones.
run_suite() {
  local builddir=$1 labels=$2 home status=0
  home=$(mktemp -d /tmp/varnolt-test.XXXXXX)
  mkdir -m 700 "$home/run"
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run \
  dbus-run-session -- bash -c '
    set -uo pipefail
    source scripts/lib/keyring.sh
    keyring_start || exit 1
    trap keyring_stop EXIT
    ctest --test-dir "$1" --output-on-failure --no-tests=error -L "$2"
  ' run_suite "$builddir" "$labels" </dev/null || status=$?
  rm -rf "$home"
  return "$status"
}

# Builds into the folder, with any further cmake arguments, and runs the tests whose
# label matches there on a stand-in server of its own.
suite_pass() {
  local labels=$1 builddir=$2
  shift
  build_project "$@"
  trap standin_stop EXIT
  standin_start
  # Tests of a lost server stop and restart the stand-in through these functions.
  export STANDIN_PG_BIN VARNOLT_STANDIN_CONTROL=$PWD/scripts/lib/standin.sh
  run_suite "$builddir" "$labels"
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

sanitized_pass() {
  show_build sanitized
  export ASAN_OPTIONS=detect_leaks=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lib/lsan.supp
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  install_sql_grammar build-asan
  suite_pass '^(unit|server)$' "${SANITIZED_BUILD[@]}"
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
run_pass "unit tests" unit_pass
start_build sanitized build_project "${SANITIZED_BUILD[@]}"
run_pass "server tests" suite_pass '^server$' build "$WARNINGS_FAIL"
run_pass "oracle check" oracle_check_pass
run_pass "packaging" packaging_pass
await_build sanitized
start_build fuzz build_fuzz_targets
run_pass "sanitized tests" sanitized_pass
await_build fuzz
run_pass "fuzzing" fuzz_pass

echo "=== all passes took $SECONDS s"
if [ "${#FAILED_PASSES[@]}" -gt 0 ]; then
  echo "=== failed: ${FAILED_PASSES[*]}" >&2
  exit 1
fi
