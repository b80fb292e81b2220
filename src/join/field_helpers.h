#pragma once

#include <string>
#include <string_view>

#include "db/value.h"

namespace varnolt::join {

// The value itself, or the default when it is the database null (empty text stays empty).
db::Value NullToDefault(const db::Value& value, const std::string& defaultText);

// The text after the first ".", or the whole name when it has none: Table1.DEPTNO gives DEPTNO.
std::string StripTableQualifier(std::string_view name);

}  // namespace varnolt::join
