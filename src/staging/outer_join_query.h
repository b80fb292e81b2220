#pragma once

#include <string>
#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"
#include "core/result_plan.h"

namespace varnolt::staging {

// The join of two staging tables on key fields paired by position: rows match when every
// pair is equal, so a row with any null key matches nothing, and each whole row comes
// out once. The full join (core::JoinKind), which keeps the unmatched rows of both sides, is the
// union of a left join and the unmatched rows of a right join:
// SELECT * FROM A LEFT JOIN B ON A.a=B.b UNION SELECT * FROM A RIGHT JOIN B ON A.a= B.b WHERE A.a Is Null
// Any other kind is one SELECT DISTINCT * of its join (core::JoinWords). Further key pairs join
// each ON with AND. Plain names stand bare; any other name (a blank, a quote, a reserved
// word) in backticks. In tables that keep their types, sameKindPairs says for each pair
// whether its keys hold one kind of value (db::SameKindPairs); a pair of two kinds (a
// number and a text) compares its keys' text forms.
std::string BuildOuterJoinQuery(const std::string& tableA, const std::vector<std::string>& fieldsA,
                                const std::string& tableB, const std::vector<std::string>& fieldsB,
                                core::JoinKind kind = core::JoinKind::Full, const std::vector<bool>& sameKindPairs = {});

// A join of two staging tables with options: each table's columns and key fields by
// their staging names, in table order.
struct StagedJoin {
  std::string tableA, tableB;
  std::vector<std::string> columnsA, columnsB;
  std::vector<std::string> fieldsA, fieldsB;
  core::JoinKind kind = core::JoinKind::Full;
  core::KeyMatching matching;
  // In tables that keep their types: whether each key pair holds one kind of value
  // (db::SameKindPairs), and whether it compares as text (db::TextKeyPairs), as only
  // such a pair can match loosely. Empty for text tables, whose keys are all text.
  std::vector<bool> sameKindPairs;
  std::vector<bool> textPairs;
};

// The key of pair `pair` of one side as the join compares it: the column, its text
// form for a pair of two kinds, and its loose text (kLooseKeyFunction) when the pair
// matches loosely. An index on it (the form without the table's name) lets the join
// find a key's partners.
enum class KeyColumn { Qualified, Bare };
std::string StagedKey(const StagedJoin& join, bool sideA, std::size_t pair, KeyColumn column = KeyColumn::Qualified);

// SELECT DISTINCT <the plan's columns> of the join of the kind (NOT EXISTS for the anti
// joins), each key pair compared by its StagedKey, null keys matching when the options
// say so (IS). The indicator tells the sides apart by whether each has a row.
std::string BuildShapedJoinQuery(const StagedJoin& join, const std::vector<core::PlannedColumn>& plan);

}  // namespace varnolt::staging
