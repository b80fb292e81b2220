#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"
#include "core/result_plan.h"
#include "db/value_kind.h"
#include "db/value_mode.h"

namespace varnolt::plan {

// What one join means, decided once its tables are bound and read by no statement
// builder again: which rows it keeps, how each key pair compares, and the result's
// columns. The walker (join_statements.h) shapes every statement from it; a dialect
// (sql_leaves.h) spells only the leaves.

// A column as the statements name it, with the type its server spells it with (which
// chooses its text form there; empty where none is known or needed).
struct PlanColumn {
  std::string name;
  std::string type = {};
  // Text padded with blanks to its width (CHAR): its trailing blanks are no part of it.
  bool padded = false;

  bool operator==(const PlanColumn&) const = default;
};

// One table of the join: where it is, its columns in table order, and its key fields by
// their position among the columns.
struct PlanSide {
  std::string owner;  // empty for the login's own schema, and in staging
  std::string table;
  std::vector<PlanColumn> columns;
  std::vector<std::size_t> keys;

  const PlanColumn& key(std::size_t pair) const { return columns.at(keys.at(pair)); }
  bool operator==(const PlanSide&) const = default;
};

// How one key pair compares. Keys are the same kind of value in a typed run compare as
// they are (raw); any other pair compares the keys' texts, which alone the loose rules
// change. Two keys padded with blanks compare without their padding, as the server's
// equality compares two CHAR values.
struct KeyCondition {
  bool raw = false;
  bool text = true;
  bool padded = false;
  // The loose rules of this pair: none unless it compares as text.
  core::KeyMatching loose;
  bool nullsMatch = false;

  bool operator==(const KeyCondition&) const = default;
};

// How a compared column pair's values compare: as numbers or as dates and times where
// both columns hold that kind, else as their texts (an empty text being null).
enum class CompareAs { Number, Date, Text };

// One column of A compared with one of B, by their positions among the sides' columns.
struct ComparedPair {
  std::size_t a = 0;
  std::size_t b = 0;
  CompareAs as = CompareAs::Text;
  // Numbers of which either is a float: the servers take their difference in binary
  // floating point, where others are exact decimals.
  bool floating = false;
  // How far two numbers may be apart and still be equal (a decimal number's text); they
  // must be equal when empty.
  std::string tolerance = {};

  bool operator==(const ComparedPair&) const = default;
};

// What a comparison of the two tables compares, and which of its rows it keeps.
struct Comparison {
  std::vector<ComparedPair> pairs;
  bool allRows = false;
  // Texts compare as loose keys do under these rules (case and blanks only).
  core::KeyMatching values = {};
  // Each pair's tolerance is a fraction of the larger of its two magnitudes.
  bool relativeTolerance = false;
  // The columns of one table that are not compared: neither keys, nor compared, nor left out.
  std::vector<std::string> onlyInA = {}, onlyInB = {};

  bool operator==(const Comparison&) const = default;
};

// The column of a typed result that one key pair merges into (A's key where A has the
// row, else B's): of the keys' type where they have one, else of a type that holds every
// value of both (oracle/merged_key_type.h), each key entering as it is, converted to it,
// or, into a text column, as its text converted.
struct MergedKey {
  enum class Entry { AsItIs, Converted, TextConverted };
  std::string type;  // as the server spells it in CREATE TABLE
  db::ValueKind kind = db::ValueKind::Text;
  Entry a = Entry::AsItIs, b = Entry::AsItIs;

  bool operator==(const MergedKey&) const = default;
};

struct JoinPlan {
  core::JoinKind kind = core::JoinKind::Full;
  PlanSide a, b;
  std::vector<KeyCondition> keys;
  // The result's columns in order, by where their values come from.
  std::vector<core::PlannedColumn> columns;
  db::ValueMode values = db::ValueMode::Text;
  // A comparison rather than a join: a full join on the keys whose columns are the
  // merged keys (above) and then the comparison's.
  std::optional<Comparison> comparison = {};
  // One per key pair where a typed result merges its keys; none otherwise.
  std::vector<MergedKey> merged = {};

  bool operator==(const JoinPlan&) const = default;
};

// The conditions of the key pairs of two sides as a run compares them. In a text run
// every pair compares as text; in a typed run, sameKind and textual say, for each pair,
// whether both keys hold one kind of value and whether that kind (or either, when they
// differ) is text.
std::vector<KeyCondition> KeyConditions(const PlanSide& a, const PlanSide& b, const core::KeyMatching& matching,
                                        db::ValueMode values, const std::vector<bool>& sameKind,
                                        const std::vector<bool>& textual);

// The same plan over other tables with other column names (a staging copy of each
// side), position for position.
JoinPlan Renamed(JoinPlan plan, const std::string& tableA, const std::vector<std::string>& columnsA,
                 const std::string& tableB, const std::vector<std::string>& columnsB);

// Whether any key pair compares loosely, or without its padding.
bool AnyLooseKey(const JoinPlan& plan);
bool AnyPaddedKey(const JoinPlan& plan);

}  // namespace varnolt::plan
