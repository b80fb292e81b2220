#pragma once

#include <string>

#include "db/value_mode.h"
#include "plan/sql_leaves.h"

namespace varnolt::staging {

// A name as the staging database's statements write it: a plain one bare, any other (a
// blank, a quote, a reserved word) in backticks.
std::string StagingName(const std::string& name);

// The leaves of the statements the staging database runs over its copies of the tables,
// which hold every value as the run carries it: text, or typed.
class StagingLeaves final : public plan::SqlLeaves {
 public:
  explicit StagingLeaves(db::ValueMode values) : values_(values) {}

  std::string table(const plan::PlanSide& side) const override;
  std::string quote(std::string_view name) const override;
  // A typed value's text form, for a key pair of two kinds; a text copy holds it already.
  std::string text(std::string_view alias, const plan::PlanColumn& column) const override;
  // The copies keep CHAR values padded, as the server gives them.
  std::string unpadded(const std::string& key, bool raw) const override;
  // kLooseKeyFunction, a key it leaves empty being null.
  std::string looseKey(const std::string& key, const plan::KeyCondition& condition,
                       const plan::PlanColumn& column) const override;
  std::string keysEqual(const plan::KeyCondition& condition, const std::string& x, const plan::PlanColumn& columnX,
                        const std::string& y, const plan::PlanColumn& columnY) const override;
  // SQLite sorts keys of any width.
  std::string fixedWidth(const std::string& key) const override { return key; }
  // kValueFormFunction: the one text form of the value's kind.
  std::string comparable(std::string_view alias, const plan::PlanColumn& column, plan::CompareAs as) const override;
  // Exact for decimal numbers, by the file's functions, where its own arithmetic is
  // binary; floats in its own, as the servers take them.
  std::string distance(const std::string& x, const std::string& y, bool floating) const override;
  std::string largest(const std::string& distance, bool floating) const override;
  std::string within(const std::string& x, const std::string& y, const std::string& tolerance, bool relative,
                     bool floating) const override;
  // A typed copy stores each value by its kind, and the result's column is written by its
  // kind: the value stays as it is.
  std::string converted(const std::string& value, const std::string&) const override { return value; }
  bool makesText() const override { return false; }
  bool distinctOverColumns() const override { return false; }
  bool groupsAsStored(const plan::PlanColumn&) const override { return true; }
  // Rows are told apart by their row id, under a name that no column of the table takes.
  std::string markedTable(const plan::PlanSide& side, std::string_view alias, std::string_view mark) const override;
  std::string rowMark(const plan::PlanSide& side, std::string_view alias, std::string_view mark) const override;

 private:
  db::ValueMode values_;
};

}  // namespace varnolt::staging
