#!/usr/bin/python3
"""Compares two tables of the stand-in server the way a pandas user would: both read
whole into data frames, merged on the key with merge(indicator=True), then compared
column by column on the rows of both (two nulls equal). Prints one line of name=value
pairs: the seconds spent reading and comparing, the peak resident memory of the process
in MB, and the counts found, for scripts/bench.sh to set beside varnolt-join --compare.

    bench/pandas_compare.py TABLE_A TABLE_B KEY

The server is the one scripts/lib/standin.sh started: PGPORT, PGDATABASE,
VARNOLT_TEST_USER and VARNOLT_TEST_PASSWORD from the environment. Needs the Debian
packages python3-pandas and python3-psycopg2.
"""
import os
import resource
import sys
import time
import warnings

import pandas as pd
import psycopg2


def read(connection, table):
    # pandas reads through any DB-API connection; it only warns that it tests SQLAlchemy's.
    warnings.filterwarnings("ignore", message="pandas only supports SQLAlchemy")
    quoted = '"' + table.replace('"', '""') + '"'
    return pd.read_sql(f"SELECT * FROM {quoted}", connection)


def main(table_a, table_b, key):
    connection = psycopg2.connect(host="127.0.0.1", port=os.environ["PGPORT"], dbname=os.environ["PGDATABASE"],
                                  user=os.environ["VARNOLT_TEST_USER"],
                                  password=os.environ["VARNOLT_TEST_PASSWORD"])
    start = time.monotonic()
    a = read(connection, table_a)
    b = read(connection, table_b)
    connection.close()
    read_at = time.monotonic()

    merged = a.merge(b, on=key, how="outer", suffixes=("_a", "_b"), indicator=True)
    both = merged["_merge"] == "both"
    compared = [column for column in a.columns if column != key and column in b.columns]
    changed_any = pd.Series(False, index=merged.index)
    changed_columns = {}
    for column in compared:
        x, y = merged[column + "_a"], merged[column + "_b"]
        changed = both & ~((x == y) | (x.isna() & y.isna()))
        merged[column + "_changed"] = changed
        changed_columns[column] = int(changed.sum())
        changed_any |= changed
    status = pd.Series("equal", index=merged.index)
    status[changed_any] = "changed"
    status[merged["_merge"] == "left_only"] = "a_only"
    status[merged["_merge"] == "right_only"] = "b_only"
    merged["status"] = status
    differences = merged[status != "equal"]
    done = time.monotonic()

    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    counts = status.value_counts()
    print(f"pd_read={read_at - start:.3f} pd_cmp={done - read_at:.3f} pd_total={done - start:.3f} pd_mb={peak:.0f}"
          f" pd_rows={len(differences)} pd_changed={counts.get('changed', 0)} pd_a_only={counts.get('a_only', 0)}"
          f" pd_b_only={counts.get('b_only', 0)} "
          + " ".join(f"pd_changed_{column}={n}" for column, n in changed_columns.items()))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
