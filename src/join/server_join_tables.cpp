#include "join/server_join_tables.h"

#include "oracle/column_types.h"
#include "oracle/dialect.h"
#include "oracle/typed_columns.h"

namespace varnolt::join {

ServerJoinTables ReadServerJoinTables(db::OdbcConnection& serverA, db::OdbcConnection& serverB, const JoinSide& a,
                                      const JoinSide& b, JoinKind kind, const core::JoinOptions& options,
                                      db::ValueMode values, std::vector<db::TypedColumn>* types) {
  ServerJoinTables join{.dialect = oracle::DialectOf(serverA.serverInfo()), .a = a, .b = b, .kind = kind, .options = options};
  if (values == db::ValueMode::Text) {
    join.columnsA = oracle::ServerTextColumns(serverA, a.owner, a.table);
    join.columnsB = oracle::ServerTextColumns(serverB, b.owner, b.table);
    return join;
  }
  const std::vector<db::TypedColumn> typedA = oracle::TypedColumns(serverA, a.owner, a.table);
  const std::vector<db::TypedColumn> typedB = oracle::TypedColumns(serverB, b.owner, b.table);
  for (const auto& [typed, columns] : {std::pair{&typedA, &join.columnsA}, std::pair{&typedB, &join.columnsB}}) {
    for (const db::TypedColumn& column : *typed) columns->emplace_back(column.name, column.type);
  }
  join.values = db::ValueMode::Typed;
  join.sameKindPairs = db::SameKindPairs(typedA, a.fields, typedB, b.fields);
  join.textPairs = db::TextKeyPairs(typedA, a.fields, typedB, b.fields);
  if (types) {
    *types = typedA;
    types->insert(types->end(), typedB.begin(), typedB.end());
  }
  return join;
}

}  // namespace varnolt::join
