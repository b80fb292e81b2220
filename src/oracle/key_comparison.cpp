#include "oracle/key_comparison.h"

namespace varnolt::oracle {

std::string LooseKeyExpression(const std::string& expression, const core::KeyMatching& matching) {
  std::string key = expression;
  if (matching.trimKeys) {
    // TRIM takes off spaces only; LTRIM and RTRIM take a set of characters.
    key = "LTRIM(RTRIM(" + key + ", ' ' || CHR(9)), ' ' || CHR(9))";
  }
  if (matching.ignoreLeadingZeros) {
    // Zeros only leave the empty text, which Oracle reads as null: both mean "0" there,
    // while a null or an empty key stays as it was.
    const std::string stripped = "LTRIM(" + key + ", '0')";
    key = "CASE WHEN " + stripped + " IS NULL AND " + key + " IS NOT NULL THEN '0' WHEN " + stripped + " = '' AND " +
          key + " <> '' THEN '0' ELSE " + stripped + " END";
  }
  if (matching.ignoreCase) key = "UPPER(" + key + ")";
  return key;
}

std::string KeysEqual(Dialect dialect, const std::string& x, const std::string& y, bool nullsMatch, bool asText) {
  if (!nullsMatch) return x + " = " + y;
  if (dialect == Dialect::Oracle) return "DECODE(" + x + ", " + y + ", 1, 0) = 1";
  if (!asText) return x + " IS NOT DISTINCT FROM " + y;
  return "ARRAY[CAST(" + x + " AS text)] = ARRAY[CAST(" + y + " AS text)]";
}

}  // namespace varnolt::oracle
