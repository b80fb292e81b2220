#include "db/sqlite_connection.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "db/db_error.h"

namespace varnolt::db {
namespace {

constexpr int kBusyTimeoutMs = 5000;
// Engine steps between two calls of the progress work: well under a millisecond.
constexpr int kStepsPerProgressCall = 10000;

class SqliteRecordset final : public Recordset {
 public:
  explicit SqliteRecordset(SqliteStatement statement) : statement_(std::move(statement)) {
    for (int i = 0; i < statement_.columnCount(); ++i) names_.push_back(statement_.columnName(i));
  }
  int columnCount() const override { return static_cast<int>(names_.size()); }
  const std::string& columnName(int column) const override { return names_[column]; }
  bool next() override {
    if (done_) return false;
    done_ = !statement_.step();
    return !done_;
  }
  bool isNull(int column) const override { return statement_.isNull(column); }
  std::string_view text(int column) const override { return statement_.text(column); }

 private:
  SqliteStatement statement_;
  std::vector<std::string> names_;
  bool done_ = false;
};

void bindAll(SqliteStatement& statement, std::span<const Value> parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
}

}  // namespace

void SqliteConnection::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

void SqliteConnection::open(const std::string& path, OpenMode mode) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == OpenMode::ReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  std::unique_ptr<sqlite3, Closer> owned(db);
  if (rc != SQLITE_OK) {
    throw db ? SqliteError(std::string(sqlite3_errmsg(db)) + ": " + path, sqlite3_extended_errcode(db))
             : SqliteError("Cannot open " + path, rc);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = std::move(owned);
  // A file that is not a database is only noticed on first read; find out now.
  try {
    execute("SELECT count(*) FROM sqlite_schema");
  } catch (...) {
    close();
    throw;
  }
}

void SqliteConnection::close() noexcept { db_.reset(); }

sqlite3* SqliteConnection::handle() const {
  if (!db_) throw std::logic_error("The staging database is not open");
  return db_.get();
}

void SqliteConnection::execute(const std::string& sql, std::span<const Value> parameters) {
  SqliteStatement statement(handle(), sql);
  bindAll(statement, parameters);
  try {
    while (statement.step()) {
    }
  } catch (const DbError&) {
    if (progress_ && progress_->failure) std::rethrow_exception(std::exchange(progress_->failure, nullptr));
    throw;
  }
}

void SqliteConnection::setProgressWork(std::function<void()> work) {
  sqlite3* db = handle();
  progress_ = std::make_unique<ProgressWork>(ProgressWork{std::move(work), nullptr});
  sqlite3_progress_handler(db, kStepsPerProgressCall, &SqliteConnection::runProgressWork, progress_.get());
}

int SqliteConnection::runProgressWork(void* progress) {
  auto* state = static_cast<ProgressWork*>(progress);
  try {
    state->work();
    return 0;
  } catch (...) {
    state->failure = std::current_exception();
    return 1;  // interrupts the statement
  }
}

void SqliteConnection::addTextFunction(const char* name, TextChange change) {
  const auto call = [](sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
      sqlite3_result_value(context, arguments[0]);
      return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string_view value(text, static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])));
    try {
      const auto changeText = reinterpret_cast<TextChange>(sqlite3_user_data(context));
      const std::string changed = changeText(value, sqlite3_value_int(arguments[1]));
      sqlite3_result_text(context, changed.data(), static_cast<int>(changed.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
      sqlite3_result_error_nomem(context);
    }
  };
  sqlite3* db = handle();
  if (sqlite3_create_function_v2(db, name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(change), call,
                                 nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SqliteError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
  }
}

namespace {

std::string_view TextOf(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void ResultFailure(sqlite3_context* context, const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) {
    sqlite3_result_error_nomem(context);
  } else {
    sqlite3_result_error(context, failure.what(), -1);
  }
}

}  // namespace

void SqliteConnection::addTextsFunction(const char* name, int arity, TextsFunction compute) {
  const auto call = [](sqlite3_context* context, int count, sqlite3_value** arguments) {
    std::vector<std::string_view> texts;
    for (int i = 0; i < count; ++i) {
      if (sqlite3_value_type(arguments[i]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
      }
      texts.push_back(TextOf(arguments[i]));
    }
    try {
      const std::string result = reinterpret_cast<TextsFunction>(sqlite3_user_data(context))(texts);
      sqlite3_result_text(context, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& failure) {
      ResultFailure(context, failure);
    }
  };
  sqlite3* db = handle();
  if (sqlite3_create_function_v2(db, name, arity, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(compute),
                                 call, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw SqliteError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
  }
}

void SqliteConnection::addLargestAggregate(const char* name, TextLess less) {
  // The aggregate's context holds the largest text so far, made on its first row; the
  // engine calls final once for every aggregate that took a row, a statement ended early
  // too, which frees it.
  const auto step = [](sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) return;
    auto** kept = static_cast<std::string**>(sqlite3_aggregate_context(context, sizeof(std::string*)));
    if (kept == nullptr) {
      sqlite3_result_error_nomem(context);
      return;
    }
    try {
      const std::string_view text = TextOf(arguments[0]);
      if (*kept == nullptr) {
        *kept = new std::string(text);
      } else if (reinterpret_cast<TextLess>(sqlite3_user_data(context))(**kept, text)) {
        **kept = text;
      }
    } catch (const std::exception& failure) {
      ResultFailure(context, failure);
    }
  };
  const auto final = [](sqlite3_context* context) {
    auto** kept = static_cast<std::string**>(sqlite3_aggregate_context(context, 0));
    if (kept == nullptr || *kept == nullptr) {
      sqlite3_result_null(context);
      return;
    }
    sqlite3_result_text(context, (*kept)->data(), static_cast<int>((*kept)->size()), SQLITE_TRANSIENT);
    delete *kept;
    *kept = nullptr;
  };
  sqlite3* db = handle();
  if (sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(less),
                                 nullptr, step, final, nullptr) != SQLITE_OK) {
    throw SqliteError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
  }
}

SqliteStatement SqliteConnection::prepare(const std::string& sql) { return SqliteStatement(handle(), sql); }

std::unique_ptr<Recordset> SqliteConnection::query(const std::string& sql, std::span<const Value> parameters) {
  SqliteStatement statement(handle(), sql);
  bindAll(statement, parameters);
  return std::make_unique<SqliteRecordset>(std::move(statement));
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  connection_.execute(kBegin);
}

SqliteTransaction::~SqliteTransaction() {
  if (!open_) return;
  try {
    connection_.execute("ROLLBACK");
  } catch (...) {
    // The transaction is gone already (the engine rolled it back itself).
  }
}

void SqliteTransaction::commit() {
  connection_.execute(kCommit);
  open_ = false;
}

}  // namespace varnolt::db
