#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnolt::core {

// How key values compare beyond SQL's equality. Only the comparison changes: every value
// is written as it was.
struct KeyMatching {
  bool ignoreCase = false;          // letters compare as upper case (every letter, not only A–Z)
  bool trimKeys = false;            // spaces and tabs at both ends are ignored
  bool ignoreLeadingZeros = false;  // '007' matches '7'; a key of zeros only matches '0'
  bool nullsMatch = false;          // a null key part matches a null key part

  // Whether a key's text is changed before it is compared.
  bool loose() const { return ignoreCase || trimKeys || ignoreLeadingZeros; }
  bool operator==(const KeyMatching&) const = default;
};

// Which side's key values must not repeat, checked before anything is written.
enum class Expectation { Any, OneToOne, OneToMany, ManyToOne };

// "one-to-one", "one-to-many", "many-to-one"; nothing for Any.
std::string_view ExpectationName(Expectation expectation);
// The expectation of that name; Any for any other text.
Expectation ExpectationNamed(std::string_view name);
// Whether key values may not repeat in table A (B).
bool UniqueKeysInA(Expectation expectation);
bool UniqueKeysInB(Expectation expectation);

// A comparison of the two tables in place of a join: the rows of each key value, column
// by column. Its keys compare as a join's do; its other columns of one name in both
// tables (letter case ignored) compare as values.
struct CompareOptions {
  // Every row, the equal ones too; else only the rows that are not equal.
  bool allRows = false;
  // Columns compared whatever their names: A's column, B's column.
  std::vector<std::pair<std::string, std::string>> pairs{};
  // Columns of either table left out of the comparison.
  std::vector<std::string> ignored{};
  // How texts compare: letter case and blanks at the ends as the loose keys' rules
  // (ignoreCase, trimKeys) have them.
  KeyMatching values{};
  // How far two numbers may be apart and still be equal, as a decimal number's text: for
  // the compared column of A of that name (letter case ignored), or for every compared
  // column of numbers where the name is empty.
  std::vector<std::pair<std::string, std::string>> tolerances{};
  // The tolerance as a fraction of the larger of the two magnitudes.
  bool relativeTolerance = false;

  bool operator==(const CompareOptions&) const = default;
};

// What a join writes besides the rows its kind keeps; the defaults give every column of
// both tables and nothing else. Every member has a default, so that a designated
// initializer may name only some.
struct JoinOptions {
  KeyMatching matching{};
  // The name of a last column holding "both", "a_only" or "b_only"; none when empty.
  std::string indicator{};
  // Each key pair written as one column, named as table A's field: A's value where A
  // has the row, else B's. B's key columns are left out.
  bool mergeKeys = false;
  // Only these columns of a side, after its key columns, in this order; every column
  // when empty.
  std::vector<std::string> columnsA{};
  std::vector<std::string> columnsB{};
  Expectation expect = Expectation::Any;
  // A comparison of the tables rather than their join.
  std::optional<CompareOptions> compare{};

  bool operator==(const JoinOptions&) const = default;

  // Whether the result is today's join: every column as it is, keys compared by SQL's
  // equality.
  bool plain() const {
    return !matching.loose() && !matching.nullsMatch && indicator.empty() && !mergeKeys && columnsA.empty() &&
           columnsB.empty() && !compare;
  }
};

// Which side's key values must not repeat in a run with these options: in both for a
// comparison, which pairs each row of A with one of B, else as expected.
Expectation KeyExpectation(const JoinOptions& options);

}  // namespace varnolt::core
