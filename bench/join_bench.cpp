// Times one way of joining two generated tables of N rows each in the stand-in server.
// Each way runs in a process of its own, so that its peak memory is its own:
//
//   varnolt_bench tables N STEM   creates STEM_a and STEM_b
//   varnolt_bench server STEM     the server's own CREATE TABLE … AS SELECT DISTINCT … FULL OUTER JOIN
//   varnolt_bench staging STEM    the join run through the staging file, stage by stage
//   varnolt_bench typed STEM      the same keeping the columns' types, as a whole
//   varnolt_bench in-server STEM  the join run with the join done by the server
//   varnolt_bench preview STEM    the server's counts of the join
//   varnolt_bench options STEM, options-in-server STEM
//                                 the join with the reconciliation options, on either path
//   varnolt_bench compared-join STEM, compared-join-in-server STEM
//                                 the plain full join of the two tables a comparison compares
//   varnolt_bench compare STEM, compare-in-server STEM
//                                 the comparison of those tables, on either path
//   varnolt_bench drop STEM       drops every table of STEM
//
// staging, in-server and preview need the server's own join of the same run, and check
// their result against it; a comparison checks its rows and counts against the server's
// own SQL of the same meaning. Each prints one line of name=value pairs; scripts/bench.sh
// runs them and takes medians.
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/yield.h"
#include "join/in_server_join.h"
#include "join/join_preview.h"
#include "join/join_run.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "oracle/server_leaves.h"
#include "support/standin.h"

namespace {

using Clock = std::chrono::steady_clock;
using varnolt::join::JoinStage;
using varnolt::oracle::QuoteOracleName;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The benchmark has no window: yielding costs only the throttle's own check.
using varnolt::core::NoEvents;

// Times each stage of the run and keeps every failure it reports.
class StageClock final : public varnolt::join::JoinReport {
 public:
  void busy(bool) override {}
  void progress(double) override {}
  void tableCreated(const std::string&) override {}
  void tableDropped(const std::string&) override {}
  void stepFailed(const varnolt::join::StepFailure& failure) override {
    std::fprintf(stderr, "line %d: %s\n", varnolt::join::WindowLine(failure.step), failure.text.c_str());
    ++failures;
  }
  void rowRejected(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    ++failures;
  }
  void stageStarted(JoinStage) override { started_ = Clock::now(); }
  void stageEnded(JoinStage stage) override { times[static_cast<std::size_t>(stage)] += seconds(Clock::now() - started_); }
  double time(JoinStage stage) const { return times[static_cast<std::size_t>(stage)]; }

  // One per stage, the last being the server table.
  std::array<double, static_cast<std::size_t>(JoinStage::ServerTable) + 1> times = {};
  int failures = 0;

 private:
  Clock::time_point started_;
};

struct Names {
  explicit Names(const std::string& stem)
      : a(stem + "_a"), b(stem + "_b"), server(stem + "_server"), result(stem + "_result"), renamed(stem + "_renamed"),
        compareA(stem + "_ca"), compareB(stem + "_cb") {}
  std::string a, b, server, result, renamed;
  // Two versions of one table, each key once, for a comparison.
  std::string compareA, compareB;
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
  const std::string quoted = QuoteOracleName(name);
  server.execute("CREATE TABLE " + quoted + " (" + columns + ")");
  server.execute("INSERT INTO " + quoted + " SELECT " + values + " FROM generate_series(1, " + std::to_string(rows) +
                 ") AS g");
  server.execute("ANALYZE " + quoted);
}

// Two versions of one table of N rows, keyed 1..N in both: two texts (the second null in
// every 13th row), a number, an integer and a moment. The number is of scale 2 in A
// ("1.50") and of none in B ("1.5"), equal as numbers, and B's is 1 larger in every
// 100th row: one column changed in 1% of the rows.
void createComparedTable(varnolt::db::OdbcConnection& server, const std::string& name, long rows, bool changed) {
  const std::string quoted = QuoteOracleName(name);
  server.execute("CREATE TABLE " + quoted + " (k integer, c1 varchar(20), c2 varchar(20), c3 " +
                 (changed ? "numeric" : "numeric(12,2)") + ", c4 integer, c5 timestamp(0))");
  const std::string number = "(g % 100000) / 100.0";
  server.execute("INSERT INTO " + quoted +
                 " SELECT g, substr(md5(g::text || 'c1'), 1, 10 + g % 11),"
                 " CASE WHEN g % 13 = 0 THEN NULL ELSE substr(md5(g::text || 'c2'), 1, 12) END, " +
                 (changed ? "trim_scale(" + number + " + CASE WHEN g % 100 = 0 THEN 1 ELSE 0 END)" : number) +
                 ", g % 1000, timestamp '2020-01-01' + g * interval '1 minute' FROM generate_series(1, " +
                 std::to_string(rows) + ") AS g");
  server.execute("ANALYZE " + quoted);
}

long countRows(varnolt::db::OdbcConnection& server, const std::string& table) {
  auto rows = server.query("SELECT count(*) FROM " + QuoteOracleName(table));
  rows->next();
  return std::stol(std::string(rows->text(0)));
}

// Rows of the server's own join that the table lacks, its values taken as text with the
// empty text as NULL, as both join paths write them, or as they are for a typed result.
// With as many rows as the server's own join, none missing means the two hold the same rows.
long missingRows(varnolt::db::OdbcConnection& server, const std::string& serverJoin, const std::string& table,
                 bool typed) {
  std::string columns = "*";
  if (!typed) {
    columns.clear();
    for (const std::string& column : varnolt::oracle::TableColumnNames(server, serverJoin)) {
      if (!columns.empty()) columns += ", ";
      columns += varnolt::oracle::ServerLeaves(varnolt::oracle::Dialect::StandIn, varnolt::db::ValueMode::Text)
                     ->text("s", {.name = column});
    }
  }
  auto rows = server.query("SELECT count(*) FROM (SELECT " + columns + " FROM " + QuoteOracleName(serverJoin) +
                           " s EXCEPT SELECT * FROM " + QuoteOracleName(table) + ") d");
  rows->next();
  return std::stol(std::string(rows->text(0)));
}

// Checks the written table against the server's own join; true when they agree.
bool sameAsServerJoin(varnolt::db::OdbcConnection& server, const Names& names, const std::string& table,
                      long* written, bool typed = false) {
  const long expected = countRows(server, names.server);
  *written = countRows(server, table);
  const long missing = missingRows(server, names.server, table, typed);
  if (*written != expected || missing != 0) {
    std::fprintf(stderr, "%s: %ld rows, %ld of the server's own %ld rows missing\n", table.c_str(), *written, missing,
                 expected);
    return false;
  }
  return true;
}

varnolt::join::JoinRequest joinRequest(const Names& names, const std::string& stagingPath) {
  varnolt::join::JoinRequest request;
  request.login = varnolt::test::StandinLogin();
  request.a = {names.a, {"k"}};
  request.b = {names.b, {"bk"}};
  request.stagingPath = stagingPath;
  request.resultName = [result = names.result] { return result; };
  request.suffix = [] { return "1"; };
  return request;
}

int tables(long n, const Names& names) {
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  createTable(server, names.a, "k", "a", n, 0);
  createTable(server, names.b, "bk", "b", n, n * 3 / 10);
  createComparedTable(server, names.compareA, n, false);
  createComparedTable(server, names.compareB, n, true);
  return 0;
}

int serverJoin(const Names& names) {
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  server.execute("DROP TABLE IF EXISTS " + QuoteOracleName(names.server));
  const auto start = Clock::now();
  server.execute("CREATE TABLE " + QuoteOracleName(names.server) + " AS SELECT DISTINCT * FROM " +
                 QuoteOracleName(names.a) + " FULL OUTER JOIN " + QuoteOracleName(names.b) + " ON k = bk");
  const double time = seconds(Clock::now() - start);
  std::printf("server_join=%.3f server_rows=%ld\n", time, countRows(server, names.server));
  return 0;
}

int staging(const Names& names) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (names.result + "_staging");
  std::filesystem::create_directories(folder);
  const varnolt::join::JoinRequest request = joinRequest(names, (folder / "temp.mdb").string());
  NoEvents noEvents;
  StageClock stages;
  varnolt::test::DroppedAtEnd dropResult(names.result), dropRenamed(names.renamed);

  const auto start = Clock::now();
  varnolt::join::RunJoin(request, stages, noEvents);
  const double total = seconds(Clock::now() - start);
  const double peak = peakMegabytes();
  std::filesystem::remove_all(folder);

  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  long written = 0;
  const bool same = sameAsServerJoin(server, names, names.result, &written);
  // What putting the finished work table in place under the result's name costs: the
  // same statement on a table of the same size.
  const auto renameStart = Clock::now();
  server.execute("ALTER TABLE " + QuoteOracleName(names.result) + " RENAME TO " + QuoteOracleName(names.renamed));
  const double rename = seconds(Clock::now() - renameStart);
  std::printf(
      "copy1=%.3f copy2=%.3f retypes=%.3f join=%.3f staging_table=%.3f server_table=%.3f total=%.3f peak_mb=%.0f "
      "rename=%.4f result_rows=%ld\n",
      stages.time(JoinStage::FirstCopy), stages.time(JoinStage::SecondCopy), stages.time(JoinStage::Retypes),
      stages.time(JoinStage::JoinQuery), stages.time(JoinStage::StagingResultTable), stages.time(JoinStage::ServerTable),
      total, peak, rename, written);
  return same && stages.failures == 0 ? 0 : 1;
}

int typed(const Names& names) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (names.result + "_typed");
  std::filesystem::create_directories(folder);
  varnolt::join::JoinRequest request = joinRequest(names, (folder / "temp.mdb").string());
  request.values = varnolt::db::ValueMode::Typed;
  NoEvents noEvents;
  StageClock stages;
  varnolt::test::DroppedAtEnd dropResult(names.result);

  const auto start = Clock::now();
  varnolt::join::RunJoin(request, stages, noEvents);
  const double total = seconds(Clock::now() - start);
  const double peak = peakMegabytes();
  std::filesystem::remove_all(folder);

  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  long written = 0;
  const bool same = sameAsServerJoin(server, names, names.result, &written, true);
  std::printf("typed=%.3f typed_mb=%.0f typed_rows=%ld\n", total, peak, written);
  return same && stages.failures == 0 ? 0 : 1;
}

int inServer(const Names& names) {
  const varnolt::join::JoinRequest request = joinRequest(names, "");
  StageClock stages;
  varnolt::test::DroppedAtEnd dropResult(names.result);
  const auto start = Clock::now();
  const varnolt::join::JoinOutcome outcome = varnolt::join::RunJoinInServer(request, stages);
  const double total = seconds(Clock::now() - start);
  const double peak = peakMegabytes();

  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  long written = 0;
  const bool same = sameAsServerJoin(server, names, names.result, &written);
  std::printf("in_server=%.3f in_server_mb=%.0f in_server_rows=%ld\n", total, peak, written);
  return same && outcome.written() && stages.failures == 0 ? 0 : 1;
}

int preview(const Names& names) {
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  const auto start = Clock::now();
  const varnolt::join::JoinPreview counts = varnolt::join::PreviewJoin(server, {names.a, {"k"}}, {names.b, {"bk"}});
  const double time = seconds(Clock::now() - start);
  const long expected = countRows(server, names.server);
  std::printf("preview=%.3f preview_rows=%lld\n", time, static_cast<long long>(counts.resultRows));
  if (counts.resultRows != expected) {
    std::fprintf(stderr, "preview: %lld result rows, the server's own join has %ld\n",
                 static_cast<long long>(counts.resultRows), expected);
    return 1;
  }
  return 0;
}

// The options people reconcile tables with, on either path: a which-side column, one
// merged key, keys compared without regard to case and blanks at the ends. The result
// has as many rows as the plain join (every key is digits); its time is set beside it.
int withOptions(const Names& names, bool inServer) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (names.result + "_options");
  std::filesystem::create_directories(folder);
  varnolt::join::JoinRequest request = joinRequest(names, inServer ? "" : (folder / "temp.mdb").string());
  request.options = {.matching = {.ignoreCase = true, .trimKeys = true}, .indicator = "SIDE", .mergeKeys = true};
  NoEvents noEvents;
  StageClock stages;
  varnolt::test::DroppedAtEnd dropResult(names.result);
  const auto start = Clock::now();
  const varnolt::join::JoinOutcome outcome =
      inServer ? varnolt::join::RunJoinInServer(request, stages) : varnolt::join::RunJoin(request, stages, noEvents);
  const double total = seconds(Clock::now() - start);
  std::filesystem::remove_all(folder);

  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  const long expected = countRows(server, names.server), written = countRows(server, names.result);
  std::printf("%s=%.3f %s_rows=%ld\n", inServer ? "opt_is" : "opt", total, inServer ? "opt_is" : "opt", written);
  if (written != expected) std::fprintf(stderr, "options: %ld rows, the server's own join has %ld\n", written, expected);
  return written == expected && outcome.written() && stages.failures == 0 ? 0 : 1;
}

// One run over the two tables a comparison compares, on either path: their comparison,
// or their plain full join, timed, with the peak memory of the process.
struct ComparedRun {
  varnolt::join::JoinOutcome outcome;
  double total = 0, peak = 0;
  bool clean = false;  // written, with no failure reported
};

ComparedRun runComparedTables(const Names& names, bool inServer, bool comparison) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (names.result + "_compared");
  std::filesystem::create_directories(folder);
  varnolt::join::JoinRequest request = joinRequest(names, inServer ? "" : (folder / "temp.mdb").string());
  request.a = {names.compareA, {"k"}};
  request.b = {names.compareB, {"k"}};
  if (comparison) request.options.compare = varnolt::core::CompareOptions{};
  NoEvents noEvents;
  StageClock stages;
  ComparedRun run;
  const auto start = Clock::now();
  run.outcome =
      inServer ? varnolt::join::RunJoinInServer(request, stages) : varnolt::join::RunJoin(request, stages, noEvents);
  run.total = seconds(Clock::now() - start);
  run.peak = peakMegabytes();
  run.clean = run.outcome.written() && stages.failures == 0;
  std::filesystem::remove_all(folder);
  return run;
}

// The plain full join of the comparison's tables: what a comparison's time is set beside.
// Every key matches once, so it writes N rows.
int comparedJoin(const Names& names, bool inServer) {
  varnolt::test::DroppedAtEnd dropResult(names.result);
  const ComparedRun run = runComparedTables(names, inServer, false);
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  const long expected = countRows(server, names.compareA), written = countRows(server, names.result);
  const char* name = inServer ? "cmp_join_is" : "cmp_join";
  std::printf("%s=%.3f %s_mb=%.0f %s_rows=%ld\n", name, run.total, name, run.peak, name, written);
  if (written != expected) std::fprintf(stderr, "%s: %ld rows, %ld expected\n", name, written, expected);
  return written == expected && run.clean ? 0 : 1;
}

// The server's own comparison of the two tables: each key's text and its status, over
// every row.
std::string ownComparison(const Names& names) {
  std::string equal;
  for (const char* column : {"c1", "c2", "c3", "c4", "c5"})
    equal += std::string(equal.empty() ? "" : " AND ") + "a." + column + " IS NOT DISTINCT FROM b." + column;
  return "SELECT CAST(COALESCE(a.k, b.k) AS text) AS k, CASE WHEN a.k IS NULL THEN 'b_only' WHEN b.k IS NULL THEN "
         "'a_only' WHEN " + equal + " THEN 'equal' ELSE 'changed' END AS s FROM " + QuoteOracleName(names.compareA) +
         " a FULL OUTER JOIN " + QuoteOracleName(names.compareB) + " b ON a.k = b.k";
}

long countOf(varnolt::db::OdbcConnection& server, const std::string& query) {
  auto rows = server.query("SELECT count(*) FROM (" + query + ") q");
  rows->next();
  return std::stol(std::string(rows->text(0)));
}

// The comparison on either path, its rows (those that are not equal) and its counts
// checked against the server's own comparison.
int compare(const Names& names, bool inServer) {
  varnolt::test::DroppedAtEnd dropResult(names.result);
  const ComparedRun run = runComparedTables(names, inServer, true);
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  const std::string own = ownComparison(names);
  const std::string notEqual = "SELECT k, s FROM (" + own + ") o WHERE s <> 'equal'";
  const long expected = countOf(server, notEqual), written = countRows(server, names.result);
  const long missing =
      countOf(server, notEqual + " EXCEPT SELECT \"k\", \"STATUS\" FROM " + QuoteOracleName(names.result));
  const long equal = countOf(server, "SELECT k FROM (" + own + ") o WHERE s = 'equal'");
  const std::optional<varnolt::join::ComparisonSummary>& summary = run.outcome.comparison;
  const bool counted = summary && summary->equal == equal && summary->changed + summary->aOnly + summary->bOnly == expected;
  const char* name = inServer ? "cmp_is" : "cmp";
  std::printf("%s=%.3f %s_mb=%.0f %s_rows=%ld\n", name, run.total, name, run.peak, name, written);
  if (written != expected || missing != 0 || !counted)
    std::fprintf(stderr, "%s: %ld rows, %ld of the server's own %ld missing; counts %s\n", name, written, missing,
                 expected, counted ? "agree" : "differ from the server's own");
  return written == expected && missing == 0 && counted && run.clean ? 0 : 1;
}

int dropAll(const Names& names) {
  varnolt::db::OdbcConnection server = varnolt::test::StandinConnection();
  for (const std::string& table :
       {names.a, names.b, names.server, names.result, names.renamed, names.compareA, names.compareB}) {
    server.execute("DROP TABLE IF EXISTS " + QuoteOracleName(table));
  }
  return 0;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s tables N STEM | server|staging|typed|in-server|preview|options|options-in-server|"
               "compared-join|compared-join-in-server|compare|compare-in-server|drop STEM\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "tables") return tables(std::atol(args[1].c_str()), Names(args[2]));
  if (args.size() != 2) return usage(argv[0]);
  const std::vector<std::pair<std::string, std::function<int(const Names&)>>> modes = {
      {"server", serverJoin}, {"staging", staging},   {"typed", typed},
      {"in-server", inServer}, {"preview", preview}, {"drop", dropAll},
      {"options", [](const Names& names) { return withOptions(names, false); }},
      {"options-in-server", [](const Names& names) { return withOptions(names, true); }},
      {"compared-join", [](const Names& names) { return comparedJoin(names, false); }},
      {"compared-join-in-server", [](const Names& names) { return comparedJoin(names, true); }},
      {"compare", [](const Names& names) { return compare(names, false); }},
      {"compare-in-server", [](const Names& names) { return compare(names, true); }}};
  for (const auto& [mode, run] : modes) {
    if (args[0] == mode) return run(Names(args[1]));
  }
  return usage(argv[0]);
}
