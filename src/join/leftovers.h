#pragma once

#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// Tidies up after runs that ended before they could (killed, or their server went away):
// their work tables, and old tables they had set aside to put a result in their place.
// Touches no other table and never throws; what it cannot tidy now is left for later.
//
// A work table is dropped only when the run that made it is provably over. Every run
// holds a lock on its work table from a session of its own for as long as it lives
// (WorkTable), and the server frees the lock when that session ends, however the run
// ended; so a sweep that takes a conflicting lock without waiting knows that no run is
// using the table. The run takes its lock right after it makes the table, so a table
// younger than a few seconds (by the time in its name) is also left alone. The same
// LOCK TABLE … NOWAIT works on Oracle and on the stand-in.
//
// A set-aside table holds a user's old rows and is dropped only when its place is known
// to be taken. When its work table still stands (the run ended between its two
// renames), it is put back under the result's name that the work table's mark names,
// if that name is free. When the work table's mark is found on another table, the new
// result took the name and the old table goes, on Oracle into its recycle bin, where
// work tables never go. With neither, it is left alone.
void SweepLeftovers(db::OdbcConnection& server) noexcept;

// The statements a sweep sends on a server of that dialect, those for a leftover under a
// placeholder name, with when it sends them.
void ListSweep(db::StatementList& list, oracle::Dialect dialect);

}  // namespace varnolt::join
