#include "db/odbc_connection.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "db/cancel_target.h"
#include "db/db_error.h"
#include "db/odbc_handle.h"
#include "db/odbc_recordset.h"
#include "db/value_forms.h"

namespace varnolt::db {
namespace {

using odbc::Handle;

// Column-wise parameter arrays, bound to a statement while they live. A statement lives
// on as a recordset after its parameters have gone: they are unbound, and the statement
// no longer points at the row status and count, before the arrays go.
class ParameterArrays {
 public:
  explicit ParameterArrays(const Handle& stmt) : stmt_(stmt) {}
  ~ParameterArrays() {
    SQLFreeStmt(stmt_.get(), SQL_RESET_PARAMS);
    if (!status.empty()) {
      SQLSetStmtAttr(stmt_.get(), SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
      SQLSetStmtAttr(stmt_.get(), SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
      SQLSetStmtAttr(stmt_.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    }
  }
  ParameterArrays(const ParameterArrays&) = delete;
  ParameterArrays& operator=(const ParameterArrays&) = delete;

  std::vector<std::vector<unsigned char>> buffers;
  std::vector<std::vector<SQLLEN>> lengths;
  std::vector<SQLUSMALLINT> status;  // one per row of a batch of several rows
  SQLULEN processed = 0;

 private:
  const Handle& stmt_;
};

// One parameter's values, row after row, in the buffer of its array.
struct ParameterColumn {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN size = 1;
  SQLSMALLINT digits = 0;
  std::size_t width = 0;  // bytes per row
};

// Text goes as UTF-16 text at the length of the longest value; as the database's own text,
// at the bytes it may take there, three for each UTF-16 unit.
ParameterColumn TextColumn(std::span<const Value> values, std::size_t parameter, std::size_t count, std::size_t rows,
                           OdbcConnection::TextParameters text, std::vector<Utf16String>& converted) {
  std::size_t longest = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const Value& v = values[r * count + parameter];
    converted[r].clear();
    if (v) appendUtf16(converted[r], *v);
    longest = std::max(longest, converted[r].size());
  }
  const std::size_t width = (longest + 1) * sizeof(SQLWCHAR);
  if (text == OdbcConnection::TextParameters::Database) {
    const std::size_t bytes = longest * 3;
    return {SQL_C_WCHAR, static_cast<SQLSMALLINT>(bytes > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR), std::max<SQLULEN>(bytes, 1), 0,
            width};
  }
  return {SQL_C_WCHAR, static_cast<SQLSMALLINT>(longest > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR), std::max<SQLULEN>(longest, 1), 0,
          width};
}

// A number goes as its exact plain text, narrow, for the server to read into its column:
// a decimal type would have to declare as many digits as the widest value, beyond what a
// driver may accept, and some drivers round to the digits declared. Narrow text is read as
// a number by any server (an Oracle session reads its point as the decimal point), where
// wide text could be taken for national character data.
ParameterColumn NumberColumn(std::span<const Value> values, std::size_t parameter, std::size_t count,
                             std::size_t rows) {
  std::size_t longest = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    if (const Value& v = values[r * count + parameter]) longest = std::max(longest, v->size());
  }
  return {SQL_C_CHAR, SQL_VARCHAR, std::max<SQLULEN>(longest, 1), 0, longest + 1};
}

void FillParameterColumn(ValueKind kind, std::span<const Value> values, std::size_t parameter, std::size_t count,
                         std::size_t rows, std::size_t width, std::vector<unsigned char>& buffer,
                         std::vector<SQLLEN>& lengths, const std::vector<Utf16String>& converted) {
  buffer.assign(width * rows, 0);
  for (std::size_t r = 0; r < rows; ++r) {
    const Value& v = values[r * count + parameter];
    const auto put = [&](const void* data, std::size_t bytes) {
      std::memcpy(buffer.data() + r * width, data, bytes);
      lengths[r] = static_cast<SQLLEN>(bytes);
    };
    if (!v) {
      lengths[r] = SQL_NULL_DATA;
      continue;
    }
    switch (kind) {
      case ValueKind::Text:
        put(converted[r].data(), converted[r].size() * sizeof(SQLWCHAR));
        break;
      case ValueKind::Number: case ValueKind::Binary:
        put(v->data(), v->size());
        break;
      case ValueKind::Float: {
        const double real = ParseFloatForm(*v);
        put(&real, sizeof real);
        break;
      }
      case ValueKind::Date: {
        const DateTime d = ParseDateTimeForm(*v);
        const SQL_DATE_STRUCT date{static_cast<SQLSMALLINT>(d.year), static_cast<SQLUSMALLINT>(d.month),
                                   static_cast<SQLUSMALLINT>(d.day)};
        put(&date, sizeof date);
        break;
      }
      case ValueKind::Timestamp: {
        const DateTime d = ParseDateTimeForm(*v);
        const SQL_TIMESTAMP_STRUCT time{static_cast<SQLSMALLINT>(d.year), static_cast<SQLUSMALLINT>(d.month),
                                        static_cast<SQLUSMALLINT>(d.day), static_cast<SQLUSMALLINT>(d.hour),
                                        static_cast<SQLUSMALLINT>(d.minute), static_cast<SQLUSMALLINT>(d.second),
                                        d.nanoseconds};
        put(&time, sizeof time);
        break;
      }
    }
  }
}

ParameterColumn DescribeParameter(ValueKind kind, std::span<const Value> values, std::size_t parameter,
                                  std::size_t count, std::size_t rows, OdbcConnection::TextParameters text,
                                  std::vector<Utf16String>& converted) {
  switch (kind) {
    case ValueKind::Number: return NumberColumn(values, parameter, count, rows);
    case ValueKind::Float: return {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, sizeof(double)};
    case ValueKind::Date: return {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, sizeof(SQL_DATE_STRUCT)};
    // To the nanosecond: 29 characters, 9 digits after the point.
    case ValueKind::Timestamp: return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 29, 9, sizeof(SQL_TIMESTAMP_STRUCT)};
    case ValueKind::Binary: {
      std::size_t longest = 0;
      for (std::size_t r = 0; r < rows; ++r) {
        if (const Value& v = values[r * count + parameter]) longest = std::max(longest, v->size());
      }
      return {SQL_C_BINARY, static_cast<SQLSMALLINT>(longest > 4000 ? SQL_LONGVARBINARY : SQL_VARBINARY), std::max<SQLULEN>(longest, 1), 0,
              std::max<std::size_t>(longest, 1)};
    }
    case ValueKind::Text: break;
  }
  return TextColumn(values, parameter, count, rows, text, converted);
}

// Binds the rows of parameters; a batch of several rows as parameter arrays, a single row
// without, so that no driver need fill in a count of rows done for it.
void bindParameters(const Handle& stmt, std::size_t parameterCount, std::span<const Value> values,
                    std::span<const ValueKind> kinds, OdbcConnection::TextParameters text, ParameterArrays& arrays) {
  const std::size_t rows = parameterCount == 0 ? 0 : values.size() / parameterCount;
  arrays.buffers.assign(parameterCount, {});
  arrays.lengths.assign(parameterCount, std::vector<SQLLEN>(rows));
  if (rows > 1) {
    arrays.status.assign(rows, 0);
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0));
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0));
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_PARAM_STATUS_PTR, arrays.status.data(), 0));
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_PARAMS_PROCESSED_PTR, &arrays.processed, 0));
  }

  std::vector<std::size_t> longest(parameterCount, 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i]) longest[i % parameterCount] = std::max(longest[i % parameterCount], values[i]->size());
  }
  if (rows > 1 && OdbcConnection::parameterArrayBytes(longest, rows) > OdbcConnection::kParameterArrayBytes) {
    throw std::length_error("The rows of this batch are too long to send together");
  }

  std::vector<Utf16String> converted(rows);
  for (std::size_t p = 0; p < parameterCount; ++p) {
    const ValueKind kind = p < kinds.size() ? kinds[p] : ValueKind::Text;
    const ParameterColumn column = DescribeParameter(kind, values, p, parameterCount, rows, text, converted);
    std::vector<unsigned char>& buffer = arrays.buffers[p];
    FillParameterColumn(kind, values, p, parameterCount, rows, column.width, buffer, arrays.lengths[p], converted);
    stmt.check(SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(p + 1), SQL_PARAM_INPUT, column.cType,
                                column.sqlType, column.size, column.digits, buffer.data(),
                                static_cast<SQLLEN>(column.width), arrays.lengths[p].data()));
  }
}

// Every row of the array must have run: a driver that stopped early, or left a row
// unused, must not pass for one that wrote them all. A single row, bound without arrays,
// ran when the statement did.
void checkParameterRows(const Handle& stmt, const ParameterArrays& arrays, std::size_t rows) {
  if (arrays.status.empty()) return;
  for (SQLULEN i = 0; i < arrays.processed && i < arrays.status.size(); ++i) {
    if (arrays.status[i] != SQL_PARAM_SUCCESS && arrays.status[i] != SQL_PARAM_SUCCESS_WITH_INFO) {
      std::string state;
      long native = 0;
      std::string text = odbc::diagnostics(SQL_HANDLE_STMT, stmt.get(), &state, &native);
      if (text.empty()) text = "The database did not run row " + std::to_string(i + 1) + " of a batch";
      throw DbError(text, state, native);
    }
  }
  if (arrays.processed != rows) {
    throw DbError("The database ran " + std::to_string(arrays.processed) + " of the " + std::to_string(rows) +
                  " rows of a batch");
  }
}

std::string TextInfo(SQLHDBC connection, SQLUSMALLINT item) {
  SQLWCHAR buffer[256] = {};
  SQLSMALLINT bytes = 0;
  if (!odbc::succeeded(SQLGetInfoW(connection, item, buffer, sizeof buffer, &bytes))) return {};
  const std::size_t units = std::min<std::size_t>(static_cast<std::size_t>(bytes) / sizeof(SQLWCHAR), std::size(buffer) - 1);
  return toUtf8(reinterpret_cast<const Utf16Unit*>(buffer), units);
}

int NumberInfo(SQLHDBC connection, SQLUSMALLINT item) {
  SQLUSMALLINT value = 0;
  if (!odbc::succeeded(SQLGetInfoW(connection, item, &value, sizeof value, nullptr))) return 0;
  return value;
}

// A driver that cannot answer leaves the value at its default: the server works the same.
ServerInfo AskServerInfo(SQLHDBC connection) {
  ServerInfo info;
  info.dbmsName = TextInfo(connection, SQL_DBMS_NAME);
  info.dbmsVersion = TextInfo(connection, SQL_DBMS_VER);
  info.maxTableNameLength = NumberInfo(connection, SQL_MAX_TABLE_NAME_LEN);
  info.maxColumnNameLength = NumberInfo(connection, SQL_MAX_COLUMN_NAME_LEN);
  switch (NumberInfo(connection, SQL_IDENTIFIER_CASE)) {
    case SQL_IC_UPPER: info.identifierCase = ServerInfo::IdentifierCase::Upper; break;
    case SQL_IC_LOWER: info.identifierCase = ServerInfo::IdentifierCase::Lower; break;
    case SQL_IC_SENSITIVE: info.identifierCase = ServerInfo::IdentifierCase::Sensitive; break;
    case SQL_IC_MIXED: info.identifierCase = ServerInfo::IdentifierCase::Mixed; break;
    default: break;
  }
  return info;
}

}  // namespace

struct OdbcConnection::Impl {
  Handle connection;
  bool connected = false;
  ServerInfo server;
  std::optional<int> queryTimeout;

  // The statement being executed or fetched from, for cancel() on another thread.
  odbc::CancelTarget cancelTarget;
  // The login time-out the driver was given at the last open, when it took one.
  std::optional<int> loginTimeout;

  Handle newStatement() const {
    if (!connected) throw std::logic_error("The connection is not open");
    Handle stmt(SQL_HANDLE_STMT, connection.get());
    if (queryTimeout) {
      stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_QUERY_TIMEOUT,
                                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(*queryTimeout)), 0));
    }
    return stmt;
  }

  // Prepares and runs sql with the given rows of parameters; returns the statement.
  Handle run(const std::string& sql, std::size_t parameterCount, std::span<const Value> values,
             std::span<const ValueKind> kinds = {}, TextParameters textParameters = TextParameters::National) {
    Handle stmt = newStatement();
    const odbc::CancelTarget::Working working(cancelTarget, stmt.get());
    Utf16String text = toUtf16(sql);
    if (parameterCount == 0) {
      stmt.check(SQLExecDirectW(stmt.get(), odbc::wide(text), static_cast<SQLINTEGER>(text.size())));
      return stmt;
    }
    if (values.size() % parameterCount != 0) throw std::invalid_argument("Parameter values do not fill whole rows");
    if (values.empty()) return stmt;
    stmt.check(SQLPrepareW(stmt.get(), odbc::wide(text), static_cast<SQLINTEGER>(text.size())));
    {
      ParameterArrays arrays(stmt);
      bindParameters(stmt, parameterCount, values, kinds, textParameters, arrays);
      stmt.check(SQLExecute(stmt.get()));
      checkParameterRows(stmt, arrays, values.size() / parameterCount);
    }
    return stmt;
  }
};

OdbcConnection::OdbcConnection() : impl_(std::make_unique<Impl>()) {}
OdbcConnection::~OdbcConnection() { close(); }
OdbcConnection::OdbcConnection(OdbcConnection&&) noexcept = default;
OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept {
  if (this != &other) {
    close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void OdbcConnection::open(const std::string& connectionString, const Options& options) {
  close();
  Handle connection(SQL_HANDLE_DBC, odbc::environment());
  impl_->loginTimeout = options.loginTimeoutSeconds;
  if (impl_->loginTimeout) {
    // Some drivers do not support a login time-out (HYC00), or put another in its place
    // (01S02): the login then goes on without it, or with theirs.
    const SQLRETURN rc = SQLSetConnectAttr(connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(*impl_->loginTimeout)), 0);
    SQLUINTEGER taken = 0;
    if (!odbc::succeeded(rc)) {
      impl_->loginTimeout.reset();
    } else if (rc == SQL_SUCCESS_WITH_INFO) {
      if (odbc::succeeded(SQLGetConnectAttr(connection.get(), SQL_ATTR_LOGIN_TIMEOUT, &taken, sizeof taken, nullptr)) && taken > 0)
        impl_->loginTimeout = static_cast<int>(taken);
      else
        impl_->loginTimeout.reset();
    }
  }
  Utf16String text = toUtf16(connectionString);
  const SQLRETURN rc = SQLDriverConnectW(connection.get(), nullptr, odbc::wide(text), static_cast<SQLSMALLINT>(text.size()),
                                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // A driver manager that hands the attribute over at login says so when the driver
  // refused it (IM006).
  if (rc != SQL_SUCCESS && odbc::hasDiagnostic(SQL_HANDLE_DBC, connection.get(), "IM006")) impl_->loginTimeout.reset();
  connection.check(rc);
  impl_->server = AskServerInfo(connection.get());
  impl_->connection = std::move(connection);
  impl_->connected = true;
  impl_->queryTimeout = options.queryTimeoutSeconds;
}

void OdbcConnection::close() noexcept {
  if (!impl_ || !impl_->connected) return;
  SQLEndTran(SQL_HANDLE_DBC, impl_->connection.get(), SQL_ROLLBACK);
  SQLDisconnect(impl_->connection.get());
  impl_->connection.reset();
  impl_->connected = false;
}

bool OdbcConnection::isOpen() const noexcept { return impl_ && impl_->connected; }

std::optional<int> OdbcConnection::loginTimeoutSeconds() const noexcept {
  return impl_ ? impl_->loginTimeout : std::nullopt;
}

const ServerInfo& OdbcConnection::serverInfo() const noexcept {
  static const ServerInfo none;
  return impl_ ? impl_->server : none;
}

void OdbcConnection::cancel() noexcept {
  if (impl_) impl_->cancelTarget.cancel();
}

long long OdbcConnection::execute(const std::string& sql, std::span<const Value> parameters) {
  Handle stmt = impl_->run(sql, parameters.size(), parameters);
  SQLLEN rows = -1;
  if (!odbc::succeeded(SQLRowCount(stmt.get(), &rows))) rows = -1;
  return rows;
}

void OdbcConnection::executeBatch(const std::string& sql, int parameterCount, std::span<const Value> values,
                                  std::span<const ValueKind> kinds) {
  if (parameterCount <= 0) throw std::invalid_argument("A batch needs at least one parameter per row");
  impl_->run(sql, static_cast<std::size_t>(parameterCount), values, kinds);
}

std::unique_ptr<Recordset> OdbcConnection::query(const std::string& sql, std::span<const Value> parameters,
                                                 std::span<const ValueKind> kinds) {
  return std::make_unique<odbc::OdbcRecordset>(impl_->run(sql, parameters.size(), parameters), impl_->cancelTarget,
                                               kinds);
}

std::unique_ptr<Recordset> OdbcConnection::query(const std::string& sql, std::span<const Value> parameters,
                                                 TextParameters text) {
  return std::make_unique<odbc::OdbcRecordset>(impl_->run(sql, parameters.size(), parameters, {}, text),
                                               impl_->cancelTarget);
}

void OdbcConnection::setAutoCommit(bool on) {
  if (!isOpen()) throw std::logic_error("The connection is not open");
  impl_->connection.check(SQLSetConnectAttr(impl_->connection.get(), SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0));
}

void OdbcConnection::commit() {
  if (!isOpen()) throw std::logic_error("The connection is not open");
  impl_->connection.check(SQLEndTran(SQL_HANDLE_DBC, impl_->connection.get(), SQL_COMMIT));
}

void OdbcConnection::rollback() {
  if (!isOpen()) throw std::logic_error("The connection is not open");
  impl_->connection.check(SQLEndTran(SQL_HANDLE_DBC, impl_->connection.get(), SQL_ROLLBACK));
}

OdbcTransaction::OdbcTransaction(OdbcConnection& connection) : connection_(connection) {
  connection_.setAutoCommit(false);
}

OdbcTransaction::~OdbcTransaction() {
  if (!open_) return;
  try {
    connection_.rollback();
    connection_.setAutoCommit(true);
  } catch (...) {
    // A session that lost its server fails its next statement, which is reported.
  }
}

void OdbcTransaction::commit() {
  connection_.commit();
  open_ = false;
  connection_.setAutoCommit(true);
}

std::size_t OdbcConnection::parameterArrayBytes(std::span<const std::size_t> longest, std::size_t rows) {
  std::size_t bytes = 0;
  for (std::size_t l : longest) bytes += (l + 1) * rows * sizeof(SQLWCHAR);
  return bytes;
}

}  // namespace varnolt::db
