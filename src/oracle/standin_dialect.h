#pragma once

#include <optional>
#include <string>

#include "db/value_kind.h"
#include "oracle/catalogue_statements.h"
#include "oracle/schema_table.h"

namespace varnolt::oracle {

// The stand-in's own SQL and catalogue names: the PostgreSQL server that stands in for
// Oracle in tests and the demo. Oracle's statements are in catalogue_statements.h.

// A table's columns in column order (the current schema when the owner is empty), from
// the stand-in's catalogue: the name, the type as format_type() spells it, the base
// type's name (pg_type.typname).
BoundStatement StandInColumnTypesQuery(const SchemaTable& table);

// A stand-in column as a typed result keeps it, by its type as format_type() spells it
// and the name of its base type; none for a type a typed result cannot carry.
std::optional<db::TypedColumn> CarriedStandInColumn(const std::string& name, const std::string& formattedType,
                                                    const std::string& baseType);

}  // namespace varnolt::oracle
