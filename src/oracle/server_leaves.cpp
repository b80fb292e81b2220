#include "oracle/server_leaves.h"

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
  std::string looseKey(const std::string& text, const core::KeyMatching& loose) const override {
    return LooseKeyExpression(text, loose);
  }
  std::string keysEqual(const std::string& x, const std::string& y, bool nullsMatch, bool asText) const override {
    return KeysEqual(Dialect::Oracle, x, y, nullsMatch, asText);
  }
  bool distinctOverColumns() const override { return DistinctOverColumns(Dialect::Oracle); }
};

class StandInLeaves final : public CommonLeaves {
 public:
  using CommonLeaves::CommonLeaves;

  std::string text(std::string_view alias, const plan::PlanColumn& c) const override {
    return "NULLIF(" + ServerTextExpression(Dialect::StandIn, c.type, column(alias, c.name)) + ", '')";
  }
  // A key the rules leave empty is no value, as on Oracle.
  std::string looseKey(const std::string& text, const core::KeyMatching& loose) const override {
    return "NULLIF(" + LooseKeyExpression(text, loose) + ", '')";
  }
  std::string keysEqual(const std::string& x, const std::string& y, bool nullsMatch, bool asText) const override {
    return KeysEqual(Dialect::StandIn, x, y, nullsMatch, asText);
  }
  bool distinctOverColumns() const override { return DistinctOverColumns(Dialect::StandIn); }
};

}  // namespace

std::unique_ptr<plan::SqlLeaves> ServerLeaves(Dialect dialect, db::ValueMode values) {
  if (dialect == Dialect::Oracle) return std::make_unique<OracleLeaves>(values);
  return std::make_unique<StandInLeaves>(values);
}

}  // namespace varnolt::oracle
