#include "oracle/server_text_form.h"

namespace varnolt::oracle {
namespace {

// Oracle writes a number between -1 and 1 without its leading zero (".5").
std::string WithLeadingZero(const std::string& text) { return "REGEXP_REPLACE(" + text + ", '^(-?)[.]', '\\10.')"; }

// TM9: the fewest characters, in plain digits up to 64 of them.
std::string OracleNumber(const std::string& value) { return WithLeadingZero("TO_CHAR(" + value + ", 'TM9')"); }

// Plain digits from 1E-4 up to 1E15, else d.ddde+XX, as the staging path lays out the
// shortest digits that read back the same.
std::string OracleFloat(const std::string& value) {
  return "CASE WHEN " + value + " IS NAN THEN 'NaN' WHEN " + value + " IS INFINITE THEN CASE WHEN " + value +
         " > 0 THEN 'Infinity' ELSE '-Infinity' END WHEN " + value + " = 0 OR ABS(" + value + ") >= 1E-4 AND ABS(" +
         value + ") < 1E15 THEN " + OracleNumber(value) + " ELSE REGEXP_REPLACE(LOWER(TO_CHAR(" + value +
         ", 'TME')), 'e([-+])([0-9])$', 'e\\10\\2') END";
}

// SYYYY puts '-' before a year BC and a blank before any other, which LTRIM removes.
std::string OracleDate(const std::string& value) {
  return "LTRIM(TO_CHAR(" + value + ", 'SYYYY-MM-DD HH24:MI:SS'))";
}

std::string OracleTimestamp(const std::string& value) {
  return "RTRIM(RTRIM(LTRIM(TO_CHAR(" + value + ", 'SYYYY-MM-DD HH24:MI:SS.FF9')), '0'), '.')";
}

}  // namespace

std::string ServerTextExpression(Dialect dialect, std::string_view type, const std::string& expression) {
  if (dialect == Dialect::Oracle) {
    if (type.starts_with("NUMBER") || type.starts_with("FLOAT")) return OracleNumber(expression);
    if (type == "BINARY_FLOAT" || type == "BINARY_DOUBLE") return OracleFloat(expression);
    if (type == "DATE") return OracleDate(expression);
    if (type.starts_with("TIMESTAMP") && type.find("ZONE") == std::string_view::npos) return OracleTimestamp(expression);
    // Their text is their own serialization.
    if (type == "JSON") return "JSON_SERIALIZE(" + expression + " RETURNING VARCHAR2(4000))";
    if (type == "VECTOR") return "FROM_VECTOR(" + expression + " RETURNING VARCHAR2(4000))";
  }
  return "CAST(" + expression + " AS VARCHAR(4000))";
}

}  // namespace varnolt::oracle
