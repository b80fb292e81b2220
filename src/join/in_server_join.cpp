#include "join/in_server_join.h"

#include "join/result_columns.h"
#include "join/result_statements.h"
#include "join/server_join_sql.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"

namespace varnolt::join {

InServerJoinStatements BuildInServerJoin(const std::string& target, const JoinSide& a, const JoinSide& b,
                                         const std::vector<std::string>& columnsA,
                                         const std::vector<std::string>& columnsB,
                                         const std::function<std::string()>& suffix) {
  std::vector<std::string> joinColumns = columnsA;
  joinColumns.insert(joinColumns.end(), columnsB.begin(), columnsB.end());
  InServerJoinStatements statements;
  statements.columns = ResultColumnNames(joinColumns, suffix);
  statements.create = OracleCreateStatement(target, statements.columns);
  statements.fill =
      "INSERT INTO " + oracle::QuoteOracleName(target) + " " + ServerDistinctJoin(a, b, columnsA, columnsB);
  return statements;
}

void RunInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a, const JoinSide& b,
                     const std::function<std::string()>& suffix) {
  const InServerJoinStatements statements = BuildInServerJoin(
      target, a, b, oracle::TableColumnNames(server, a.table), oracle::TableColumnNames(server, b.table), suffix);
  server.execute(statements.create);
  try {
    server.execute(statements.fill);
  } catch (...) {
    try {
      server.execute("DROP TABLE " + oracle::QuoteOracleName(target));
    } catch (...) {
      // The fill's failure is the one to report; a table left behind is empty.
    }
    throw;
  }
}

}  // namespace varnolt::join
