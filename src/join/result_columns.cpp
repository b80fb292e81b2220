#include "join/result_columns.h"

#include "join/field_helpers.h"

#include <stdexcept>

namespace varnolt::join {

std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix) {
  std::vector<std::string> names;
  names.reserve(joinColumns.size());
  for (const std::string& column : joinColumns) {
    std::string base = StripTableQualifier(column);
    if (NameListContains(names, base)) base += suffix();
    names.push_back(std::move(base));
  }
  return names;
}

std::vector<db::TypedColumn> PlannedTypes(const std::vector<core::PlannedColumn>& plan,
                                          const std::vector<db::TypedColumn>& typesA,
                                          const std::vector<db::TypedColumn>& typesB,
                                          const std::vector<std::string>& fieldsA) {
  std::vector<db::TypedColumn> types;
  for (const core::PlannedColumn& column : plan) {
    switch (column.from) {
      case core::PlannedColumn::From::A: types.push_back(typesA.at(column.index)); break;
      case core::PlannedColumn::From::B: types.push_back(typesB.at(column.index)); break;
      case core::PlannedColumn::From::MergedKey:
        for (const db::TypedColumn& type : typesA)
          if (type.name == fieldsA.at(column.index)) types.push_back(type);
        break;
      case core::PlannedColumn::From::Indicator:
        // VARCHAR is a text type of the same name on either server.
        types.push_back({column.name, "VARCHAR(6)", db::ValueKind::Text});
        break;
    }
  }
  if (types.size() != plan.size()) throw std::logic_error("A merged key field that table A lacks");
  return types;
}

}  // namespace varnolt::join
