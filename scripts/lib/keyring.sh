# shellcheck shell=bash
# Functions that run a throwaway, unlocked secret store (gnome-keyring-daemon) on the
# current D-Bus session bus, so the secret store client finds a real "login" collection
# and never raises an unlock prompt. Call them inside `dbus-run-session`.
#
# keyring_start exports KEYRING_DIR (the daemon's own HOME, removed by keyring_stop)
# and KEYRING_PID.

KEYRING_PASSWORD=varnolt-test-keyring

# Waits up to about ten seconds for a name to be owned on the session bus.
keyring_wait_for_name() {
  local name=$1
  for _ in $(seq 1 100); do
    if timeout 2 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Stores, reads back and clears a probe secret; fails if any step would need a prompt.
keyring_check() {
  local value
  printf 'probe' | timeout 10 secret-tool store --label='Varnolt keyring check' varnolt-keyring-check probe \
    || return 1
  value=$(timeout 10 secret-tool lookup varnolt-keyring-check probe </dev/null) || return 1
  timeout 10 secret-tool clear varnolt-keyring-check probe </dev/null || return 1
  [ "$value" = probe ]
}

keyring_start() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "keyring_start needs a D-Bus session bus (run it inside dbus-run-session)" >&2
    return 1
  fi
  KEYRING_DIR=$(mktemp -d /tmp/varnolt-keyring.XXXXXX)
  mkdir -m 700 "$KEYRING_DIR/run"
  # --unlock reads the password from standard input and creates the "login" collection,
  # already unlocked and the default one, in the throwaway data folder.
  printf '%s' "$KEYRING_PASSWORD" | env HOME="$KEYRING_DIR" XDG_DATA_HOME="$KEYRING_DIR/data" \
    XDG_CONFIG_HOME="$KEYRING_DIR/config" XDG_CACHE_HOME="$KEYRING_DIR/cache" XDG_RUNTIME_DIR="$KEYRING_DIR/run" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$KEYRING_DIR/daemon.log" 2>&1 &
  KEYRING_PID=$!
  export KEYRING_DIR KEYRING_PID

  if ! keyring_wait_for_name org.freedesktop.secrets; then
    echo "the secret store did not come up:" >&2
    cat "$KEYRING_DIR/daemon.log" >&2
    keyring_stop
    return 1
  fi
  if ! keyring_check; then
    echo "the secret store does not store and read secrets without a prompt:" >&2
    cat "$KEYRING_DIR/daemon.log" >&2
    keyring_stop
    return 1
  fi
}

keyring_stop() {
  if [ -n "${KEYRING_PID:-}" ]; then
    kill "$KEYRING_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$KEYRING_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$KEYRING_PID" 2>/dev/null || true
    wait "$KEYRING_PID" 2>/dev/null || true
    KEYRING_PID=
  fi
  if [ -n "${KEYRING_DIR:-}" ]; then
    rm -rf "$KEYRING_DIR"
    KEYRING_DIR=
  fi
}
