# shellcheck shell=bash
# Installs the Debian packages that building, running and testing Varnolt need, and the
# npm packages of its Oracle grammar test.
# Source this file, then call install_packages, and install_sql_grammar with a build folder.

VARNOLT_PACKAGES=(
  # build: Ninja and lld keep both cores busy and link the many test executables fast
  cmake g++ make ninja-build lld pkg-config
  qt6-base-dev qtkeychain-qt6-dev unixodbc-dev libsqlite3-dev libgtest-dev libboost-dev
  # run: the secret store client and the ODBC driver manager with its tools
  libsecret-1-0 unixodbc odbcinst
  # the pages are laid out for Arial: Liberation Sans has its metrics
  fonts-liberation
  # the stand-in database and its ODBC driver
  postgresql odbc-postgresql
  # a secret store for the tests
  dbus gnome-keyring libsecret-tools
  # sanitizer and fuzzing builds
  clang libclang-rt-14-dev
  # the install check and the .deb: the desktop entry's validator, the package's library
  # dependencies found by dpkg-shlibdeps
  desktop-file-utils dpkg-dev file
  # the manual pages: made from each program's --help, and shown by man in a test
  help2man man-db groff-base
)

# Prints the packages of VARNOLT_PACKAGES that are not installed, one a line.
missing_packages() {
  local package status
  for package in "${VARNOLT_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || echo "$package"
  done
}

install_packages() {
  local missing
  mapfile -t missing < <(missing_packages)
  [ "${#missing[@]}" -gt 0 ] || return 0

  if [ "$(id -u)" != 0 ]; then
    echo "Varnolt needs packages that are not installed. As root, run:" >&2
    echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q </dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
}

# Installs into <build folder>/sql-grammar the Oracle grammar that the unit test
# oracle.grammar parses the program's Oracle statements with, at the versions
# tests/oracle_grammar/package-lock.json pins, with the machine's npm; nothing when that
# folder holds them already.
install_sql_grammar() {
  local folder=$1/sql-grammar pinned
  pinned=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests/oracle_grammar" && pwd)
  if cmp -s "$pinned/package-lock.json" "$folder/package-lock.json" && [ -d "$folder/node_modules/antlr4ts-sql" ]; then
    return 0
  fi
  mkdir -p "$folder"
  cp "$pinned/package.json" "$pinned/package-lock.json" "$folder/"
  (cd "$folder" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error </dev/null)
}
