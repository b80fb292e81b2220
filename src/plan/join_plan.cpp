#include "plan/join_plan.h"

#include <stdexcept>

#include "core/key_pairs.h"

namespace varnolt::plan {

std::vector<KeyCondition> KeyConditions(const PlanSide& a, const PlanSide& b, const core::KeyMatching& matching,
                                        db::ValueMode values, const std::vector<bool>& sameKind,
                                        const std::vector<bool>& textual) {
  core::CheckKeyPairs(a.keys.size(), b.keys.size());
  std::vector<KeyCondition> keys;
  for (std::size_t i = 0; i < a.keys.size(); ++i) {
    KeyCondition key;
    if (values == db::ValueMode::Typed) {
      key.raw = sameKind.at(i);
      key.text = textual.at(i);
    }
    key.padded = key.text && a.key(i).padded && b.key(i).padded;
    if (key.text) {
      key.loose.ignoreCase = matching.ignoreCase;
      key.loose.trimKeys = matching.trimKeys;
      key.loose.ignoreLeadingZeros = matching.ignoreLeadingZeros;
    }
    key.nullsMatch = matching.nullsMatch;
    keys.push_back(key);
  }
  return keys;
}

JoinPlan Renamed(JoinPlan plan, const std::string& tableA, const std::vector<std::string>& columnsA,
                 const std::string& tableB, const std::vector<std::string>& columnsB) {
  const auto rename = [](PlanSide& side, const std::string& table, const std::vector<std::string>& names) {
    if (names.size() != side.columns.size())
      throw std::logic_error("A renamed table must have as many columns as the bound one");
    side.owner.clear();
    side.table = table;
    for (std::size_t i = 0; i < names.size(); ++i) side.columns[i].name = names[i];
  };
  rename(plan.a, tableA, columnsA);
  rename(plan.b, tableB, columnsB);
  return plan;
}

bool AnyLooseKey(const JoinPlan& plan) {
  for (const KeyCondition& key : plan.keys)
    if (key.loose.loose()) return true;
  return false;
}

bool AnyPaddedKey(const JoinPlan& plan) {
  for (const KeyCondition& key : plan.keys)
    if (key.padded) return true;
  return false;
}

}  // namespace varnolt::plan
