#include "staging/staging_leaves.h"

#include <sqlite3.h>

#include <algorithm>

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

}  // namespace

std::string StagingName(const std::string& name) { return IsPlainName(name) ? name : QuoteStagingName(name); }

std::string StagingLeaves::table(const plan::PlanSide& side) const { return StagingName(side.table); }

std::string StagingLeaves::quote(std::string_view name) const { return StagingName(std::string(name)); }

std::string StagingLeaves::text(std::string_view alias, const plan::PlanColumn& c) const {
  const std::string value = column(alias, c.name);
  return values_ == db::ValueMode::Typed ? "CAST(" + value + " AS TEXT)" : value;
}

std::string StagingLeaves::unpadded(const std::string& key, bool) const { return "RTRIM(" + key + ", ' ')"; }

std::string StagingLeaves::looseKey(const std::string& key, const plan::KeyCondition& condition,
                                    const plan::PlanColumn&) const {
  return "NULLIF(" + std::string(kLooseKeyFunction) + "(" + key + ", " +
         std::to_string(core::LooseKeyFlags(condition.loose)) + "), '')";
}

std::string StagingLeaves::comparable(std::string_view alias, const plan::PlanColumn& c, plan::CompareAs as) const {
  return std::string(kValueFormFunction) + "(" + column(alias, c.name) + ", " +
         std::to_string(static_cast<int>(as == plan::CompareAs::Date)) + ")";
}

namespace {

// name(arguments…) of one of the file's functions, the arguments as written.
std::string Call(const char* name, std::initializer_list<std::string_view> arguments) {
  std::string call = name;
  call += '(';
  for (const std::string_view argument : arguments) {
    if (call.back() != '(') call += ", ";
    call += argument;
  }
  call += ')';
  return call;
}

}  // namespace

std::string StagingLeaves::distance(const std::string& x, const std::string& y, bool floating) const {
  if (floating) return SqlLeaves::distance(x, y, floating);
  return Call(kNumberDistanceFunction, {x, y});
}

std::string StagingLeaves::largest(const std::string& distance, bool floating) const {
  if (floating) return SqlLeaves::largest(distance, floating);
  return Call(kLargestNumberFunction, {distance});
}

// The tolerance is a decimal number's text, written as a text so that no digit is lost.
std::string StagingLeaves::within(const std::string& x, const std::string& y, const std::string& tolerance,
                                  bool relative, bool floating) const {
  if (floating) return SqlLeaves::within(x, y, tolerance, relative, floating);
  return Call(kNumbersWithinFunction, {x, y, "'" + tolerance + "'", relative ? "1" : "0"}) + " = '1'";
}

std::string StagingLeaves::keysEqual(const plan::KeyCondition& condition, const std::string& x, const plan::PlanColumn&,
                                     const std::string& y, const plan::PlanColumn&) const {
  return x + (condition.nullsMatch ? " IS " : " = ") + y;
}

std::string StagingLeaves::markedTable(const plan::PlanSide& side, std::string_view alias, std::string_view) const {
  return table(side) + " " + std::string(alias);
}

std::string StagingLeaves::rowMark(const plan::PlanSide& side, std::string_view alias, std::string_view) const {
  for (const char* rowid : {"rowid", "oid", "_rowid_"}) {
    const bool taken = std::any_of(side.columns.begin(), side.columns.end(),
                                   [&](const plan::PlanColumn& c) { return core::ToLower(c.name) == rowid; });
    if (!taken) return std::string(alias) + "." + rowid;
  }
  throw core::Refusal("The table " + side.table + " has columns named rowid, oid and _rowid_: its rows cannot be told apart");
}

}  // namespace varnolt::staging
