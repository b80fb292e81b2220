#include <gtest/gtest.h>

#include "oracle/server_error.h"

namespace varnolt::oracle {
namespace {

using enum ServerErrorKind;

const char* Name(ServerErrorKind kind) {
  switch (kind) {
    case RowData: return "RowData";
    case ConnectionLost: return "ConnectionLost";
    case Other: return "Other";
  }
  return "?";
}

TEST(KindOf, SortsOraclesErrorsByTheirOwnNumberAndOthersBySqlState) {
  const struct {
    Dialect dialect;
    const char* state;
    long native;
    ServerErrorKind kind;
  } cases[] = {
      // Oracle's driver reports a lost session as a general error with the ORA- number.
      {Dialect::Oracle, "HY000", 3113, ConnectionLost},
      {Dialect::Oracle, "S1000", 3113, ConnectionLost},
      {Dialect::Oracle, "HY000", 3114, ConnectionLost},
      {Dialect::Oracle, "HY000", 3135, ConnectionLost},
      {Dialect::Oracle, "HY000", 28, ConnectionLost},
      {Dialect::Oracle, "HY000", 1012, ConnectionLost},
      {Dialect::Oracle, "HY000", 2396, ConnectionLost},
      {Dialect::Oracle, "HY000", 12537, ConnectionLost},
      {Dialect::Oracle, "HY000", 12547, ConnectionLost},
      {Dialect::Oracle, "HY000", 12570, ConnectionLost},
      {Dialect::Oracle, "HY000", 12571, ConnectionLost},
      {Dialect::Oracle, "08S01", 0, ConnectionLost},
      // A row's own values.
      {Dialect::Oracle, "HY000", 12899, RowData},
      {Dialect::Oracle, "HY000", 1401, RowData},
      {Dialect::Oracle, "HY000", 1461, RowData},
      {Dialect::Oracle, "23000", 1400, RowData},
      {Dialect::Oracle, "HY000", 1400, RowData},
      {Dialect::Oracle, "22018", 1722, RowData},
      {Dialect::Oracle, "HY000", 1722, RowData},
      {Dialect::Oracle, "HY000", 1840, RowData},
      {Dialect::Oracle, "22001", 0, RowData},
      {Dialect::Oracle, "23000", 1, RowData},
      // No room: the write ends, even where a driver gives a data class.
      {Dialect::Oracle, "HY000", 1536, Other},
      {Dialect::Oracle, "HY000", 1653, Other},
      {Dialect::Oracle, "HY000", 1688, Other},
      {Dialect::Oracle, "HY000", 30036, Other},
      {Dialect::Oracle, "22000", 1653, Other},
      // Anything else.
      {Dialect::Oracle, "42S02", 942, Other},
      {Dialect::Oracle, "HY000", 0, Other},
      // The stand-in's driver numbers errors its own way: 1, 7, 28 or 3113 there are no
      // ORA- numbers, and only the SQLSTATE counts.
      {Dialect::StandIn, "HY000", 3113, Other},
      {Dialect::StandIn, "HY000", 28, Other},
      {Dialect::StandIn, "HY000", 1, Other},
      {Dialect::StandIn, "42P01", 7, Other},
      {Dialect::StandIn, "22001", 7, RowData},
      {Dialect::StandIn, "23502", 1, RowData},
      {Dialect::StandIn, "22000", 1653, RowData},
      {Dialect::StandIn, "08S01", 35, ConnectionLost},
      {Dialect::StandIn, "", 0, Other},
  };
  for (const auto& c : cases) {
    const db::DbError error("server message", c.state, c.native);
    EXPECT_EQ(Name(KindOf(error, c.dialect)), std::string(Name(c.kind)))
        << (c.dialect == Dialect::Oracle ? "Oracle " : "stand-in ") << c.state << " / " << c.native;
  }
}

}  // namespace
}  // namespace varnolt::oracle
