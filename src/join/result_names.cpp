#include "join/result_names.h"

#include "core/refusal.h"
#include "core/text_case.h"
#include "oracle/catalogue.h"
#include "oracle/catalogue_statements.h"
#include "oracle/name_limits.h"

namespace varnolt::join {
namespace {

constexpr const char* kNothingWritten = " Nothing was written.";

// Limits count bytes: a name of multibyte letters reaches them sooner than it looks.
std::string TooLong(const std::string& what, const std::string& name, int limit) {
  if (limit <= 0 || name.size() <= static_cast<std::size_t>(limit)) return {};
  return what + " " + name + " is " + std::to_string(name.size()) + " bytes long; the server keeps names of at most " +
         std::to_string(limit) + " bytes." + kNothingWritten;
}

}  // namespace

std::string NameTooLong(const oracle::NameLimits& limits, const std::string& result,
                        const std::vector<std::string>& columns) {
  std::string why = TooLong("The table name", result, limits.table);
  for (std::size_t i = 0; why.empty() && i < columns.size(); ++i) {
    why = TooLong("The result's column name", columns[i], limits.column);
  }
  return why;
}

std::string NameWithDoubleQuote(oracle::Dialect dialect, const std::string& result,
                                const std::vector<std::string>& columns) {
  if (oracle::NamesMayHoldDoubleQuotes(dialect)) return {};
  const auto quoted = [](const std::string& what, const std::string& name) {
    if (name.find('"') == std::string::npos) return std::string();
    return what + " " + name + " holds a double quote (\"), which an Oracle name cannot hold." + kNothingWritten;
  };
  std::string why = quoted("The table name", result);
  for (std::size_t i = 0; why.empty() && i < columns.size(); ++i) why = quoted("The result's column name", columns[i]);
  return why;
}

void CheckResultNames(db::OdbcConnection& server, const std::string& result, const std::vector<std::string>& columns) {
  std::string why = NameWithDoubleQuote(oracle::DialectOf(server.serverInfo()), result, columns);
  if (why.empty()) why = NameTooLong(oracle::SessionNameLimits(server), result, columns);
  if (!why.empty()) throw core::Refusal(why);
  const std::string object = oracle::ObjectTakingTableName(server, result);
  if (!object.empty()) {
    throw core::Refusal("The name " + result + " is that of a " + core::ToLower(object) +
                      " in this schema, which a table cannot take." + kNothingWritten);
  }
}

void ListResultNameChecks(db::StatementList& list, oracle::Dialect dialect, const std::string& result) {
  list.server(oracle::NameLimitQueries(dialect));
  const oracle::BoundStatement takers = oracle::NameTakerQuery(result);
  list.server(takers.text, db::Binding(takers.parameters));
}

}  // namespace varnolt::join
