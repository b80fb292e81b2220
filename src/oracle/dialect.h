#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/server_info.h"

namespace varnolt::oracle {

// Which server a connection talks to, for the few statements whose form differs: Oracle
// itself, or the PostgreSQL server that stands in for it in tests and the demo.
enum class Dialect { Oracle, StandIn };

// The dialect of a name as a user writes it: "oracle" or "stand-in".
std::optional<Dialect> DialectNamed(std::string_view name);

// Oracle when the driver names its server "Oracle".
Dialect DialectOf(const db::ServerInfo& server);

// The statements that set up a new session before any work; none on the stand-in.
std::vector<std::string> SessionSetup(Dialect dialect);
std::vector<std::string> SessionSetup(const db::ServerInfo& server);

// Drops a table of the program's own for good: on Oracle it skips the recycle bin, where
// it would go on counting against the user's quota.
std::string DropOwnTable(Dialect dialect, const std::string& table);
// Drops a user's table that a result replaced: on Oracle it goes to the recycle bin,
// from where FLASHBACK TABLE … TO BEFORE DROP brings it back.
std::string DropReplacedTable(const std::string& table);
// Renames a table of the user's schema: a work table, a set-aside one, a result.
std::string RenameOwnTable(const std::string& from, const std::string& to);

// Whether statements remove duplicates and form groups over the columns themselves, in
// an inline view, and make their text outside it. Oracle limits the width of a sort key
// to about one data block (ORA-01467), which the text forms of a few wide columns
// exceed; there an empty text is null and each number or date has one text form, so the
// columns group as their texts do. The stand-in has no such limit and its types do not
// promise that (numeric 1.5 and 1.50, the empty text and null), so it groups the texts.
bool DistinctOverColumns(Dialect dialect);

// The type of a text result column: text of up to 2,000 characters. Oracle counts a
// plain length in bytes (its default length semantics), so that 1,000 letters of two
// bytes would already fill it.
std::string ResultTextType(Dialect dialect);

// Whether a quoted name may hold a double quote (doubled): the stand-in's may, Oracle's
// may not, whatever the quoting.
bool NamesMayHoldDoubleQuotes(Dialect dialect);

// Whether a catalogue name is that of a table in Oracle's recycle bin ("BIN$…").
bool IsRecycleBinName(Dialect dialect, const std::string& table);

}  // namespace varnolt::oracle
