/*
 * Wraps a name in double quotes, so a"b becomes "a""b".
 */
#include "oracle/identifier.h"

#include "core/enclose.h"

namespace varnolt::oracle {

std::string QuoteOracleName(std::string_view name) { return core::EncloseDoubling(name, '"', '"'); }

}  // namespace varnolt::oracle
