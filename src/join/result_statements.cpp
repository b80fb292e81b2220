#include "join/result_statements.h"

#include "db/parameter_marks.h"
#include "oracle/identifier.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

constexpr const char* kServerColumnType = " VARCHAR(2000)";

}  // namespace

std::string StagingCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += staging::QuoteStagingName(columns[i]) + " TEXT";
  }
  return sql + ")";
}

std::string OracleCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + oracle::QuoteOracleName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ",";
    sql += oracle::QuoteOracleName(columns[i]) + kServerColumnType;
  }
  return sql + ")";
}

std::string TypedCreateStatement(const std::string& name, const std::vector<std::string>& columns,
                                 const std::vector<db::TypedColumn>& types) {
  std::string sql = "CREATE TABLE " + oracle::QuoteOracleName(name) + "(";
  for (std::size_t i = 0; i < columns.size() && i < types.size(); ++i) {
    if (i > 0) sql += ",";
    sql += oracle::QuoteOracleName(columns[i]) + " " + types[i].type;
  }
  return sql + ")";
}

std::string ServerInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + oracle::QuoteOracleName(name) + " VALUES(" + db::ParameterMarks(columnCount) + ")";
}

}  // namespace varnolt::join
