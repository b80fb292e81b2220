#include "join/result_statements.h"

#include <stdexcept>

#include "db/parameter_marks.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

template <class TypeOf>
std::string ServerCreateStatement(const std::string& name, const std::vector<std::string>& columns, TypeOf typeOf) {
  std::string sql = "CREATE TABLE " + oracle::QuoteOracleName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ",";
    sql += oracle::QuoteOracleName(columns[i]) + " " + typeOf(i);
  }
  return sql + ")";
}

}  // namespace

std::string OracleCreateStatement(oracle::Dialect dialect, const std::string& name,
                                  const std::vector<std::string>& columns) {
  const std::string type = oracle::ResultTextType(dialect);
  return ServerCreateStatement(name, columns, [&](std::size_t) { return type; });
}

std::string TypedCreateStatement(const std::string& name, const std::vector<std::string>& columns,
                                 const std::vector<db::TypedColumn>& types) {
  if (types.size() != columns.size())
    throw std::invalid_argument("A typed table needs one type for each of its columns");
  return ServerCreateStatement(name, columns, [&](std::size_t i) { return types[i].type; });
}

std::string ServerInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + oracle::QuoteOracleName(name) + " VALUES(" + db::ParameterMarks(columnCount) + ")";
}

}  // namespace varnolt::join
