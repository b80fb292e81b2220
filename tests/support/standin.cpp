#include "support/standin.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "oracle/oracle_connection.h"
#include "oracle/schema_table.h"

namespace varnolt::test {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) throw std::runtime_error(std::string(name) + " is not set: run the tests with scripts/test.sh");
  return value;
}

void RunStandinControl(const std::string& function) {
  environment("VARNOLT_STANDIN_CONTROL");
  const std::string command = "bash -c 'source \"$VARNOLT_STANDIN_CONTROL\" && " + function + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error(function + " failed");
}

}  // namespace

void PauseStandin() { RunStandinControl("standin_pause"); }
void ResumeStandin() { RunStandinControl("standin_resume"); }

core::Login StandinLogin() {
  return {environment("VARNOLT_TEST_SID"), environment("VARNOLT_TEST_USER"), environment("VARNOLT_TEST_PASSWORD")};
}

core::Login SecondStandinLogin() {
  RunStandinControl("standin_second_start");
  // STANDIN_SECOND_USER and STANDIN_SECOND_PASSWORD of the control script.
  return {environment("STANDIN_DIR") + "/second", "blake", "ruby"};
}

db::OdbcConnection StandinConnection() { return oracle::OpenOracle(StandinLogin()); }

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

std::vector<std::vector<db::Value>> SortedRows(db::Recordset& rows) {
  std::vector<std::vector<db::Value>> result;
  while (rows.next()) {
    std::vector<db::Value> row;
    for (int i = 0; i < rows.columnCount(); ++i) row.push_back(rows.value(i));
    result.push_back(std::move(row));
  }
  std::sort(result.begin(), result.end());
  return result;
}

DroppedAtEnd::~DroppedAtEnd() {
  try {
    StandinConnection().execute("DROP TABLE IF EXISTS " + oracle::QuoteTableName(owner_, table_));
  } catch (...) {
    // The table is in a throwaway server; a failed clean-up harms nothing.
  }
}

}  // namespace varnolt::test
