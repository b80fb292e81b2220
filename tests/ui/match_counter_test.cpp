#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <variant>

#include "join/join_tables.h"
#include "join/preview_printer.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "support/silent_server.h"
#include "ui/match_counter.h"

namespace varnolt::ui {
namespace {

using namespace std::chrono_literals;
using test::DroppedAtEnd;
using test::UniqueName;

// What a counter emitted.
struct Heard {
  explicit Heard(MatchCounter& counter) {
    QObject::connect(&counter, &MatchCounter::counting, &counter, [this] { ++counting; });
    QObject::connect(&counter, &MatchCounter::counted, &counter,
                     [this](const join::JoinPreview& preview) { counted.push_back(preview); });
    QObject::connect(&counter, &MatchCounter::failed, &counter,
                     [this](const QString& text) { failed.push_back(text.toStdString()); });
  }

  bool answered() const { return !counted.empty() || !failed.empty(); }

  int counting = 0;
  std::vector<join::JoinPreview> counted;
  std::vector<std::string> failed;
};

// How long the window's thread spends in the call.
std::chrono::steady_clock::duration Took(const std::function<void()>& call) {
  const auto started = std::chrono::steady_clock::now();
  call();
  return std::chrono::steady_clock::now() - started;
}

// Runs the event loop until the counter answers, for at most `limit`.
bool AnsweredWithin(MatchCounter& counter, const Heard& heard, std::chrono::milliseconds limit) {
  if (heard.answered()) return true;
  QEventLoop loop;
  QObject::connect(&counter, &MatchCounter::counted, &loop, &QEventLoop::quit);
  QObject::connect(&counter, &MatchCounter::failed, &loop, &QEventLoop::quit);
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  return heard.answered();
}

// Whether the server runs a preview's count over the table. Asked over a fresh session
// each time: one session sees the server's activity as it was when its transaction began.
bool ServerCounts(const std::string& table) {
  const std::vector<db::Value> parameters{table};
  return test::StandinConnection()
      .query("SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid()"
             " AND strpos(query, ?) > 0 AND strpos(query, 'rows_a') > 0",
             parameters)
      ->next();
}

// What the preview counts for the question, or the text of its failure.
std::variant<join::JoinPreview, std::string> Previewed(const MatchQuestion& question) {
  try {
    db::OdbcConnection server = oracle::OpenOracle(question.login);
    return join::PreviewJoin(server, question.a, question.b, question.kind, question.options);
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

// The one count a counter must emit for the question.
std::vector<join::JoinPreview> Counted(const MatchQuestion& question) {
  return {std::get<join::JoinPreview>(Previewed(question))};
}

class MatchCounterTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CreateDeptAndLocation(server_, dept_, location_); }

  MatchQuestion small(join::JoinKind kind = join::JoinKind::Full) const {
    return {test::StandinLogin(), {dept_, {"DEPTNO"}}, {location_, {"DEPTNO"}}, kind};
  }

  db::OdbcConnection server_ = test::StandinConnection();
  std::string dept_ = UniqueName("MATCH_DEPT"), location_ = UniqueName("MATCH_LOC");
  DroppedAtEnd dropDept_{dept_}, dropLocation_{location_};
};

// Besides, two tables of a million rows, each key once: the server counts them for seconds.
class BigCountTest : public MatchCounterTest {
 protected:
  static void SetUpTestSuite() {
    db::OdbcConnection server = test::StandinConnection();
    for (const std::string& table : {bigA_, bigB_})
      server.execute("CREATE TABLE " + oracle::QuoteOracleName(table) +
                     " AS SELECT g::varchar AS \"K\", 'v' || g AS \"V\" FROM generate_series(1, " +
                     std::to_string(kBigRows) + ") g");
  }

  static void TearDownTestSuite() {
    db::OdbcConnection server = test::StandinConnection();
    for (const std::string& table : {bigA_, bigB_}) server.execute("DROP TABLE " + oracle::QuoteOracleName(table));
  }

  static MatchQuestion big() { return {test::StandinLogin(), {bigA_, {"K"}}, {bigB_, {"K"}}}; }

  static constexpr int kBigRows = 1000000;
  inline static const std::string bigA_ = UniqueName("MATCH_BIG_A"), bigB_ = UniqueName("MATCH_BIG_B");
};

TEST_F(MatchCounterTest, CountsWhatThePreviewCountsOrSaysWhyNot) {
  core::JoinOptions loose;
  loose.matching = {.ignoreLeadingZeros = true, .nullsMatch = true};
  loose.indicator = "SIDE";
  loose.mergeKeys = true;
  MatchQuestion withOptions = small(join::JoinKind::Left);
  withOptions.options = loose;
  MatchQuestion missing = small();
  missing.b.table = UniqueName("MATCH_MISSING");
  const struct {
    const char* label;
    MatchQuestion question;
  } cases[] = {{"plain", small()}, {"options", withOptions}, {"a missing table", missing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MatchCounter counter;
    Heard heard(counter);

    counter.count(c.question);

    EXPECT_EQ(heard.counting, 1) << "counting is said at once";
    ASSERT_TRUE(AnsweredWithin(counter, heard, 60s));
    const auto expected = Previewed(c.question);
    if (const auto* preview = std::get_if<join::JoinPreview>(&expected)) {
      EXPECT_EQ(heard.counted, std::vector<join::JoinPreview>{*preview});
      EXPECT_EQ(heard.failed, std::vector<std::string>{});
    } else {
      EXPECT_EQ(heard.failed, std::vector<std::string>{std::get<std::string>(expected)});
      EXPECT_EQ(heard.counted, std::vector<join::JoinPreview>{});
    }
  }
  // The plain join on DEPTNO: 10 (2 by 1), 20 (1 by 3) and 40 match; 11 distinct rows.
  MatchCounter counter;
  Heard heard(counter);
  counter.count(small());
  ASSERT_TRUE(AnsweredWithin(counter, heard, 60s));
  ASSERT_EQ(heard.counted.size(), 1u);
  EXPECT_EQ(MatchLine(heard.counted.front()).toStdString(),
            "Table 1: 8 rows, 4 match · Table 2: 9 rows, 5 match · New table: 11 rows · Warning: one key value "
            "makes 3 rows");
}

// A count that finished just before the question changed has its result on its way to
// the window: it is dropped, and only the new question's counts are shown.
TEST_F(MatchCounterTest, AResultOnItsWayWhenTheQuestionChangesIsNeverShown) {
  MatchCounter counter;
  Heard heard(counter);
  counter.count(small(join::JoinKind::Full));
  // No events handled meanwhile: the first count's result waits in the queue.
  std::this_thread::sleep_for(1s);
  counter.count(small(join::JoinKind::Inner));

  ASSERT_TRUE(AnsweredWithin(counter, heard, 60s));
  QTest::qWait(300);
  EXPECT_EQ(heard.counting, 2);
  EXPECT_EQ(heard.counted, Counted(small(join::JoinKind::Inner)));
  EXPECT_EQ(heard.failed, std::vector<std::string>{});
}

TEST_F(BigCountTest, ANewQuestionDuringABigCountCancelsItAndShowsOnlyTheNewCount) {
  MatchCounter counter;
  Heard heard(counter);
  counter.count(big());
  ASSERT_TRUE(QTest::qWaitFor([&] { return ServerCounts(bigA_); }, 30000));

  counter.count(small());

  ASSERT_TRUE(AnsweredWithin(counter, heard, 60s));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ServerCounts(bigA_); }, 5000)) << "the old question is still counted";
  QTest::qWait(300);
  EXPECT_EQ(heard.counting, 2);
  EXPECT_EQ(heard.counted, Counted(small()));
  EXPECT_EQ(heard.failed, std::vector<std::string>{});
}

// The window handles its events while the server counts: a timer of 20 ms never waits
// half a second for its turn, where a count on the window's thread would hold it for the
// whole count; the margin is for a machine busy with other work.
TEST_F(BigCountTest, TheWindowKeepsHandlingEventsWhileTheServerCounts) {
  MatchCounter counter;
  Heard heard(counter);
  QTimer ticker;
  ticker.setInterval(20);
  auto last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration longest{};
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    longest = std::max(longest, now - last);
    last = now;
  });
  ticker.start();
  const auto started = last = std::chrono::steady_clock::now();

  counter.count(big());
  ASSERT_TRUE(AnsweredWithin(counter, heard, 300s));
  const auto counting = std::chrono::steady_clock::now() - started;
  ticker.stop();

  ASSERT_EQ(heard.counted.size(), 1u) << testing::PrintToString(heard.failed);
  EXPECT_EQ(heard.counted.front().rowsA, kBigRows);
  EXPECT_EQ(heard.counted.front().matchedB, kBigRows);
  EXPECT_LT(longest, 500ms);
  std::cout << "Largest gap between ticks: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << " ms over a count of "
            << std::chrono::duration_cast<std::chrono::milliseconds>(counting).count() << " ms\n";
}

// cancel() and the counter's end (the page closing) return at once, stop the server's
// statement, and nothing more is emitted.
TEST_F(BigCountTest, CancellingOrEndingStopsTheServersCount) {
  for (const bool ending : {false, true}) {
    SCOPED_TRACE(ending ? "ending" : "cancelling");
    auto counter = std::make_unique<MatchCounter>();
    Heard heard(*counter);
    counter->count(big());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ServerCounts(bigA_); }, 30000));

    EXPECT_LT(Took([&] { ending ? counter.reset() : counter->cancel(); }), 100ms);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !ServerCounts(bigA_); }, 5000)) << "the server still counts";
    QTest::qWait(300);
    EXPECT_EQ(heard.counting, 1);
    EXPECT_FALSE(heard.answered());
  }
}

// A server that never answers the login: its count waits for the login time-out, which
// no cancel shortens, yet the next count is answered at once and the counter's end does
// not wait for it.
TEST_F(MatchCounterTest, ACountStillLoggingInHoldsNeitherTheNextCountNorTheWindow) {
  // Another loopback address at the stand-in's port, which its driver takes from PGPORT.
  test::SilentServer silent("127.0.0.2", std::atoi(std::getenv("PGPORT")));
  MatchQuestion unanswered = small();
  unanswered.login.serviceId = "127.0.0.2";
  auto counter = std::make_unique<MatchCounter>();
  Heard heard(*counter);

  EXPECT_LT(Took([&] { counter->count(unanswered); }), 100ms);
  ASSERT_TRUE(silent.called(5s));
  counter->count(small());
  ASSERT_TRUE(AnsweredWithin(*counter, heard, 20s)) << "the new count waited for the old one's login";
  EXPECT_EQ(heard.counted, Counted(small()));

  counter->count(unanswered);
  QTest::qWait(500);
  EXPECT_LT(Took([&] { counter.reset(); }), 100ms);
}

}  // namespace
}  // namespace varnolt::ui
