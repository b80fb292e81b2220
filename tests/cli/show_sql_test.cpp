#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/server_tables.h"
#include "oracle/identifier.h"
#include "support/standin.h"

// varnolt-join --show-sql against what the run then sends: the stand-in logs every
// statement of the real run, and the listing must hold each of them, in the order sent.
namespace varnolt::cli {
namespace {

using test::DroppedAtEnd;
using test::UniqueName;

// A statement the listing shows for the server, whether every run sends it (not once per
// row, nor only for a leftover or a table that happens to be there), and whether it is
// sent in the listing's order: one that a session of its own runs while another session
// runs the one before it may reach the server first.
struct Listed {
  std::string text;
  bool always = true;
  bool ordered = true;
};

std::vector<Listed> ServerStatements(const std::string& listing) {
  std::vector<Listed> statements;
  std::istringstream lines(listing);
  std::string line;
  bool server = false, always = true, ordered = true;
  while (std::getline(lines, line)) {
    if (line.rfind("-- ", 0) == 0) {
      server = line.rfind("-- server", 0) == 0;
      always = line.find("for each") == std::string::npos && line.find("for such") == std::string::npos &&
               line.find("once per") == std::string::npos && line.find("only when") == std::string::npos;
      ordered = line.find(" while ") == std::string::npos;
    } else if (server && !line.empty()) {
      statements.push_back({line, always, ordered});
    }
  }
  return statements;
}

// The statements one log line holds, split at each ';' outside quotes.
std::vector<std::string> SplitStatements(const std::string& text) {
  std::vector<std::string> parts(1);
  char quote = 0;
  for (const char c : text) {
    if (quote == 0 && c == ';') {
      parts.emplace_back();
      continue;
    }
    if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
    } else if (c == quote) {
      quote = 0;
    }
    parts.back() += c;
  }
  return parts;
}

// The statements the program sent, as the stand-in logged them from `offset` on: those
// of its first session (the checks before the run, which --show-sql makes too) and what
// the driver sends of its own (settings, cursors, transactions, its catalogue look-ups)
// left out, a statement read through a cursor as it was written.
std::vector<std::string> SentStatements(const std::string& log, std::size_t offset) {
  static const std::regex logged(R"(^.*\[(\d+)\] LOG:  (?:statement|execute [^:]*): (.*)$)");
  static const std::regex cursor(R"(^declare "[^"]*" cursor with hold for (.*)$)");
  static const std::regex driver(
      R"(^(SET |show |select oid, typbasetype |select n\.nspname|close |fetch |DEALLOCATE |SAVEPOINT |RELEASE |BEGIN$|ROLLBACK$|commit$|COMMIT$))");
  std::vector<std::string> sent;
  std::string firstSession;
  std::istringstream lines(log.substr(offset));
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, match, logged)) continue;
    if (firstSession.empty()) firstSession = match[1];
    if (match[1] == firstSession) continue;
    for (std::string statement : SplitStatements(match[2])) {
      std::smatch declared;
      if (std::regex_match(statement, declared, cursor)) statement = declared[1];
      if (!statement.empty() && !std::regex_search(statement, driver)) sent.push_back(statement);
    }
  }
  return sent;
}

// Whether a statement sent is one the listing shows: its placeholders stand for a work
// table's time and random part, and its ? for a value the driver wrote in or a parameter.
bool Sends(const std::string& listed, const std::string& sent) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern = std::regex_replace(listed, special, "\\$&");
  pattern = std::regex_replace(pattern, std::regex(R"(<millisecond made>_<random>)"), "[0-9]{13}_[0-9A-F]{4}");
  pattern = std::regex_replace(pattern, std::regex(R"(\\\?)"), R"((?:'[^']*'|-?[0-9.]+|NULL|\$[0-9]+))");
  return std::regex_match(sent, std::regex(pattern));
}

std::string ReadFrom(const std::string& path, std::size_t offset = 0) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str().substr(std::min(offset, text.str().size()));
}

// The stand-in logs every statement of the sessions that start while this lives.
class StatementsLogged {
 public:
  StatementsLogged() { server_.execute("ALTER ROLE " + user_ + " SET log_statement = 'all'"); }
  ~StatementsLogged() {
    try {
      server_.execute("ALTER ROLE " + user_ + " RESET log_statement");
    } catch (...) {
      // The server is gone; it starts again with its settings as they were.
    }
  }
  StatementsLogged(const StatementsLogged&) = delete;
  StatementsLogged& operator=(const StatementsLogged&) = delete;

 private:
  db::OdbcConnection server_ = test::StandinConnection();
  std::string user_ = oracle::QuoteOracleName(test::StandinLogin().user);
};

struct Case {
  const char* name;
  QStringList options;
  // Whether a table bears the result's name before the run, which replaces it.
  bool resultExists;
};

void PrintTo(const Case& shown, std::ostream* out) { *out << shown.name; }

class ShowSqlTest : public ::testing::TestWithParam<Case> {
 protected:
  struct Run {
    int exitStatus = -1;
    std::string out, err;
  };

  Run run(const QStringList& options) {
    const core::Login login = test::StandinLogin();
    QStringList arguments{"--sid", QString::fromStdString(login.serviceId), "--user", QString::fromStdString(login.user),
                          "--password-stdin", "--quiet", "--table-a", QString::fromStdString(a_), "--field-a",
                          "DEPTNO", "--table-b", QString::fromStdString(b_), "--field-b", "DEPTNO"};
    if (!options.contains("--preview")) arguments << "--result" << QString::fromStdString(result_);
    if (!options.contains("--preview") && !options.contains("--in-server"))
      arguments << "--staging" << folder_.filePath("temp.mdb");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(VARNOLT_JOIN_PROGRAM, arguments + options);
    EXPECT_TRUE(process.waitForStarted());
    process.write(QByteArray::fromStdString(login.password) + "\n");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(300000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  std::string a_ = UniqueName("SHOWN_A"), b_ = UniqueName("SHOWN_B"), result_ = UniqueName("SHOWN");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_P(ShowSqlTest, ListsEveryStatementTheRunSendsInItsOrder) {
  const char* standinFolder = std::getenv("STANDIN_DIR");
  ASSERT_NE(standinFolder, nullptr) << "the test script names the stand-in's folder in STANDIN_DIR";
  const std::string log = std::string(standinFolder) + "/data/server.log";
  // Keys that repeat in neither table, so that an expected join holds and the run goes on.
  test::CreateServerTable(server_, a_, R"("DEPTNO" numeric(4,0), "NAME" varchar(20))",
                          {{"10", "ACCOUNTING"}, {"20", " research"}, {"30", "SALES"}});
  test::CreateServerTable(server_, b_, R"("DEPTNO" numeric(4,0), "LOC" varchar(20))",
                          {{"10", "NEW YORK"}, {"20", "DALLAS"}, {"40", "BOSTON"}});
  if (GetParam().resultExists) server_.execute("CREATE TABLE " + oracle::QuoteOracleName(result_) + "(\"OLD\" text)");

  QStringList shown = GetParam().options;
  shown << "--show-sql";
  const Run listing = run(shown);
  ASSERT_EQ(listing.exitStatus, 0) << listing.err;
  const std::vector<Listed> listed = ServerStatements(listing.out);
  ASSERT_FALSE(listed.empty()) << listing.out;

  std::vector<std::string> sent;
  {
    const StatementsLogged logged;
    const std::size_t offset = std::filesystem::file_size(log);
    const Run done = run(GetParam().options);
    ASSERT_EQ(done.exitStatus, 0) << done.err;
    sent = SentStatements(ReadFrom(log), offset);
  }
  // Each statement every run sends, in the listing's order where it has one...
  std::size_t next = 0;
  for (const Listed& statement : listed) {
    if (!statement.always) continue;
    if (!statement.ordered) {
      EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const std::string& s) { return Sends(statement.text, s); }))
          << "listed, but not sent: " << statement.text;
      continue;
    }
    while (next < sent.size() && !Sends(statement.text, sent[next])) ++next;
    ASSERT_LT(next, sent.size()) << "listed, but not sent in this order: " << statement.text;
    ++next;
  }
  // ...and nothing the listing does not show.
  for (const std::string& statement : sent)
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const Listed& l) { return Sends(l.text, statement); }))
        << "sent, but not listed: " << statement;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ShowSqlTest,
    ::testing::Values(Case{"InServerReplacing", {"--in-server", "--overwrite", "--expect", "one-to-one", "--indicator", "SIDE"}, true},
                      Case{"StagingTypedReplacing", {"--keep-types", "--overwrite", "--expect", "many-to-one"}, true},
                      Case{"StagingLooseKeys", {"--trim-keys", "--ignore-case", "--merge-keys"}, false},
                      Case{"Preview", {"--preview", "--nulls-match"}, false},
                      // A comparison also checks that no key repeats, and counts its summary.
                      Case{"ComparisonInServer", {"--in-server", "--compare", "--pair", "NAME=LOC", "--values-trim"}, false},
                      Case{"ComparisonStagingTypedReplacing",
                           {"--compare", "--pair", "NAME=LOC", "--keep-types", "--all-rows", "--overwrite"}, true},
                      Case{"ComparisonStaging", {"--compare", "--pair", "NAME=LOC", "--values-ignore-case"}, false},
                      Case{"ComparisonPreview", {"--preview", "--compare", "--pair", "NAME=LOC"}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnolt::cli
