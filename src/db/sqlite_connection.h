#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/recordset.h"
#include "db/sqlite_statement.h"
#include "db/value.h"

struct sqlite3;

namespace varnolt::db {

// One connection to an SQLite database file.
class SqliteConnection {
 public:
  enum class OpenMode { ReadWriteExisting, ReadWriteCreate };

  SqliteConnection() = default;
  SqliteConnection(SqliteConnection&&) noexcept = default;
  SqliteConnection& operator=(SqliteConnection&&) noexcept = default;

  void open(const std::string& path, OpenMode mode = OpenMode::ReadWriteExisting);
  void close() noexcept;
  bool isOpen() const noexcept { return db_ != nullptr; }

  // Runs exactly one statement with its "?" bound to the parameters in order.
  void execute(const std::string& sql, std::span<const Value> parameters = {});
  SqliteStatement prepare(const std::string& sql);
  std::unique_ptr<Recordset> query(const std::string& sql, std::span<const Value> parameters = {});

  // Runs work now and then while execute() runs a long statement, so that a statement
  // of many rows can yield to the window. A failure that escapes the work interrupts
  // the statement, and execute() throws that failure.
  void setProgressWork(std::function<void()> work);

  // Gives statements the function name(text, n): change(text, n) for a text, any other
  // value (a null, a number) unchanged. Deterministic, so that an index may use it.
  using TextChange = std::string (*)(std::string_view text, int n);
  void addTextFunction(const char* name, TextChange change);
  // Gives statements the function name(v1, ..., vn) of `arity` values: compute(their texts),
  // null where any of them is null. Deterministic. A failure of compute fails the statement
  // with its message.
  using TextsFunction = std::string (*)(std::span<const std::string_view> texts);
  void addTextsFunction(const char* name, int arity, TextsFunction compute);
  // Gives statements the aggregate name(v): the text of its rows' values that `less`
  // finds none greater than; null where every one is null.
  using TextLess = bool (*)(std::string_view x, std::string_view y);
  void addLargestAggregate(const char* name, TextLess less);

 private:
  struct ProgressWork {
    std::function<void()> work;
    std::exception_ptr failure;
  };
  static int runProgressWork(void* progress);

  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  sqlite3* handle() const;

  std::unique_ptr<ProgressWork> progress_;  // outlives the handle that calls it
  std::unique_ptr<sqlite3, Closer> db_;
};

// Begins a transaction; rolls it back on destruction unless committed.
class SqliteTransaction {
 public:
  static constexpr const char* kBegin = "BEGIN";
  static constexpr const char* kCommit = "COMMIT";

  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  void commit();

 private:
  SqliteConnection& connection_;
  bool open_ = true;
};

}  // namespace varnolt::db
