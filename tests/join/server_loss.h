#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/yield.h"
#include "db/sqlite_connection.h"
#include "join/join_report.h"
#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "support/server_tables.h"
#include "support/standin.h"

// For runs that lose the server part-way: tables large enough to be lost in the middle of,
// the stand-in stopped as a crash would stop it, and what the loss may leave behind.
namespace varnolt::test {

// Two tables whose join has more rows than the writer sends to the server at once.
inline void CreateTablesOfSeveralBatches(const std::string& a, const std::string& b) {
  Rows rowsA, rowsB;
  for (int i = 0; i < 1100; ++i) rowsA.push_back({std::to_string(i), "a" + std::to_string(i), "O'Brien|mysepz123|"});
  for (int i = 550; i < 1650; ++i) rowsB.push_back({std::to_string(i), i % 7 ? db::Value("b") : std::nullopt});
  db::OdbcConnection server = StandinConnection();
  CreateServerTable(server, a, R"("K" varchar(10), "V" text, "W" text)", rowsA);
  CreateServerTable(server, b, R"("K" varchar(10), "X" text)", rowsB);
}

// The server's tables that are work tables of this program.
inline std::vector<std::string> WorkTablesOnServer() {
  db::OdbcConnection server = StandinConnection();
  std::vector<std::string> found;
  for (const std::string& table : oracle::TableNames(server)) {
    if (join::WorkTable::IsWorkTableName(table)) found.push_back(table);
  }
  return found;
}

// The staging file's own check of itself: "ok" when it is sound.
inline std::string StagingIntegrity(const std::string& path) {
  db::SqliteConnection staging;
  staging.open(path);
  auto result = staging.query("PRAGMA integrity_check");
  std::string text;
  while (result->next()) text += result->text(0);
  return text;
}

// A yield that stops the stand-in server at a chosen turn of the event loop, counted from
// the end of a chosen stage of the run (or from its start), as a crash would.
class ServerStopper final : public core::EventYield {
 public:
  ServerStopper(std::optional<join::JoinStage> after, int turn) : counting_(!after), after_(after), turn_(turn) {}
  ~ServerStopper() override {
    try {
      resume();
    } catch (...) {
      // The next test's connection fails and says so.
    }
  }
  ServerStopper(const ServerStopper&) = delete;
  ServerStopper& operator=(const ServerStopper&) = delete;

  void stageEnded(join::JoinStage stage) {
    if (stage == after_) counting_ = true;
  }
  void processEvents() override {
    if (!counting_ || stoppedOnce || ++turns_ < turn_) return;
    PauseStandin();
    stopped_ = stoppedOnce = true;
  }
  void resume() {
    if (stopped_) ResumeStandin();
    stopped_ = false;
  }

  bool stoppedOnce = false;

 private:
  bool counting_;
  std::optional<join::JoinStage> after_;
  int turn_;
  int turns_ = 0;
  bool stopped_ = false;
};

}  // namespace varnolt::test
