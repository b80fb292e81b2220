#include "join/count_failure.h"

#include <algorithm>
#include <vector>

#include "core/refusal.h"
#include "db/db_error.h"
#include "join/option_table.h"
#include "oracle/catalogue.h"
#include "oracle/dialect.h"
#include "oracle/server_error.h"

namespace varnolt::join {
namespace {

// The text's first line, without the blanks and the semicolon a driver may end it with.
std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == ';' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// A sentence's own start as the rest of one: "The column …" goes on as "the column …".
std::string GoingOn(std::string text) {
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') text[0] += 'a' - 'A';
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

bool StillThere(db::OdbcConnection& server, const core::Login& login, const JoinSide& side) {
  if (side.owner.empty()) return oracle::TableExists(server, side.table);
  const std::vector<std::string> tables = oracle::TableNames(login, side.owner);
  return std::find(tables.begin(), tables.end(), side.table) != tables.end();
}

// "table 2, HR.LOC, is no longer on the server."; empty while both are there, or when the
// catalogue cannot tell.
std::string TableGone(db::OdbcConnection& server, const core::Login& login, const JoinSide& a, const JoinSide& b) {
  try {
    if (!StillThere(server, login, a)) return "table 1, " + TableText(a) + ", is no longer on the server.";
    if (!StillThere(server, login, b)) return "table 2, " + TableText(b) + ", is no longer on the server.";
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

std::string WhyNotCounted(const std::exception& failure, db::OdbcConnection* server, const core::Login& login,
                          const JoinSide& a, const JoinSide& b) {
  if (dynamic_cast<const core::Refusal*>(&failure)) return GoingOn(InWindowWords(failure.what()));
  const auto* error = dynamic_cast<const db::DbError*>(&failure);
  if (!server) return "the server cannot be reached (" + FirstLine(failure.what()) + ").";
  if (error && oracle::KindOf(*error, oracle::DialectOf(server->serverInfo())) == oracle::ServerErrorKind::ConnectionLost)
    return "the connection to the server was lost.";
  if (std::string gone = TableGone(*server, login, a, b); !gone.empty()) return gone;
  return GoingOn(FirstLine(failure.what()));
}

}  // namespace varnolt::join
