#include "oracle/server_error.h"

namespace varnolt::oracle {

ServerErrorKind KindOf(const db::DbError& error) {
  const std::string_view state = error.sqlState();
  if (state.starts_with("22") || state.starts_with("23")) return ServerErrorKind::RowData;
  if (state.starts_with("08")) return ServerErrorKind::ConnectionLost;
  return ServerErrorKind::Other;
}

}  // namespace varnolt::oracle
