#include "staging/outer_join_query.h"

#include <sqlite3.h>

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

std::string BuildOuterJoinQuery(const std::string& tableA, const std::string& fieldA, const std::string& tableB,
                                const std::string& fieldB) {
  const std::string a = Name(tableA);
  const std::string b = Name(tableB);
  const std::string keyA = a + "." + Name(fieldA);
  const std::string keyB = b + "." + Name(fieldB);
  return "SELECT * FROM " + a + " LEFT JOIN " + b + " ON " + keyA + "=" + keyB + " UNION SELECT * FROM " + a +
         " RIGHT JOIN " + b + " ON " + keyA + "= " + keyB + " WHERE " + keyA + " Is Null";
}

}  // namespace varnolt::staging
