#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "db/recordset.h"
#include "db/server_info.h"
#include "db/value.h"
#include "db/value_kind.h"

namespace varnolt::db {

// One ODBC connection over unixODBC: wide calls outside, UTF-8 text inside.
// Recordsets it returns must not outlive it. Closing or destroying it rolls back
// an open transaction and disconnects.
class OdbcConnection {
 public:
  struct Options {
    std::optional<int> loginTimeoutSeconds;
    std::optional<int> queryTimeoutSeconds;
  };

  // The most the buffers of one parameter array may take; executeBatch refuses more.
  static constexpr std::size_t kParameterArrayBytes = 64u << 20;

  // The bytes the buffers of rows rows take, each parameter's longest value in longest:
  // each column's buffer holds every row at the length of its longest value, as text.
  static std::size_t parameterArrayBytes(std::span<const std::size_t> longest, std::size_t rows);

  OdbcConnection();
  ~OdbcConnection();
  OdbcConnection(OdbcConnection&&) noexcept;
  OdbcConnection& operator=(OdbcConnection&&) noexcept;

  void open(const std::string& connectionString, const Options& options = {});
  void close() noexcept;
  bool isOpen() const noexcept;
  // The login time-out the driver took at the last open, whether the login succeeded or
  // not; none when none was asked for or the driver refused it, and the login then waited
  // as long as the driver waits.
  std::optional<int> loginTimeoutSeconds() const noexcept;
  // What the driver said of its server when the connection opened.
  const ServerInfo& serverInfo() const noexcept;

  // Asks the driver to stop the statement this connection is executing, or fetching rows
  // of, at this moment, which then fails with a DbError; does nothing when none runs. Safe
  // to call from any thread while another uses the connection.
  void cancel() noexcept;

  // Runs one statement; every value is a bound parameter (the statement's "?" in order).
  // Returns the rows it changed, as the driver counts them: -1 when it does not say.
  long long execute(const std::string& sql, std::span<const Value> parameters = {});

  // Runs one statement once per row of parameters with parameter arrays: values holds
  // rows × parameterCount entries, row after row. Throws on the first failing row. Values
  // go as text, unless kinds gives each parameter's kind: then each is sent typed, read
  // from its kind's form (value_kind.h), a number as its exact plain text for the server
  // to read into its column.
  void executeBatch(const std::string& sql, int parameterCount, std::span<const Value> values,
                    std::span<const ValueKind> kinds = {});

  // Opens a query; rows are read in blocks, each value as text, or typed by the columns'
  // kinds when kinds gives them.
  std::unique_ptr<Recordset> query(const std::string& sql, std::span<const Value> parameters = {},
                                   std::span<const ValueKind> kinds = {});

  // How text parameters travel: as national character data (SQL_WVARCHAR), as every
  // other call sends them, or as the database's own character set (SQL_VARCHAR), which
  // the server compares with a column of that set (its catalogue's names) as it is, where
  // national text would have it convert the column's every value. The driver is given
  // the same UTF-16 text either way.
  enum class TextParameters { National, Database };
  // Opens a query whose text parameters travel as `text` says.
  std::unique_ptr<Recordset> query(const std::string& sql, std::span<const Value> parameters, TextParameters text);

  void setAutoCommit(bool on);
  void commit();
  void rollback();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A transaction on a connection that otherwise commits each statement: autocommit is off
// while it lives; unless committed, it is rolled back when it ends. Either way the
// connection commits each statement again afterwards.
class OdbcTransaction {
 public:
  explicit OdbcTransaction(OdbcConnection& connection);
  ~OdbcTransaction();
  OdbcTransaction(const OdbcTransaction&) = delete;
  OdbcTransaction& operator=(const OdbcTransaction&) = delete;

  void commit();

 private:
  OdbcConnection& connection_;
  bool open_ = true;
};

}  // namespace varnolt::db
