#include "staging/outer_join_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "core/key_pairs.h"
#include "core/loose_key.h"
#include "core/refusal.h"
#include "core/text_case.h"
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
                                core::JoinKind kind, const std::vector<bool>& sameKindPairs) {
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
  if (kind == core::JoinKind::Full) {
    return "SELECT * FROM " + a + " LEFT JOIN " + b + " ON " + on("=") + " UNION SELECT * FROM " + a +
           " RIGHT JOIN " + b + " ON " + on("= ") + " WHERE " + a + "." + Name(fieldsA.front()) + " Is Null";
  }
  return "SELECT DISTINCT * FROM " + a + " " + std::string(core::JoinWords(kind)) + " " + b + " ON " + on("=");
}

namespace {

// A name by which a row of the table is known whatever its columns are called.
std::string RowIdOf(const std::string& table, const std::vector<std::string>& columns) {
  for (const char* rowid : {"rowid", "oid", "_rowid_"}) {
    const bool taken = std::any_of(columns.begin(), columns.end(),
                                   [&](const std::string& c) { return core::ToLower(c) == rowid; });
    if (!taken) return Name(table) + "." + rowid;
  }
  throw core::Refusal("The table " + table + " has columns named rowid, oid and _rowid_: its rows cannot be told apart");
}

std::string Column(const std::string& table, const std::string& column) { return Name(table) + "." + Name(column); }

}  // namespace

std::string StagedKey(const StagedJoin& join, bool sideA, std::size_t pair, KeyColumn column) {
  const std::string& field = (sideA ? join.fieldsA : join.fieldsB).at(pair);
  std::string key = column == KeyColumn::Bare ? Name(field) : Column(sideA ? join.tableA : join.tableB, field);
  const bool typed = !join.sameKindPairs.empty();
  if (typed && !join.sameKindPairs.at(pair)) key = "CAST(" + key + " AS TEXT)";
  const bool text = !typed || join.textPairs.at(pair);
  if (text && join.matching.loose())
    key = std::string(kLooseKeyFunction) + "(" + key + ", " + std::to_string(core::LooseKeyFlags(join.matching)) + ")";
  return key;
}

std::string BuildShapedJoinQuery(const StagedJoin& join, const std::vector<core::PlannedColumn>& plan) {
  core::CheckKeyPairs(join.fieldsA.size(), join.fieldsB.size());
  std::string on;
  for (std::size_t i = 0; i < join.fieldsA.size(); ++i) {
    on += (i > 0 ? " AND " : "") + StagedKey(join, true, i) + (join.matching.nullsMatch ? " IS " : " = ") +
          StagedKey(join, false, i);
  }
  std::string list;
  for (const core::PlannedColumn& column : plan) {
    if (!list.empty()) list += ", ";
    switch (column.from) {
      case core::PlannedColumn::From::A: list += Column(join.tableA, join.columnsA.at(column.index)); break;
      case core::PlannedColumn::From::B: list += Column(join.tableB, join.columnsB.at(column.index)); break;
      case core::PlannedColumn::From::MergedKey:
        list += "COALESCE(" + Column(join.tableA, join.fieldsA.at(column.index)) + ", " +
                Column(join.tableB, join.fieldsB.at(column.index)) + ")";
        break;
      case core::PlannedColumn::From::Indicator:
        if (join.kind == core::JoinKind::AOnly) {
          list += "'a_only'";
        } else if (join.kind == core::JoinKind::BOnly) {
          list += "'b_only'";
        } else {
          list += "CASE WHEN " + RowIdOf(join.tableA, join.columnsA) + " IS NULL THEN 'b_only' WHEN " +
                  RowIdOf(join.tableB, join.columnsB) + " IS NULL THEN 'a_only' ELSE 'both' END";
        }
        break;
    }
  }
  const std::string a = Name(join.tableA), b = Name(join.tableB);
  if (join.kind == core::JoinKind::AOnly)
    return "SELECT DISTINCT " + list + " FROM " + a + " WHERE NOT EXISTS (SELECT 1 FROM " + b + " WHERE " + on + ")";
  if (join.kind == core::JoinKind::BOnly)
    return "SELECT DISTINCT " + list + " FROM " + b + " WHERE NOT EXISTS (SELECT 1 FROM " + a + " WHERE " + on + ")";
  return "SELECT DISTINCT " + list + " FROM " + a + " " + std::string(core::JoinWords(join.kind)) + " " + b + " ON " + on;
}

}  // namespace varnolt::staging
