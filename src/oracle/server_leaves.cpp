#include "oracle/server_leaves.h"

#include "oracle/column_types.h"
#include "oracle/identifier.h"
#include "oracle/key_comparison.h"
#include "oracle/schema_table.h"
#include "oracle/server_text_form.h"

namespace varnolt::oracle {
namespace {

// What Oracle and the stand-in spell alike.
class CommonLeaves : public plan::SqlLeaves {
 public:
  explicit CommonLeaves(db::ValueMode values) : values_(values) {}

  std::string table(const plan::PlanSide& side) const override { return QuoteTableName(side.owner, side.table); }
  std::string quote(std::string_view name) const override { return QuoteOracleName(name); }
  // A typed key compared as it is pads as the server's equality has it.
  std::string unpadded(const std::string& key, bool raw) const override { return raw ? key : "RTRIM(" + key + ")"; }
  // The server compares its stored values, whatever texts the run carries.
  std::string comparable(std::string_view alias, const plan::PlanColumn& c, plan::CompareAs) const override {
    return column(alias, c.name);
  }
  bool makesText() const override { return values_ == db::ValueMode::Text; }
  std::string markedTable(const plan::PlanSide& side, std::string_view alias, std::string_view mark) const override {
    return "(SELECT t.*, 1 AS " + quote(mark) + " FROM " + table(side) + " t) " + std::string(alias);
  }
  std::string rowMark(const plan::PlanSide&, std::string_view alias, std::string_view mark) const override {
    return column(alias, mark);
  }

 protected:
  // The loose key of one server, its literals national beside a national key.
  static std::string LooseKey(Dialect dialect, const std::string& key, const plan::KeyCondition& condition,
                              const plan::PlanColumn& column) {
    return LooseKeyExpression(dialect, key, condition.loose, NationalKey(condition, column));
  }

 private:
  db::ValueMode values_;
};

class OracleLeaves final : public CommonLeaves {
 public:
  using CommonLeaves::CommonLeaves;

  std::string text(std::string_view alias, const plan::PlanColumn& c) const override {
    return "NULLIF(" + ServerTextExpression(Dialect::Oracle, c.type, column(alias, c.name)) + ", '')";
  }
  // The empty text is null on Oracle already.
  std::string looseKey(const std::string& key, const plan::KeyCondition& condition,
                       const plan::PlanColumn& column) const override {
    return LooseKey(Dialect::Oracle, key, condition, column);
  }
  std::string keysEqual(const plan::KeyCondition& condition, const std::string& x, const plan::PlanColumn& columnX,
                        const std::string& y, const plan::PlanColumn& columnY) const override {
    return KeysEqual(Dialect::Oracle, condition, x, columnX, y, columnY);
  }
  std::string fixedWidth(const std::string& key) const override { return "STANDARD_HASH(" + key + ")"; }
  bool distinctOverColumns() const override { return DistinctOverColumns(Dialect::Oracle); }
  bool groupsAsStored(const plan::PlanColumn& c) const override { return GroupsAsStored(c.type); }
};

class StandInLeaves final : public CommonLeaves {
 public:
  using CommonLeaves::CommonLeaves;

  std::string text(std::string_view alias, const plan::PlanColumn& c) const override {
    return "NULLIF(" + ServerTextExpression(Dialect::StandIn, c.type, column(alias, c.name)) + ", '')";
  }
  // A key the rules leave empty is no value, as on Oracle.
  std::string looseKey(const std::string& key, const plan::KeyCondition& condition,
                       const plan::PlanColumn& column) const override {
    return "NULLIF(" + LooseKey(Dialect::StandIn, key, condition, column) + ", '')";
  }
  std::string keysEqual(const plan::KeyCondition& condition, const std::string& x, const plan::PlanColumn& columnX,
                        const std::string& y, const plan::PlanColumn& columnY) const override {
    return KeysEqual(Dialect::StandIn, condition, x, columnX, y, columnY);
  }
  std::string fixedWidth(const std::string& key) const override { return "md5(" + key + ")"; }
  bool distinctOverColumns() const override { return DistinctOverColumns(Dialect::StandIn); }
  // Its statements group the columns' texts.
  bool groupsAsStored(const plan::PlanColumn&) const override { return true; }
};

}  // namespace

std::unique_ptr<plan::SqlLeaves> ServerLeaves(Dialect dialect, db::ValueMode values) {
  if (dialect == Dialect::Oracle) return std::make_unique<OracleLeaves>(values);
  return std::make_unique<StandInLeaves>(values);
}

}  // namespace varnolt::oracle
