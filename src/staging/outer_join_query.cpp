#include "staging/outer_join_query.h"

#include "core/key_pairs.h"
#include "staging/staging_leaves.h"

namespace varnolt::staging {
std::string BuildOuterJoinQuery(const std::string& tableA, const std::vector<std::string>& fieldsA,
                                const std::string& tableB, const std::vector<std::string>& fieldsB,
                                core::JoinKind kind, const std::vector<bool>& sameKindPairs) {
  core::CheckKeyPairs(fieldsA.size(), fieldsB.size());
  const std::string a = StagingName(tableA);
  const std::string b = StagingName(tableB);
  // equals is "=" or "= ": the second ON of the full join has always been written so.
  const auto on = [&](const std::string& equals) {
    std::string condition;
    for (std::size_t i = 0; i < fieldsA.size() && i < fieldsB.size(); ++i) {
      if (i > 0) condition += " AND ";
      const std::string keyA = a + "." + StagingName(fieldsA[i]);
      const std::string keyB = b + "." + StagingName(fieldsB[i]);
      if (i < sameKindPairs.size() && !sameKindPairs[i]) {
        condition += "CAST(" + keyA + " AS TEXT)" + equals + "CAST(" + keyB + " AS TEXT)";
      } else {
        condition += keyA + equals + keyB;
      }
    }
    return condition;
  };
  if (kind == core::JoinKind::Full) {
    return "SELECT * FROM " + a + " LEFT JOIN " + b + " ON " + on("=") + " UNION SELECT * FROM " + a +
           " RIGHT JOIN " + b + " ON " + on("= ") + " WHERE " + a + "." + StagingName(fieldsA.front()) + " Is Null";
  }
  return "SELECT DISTINCT * FROM " + a + " " + std::string(core::JoinWords(kind)) + " " + b + " ON " + on("=");
}

}  // namespace varnolt::staging
