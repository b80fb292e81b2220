#include "oracle/key_comparison.h"

#include <string_view>

namespace varnolt::oracle {
namespace {

bool IsNational(std::string_view type) { return type == "NCHAR" || type == "NVARCHAR2"; }

std::string Literal(std::string_view text, bool national) {
  return (national ? "N'" : "'") + std::string(text) + "'";
}

// A value of the type of an Oracle key, to stand in for a null one: any value does, since
// nulls are told apart first. A key compared as text is database text.
std::string ValueOfKeyType(const plan::KeyCondition& condition, const plan::PlanColumn& column) {
  if (!condition.raw) return "' '";
  const std::string& type = column.type;
  if (type.starts_with("NUMBER") || type.starts_with("FLOAT") || type.starts_with("BINARY_")) return "0";
  if (type == "DATE" || type.starts_with("TIMESTAMP")) return "DATE '2000-01-01'";
  if (type == "RAW") return "HEXTORAW('00')";
  return Literal(" ", IsNational(type));
}

std::string OracleNullSafeEqual(const plan::KeyCondition& condition, const std::string& x,
                                const plan::PlanColumn& columnX, const std::string& y,
                                const plan::PlanColumn& columnY) {
  // NVL gives a CHAR value as VARCHAR2, whose padding would then count: it is taken off,
  // as = ignores it between two CHAR values. A blank, no trimmed text, then stands in for
  // a null, and a key of blanks only still matches another.
  const auto value = [&](const std::string& key, const plan::PlanColumn& column) {
    const std::string compared = condition.raw && condition.padded ? "RTRIM(" + key + ")" : key;
    return "NVL(" + compared + ", " + ValueOfKeyType(condition, column) + ")";
  };
  return "NVL2(" + x + ", 1, 0) = NVL2(" + y + ", 1, 0) AND " + value(x, columnX) + " = " + value(y, columnY);
}

}  // namespace

bool NationalKey(const plan::KeyCondition& condition, const plan::PlanColumn& column) {
  return condition.raw && IsNational(column.type);
}

std::string LooseKeyExpression(Dialect dialect, const std::string& key, const core::KeyMatching& matching,
                               bool national) {
  std::string loose = key;
  if (matching.trimKeys) {
    // TRIM takes off spaces only; LTRIM and RTRIM take a set of characters.
    const std::string blanks = Literal(" ", national) + " || " + (national ? "NCHR(9)" : "CHR(9)");
    loose = "LTRIM(RTRIM(" + loose + ", " + blanks + "), " + blanks + ")";
  }
  if (matching.ignoreLeadingZeros) {
    // Each zero before the key's last character goes: zeros only leave "0", and a null or
    // empty key stays as it was. Oracle's dot matches a line break only when told ('n');
    // the stand-in's does by default.
    loose = dialect == Dialect::Oracle ? "REGEXP_REPLACE(" + loose + ", " + Literal("^0+(.)", national) + ", " +
                                             Literal("\\1", national) + ", 1, 1, 'n')"
                                       : "regexp_replace(" + loose + ", '^0+(.)', '\\1')";
  }
  if (matching.ignoreCase) loose = "UPPER(" + loose + ")";
  return loose;
}

std::string KeysEqual(Dialect dialect, const plan::KeyCondition& condition, const std::string& x,
                      const plan::PlanColumn& columnX, const std::string& y, const plan::PlanColumn& columnY) {
  if (!condition.nullsMatch) return x + " = " + y;
  if (dialect == Dialect::Oracle) return OracleNullSafeEqual(condition, x, columnX, y, columnY);
  if (!condition.text) return x + " IS NOT DISTINCT FROM " + y;
  return "ARRAY[CAST(" + x + " AS text)] = ARRAY[CAST(" + y + " AS text)]";
}

}  // namespace varnolt::oracle
