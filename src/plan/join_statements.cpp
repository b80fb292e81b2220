#include "plan/join_statements.h"

#include <stdexcept>

#include "core/key_pairs.h"
#include "core/text_case.h"

namespace varnolt::plan {
namespace {

const PlanSide& Side(const JoinPlan& plan, bool sideA) { return sideA ? plan.a : plan.b; }
std::string AliasOf(bool sideA) { return sideA ? "a" : "b"; }

// The name of the mark a side's rows carry where the join must tell whether it has one:
// one that neither table has.
std::string RowMarkName(const JoinPlan& plan) {
  const auto taken = [&](const std::string& name) {
    for (const PlanSide* side : {&plan.a, &plan.b})
      for (const PlanColumn& column : side->columns)
        if (core::ToLower(column.name) == core::ToLower(name)) return true;
    return false;
  };
  std::string mark = "VARNOLT_ROW";
  for (int n = 1; taken(mark); ++n) mark = "VARNOLT_ROW" + std::to_string(n);
  return mark;
}

// Only a which-side column of a join that keeps pairs asks whether a row has each side.
bool MarksRows(const JoinPlan& plan) {
  for (const core::PlannedColumn& column : plan.columns)
    if (column.from == core::PlannedColumn::From::Indicator) return core::KeepsMatched(plan.kind);
  return false;
}

std::string Source(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA) {
  const PlanSide& side = Side(plan, sideA);
  // No AS before a table alias: Oracle refuses it.
  if (!MarksRows(plan)) return leaves.table(side) + " " + AliasOf(sideA);
  return leaves.markedTable(side, AliasOf(sideA), RowMarkName(plan));
}

// One result column: as it is stored, and as its text, with the type that chooses the
// text of its stored value.
struct Item {
  std::string raw;
  std::string text;
  PlanColumn column;
};

Item ItemOf(const JoinPlan& plan, const SqlLeaves& leaves, const core::PlannedColumn& planned) {
  const auto of = [&](bool sideA, const PlanColumn& column) {
    return Item{leaves.column(AliasOf(sideA), column.name), leaves.text(AliasOf(sideA), column), column};
  };
  switch (planned.from) {
    case core::PlannedColumn::From::A: return of(true, plan.a.columns.at(planned.index));
    case core::PlannedColumn::From::B: return of(false, plan.b.columns.at(planned.index));
    case core::PlannedColumn::From::MergedKey: {
      const Item a = of(true, plan.a.key(planned.index));
      const Item b = of(false, plan.b.key(planned.index));
      const std::string text = "COALESCE(" + a.text + ", " + b.text + ")";
      if (plan.values == db::ValueMode::Text) {
        // Keys of two types have no common stored value: their texts merge.
        if (a.column.type != b.column.type) return {text, text, {}};
        return {"COALESCE(" + a.raw + ", " + b.raw + ")", text, a.column};
      }
      const MergedKey& merged = plan.merged.at(planned.index);
      const auto entering = [&](const Item& key, MergedKey::Entry entry) {
        switch (entry) {
          case MergedKey::Entry::AsItIs: return key.raw;
          case MergedKey::Entry::Converted: return leaves.converted(key.raw, merged.type);
          case MergedKey::Entry::TextConverted: return leaves.converted(key.text, merged.type);
        }
        throw std::logic_error("A merged key entering in no known way");
      };
      return {"COALESCE(" + entering(a, merged.a) + ", " + entering(b, merged.b) + ")", text, a.column};
    }
    case core::PlannedColumn::From::Indicator: {
      std::string side = plan.kind == core::JoinKind::AOnly ? "'a_only'" : "'b_only'";
      if (core::KeepsMatched(plan.kind)) {
        const std::string mark = RowMarkName(plan);
        side = "CASE WHEN " + leaves.rowMark(plan.a, "a", mark) + " IS NULL THEN 'b_only' WHEN " +
               leaves.rowMark(plan.b, "b", mark) + " IS NULL THEN 'a_only' ELSE 'both' END";
      }
      return {side, side, {}};
    }
  }
  throw std::logic_error("A result column of no known source");
}

std::string Joined(const JoinPlan& plan, const SqlLeaves& leaves) {
  if (core::KeepsMatched(plan.kind)) {
    return Source(plan, leaves, true) + " " + std::string(core::JoinWords(plan.kind)) + " " +
           Source(plan, leaves, false) + " ON " + KeysMatch(plan, leaves);
  }
  const bool onlyA = plan.kind == core::JoinKind::AOnly;
  return Source(plan, leaves, onlyA) + " WHERE NOT EXISTS (SELECT 1 FROM " + Source(plan, leaves, !onlyA) +
         " WHERE " + KeysMatch(plan, leaves) + ")";
}

std::string KeyNumber(std::size_t pair) { return "kv" + std::to_string(pair + 1); }

// (g.kv1 IS NULL OR …): the group under that alias has a key with a null part, or an
// outer join has no group there.
std::string KeyHasNullPart(std::string_view groups, std::size_t keys) {
  std::string test = "(";
  for (std::size_t i = 0; i < keys; ++i) test += (i > 0 ? " OR " : "") + std::string(groups) + "." + KeyNumber(i) + " IS NULL";
  return test + ")";
}

// Whether a group is that of one key value, which may find partners and so may repeat:
// unless nulls match, each row whose key has a null part stands alone.
std::string IsOneKeyValue(const JoinPlan& plan, std::string_view groups) {
  if (!plan.keys.empty() && plan.keys.front().nullsMatch) return "1 = 1";
  return "NOT " + KeyHasNullPart(groups, plan.keys.size());
}

// A comparison's full join on the keys, each side's rows marked, with the expressions
// that tell a row's side and whether a compared pair is equal.
struct ComparedJoin {
  std::string from;
  std::string noA, noB;  // the row has no row of A (B)
  std::vector<std::string> valuesA, valuesB;  // each pair's values as they compare
  std::vector<std::string> same;   // each pair's values equal; null where either is null
  std::vector<std::string> equal;  // each pair's values equal, two nulls being equal
};

// A text loosened as the loose keys are, by the same leaf, so that a value compares as
// a key would under the same rules. Two texts padded with blanks compare without their
// padding, as two padded keys do and as the server's equality has it, in every run: a
// server's text of a padded value keeps the blanks on one server and not on another.
std::string ComparedValue(const SqlLeaves& leaves, std::string_view alias, const PlanColumn& column, CompareAs as,
                          bool padded, const core::KeyMatching& values) {
  if (as != CompareAs::Text) return leaves.comparable(alias, column, as);
  std::string text = leaves.text(alias, column);
  if (padded) text = leaves.unpadded(text, false);
  text = "NULLIF(" + text + ", '')";
  if (!values.loose()) return text;
  KeyCondition condition;
  condition.loose = values;
  return leaves.looseKey(text, condition, column);
}

ComparedJoin CompareJoinOf(const JoinPlan& plan, const SqlLeaves& leaves) {
  if (!plan.comparison || plan.comparison->pairs.empty())
    throw std::logic_error("A comparison's statement for a plan that compares nothing");
  const std::string mark = RowMarkName(plan);
  ComparedJoin join;
  join.from = leaves.markedTable(plan.a, "a", mark) + " FULL OUTER JOIN " + leaves.markedTable(plan.b, "b", mark) +
              " ON " + KeysMatch(plan, leaves);
  join.noA = leaves.rowMark(plan.a, "a", mark) + " IS NULL";
  join.noB = leaves.rowMark(plan.b, "b", mark) + " IS NULL";
  for (const ComparedPair& pair : plan.comparison->pairs) {
    const PlanColumn& a = plan.a.columns.at(pair.a);
    const PlanColumn& b = plan.b.columns.at(pair.b);
    const bool padded = a.padded && b.padded;
    const std::string x = ComparedValue(leaves, "a", a, pair.as, padded, plan.comparison->values);
    const std::string y = ComparedValue(leaves, "b", b, pair.as, padded, plan.comparison->values);
    if (!pair.tolerance.empty()) {
      join.same.push_back(leaves.within(x, y, pair.tolerance, plan.comparison->relativeTolerance, pair.floating));
    } else {
      // Two values compare as two keys do.
      const bool asText = pair.as == CompareAs::Text;
      KeyCondition condition;
      condition.raw = !asText;
      condition.text = asText;
      join.same.push_back(leaves.keysEqual(condition, x, a, y, b));
    }
    // Two nulls are equal. The null-safe forms a dialect gives keys are made for joining
    // by hashing, and cost more per row than this test, which no join looks up.
    join.equal.push_back("(" + join.same.back() + " OR " + x + " IS NULL AND " + y + " IS NULL)");
    join.valuesA.push_back(x);
    join.valuesB.push_back(y);
  }
  return join;
}

std::string ComparisonStatus(const ComparedJoin& join) {
  std::string equal;
  for (const std::string& pair : join.equal) equal += (equal.empty() ? "" : " AND ") + pair;
  return "CASE WHEN " + join.noA + " THEN 'b_only' WHEN " + join.noB + " THEN 'a_only' WHEN " + equal +
         " THEN 'equal' ELSE 'changed' END";
}

}  // namespace

std::string KeyOf(const JoinPlan& plan, const SqlLeaves& leaves, std::size_t pair, std::string_view alias,
                  const PlanColumn& column) {
  const KeyCondition& condition = plan.keys.at(pair);
  std::string key = condition.raw ? leaves.column(alias, column.name) : leaves.text(alias, column);
  if (condition.padded) key = leaves.unpadded(key, condition.raw);
  if (condition.loose.loose()) key = leaves.looseKey(key, condition, column);
  return key;
}

std::string SideKey(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA, std::size_t pair,
                    std::string_view alias) {
  return KeyOf(plan, leaves, pair, alias, Side(plan, sideA).key(pair));
}

std::string KeysMatch(const JoinPlan& plan, const SqlLeaves& leaves) {
  core::CheckKeyPairs(plan.a.keys.size(), plan.b.keys.size());
  std::string condition;
  for (std::size_t i = 0; i < plan.keys.size(); ++i) {
    condition += (i > 0 ? " AND " : "") + leaves.keysEqual(plan.keys[i], SideKey(plan, leaves, true, i, "a"),
                                                           plan.a.key(i), SideKey(plan, leaves, false, i, "b"),
                                                           plan.b.key(i));
  }
  return condition;
}

std::string DistinctJoin(const JoinPlan& plan, const SqlLeaves& leaves) {
  const std::string from = Joined(plan, leaves);
  std::vector<Item> items;
  for (const core::PlannedColumn& planned : plan.columns) items.push_back(ItemOf(plan, leaves, planned));
  // Plain aliases keep the columns of a derived table apart whatever the names.
  const auto selectEach = [&](const auto& select) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) list += (i > 0 ? ", " : "") + select(items[i], "c" + std::to_string(i + 1));
    return list;
  };
  if (!leaves.makesText())
    return "SELECT DISTINCT " + selectEach([](const Item& item, const std::string& name) { return item.raw + " AS " + name; }) +
           " FROM " + from;
  if (!leaves.distinctOverColumns())
    return "SELECT DISTINCT " + selectEach([](const Item& item, const std::string& name) { return item.text + " AS " + name; }) +
           " FROM " + from;
  // A column whose type does not stand as stored there is carried as its text already.
  const auto stored = [&](const Item& item) { return leaves.groupsAsStored(item.column); };
  return "SELECT " +
         selectEach([&](const Item& item, const std::string& name) {
           const std::string value = stored(item) ? leaves.text("d", PlanColumn{name, item.column.type, item.column.padded})
                                                  : leaves.column("d", name);
           return value + " AS " + name;
         }) +
         " FROM (SELECT DISTINCT " +
         selectEach([&](const Item& item, const std::string& name) {
           return (stored(item) ? item.raw : item.text) + " AS " + leaves.quote(name);
         }) +
         " FROM " + from + ") d";
}

std::string KeyGroups(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA) {
  const PlanSide& side = Side(plan, sideA);
  const std::string alias = AliasOf(sideA);
  const bool overColumns = leaves.distinctOverColumns();
  // Loose keys and keys without padding merge the groups of several column values.
  bool merges = false;
  for (const KeyCondition& key : plan.keys) merges = merges || key.loose.loose() || key.padded;
  // Oracle groups only by the expressions themselves, never their aliases.
  std::string keys, keyGroups, columnsGrouped, columnGroups;
  for (std::size_t i = 0; i < side.keys.size(); ++i) {
    const PlanColumn& column = side.key(i);
    const KeyCondition& condition = plan.keys.at(i);
    const std::string kv = KeyNumber(i);
    const bool stored = leaves.groupsAsStored(column);
    const std::string key = overColumns ? KeyOf(plan, leaves, i, "g", PlanColumn{kv, stored ? column.type : "", column.padded})
                                        : KeyOf(plan, leaves, i, alias, column);
    const std::string comma = i > 0 ? ", " : "";
    // Merged groups of a key made as text are formed over a fixed-width form of it, never
    // over texts whose widths add up past a sort key's; the text itself, the same
    // throughout the group, names it.
    if (merges && (!condition.raw || condition.loose.loose())) {
      keys += "MIN(" + key + ") AS " + kv + ", ";
      keyGroups += comma + leaves.fixedWidth(key);
    } else {
      keys += key + " AS " + kv + ", ";
      keyGroups += comma + key;
    }
    const std::string value = stored ? leaves.column(alias, column.name) : leaves.text(alias, column);
    columnsGrouped += value + " AS " + leaves.quote(kv) + ", ";
    columnGroups += comma + value;
  }
  const std::string counted = "COUNT(*) AS n FROM " + leaves.table(side) + " " + alias + " GROUP BY ";
  if (!overColumns) return "SELECT " + keys + counted + keyGroups;
  const std::string grouped = "(SELECT " + columnsGrouped + counted + columnGroups + ") g";
  if (merges) return "SELECT " + keys + "SUM(g.n) AS n FROM " + grouped + " GROUP BY " + keyGroups;
  return "SELECT " + keys + "g.n FROM " + grouped;
}

std::string KeyRepeats(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA) {
  std::string keys;
  for (std::size_t i = 0; i < Side(plan, sideA).keys.size(); ++i) keys += "r." + KeyNumber(i) + ", ";
  return "SELECT " + keys + "r.n FROM (" + KeyGroups(plan, leaves, sideA) + ") r WHERE r.n > 1 AND " +
         IsOneKeyValue(plan, "r") + " ORDER BY r.n DESC";
}

std::string PreviewCounts(const JoinPlan& plan, const SqlLeaves& leaves) {
  // Built first: it refuses keys that do not pair up.
  const std::string distinct = "SELECT COUNT(*) AS n FROM (" + DistinctJoin(plan, leaves) + ") j";
  const core::JoinKind kind = plan.kind;
  const std::size_t keys = plan.keys.size();
  const bool nullsMatch = !plan.keys.empty() && plan.keys.front().nullsMatch;
  std::string pairs;
  for (std::size_t i = 0; i < keys; ++i) {
    const std::string kv = "." + KeyNumber(i);
    pairs += (i > 0 ? " AND " : "") + leaves.keysEqual(plan.keys[i], "ka" + kv, plan.a.key(i), "kb" + kv, plan.b.key(i));
  }
  // The groups whose rows the join keeps: matched ones unless it is an anti join, the
  // others by the kind.
  std::string kept = "1 = 1";
  if (!core::KeepsUnmatchedA(kind)) kept = "kb.n IS NOT NULL";
  if (!core::KeepsUnmatchedB(kind)) kept = core::KeepsUnmatchedA(kind) ? "ka.n IS NOT NULL" : "ka.n * kb.n IS NOT NULL";
  if (!core::KeepsMatched(kind)) kept = core::KeepsUnmatchedA(kind) ? "kb.n IS NULL" : "ka.n IS NULL";
  // The rows of the join one group makes; unless nulls match, each row of a key with a
  // null part is a key value of its own.
  std::string groupRows = "COALESCE(ka.n, 1) * COALESCE(kb.n, 1)";
  if (!nullsMatch)
    groupRows = "CASE WHEN " + KeyHasNullPart("ka", keys) + " AND " + KeyHasNullPart("kb", keys) + " THEN 1 ELSE " +
                groupRows + " END";
  const auto repeated = [&](const std::string& groups) {
    const std::string repeats = groups + ".n > 1 AND " + IsOneKeyValue(plan, groups);
    return " SUM(CASE WHEN " + repeats + " THEN 1 END) AS repeated_" + groups.substr(1) + ", MAX(CASE WHEN " +
           repeats + " THEN " + groups + ".n END) AS most_" + groups.substr(1) + ",";
  };
  // The counts by key need only the keys; the duplicates (above) need every column.
  const std::string byKey =
      "SELECT SUM(ka.n) AS rows_a, SUM(kb.n) AS rows_b,"
      " SUM(CASE WHEN " + KeyHasNullPart("ka", keys) + " THEN ka.n END) AS null_a,"
      " SUM(CASE WHEN " + KeyHasNullPart("kb", keys) + " THEN kb.n END) AS null_b,"
      " SUM(ka.n * kb.n) AS matched,"
      " SUM(CASE WHEN kb.n IS NOT NULL THEN ka.n END) AS matched_a,"
      " SUM(CASE WHEN ka.n IS NOT NULL THEN kb.n END) AS matched_b," +
      (core::KeepsUnmatchedA(kind) ? " SUM(CASE WHEN kb.n IS NULL THEN ka.n END)" : " 0") + " AS only_a," +
      (core::KeepsUnmatchedB(kind) ? " SUM(CASE WHEN ka.n IS NULL THEN kb.n END)" : " 0") + " AS only_b," +
      repeated("ka") + repeated("kb") +
      " MAX(CASE WHEN " + kept + " THEN " + groupRows + " END) AS largest"
      " FROM ka FULL OUTER JOIN kb ON " + pairs;
  // The key groups first: a statement shown cut short, as a server lists its sessions'
  // statements, still names the tables it counts.
  return "WITH ka AS (" + KeyGroups(plan, leaves, true) + "), kb AS (" + KeyGroups(plan, leaves, false) +
         ") SELECT k.rows_a, k.rows_b, k.null_a, k.null_b, k.matched, k.only_a, k.only_b, d.n AS result_rows,"
         " k.largest, k.repeated_a, k.most_a, k.repeated_b, k.most_b, k.matched_a, k.matched_b FROM (" +
         byKey + ") k CROSS JOIN (" + distinct + ") d";
}

std::string ComparisonRows(const JoinPlan& plan, const SqlLeaves& leaves) {
  const ComparedJoin join = CompareJoinOf(plan, leaves);
  std::vector<std::string> items;
  const auto value = [&](const Item& item) { return leaves.makesText() ? item.text : item.raw; };
  for (const core::PlannedColumn& planned : plan.columns) items.push_back(value(ItemOf(plan, leaves, planned)));
  const std::size_t status = items.size();
  items.push_back(ComparisonStatus(join));
  for (std::size_t i = 0; i < plan.comparison->pairs.size(); ++i) {
    const ComparedPair& pair = plan.comparison->pairs[i];
    items.push_back(value(ItemOf(plan, leaves, {core::PlannedColumn::From::A, pair.a, {}})));
    items.push_back(value(ItemOf(plan, leaves, {core::PlannedColumn::From::B, pair.b, {}})));
    items.push_back("CASE WHEN " + join.noA + " OR " + join.noB + " THEN NULL WHEN " + join.equal[i] +
                    " THEN 'N' ELSE 'Y' END");
  }
  std::string select, outer;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string name = "c" + std::to_string(i + 1);
    select += (i > 0 ? ", " : "") + items[i] + " AS " + name;
    outer += (i > 0 ? ", " : "") + std::string("d.") + name;
  }
  const std::string rows = "SELECT " + select + " FROM " + join.from;
  if (plan.comparison->allRows) return rows;
  return "SELECT " + outer + " FROM (" + rows + ") d WHERE d.c" + std::to_string(status + 1) + " <> 'equal'";
}

std::string ComparisonCounts(const JoinPlan& plan, const SqlLeaves& leaves) {
  const ComparedJoin join = CompareJoinOf(plan, leaves);
  // Each row is told by a few small codes, each made once per row: its side (0 both, 1 B's
  // alone, 2 A's alone) and, for each pair, 0 on a row of one side, 1 equal as both null,
  // 2 equal, 3 changed as null in A only, 4 changed as null in B only, 5 changed (values
  // that are there tested first, as most are). The rows are counted by their codes, and
  // the few groups summed up: an expression named once in the counts would otherwise be
  // made again for every count that names it.
  std::string codes = "CASE WHEN " + join.noA + " THEN 1 WHEN " + join.noB + " THEN 2 ELSE 0 END AS s";
  std::string grouped = "r.s AS s", groupedBy = "r.s", counts, anyChanged;
  for (std::size_t i = 0; i < join.equal.size(); ++i) {
    const std::string n = std::to_string(i + 1), code = "g.e" + n;
    const std::string& a = join.valuesA[i];
    const std::string& b = join.valuesB[i];
    codes += ", CASE WHEN " + join.noA + " OR " + join.noB + " THEN 0 WHEN " + join.same[i] + " THEN 2 WHEN " + a +
             " IS NULL THEN CASE WHEN " + b + " IS NULL THEN 1 ELSE 3 END WHEN " + b + " IS NULL THEN 4 ELSE 5 END AS e" + n;
    grouped += ", r.e" + n + " AS e" + n;
    groupedBy += ", r.e" + n;
    counts += ", SUM(CASE WHEN " + code + " IN (1, 2) THEN g.n ELSE 0 END) AS equal_" + n + ", SUM(CASE WHEN " + code +
              " >= 3 THEN g.n ELSE 0 END) AS changed_" + n + ", SUM(CASE WHEN " + code + " = 1 THEN g.n ELSE 0 END) AS both_null_" +
              n + ", SUM(CASE WHEN " + code + " = 3 THEN g.n ELSE 0 END) AS null_a_" + n + ", SUM(CASE WHEN " + code +
              " = 4 THEN g.n ELSE 0 END) AS null_b_" + n;
    anyChanged += (i > 0 ? " OR " : "") + code + " >= 3";
    if (const ComparedPair& pair = plan.comparison->pairs[i]; pair.as == CompareAs::Number) {
      codes += ", CASE WHEN NOT (" + join.noA + " OR " + join.noB + ") THEN " + leaves.distance(a, b, pair.floating) +
               " END AS d" + n;
      grouped += ", " + leaves.largest("r.d" + n, pair.floating) + " AS d" + n;
      counts += ", " + leaves.largest("g.d" + n, pair.floating) + " AS max_diff_" + n;
    }
  }
  return "SELECT SUM(CASE WHEN g.s <> 1 THEN g.n ELSE 0 END) AS rows_a, SUM(CASE WHEN g.s <> 2 THEN g.n ELSE 0 END) AS rows_b,"
         " SUM(CASE WHEN g.s = 0 THEN g.n ELSE 0 END) AS matched,"
         " SUM(CASE WHEN g.s = 0 AND NOT (" + anyChanged + ") THEN g.n ELSE 0 END) AS equal_rows,"
         " SUM(CASE WHEN g.s = 0 AND (" + anyChanged + ") THEN g.n ELSE 0 END) AS changed_rows,"
         " SUM(CASE WHEN g.s = 2 THEN g.n ELSE 0 END) AS a_only, SUM(CASE WHEN g.s = 1 THEN g.n ELSE 0 END) AS b_only" +
         counts + " FROM (SELECT " + grouped + ", COUNT(*) AS n FROM (SELECT " + codes + " FROM " + join.from +
         ") r GROUP BY " + groupedBy + ") g";
}

}  // namespace varnolt::plan
