#include "staging/outer_join_query.h"

#include <sqlite3.h>
#include <stdexcept>

#include "core/key_pairs.h"
#include "staging/staging_database.h"

namespace varnolt::staging {
namespace {

bool IsPlainName(const std::string& name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (name.empty() || !letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return !sqlite3_keyword_check(name.data(), static_cast<int>(name.size()));
}

std::string Name(const std::string& name) { return IsPlainName(name) ? name : QuoteStagingName(name); }

}  // namespace

std::string BuildOuterJoinQuery(const std::string& tableA, const std::vector<std::string>& fieldsA,
                                const std::string& tableB, const std::vector<std::string>& fieldsB,
                                UnmatchedRows keep, const std::vector<bool>& sameKindPairs) {
  core::CheckKeyPairs(fieldsA.size(), fieldsB.size());
  const std::string a = Name(tableA);
  const std::string b = Name(tableB);
  // equals is "=" or "= ": the second ON of the full join has always been written so.
  const auto on = [&](const std::string& equals) {
    std::string condition;
    for (std::size_t i = 0; i < fieldsA.size() && i < fieldsB.size(); ++i) {
      if (i > 0) condition += " AND ";
      const std::string keyA = a + "." + Name(fieldsA[i]);
      const std::string keyB = b + "." + Name(fieldsB[i]);
      if (i < sameKindPairs.size() && !sameKindPairs[i]) {
        condition += "CAST(" + keyA + " AS TEXT)" + equals + "CAST(" + keyB + " AS TEXT)";
      } else {
        condition += keyA + equals + keyB;
      }
    }
    return condition;
  };
  if (keep.ofA && keep.ofB) {
    return "SELECT * FROM " + a + " LEFT JOIN " + b + " ON " + on("=") + " UNION SELECT * FROM " + a +
           " RIGHT JOIN " + b + " ON " + on("= ") + " WHERE " + a + "." + Name(fieldsA.front()) + " Is Null";
  }
  const char* join = keep.ofA ? " LEFT JOIN " : keep.ofB ? " RIGHT JOIN " : " INNER JOIN ";
  return "SELECT DISTINCT * FROM " + a + join + b + " ON " + on("=");
}

}  // namespace varnolt::staging
