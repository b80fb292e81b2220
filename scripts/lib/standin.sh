# shellcheck shell=bash
# Functions that run a throwaway PostgreSQL server standing in for Oracle.
# Source this file, then call standin_start and standin_stop.
#
# standin_start exports:
#   VARNOLT_TEST_SID, VARNOLT_TEST_USER, VARNOLT_TEST_PASSWORD  the login to type
#   PGPORT, PGDATABASE                                           where the driver finds the server
#   ODBCSYSINI, ODBCINI                                          the private driver registry
# The user and password are not exported as PGUSER/PGPASSWORD: the driver would fall
# back on them, and an empty login would then connect. standin_psql passes them to psql.

STANDIN_USER=scott
STANDIN_PASSWORD=tiger
STANDIN_DB=varnolt

# A port nothing listens on, below the range the kernel hands out to outgoing
# connections: a port in that range may be the local end of some connection, and the
# server could then not listen on it although nothing listens there.
standin_free_port() {
  local port first
  read -r first _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || first=32768
  [ "$first" -gt 21000 ] || first=30000
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % (first - 20000)))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# Runs a server command as the owner of the data folder (the server refuses root).
standin_as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Makes a server's data folder, owned by `user` with `password`, and starts the server
# with the given options. The password file lies beside the folder for the moment initdb
# reads it.
standin_init_start() {
  local data=$1 user=$2 password=$3 log=$4 options=$5
  local pwfile="$data.pw"
  printf '%s\n' "$password" >"$pwfile"
  chmod 644 "$pwfile"
  standin_as_owner "$STANDIN_PG_BIN/initdb" -D "$data" -U "$user" \
    --pwfile="$pwfile" --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$data.initdb.log" 2>&1 \
    || { cat "$data.initdb.log" >&2; return 1; }
  rm -f "$pwfile"
  standin_as_owner "$STANDIN_PG_BIN/pg_ctl" -D "$data" -l "$log" -w -o "$options" start >/dev/null \
    || { cat "$log" >&2; return 1; }
}

standin_start() {
  # Looked up here, not when sourced, so that a script may install the server first.
  STANDIN_PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$STANDIN_PG_BIN" ] || { echo "PostgreSQL is not installed (package postgresql)" >&2; return 1; }
  STANDIN_DIR=$(mktemp -d /tmp/varnolt-standin.XXXXXX)
  chmod 755 "$STANDIN_DIR"
  mkdir -p "$STANDIN_DIR/data" "$STANDIN_DIR/odbc"
  if [ "$(id -u)" = 0 ]; then chown postgres: "$STANDIN_DIR/data"; fi
  STANDIN_PORT=$(standin_free_port) || { echo "no free port for the stand-in server" >&2; return 1; }

  standin_init_start "$STANDIN_DIR/data" "$STANDIN_USER" "$STANDIN_PASSWORD" "$STANDIN_DIR/data/server.log" \
    "-c listen_addresses=127.0.0.1 -p $STANDIN_PORT -c unix_socket_directories='$STANDIN_DIR/data' -c fsync=off" \
    || return 1

  export PGPORT=$STANDIN_PORT PGDATABASE=postgres
  standin_catalogue 127.0.0.1 "$STANDIN_USER" "$STANDIN_PASSWORD" || return 1
  export PGDATABASE=$STANDIN_DB
  # A schema of another owner, for tables the user reads without owning them.
  standin_psql -q -v ON_ERROR_STOP=1 >/dev/null <<SQL || return 1
CREATE ROLE hr NOLOGIN;
CREATE SCHEMA "HR" AUTHORIZATION hr;
GRANT USAGE ON SCHEMA "HR" TO $STANDIN_USER;
SQL

  # The driver reads a query through a server cursor, 1000 rows a fetch, as Oracle's
  # driver does; by default it would hold a whole result in the client's memory before
  # handing over its first row. It looks these options up under the Driver value exactly
  # as the connection string spells it, braces included, hence the second section.
  cat >"$STANDIN_DIR/odbc/odbcinst.ini" <<INI
[Microsoft ODBC for Oracle]
Description=PostgreSQL standing in for Oracle
Driver=$(ls /usr/lib/*/odbc/psqlodbcw.so | head -n 1)

[{Microsoft ODBC for Oracle}]
UseDeclareFetch=1
Fetch=1000
INI
  : >"$STANDIN_DIR/odbc/odbc.ini"
  export ODBCSYSINI=$STANDIN_DIR/odbc ODBCINI=$STANDIN_DIR/odbc/odbc.ini
  export VARNOLT_TEST_SID=127.0.0.1 VARNOLT_TEST_USER=$STANDIN_USER VARNOLT_TEST_PASSWORD=$STANDIN_PASSWORD
  export STANDIN_DIR STANDIN_PORT
}

# Creates the database of the stand-in on the server at host (an address, or the folder of
# its socket) as the given login, with Oracle's catalogue views and its one-row DUAL table
# in a schema of their own, so that neither shows up among the user's tables. The tables
# of other schemas that the user may read are those in ALL_TABLES, OWNER being the schema.
standin_catalogue() {
  local host=$1 user=$2 password=$3
  PGHOST=$host PGUSER=$user PGPASSWORD=$password PGDATABASE=postgres \
    psql -q -v ON_ERROR_STOP=1 -c "CREATE DATABASE $STANDIN_DB" >/dev/null || return 1
  PGHOST=$host PGUSER=$user PGPASSWORD=$password PGDATABASE=$STANDIN_DB psql -q -v ON_ERROR_STOP=1 >/dev/null <<SQL
CREATE SCHEMA oracle_compat;
CREATE VIEW oracle_compat.user_tables AS
  SELECT table_name::varchar AS table_name
  FROM information_schema.tables
  WHERE table_schema = 'public' AND table_type = 'BASE TABLE';
CREATE VIEW oracle_compat.user_tab_comments AS
  SELECT c.relname::varchar AS table_name, 'TABLE'::varchar AS table_type,
         obj_description(c.oid, 'pg_class')::varchar AS comments
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p');
CREATE VIEW oracle_compat.user_objects AS
  SELECT c.relname::varchar AS object_name,
         CASE c.relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE' WHEN 'v' THEN 'VIEW'
                        WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE'
                        WHEN 'i' THEN 'INDEX' ELSE 'OTHER' END::varchar AS object_type
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname = 'public';
CREATE VIEW oracle_compat.all_tables AS
  SELECT table_schema::varchar AS owner, table_name::varchar AS table_name
  FROM information_schema.tables
  WHERE table_type = 'BASE TABLE' AND has_table_privilege(format('%I.%I', table_schema, table_name), 'SELECT')
    AND table_schema NOT IN ('pg_catalog', 'information_schema', 'oracle_compat');
CREATE VIEW oracle_compat.all_tab_columns AS
  SELECT c.table_schema::varchar AS owner, c.table_name::varchar AS table_name,
         c.column_name::varchar AS column_name, c.ordinal_position::integer AS column_id
  FROM information_schema.columns c
  JOIN oracle_compat.all_tables t ON t.owner = c.table_schema AND t.table_name = c.table_name;
CREATE TABLE oracle_compat.dual (dummy varchar(1));
INSERT INTO oracle_compat.dual VALUES ('X');
ALTER DATABASE $STANDIN_DB SET search_path = public, oracle_compat;
SQL
}

# psql on the stand-in server, logged in as its owner.
standin_psql() {
  PGHOST=127.0.0.1 PGUSER=$STANDIN_USER PGPASSWORD=$STANDIN_PASSWORD psql "$@"
}

standin_stop() {
  [ -n "${STANDIN_DIR:-}" ] || return 0
  if [ -d "$STANDIN_DIR/second" ]; then
    standin_as_owner "$STANDIN_PG_BIN/pg_ctl" -D "$STANDIN_DIR/second/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  standin_as_owner "$STANDIN_PG_BIN/pg_ctl" -D "$STANDIN_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$STANDIN_DIR"
  STANDIN_DIR=
}

# For tests of a lost server: standin_pause stops the stand-in at once, as a crash or a
# cut cable would; standin_resume starts it again on the same port and data. A test runs
# them through VARNOLT_STANDIN_CONTROL (the path of this file), with STANDIN_DIR and
# STANDIN_PG_BIN in its environment.
standin_pause() {
  standin_as_owner "$STANDIN_PG_BIN/pg_ctl" -D "$STANDIN_DIR/data" -m immediate -w stop >/dev/null
}

standin_resume() {
  # restart starts a stopped server with the options it last ran with (postmaster.opts).
  standin_as_owner "$STANDIN_PG_BIN/pg_ctl" -D "$STANDIN_DIR/data" -l "$STANDIN_DIR/data/server.log" -w \
    restart >/dev/null 2>&1
}

# For tests that read a table from another database with another login: a second server
# of its own, reached only through its socket in $STANDIN_DIR/second on the port of the
# first, so that the folder is its service identifier. Its login is STANDIN_SECOND_USER
# with STANDIN_SECOND_PASSWORD. Starts it once; standin_stop stops it. A test runs it
# through VARNOLT_STANDIN_CONTROL, with STANDIN_DIR, STANDIN_PORT and STANDIN_PG_BIN in its
# environment.
STANDIN_SECOND_USER=blake
STANDIN_SECOND_PASSWORD=ruby

standin_second_start() {
  local dir=$STANDIN_DIR/second
  [ -d "$dir" ] && return 0
  mkdir -p "$dir/data"
  chmod 755 "$dir"
  if [ "$(id -u)" = 0 ]; then chown postgres: "$dir" "$dir/data"; fi
  standin_init_start "$dir/data" "$STANDIN_SECOND_USER" "$STANDIN_SECOND_PASSWORD" "$dir/server.log" \
    "-c listen_addresses='' -p $STANDIN_PORT -c unix_socket_directories='$dir' -c fsync=off" || return 1
  PGPORT=$STANDIN_PORT standin_catalogue "$dir" "$STANDIN_SECOND_USER" "$STANDIN_SECOND_PASSWORD"
}
