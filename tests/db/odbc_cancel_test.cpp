#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <QDir>
#include <QTemporaryDir>

#include "db/odbc_api.h"
#include "db/db_error.h"
#include "support/standin.h"

namespace varnolt::db {
namespace {

// Records every call the driver manager passes on while it lives, in a file of its own.
class DriverManagerTrace {
 public:
  DriverManagerTrace() {
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, const_cast<char*>(path_.c_str()), SQL_NTS);
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
  }
  ~DriverManagerTrace() { SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0); }
  DriverManagerTrace(const DriverManagerTrace&) = delete;
  DriverManagerTrace& operator=(const DriverManagerTrace&) = delete;

  // The times the application asked to stop a statement so far.
  int cancels() const {
    std::ifstream file(path_);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int count = 0;
    for (std::size_t at = text.find("[SQLCancel.c]"); at != std::string::npos; at = text.find("[SQLCancel.c]", at + 1))
      if (text.compare(text.find('\n', at) + 1, 8, "\t\tEntry:") == 0) ++count;
    return count;
  }

 private:
  QTemporaryDir folder_;
  std::string path_ = QDir(folder_.path()).filePath("trace.log").toStdString();
};

// A server may do a query's work as its rows are fetched (the stand-in's driver fetches
// through a cursor, a block of rows at a time): a stop then reaches the statement while it
// fetches, and only then, for between fetches a statement stopped this way could not go on.
TEST(OdbcCancel, ReachesAStatementWhileItsRowsAreFetched) {
  OdbcConnection connection = test::StandinConnection();
  // The driver has the first block of rows when the query has run; the next is slow.
  auto rows = connection.query("SELECT g, CASE WHEN g > 1000 THEN pg_sleep(1) END FROM generate_series(1, 1001) AS g");
  DriverManagerTrace trace;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(rows->next());
  connection.cancel();  // between fetches: nothing to stop
  EXPECT_EQ(trace.cancels(), 0);

  std::jthread stop([&connection] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    connection.cancel();
  });
  try {
    while (rows->next()) {
    }
  } catch (const DbError&) {
    // A driver that stops the fetch says so; the stand-in's lets it finish.
  }
  stop.join();
  EXPECT_EQ(trace.cancels(), 1);
}

}  // namespace
}  // namespace varnolt::db
