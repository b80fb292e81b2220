#pragma once

#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "oracle/dialect.h"
#include "oracle/name_limits.h"

namespace varnolt::join {

// Refuses a result whose table or column names the server would not keep as given:
// one holding a double quote on Oracle, one longer than its names may be (a stand-in cuts
// it short without a word, Oracle refuses it half-way), or a table name that a view, synonym, sequence or the like of
// the schema bears already. Throws a core::Refusal that names it; checked before anything is
// written, so that nothing is.
void CheckResultNames(db::OdbcConnection& server, const std::string& result, const std::vector<std::string>& columns);
// The statements that check sends to a server of that dialect.
void ListResultNameChecks(db::StatementList& list, oracle::Dialect dialect, const std::string& result);

// The part of that check that needs no server but its limits: why the first name that is
// too long is refused, or empty when every name fits.
std::string NameTooLong(const oracle::NameLimits& limits, const std::string& result,
                        const std::vector<std::string>& columns);

// And the part that needs only the server's kind: why the first name holding a double
// quote is refused where names cannot hold one, or empty.
std::string NameWithDoubleQuote(oracle::Dialect dialect, const std::string& result,
                                const std::vector<std::string>& columns);

}  // namespace varnolt::join
