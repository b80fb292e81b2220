#pragma once

#include <string>
#include <vector>

namespace varnolt::oracle {

// Whether the server can turn a column of this type into text inside a statement, as
// the in-server join and the preview do. Oracle cannot for LONG, LONG RAW, BLOB and
// BFILE, for XML and object columns (their type has an owner) or for references. A
// CLOB can, up to 4,000 bytes; a longer value fails the statement as a long text does.
bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner);

}  // namespace varnolt::oracle
