#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnolt::oracle {

// Whether the server can turn a column of this type into text inside a statement, as
// the in-server join and the preview do. Oracle cannot for LONG, LONG RAW, BLOB and
// BFILE, for XML and object columns (their type has an owner) or for references. A
// CLOB can, up to 4,000 bytes; a longer value fails the statement as a long text does.
bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner);

// Whether a column of this Oracle type may stand as it is stored where a statement removes
// duplicates or forms groups over the columns themselves: only a type Oracle compares
// there whose equal values have one text. Decided by the types known to, so that any
// other (CLOB, NCLOB, JSON, VECTOR, a type this list does not know) is carried as its
// text; a TIMESTAMP WITH TIME ZONE too, which Oracle compares in UTC, so that one instant
// at two offsets would be one value with two texts. WITH LOCAL TIME ZONE is no such type:
// it is stored in the database's zone and shown in the session's, one text an instant.
bool GroupsAsStored(std::string_view dataType);

}  // namespace varnolt::oracle
