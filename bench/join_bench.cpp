// Times the join run on two generated tables of N rows each in the stand-in server,
// stage by stage, and the server's own join of the same tables.
// Prints one line of name=value pairs; scripts/bench.sh runs it and takes medians.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/yield.h"
#include "join/join_run.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace {

using Clock = std::chrono::steady_clock;
using varnolt::join::JoinStage;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The benchmark has no window: yielding costs only the throttle's own check.
class NoEvents final : public varnolt::core::EventYield {
 public:
  void processEvents() override {}
};

// Times each stage of the run and keeps every failure it reports.
class StageClock final : public varnolt::join::JoinReport {
 public:
  void busy(bool) override {}
  void progress(double) override {}
  void tableCreated(const std::string&) override {}
  void tableDropped(const std::string&) override {}
  void stepFailed(int line, const std::string& text) override {
    std::fprintf(stderr, "line %d: %s\n", line, text.c_str());
    ++failures;
  }
  void rowRejected(const std::string& text) override { stepFailed(348, text); }
  void stageStarted(JoinStage) override { started_ = Clock::now(); }
  void stageEnded(JoinStage stage) override { times[static_cast<int>(stage)] += seconds(Clock::now() - started_); }

  double times[6] = {};
  int failures = 0;

 private:
  Clock::time_point started_;
};

// Table a: keys 1..N with every 50th repeated and every 97th null. Table b: keys shifted
// by 30% of N, so about 70% of keys match. Five text columns of 10 to 20 characters each.
void createTable(varnolt::db::OdbcConnection& server, const std::string& name, const std::string& key,
                 const std::string& prefix, long rows, long offset) {
  std::string columns = key + " integer";
  std::string values = "CASE WHEN g % 97 = 0 THEN NULL WHEN g % 50 = 1 THEN g + " + std::to_string(offset) +
                       " - 1 ELSE g + " + std::to_string(offset) + " END";
  for (int i = 1; i <= 5; ++i) {
    columns += ", " + prefix + std::to_string(i) + " varchar(20)";
    values += ", substr(md5(g::text || '" + prefix + std::to_string(i) + "'), 1, 10 + (g * " + std::to_string(i) +
              ") % 11)";
  }
  const std::string quoted = varnolt::oracle::QuoteOracleName(name);
  server.execute("CREATE TABLE " + quoted + " (" + columns + ")");
  server.execute("INSERT INTO " + quoted + " SELECT " + values + " FROM generate_series(1, " + std::to_string(rows) +
                 ") AS g");
  server.execute("ANALYZE " + quoted);
}

long countRows(varnolt::db::OdbcConnection& server, const std::string& table) {
  auto rows = server.query("SELECT count(*) FROM " + varnolt::oracle::QuoteOracleName(table));
  rows->next();
  return std::stol(std::string(rows->text(0)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ROWS\n", argv[0]);
    return 2;
  }
  const long n = std::atol(argv[1]);
  const std::string stem = "bench_" + std::to_string(getpid());
  const std::string a = stem + "_a", b = stem + "_b", serverResult = stem + "_server", result = stem + "_varnolt";
  varnolt::test::DroppedAtEnd dropA(a), dropB(b), dropServer(serverResult), dropResult(result);

  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  createTable(server, a, "k", "a", n, 0);
  createTable(server, b, "bk", "b", n, n * 3 / 10);

  auto start = Clock::now();
  server.execute("CREATE TABLE " + varnolt::oracle::QuoteOracleName(serverResult) + " AS SELECT DISTINCT * FROM " +
                 varnolt::oracle::QuoteOracleName(a) + " FULL OUTER JOIN " + varnolt::oracle::QuoteOracleName(b) +
                 " ON k = bk");
  const double serverJoin = seconds(Clock::now() - start);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / stem;
  std::filesystem::create_directories(folder);
  varnolt::join::JoinRequest request;
  request.login = varnolt::test::StandinLogin();
  request.a = {a, "k"};
  request.b = {b, "bk"};
  request.stagingPath = (folder / "temp.mdb").string();
  request.resultName = [&] { return result; };
  request.suffix = [] { return "1"; };
  NoEvents noEvents;
  StageClock stages;

  start = Clock::now();
  varnolt::join::RunJoin(request, stages, noEvents);
  const double total = seconds(Clock::now() - start);
  std::filesystem::remove_all(folder);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long expected = countRows(server, serverResult), written = countRows(server, result);
  std::printf(
      "rows=%ld copy1=%.3f copy2=%.3f retypes=%.3f join=%.3f staging_table=%.3f server_table=%.3f "
      "total=%.3f server_join=%.3f ratio=%.2f peak_mb=%.0f result_rows=%ld server_rows=%ld\n",
      n, stages.times[0], stages.times[1], stages.times[2], stages.times[3], stages.times[4], stages.times[5], total,
      serverJoin, total / serverJoin, usage.ru_maxrss / 1024.0, written, expected);
  return written == expected && stages.failures == 0 ? 0 : 1;
}
