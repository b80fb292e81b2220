#pragma once

#include <string>
#include <string_view>

#include "plan/join_plan.h"

namespace varnolt::plan {

// The words one dialect gives the statements that the walker shapes (join_statements.h):
// how it names tables and columns, makes a value's text, a key's loose text and a
// null-safe equality, and tells whether a joined row has a side. Everything else of a
// statement is the walker's, the same for every dialect.
class SqlLeaves {
 public:
  virtual ~SqlLeaves() = default;

  // The side's table as FROM names it.
  virtual std::string table(const PlanSide& side) const = 0;
  // A name as the dialect quotes it.
  virtual std::string quote(std::string_view name) const = 0;
  // alias.name; the name alone when the alias is empty (as an index names a column).
  std::string column(std::string_view alias, std::string_view name) const {
    return alias.empty() ? quote(name) : std::string(alias) + "." + quote(name);
  }
  // The value of alias.column as text, as the run carries text.
  virtual std::string text(std::string_view alias, const PlanColumn& column) const = 0;
  // A key without the blanks that pad it; raw says whether it is the column as it is.
  virtual std::string unpadded(const std::string& key, bool raw) const = 0;
  // The loose text of a key of the pair `condition`, made from `column` (whose type it
  // keeps where the pair compares as stored), a key that the rules leave empty being no
  // value.
  virtual std::string looseKey(const std::string& key, const KeyCondition& condition,
                               const PlanColumn& column) const = 0;
  // x = y of a key pair, made from columnX and columnY, or its null-safe form where the
  // pair's nulls match.
  virtual std::string keysEqual(const KeyCondition& condition, const std::string& x, const PlanColumn& columnX,
                                const std::string& y, const PlanColumn& columnY) const = 0;
  // A key's text in a form of fixed width that two texts share only when they are equal,
  // for groups formed over keys whose texts together may be too wide for a sort key.
  virtual std::string fixedWidth(const std::string& key) const = 0;
  // The value of alias.column as a comparison compares numbers or dates and times
  // (CompareAs), whatever text form the run carries.
  virtual std::string comparable(std::string_view alias, const PlanColumn& column, CompareAs as) const = 0;
  // Of two numbers as comparable() makes them, in the arithmetic of their pair (floating
  // for floats: ComparedPair::floating): how far apart they are, the largest of such
  // distances over a group's rows, and whether they are at most `tolerance` (a decimal
  // number's text) apart or, relative, that fraction of the larger of their magnitudes.
  virtual std::string distance(const std::string& x, const std::string& y, bool /*floating*/) const {
    return "ABS(" + x + " - " + y + ")";
  }
  virtual std::string largest(const std::string& distance, bool /*floating*/) const { return "MAX(" + distance + ")"; }
  virtual std::string within(const std::string& x, const std::string& y, const std::string& tolerance, bool relative,
                             bool floating) const {
    std::string bound = tolerance;
    if (relative)
      bound += " * CASE WHEN ABS(" + x + ") > ABS(" + y + ") THEN ABS(" + x + ") ELSE ABS(" + y + ") END";
    return distance(x, y, floating) + " <= " + bound;
  }
  // A value as one of the type a typed result's column has (as the server spells it).
  virtual std::string converted(const std::string& value, const std::string& type) const {
    return "CAST(" + value + " AS " + type + ")";
  }

  // Whether the statements make each value's text (a text run on the server) rather than
  // take the values as they are stored.
  virtual bool makesText() const = 0;
  // Whether duplicates are removed and groups formed over the columns themselves, in an
  // inline view, with their texts made outside it.
  virtual bool distinctOverColumns() const = 0;
  // Where they are, whether a column stands there as it is stored: only one of a type
  // whose equal values have one text does; any other is carried as its text.
  virtual bool groupsAsStored(const PlanColumn& column) const = 0;

  // The side as FROM names it where the join must tell whether a joined row has one of
  // its rows, and the expression that is null where it has none; mark is a name that no
  // column of either table has.
  virtual std::string markedTable(const PlanSide& side, std::string_view alias, std::string_view mark) const = 0;
  virtual std::string rowMark(const PlanSide& side, std::string_view alias, std::string_view mark) const = 0;
};

}  // namespace varnolt::plan
