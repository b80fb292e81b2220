#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/password_store.h"
#include "app/secret_store_control.h"
#include "db/sqlite_connection.h"
#include "join/join_page_model.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_lock.h"
#include "support/silent_server.h"
#include "support/standin.h"

// varnolt-join as a user runs it: the real program against the stand-in server, with its
// password on standard input, its exit status and its two output streams.
namespace varnolt::cli {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

struct ProgramRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

bool HasValueLongerThan(const std::vector<db::Value>& row, std::size_t length) {
  return std::any_of(row.begin(), row.end(), [&](const db::Value& value) { return value && value->size() > length; });
}

// True once the condition holds, false when it still does not after the limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the signal is in a process's signal mask of that kind ("SigCgt" caught,
// "ShdPnd" pending), as the kernel shows it; false once the process is gone.
bool InSignalMask(qint64 pid, const std::string& kind, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(kind + ":", 0) == 0)
      return (std::stoull(line.substr(kind.size() + 1), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Run in the child before the program starts: its stream becomes a pipe whose reader has
// closed, and SIGPIPE does what it does by default, as for a program a shell starts.
std::function<void()> ReaderGoneOn(int stream) {
  return [stream] {
    int ends[2];
    if (::pipe(ends) != 0) return;
    ::close(ends[0]);
    ::dup2(ends[1], stream);
    ::close(ends[1]);
    ::signal(SIGPIPE, SIG_DFL);
  };
}

class VarnoltJoinTest : public ::testing::Test {
 protected:
  VarnoltJoinTest() {
    // A settings folder of its own: no login saved by the window unless a test saves one.
    environment_.insert("XDG_CONFIG_HOME", config_.path());
  }

  // The options of a join of a_ and b_ on DEPTNO into result_, with the stand-in's login.
  QStringList joinArguments(const QStringList& more = {}) const {
    const core::Login login = test::StandinLogin();
    QStringList arguments{"--sid", QString::fromStdString(login.serviceId), "--user",
                          QString::fromStdString(login.user), "--table-a", QString::fromStdString(a_),
                          "--field-a", "DEPTNO", "--table-b", QString::fromStdString(b_),
                          "--field-b", "DEPTNO", "--result", QString::fromStdString(result_),
                          "--staging", stagingPath()};
    return arguments + more;
  }

  static QByteArray passwordLine() { return QByteArray::fromStdString(test::StandinLogin().password) + "\n"; }

  QString stagingPath() const { return folder_.filePath("temp.mdb"); }

  // Runs the program to its end with the given standard input, which is then closed.
  // childSetUp runs in the child just before the program starts.
  ProgramRun run(const QStringList& arguments, const QByteArray& input = {},
                 const QString& program = VARNOLT_JOIN_PROGRAM, const std::function<void()>& childSetUp = {}) {
    QProcess process;
    process.setProcessEnvironment(environment_);
    if (childSetUp) process.setChildProcessModifier(childSetUp);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(300000)) << "varnolt-join hung";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
  }

  // Saves a login in the settings as the window does.
  void saveLogin(const QString& serviceId, const QString& user) {
    QDir(config_.path()).mkpath(".");
    QFile settings(config_.filePath("Pellamor.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Varnolt]\nOracleSID=" + serviceId.toUtf8() + "\nOracleUser=" + user.toUtf8() + "\n");
  }

  // Two tables with one key on every row: 3,000 rows a side make 9 million pairs, many
  // seconds of work for the server.
  void createOneKeyTables() {
    for (const std::string& table : {a_, b_})
      server_.execute("CREATE TABLE " + oracle::QuoteOracleName(table) +
                      " AS SELECT 1 AS \"DEPTNO\", g AS \"V\" FROM generate_series(1, 3000) g");
  }

  // Starts the program, sends Ctrl-C once `running` holds, and runs it to its end, which
  // must come within 2 seconds of the signal.
  ProgramRun stopOnceRunning(const QStringList& arguments, const std::function<bool()>& running) {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.start(VARNOLT_JOIN_PROGRAM, arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(passwordLine());
    EXPECT_TRUE(process.waitForBytesWritten());  // nothing else hands it over while we wait below
    process.closeWriteChannel();
    if (!WaitFor(running, std::chrono::seconds(60))) {
      ADD_FAILURE() << "never got that far: " << process.readAllStandardError().toStdString();
      process.kill();
      process.waitForFinished();
      return {};
    }
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    EXPECT_TRUE(process.waitForFinished(10000)) << "the statement was not cancelled";
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
  }

  bool serverHasTable(const std::string& name) {
    const std::vector<db::Value> parameters{name};
    return server_.query("SELECT 1 FROM user_tables WHERE table_name = ?", parameters)->next();
  }

  QTemporaryDir folder_, config_;
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  db::OdbcConnection server_ = test::StandinConnection();
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(VarnoltJoinTest, WritesTheJoinAndPrintsOneSummaryLine) {
  test::CreateDeptAndLocation(server_, a_, b_);

  const ProgramRun done = run(joinArguments({"--password-stdin"}), passwordLine());

  EXPECT_EQ(done.exitStatus, 0) << done.err;
  EXPECT_TRUE(std::regex_match(done.out, std::regex(result_ + ": 11 rows written, 0 rejected, [0-9]+\\.[0-9]{2} s\n")))
      << done.out;
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  EXPECT_EQ(test::ServerTableRows(server_, result_), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "ID1", "LOC"}));
  // Not on a terminal: one line as each stage ends, and nothing else.
  const std::regex stageLine("[^\n]*: done in [0-9]+\\.[0-9] s\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(done.err.begin(), done.err.end(), stageLine), std::sregex_iterator()),
            6)
      << done.err;
  EXPECT_EQ(std::regex_replace(done.err, stageLine, ""), "") << done.err;

  // Run again into a new name, quietly and with another suffix: nothing on standard error.
  const std::string again = UniqueName("JOINED");
  DroppedAtEnd dropAgain(again);
  QStringList arguments = joinArguments({"--password-stdin", "--quiet", "--suffix", "_b"});
  arguments[arguments.indexOf("--result") + 1] = QString::fromStdString(again);
  const ProgramRun quiet = run(arguments, passwordLine());
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(test::ServerTableRows(server_, again), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, again),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO_b", "ID_b", "LOC"}));
}

// A program run from a copied folder stages beside itself; an installed one (its bin/
// folder has share/applications/varnolt.desktop beside it) in the user's data folder,
// whoever runs it, and leaves nothing in bin/.
TEST_F(VarnoltJoinTest, StagesBesideACopiedProgramAndInTheUsersFolderWhenInstalled) {
  test::CreateDeptAndLocation(server_, a_, b_);
  QTemporaryDir data;
  environment_.insert("XDG_DATA_HOME", data.path());
  QStringList arguments = joinArguments({"--password-stdin", "--overwrite", "--quiet"});
  arguments.remove(arguments.indexOf("--staging"), 2);
  const QString userStaging = QDir(data.path()).filePath("Varnolt/temp.mdb");

  for (const bool installed : {false, true}) {
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = QDir(bin).filePath("varnolt-join");
    ASSERT_TRUE(QFile::copy(VARNOLT_JOIN_PROGRAM, program));
    if (installed) {
      ASSERT_TRUE(QDir().mkpath(prefix.filePath("share/applications")));
      QFile entry(prefix.filePath("share/applications/varnolt.desktop"));
      ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    }

    const ProgramRun done = run(arguments, passwordLine(), program);

    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(QDir(bin).entryList(QDir::Files), (QStringList{"temp.mdb", "temp.mdb.lock", "varnolt-join"}.mid(
                                                    installed ? 2 : 0)))
        << (installed ? "installed" : "copied");
    EXPECT_EQ(QFile::exists(userStaging), installed);
    EXPECT_FALSE(QFile::exists(stagingPath()));
  }
}

TEST_F(VarnoltJoinTest, ReportsEachRejectedRowAndExitsThree) {
  const Rows rowsA = {{"1", std::string(2001, 'x')}, {"2", "two"}, {"3", "three"}};
  const Rows rowsB = {{"1", "one"}, {"2", "deux"}, {"4", "quatre"}};
  test::CreateServerTable(server_, a_, R"("DEPTNO" text, "V" text)", rowsA);
  test::CreateServerTable(server_, b_, R"("DEPTNO" text, "W" text)", rowsB);

  const ProgramRun done = run(joinArguments({"--password-stdin", "--quiet"}), passwordLine());

  EXPECT_EQ(done.exitStatus, 3) << done.err;
  EXPECT_TRUE(std::regex_match(done.out, std::regex(result_ + ": 3 rows written, 1 rejected, [0-9.]+ s\n"))) << done.out;
  // The server's own reason, once, for the one row, named by its number and key.
  EXPECT_TRUE(std::regex_match(done.err, std::regex("varnolt-join: row [0-9] \\(" + a_ + ".DEPTNO = '1', " + b_ +
                                                    ".DEPTNO = '1'\\) was not written: [^\n]*value too long[^\n]*\n")))
      << done.err;
  Rows written;
  for (const auto& row : test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"))
    if (!HasValueLongerThan(row, 2000)) written.push_back(row);
  EXPECT_EQ(test::ServerTableRows(server_, result_), written);
}

TEST_F(VarnoltJoinTest, ExitsOneWithTheReasonWhenAnInputIsWrong) {
  test::CreateDeptAndLocation(server_, a_, b_);
  QFile notADatabase(folder_.filePath("not-a-database.mdb"));
  ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
  notADatabase.write(QByteArray(4096, 'x'));
  notADatabase.close();
  const std::string longName = result_ + std::string(64 - result_.size(), 'x');
  const DroppedAtEnd dropLong(longName.substr(0, 63));

  const struct {
    const char* label;
    QStringList changes;  // option, new value (added when not given already)
    QByteArray password;
    std::string error;
  } cases[] = {
      {"unknown table", {"--table-b", "NO_SUCH_TABLE"}, passwordLine(),
       "varnolt-join: the schema of scott has no table NO_SUCH_TABLE\n"},
      {"table spelt in another case", {"--table-a", QString::fromStdString(a_).toLower()}, passwordLine(),
       "varnolt-join: the schema of scott has no table " + QString::fromStdString(a_).toLower().toStdString() + "\n"},
      {"unknown field", {"--field-a", "deptno"}, passwordLine(),
       "varnolt-join: the table " + a_ + " has no field deptno\n"},
      {"wrong password", {}, "not-the-password\n", "varnolt-join: cannot read the tables of scott on "},
      {"unreachable server", {"--sid", "127.0.0.2"}, passwordLine(), "varnolt-join: cannot read the tables of scott on 127.0.0.2: "},
      {"staging file that is no database", {"--staging", notADatabase.fileName()}, passwordLine(),
       "varnolt-join: the staging file " + notADatabase.fileName().toStdString() + " cannot be opened: "},
      {"staging folder that does not exist", {"--staging", folder_.filePath("missing/temp.mdb")}, passwordLine(),
       "varnolt-join: the staging file " + folder_.filePath("missing/temp.mdb").toStdString() + " cannot be opened: "},
      {"result name the server would cut short", {"--result", QString::fromStdString(longName)}, passwordLine(),
       "varnolt-join: cannot write " + longName + ": The table name " + longName +
           " is 64 bytes long; the server keeps names of at most 63 bytes. Nothing was written.\n"},
      {"suffix that makes a column name too long", {"--suffix", QString(60, 's')}, passwordLine(),
       "varnolt-join: cannot write " + result_ + ": The result's column name DEPTNO" + std::string(60, 's') +
           " is 66 bytes long"},
  };
  for (const auto& example : cases) {
    QStringList arguments = joinArguments({"--password-stdin"});
    for (qsizetype i = 0; i + 1 < example.changes.size(); i += 2) {
      const qsizetype at = arguments.indexOf(example.changes[i]);
      if (at < 0) {
        arguments << example.changes[i] << example.changes[i + 1];
      } else {
        arguments[at + 1] = example.changes[i + 1];
      }
    }

    const ProgramRun failed = run(arguments, example.password);

    EXPECT_EQ(failed.exitStatus, 1) << example.label << "\n" << failed.err;
    EXPECT_EQ(failed.err.rfind(example.error, 0), 0u) << example.label << "\n" << failed.err;
    EXPECT_EQ(failed.out, "") << example.label;
    EXPECT_EQ(failed.err.find(test::StandinLogin().password), std::string::npos) << example.label;
    EXPECT_FALSE(serverHasTable(result_)) << example.label;
  }
  EXPECT_FALSE(serverHasTable(longName.substr(0, 63)));
}

// What the program says when something is wrong: one line a user can act on, and the
// exit status the help lists. Standard error must match the pattern whole.
TEST_F(VarnoltJoinTest, SaysWhatIsWrongInOneLineAUserCanActOn) {
  test::CreateDeptAndLocation(server_, a_, b_);
  // A value longer than the result's columns makes the server's own join fail.
  const std::string longA = UniqueName("LONG");
  DroppedAtEnd dropLongA(longA);
  test::CreateServerTable(server_, longA, R"("DEPTNO" text, "V" text)", {{"1", std::string(2001, 'x')}});
  QStringList inServer = joinArguments({"--password-stdin", "--in-server"});
  inServer.remove(inServer.indexOf("--staging"), 2);
  inServer[inServer.indexOf("--table-a") + 1] = QString::fromStdString(longA);
  const std::string tryHelp = "\nTry 'varnolt-join --help'\\.\n";

  const struct {
    const char* label;
    QStringList arguments;
    QByteArray input;
    int exitStatus;
    std::string err;  // a regular expression
    std::string out;  // a regular expression
  } cases[] = {
      {"unknown option", joinArguments({"--colour", "red"}), passwordLine(), 2,
       "varnolt-join: unknown option --colour" + tryHelp, ""},
      {"unknown short option", joinArguments({"-q"}), passwordLine(), 2, "varnolt-join: unknown option -q" + tryHelp, ""},
      {"missing value", joinArguments({"--suffix"}), passwordLine(), 2, "varnolt-join: --suffix needs a value" + tryHelp,
       ""},
      {"empty suffix", joinArguments({"--suffix", ""}), passwordLine(), 2,
       "varnolt-join: the suffix is empty: it is added to a column name that is taken" + tryHelp, ""},
      {"option twice", joinArguments({"--result", ""}), passwordLine(), 2,
       "varnolt-join: --result is given twice" + tryHelp, ""},
      {"empty result name",
       {"--table-a", "A", "--field-a", "F", "--table-b", "B", "--field-b", "F", "--result", ""},
       passwordLine(), 2, "varnolt-join: the result name is empty" + tryHelp, ""},
      {"-V", {"-V"}, {}, 0, "", "varnolt-join 1\\.0\n"},
      {"--version", joinArguments({"--version"}), {}, 0, "", "varnolt-join 1\\.0\n"},
      {"empty password line", joinArguments({"--password-stdin"}), "\nsecond line\n", 2,
       "varnolt-join: the password on standard input is empty \\(its first line\\)\n", ""},
      {"no password line", joinArguments({"--password-stdin"}), {}, 2,
       "varnolt-join: --password-stdin was given, but standard input is empty\n", ""},
      {"failing step", inServer, passwordLine(), 1,
       "varnolt-join: joining " + longA + " and " + b_ + " in the server failed: [^\n]+; nothing was written to the "
       "server, no table " + result_ + " was made \\(line 306\\)\n",
       ""},
  };
  for (const auto& example : cases) {
    const ProgramRun done = run(example.arguments, example.input);
    EXPECT_EQ(done.exitStatus, example.exitStatus) << example.label << "\n" << done.err;
    EXPECT_TRUE(std::regex_match(done.err, std::regex(example.err))) << example.label << "\n" << done.err;
    EXPECT_TRUE(std::regex_match(done.out, std::regex(example.out))) << example.label << "\n" << done.out;
    EXPECT_FALSE(serverHasTable(result_)) << example.label;
  }

  // The help is checked without a regular expression: std::regex recurses once per
  // character it matches, which a text of the help's length turns into a stack overflow.
  for (const char* help : {"-h", "--help"}) {
    const ProgramRun done = run({help});
    EXPECT_EQ(done.exitStatus, 0) << help;
    EXPECT_EQ(done.err, "") << help;
    EXPECT_TRUE(done.out.starts_with("Usage:\n  varnolt-join --sid SID --user USER")) << done.out;
    EXPECT_NE(done.out.find("\nExit status:\n"), std::string::npos) << done.out;
  }

  // With no password on standard input, none stored and no terminal to ask on.
  test::ForgetStoredPassword(QString::fromStdString(test::StandinLogin().serviceId),
                             QString::fromStdString(test::StandinLogin().user));
  const ProgramRun noPassword = run(joinArguments());
  EXPECT_EQ(noPassword.exitStatus, 2) << noPassword.err;
  EXPECT_EQ(noPassword.err,
            "varnolt-join: no password: give it on standard input with --password-stdin, or run from a terminal\n");
}

TEST_F(VarnoltJoinTest, KeepsAnExistingTableWithoutOverwriteAndExitsFour) {
  test::CreateDeptAndLocation(server_, a_, b_);
  test::CreateServerTable(server_, result_, R"("KEEP" text)", {{"mine"}});

  const ProgramRun refused = run(joinArguments({"--password-stdin"}), passwordLine());

  EXPECT_EQ(refused.exitStatus, 4) << refused.err;
  EXPECT_EQ(refused.err, "varnolt-join: a table named " + result_ +
                             " exists already; give --overwrite to replace it. Nothing was written.\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));
  EXPECT_FALSE(QFile::exists(stagingPath())) << "nothing is copied before the check";

  const ProgramRun replaced = run(joinArguments({"--password-stdin", "--overwrite"}), passwordLine());

  EXPECT_EQ(replaced.exitStatus, 0) << replaced.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
}

// Another run (here this test) holds the staging file: the program says so before it
// touches the file, and stops.
TEST_F(VarnoltJoinTest, ExitsOneWhileAnotherRunHoldsTheStagingFile) {
  test::CreateDeptAndLocation(server_, a_, b_);
  const std::string path = stagingPath().toStdString();
  const mode_t savedUmask = ::umask(022);
  std::optional<staging::StagingLock> other(std::in_place, path);

  const ProgramRun refused = run(joinArguments({"--password-stdin"}), passwordLine());

  EXPECT_EQ(refused.exitStatus, 1) << refused.err;
  EXPECT_EQ(refused.err, "varnolt-join: " + path + " is in use by another Varnolt run\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_FALSE(serverHasTable(result_));
  EXPECT_FALSE(std::filesystem::exists(path));

  other.reset();
  const ProgramRun done = run(joinArguments({"--password-stdin", "--quiet"}), passwordLine());
  ::umask(savedUmask);

  EXPECT_EQ(done.exitStatus, 0) << done.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  EXPECT_EQ(static_cast<int>(std::filesystem::status(path).permissions()), 0600);
}

// The window stored the password of the stand-in's user, and none for another user: each
// login, saved or given, is sent only its own.
TEST_F(VarnoltJoinTest, SendsALoginOnlyThePasswordStoredForIt) {
  test::CreateDeptAndLocation(server_, a_, b_);
  const core::Login login = test::StandinLogin();
  const QString serviceId = QString::fromStdString(login.serviceId), user = QString::fromStdString(login.user);
  const test::StoredPasswordForgotten forget(serviceId, user);
  ASSERT_EQ(app::WriteStoredPassword(serviceId, user, QString::fromStdString(login.password)),
            app::SecretStoreAnswer::Answered);
  const std::string noPassword =
      "varnolt-join: no password: give it on standard input with --password-stdin, or run from a terminal\n";
  QStringList savedLogin = joinArguments();
  for (const char* option : {"--sid", "--user"}) savedLogin.remove(savedLogin.indexOf(option), 2);

  saveLogin(serviceId, user);
  const ProgramRun done = run(savedLogin);
  EXPECT_EQ(done.exitStatus, 0) << done.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));

  QStringList otherUser = joinArguments({"--overwrite"});
  otherUser[otherUser.indexOf("--user") + 1] = "someone_else";
  const ProgramRun otherGiven = run(otherUser);
  EXPECT_EQ(otherGiven.exitStatus, 2) << otherGiven.err;
  EXPECT_EQ(otherGiven.err, noPassword);

  saveLogin(serviceId, "someone_else");
  const ProgramRun otherSaved = run(savedLogin + QStringList{"--overwrite"});
  EXPECT_EQ(otherSaved.exitStatus, 2) << otherSaved.err;
  EXPECT_EQ(otherSaved.err, noPassword);

  // Given on the command line while the window saved another, the login gets its own.
  const ProgramRun given = run(joinArguments({"--overwrite"}));
  EXPECT_EQ(given.exitStatus, 0) << given.err;
}

TEST_F(VarnoltJoinTest, PreviewPrintsTheServersCountsAndWritesNothing) {
  test::CreateDeptAndLocation(server_, a_, b_);
  QStringList arguments = joinArguments({"--password-stdin", "--preview"});
  for (const char* option : {"--result", "--staging"}) arguments.remove(arguments.indexOf(option), 2);

  const ProgramRun done = run(arguments, passwordLine());

  EXPECT_EQ(done.exitStatus, 0) << done.err;
  // Counted by hand from the two tables: keys 10, 20 and 40 match (2×1, 1×3 and 1×1
  // pairs), each side has two null keys and two keys of its own.
  // One figure a line, the numbers (two digits at most) right-aligned two spaces after
  // the longest label.
  const std::size_t width = std::max({std::string("Result rows, duplicates removed").size(),
                                      ("Null keys in " + a_).size(), ("Null keys in " + b_).size()});
  const auto line = [&](const std::string& label, int number) {
    const std::string digits = std::to_string(number);
    return label + std::string(width - label.size() + 4 - digits.size(), ' ') + digits + "\n";
  };
  // Then each table's repeated key values (10 twice in the first, 20 three times in the
  // second), aligned with the lines above where their labels fit, which leaves those as
  // they were.
  const std::size_t addedWidth = std::max({width, ("Most rows of those in " + a_).size(),
                                           ("Most rows of those in " + b_).size()});
  const auto added = [&](const std::string& label, int number) {
    return label + std::string(addedWidth - label.size() + 3, ' ') + std::to_string(number) + "\n";
  };
  EXPECT_EQ(done.out, line("Rows in " + a_, 8) + line("Rows in " + b_, 9) + line("Null keys in " + a_, 2) +
                          line("Null keys in " + b_, 2) + line("Matched rows", 6) + line("Rows only in " + a_, 4) +
                          line("Rows only in " + b_, 4) + line("Result rows, duplicates removed", 11) +
                          line("Most rows from one key value", 3) + added("Repeated keys in " + a_, 1) +
                          added("Most rows of those in " + a_, 2) + added("Repeated keys in " + b_, 1) +
                          added("Most rows of those in " + b_, 3));
  EXPECT_EQ(done.err, "");
  EXPECT_FALSE(serverHasTable(result_));
  EXPECT_FALSE(QFile::exists(stagingPath()));
}

// --expect: a table whose key values repeat where the expected join allows none ends the
// run before anything is copied, in one line that names the key value with the most
// rows; a table of the result's name is left as it was. Unique keys join as ever.
TEST_F(VarnoltJoinTest, ExpectRefusesRepeatedKeysBeforeAnythingIsWritten) {
  test::CreateDeptAndLocation(server_, a_, b_);
  test::CreateServerTable(server_, result_, R"("KEEP" text)", {{"mine"}});
  const auto refusal = [&](const std::string& side, const std::string& table, const std::string& key, int rows,
                           const std::string& expected) {
    return "varnolt-join: table " + side + " (" + table + ") repeats key values: DEPTNO " + key + " has " +
           std::to_string(rows) + " rows, and the expected " + expected + " join allows none there; nothing was " +
           "written to the server, " + result_ + " is unchanged\n";
  };
  // The arguments of a run that replaces result_, on the staging path or in the server.
  const auto expecting = [&](const char* expected, bool inServer) {
    QStringList arguments = joinArguments({"--password-stdin", "--quiet", "--overwrite", "--expect", expected});
    if (inServer) {
      arguments.remove(arguments.indexOf("--staging"), 2);
      arguments.append("--in-server");
    }
    return arguments;
  };
  const struct {
    const char* expect;
    bool inServer;
    std::string err;
  } cases[] = {
      {"one-to-many", false, refusal("A", a_, "10", 2, "one-to-many")},
      {"one-to-many", true, refusal("A", a_, "10", 2, "one-to-many")},
      {"many-to-one", false, refusal("B", b_, "20", 3, "many-to-one")},
      {"one-to-one", true, refusal("A", a_, "10", 2, "one-to-one")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expect) + (c.inServer ? ", in the server" : ""));
    const ProgramRun refused = run(expecting(c.expect, c.inServer), passwordLine());
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, c.err);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));
    if (!c.inServer) {
      // The run found the staging file usable before it began, and copied nothing into it.
      db::SqliteConnection staging;
      staging.open(stagingPath().toStdString());
      EXPECT_FALSE(staging.query("SELECT name FROM sqlite_master")->next()) << "nothing is copied before the check";
    }
  }

  // The preview says whether the expectation holds, and writes nothing.
  QStringList preview = joinArguments({"--password-stdin", "--preview", "--expect", "one-to-one"});
  for (const char* option : {"--result", "--staging"}) preview.remove(preview.indexOf(option), 2);
  const ProgramRun previewed = run(preview, passwordLine());
  EXPECT_EQ(previewed.exitStatus, 0) << previewed.err;
  EXPECT_TRUE(previewed.out.ends_with("\n--expect one-to-one does not hold: key values repeat in " + a_ + " and " +
                                      b_ + "\n"))
      << previewed.out;

  // Keys that repeat only where the expected join allows them.
  server_.execute("DELETE FROM " + oracle::QuoteOracleName(a_) + " WHERE \"DEPTNO\" = 10");
  for (const bool inServer : {false, true}) {
    const ProgramRun done = run(expecting("one-to-many", inServer), passwordLine());
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  }
}

// --expect and --preview look at the keys alone: a bytes column beside them, which the
// server joins no more than Oracle joins a BLOB, stops neither, and only --in-server
// refuses it; a key of bytes, which the server cannot compare, is refused in words for
// the path in use.
TEST_F(VarnoltJoinTest, ExpectAndPreviewLookOnlyAtTheKeysOfATableWithBytes) {
  test::CreateDeptAndLocation(server_, a_, b_);
  server_.execute("ALTER TABLE " + oracle::QuoteOracleName(a_) + R"( ADD COLUMN "PHOTO" bytea)");
  server_.execute("UPDATE " + oracle::QuoteOracleName(a_) + R"( SET "PHOTO" = '\x00ff')");
  server_.execute("DELETE FROM " + oracle::QuoteOracleName(a_) + R"( WHERE "DEPTNO" = 10)");
  const auto without = [](QStringList arguments, const std::vector<const char*>& options) {
    for (const char* option : options) arguments.remove(arguments.indexOf(option), 2);
    return arguments;
  };
  const auto keyedOnPhoto = [](QStringList arguments) {
    arguments[arguments.indexOf("--field-a") + 1] = "PHOTO";
    return arguments;
  };
  const std::string cannotCompare =
      "varnolt-join: The key field PHOTO of " + a_ + " is of type bytea, which the server cannot compare; ";
  const struct {
    const char* label;
    QStringList arguments;
    int exitStatus;
    std::string err;
  } cases[] = {
      {"--expect through staging", joinArguments({"--password-stdin", "--quiet", "--expect", "one-to-many"}), 0, ""},
      {"--preview --expect",
       without(joinArguments({"--password-stdin", "--preview", "--expect", "one-to-one"}), {"--result", "--staging"}), 0,
       ""},
      {"--in-server", without(joinArguments({"--password-stdin", "--in-server"}), {"--staging"}), 1,
       "varnolt-join: The column PHOTO of " + a_ +
           " is of type bytea, which the server cannot join as text; join these tables without --in-server.\n"},
      {"a key of bytes with --expect", keyedOnPhoto(joinArguments({"--password-stdin", "--expect", "one-to-one"})), 1,
       cannotCompare + "its repeats cannot be found for --expect.\n"},
      {"a key of bytes with --preview",
       keyedOnPhoto(without(joinArguments({"--password-stdin", "--preview"}), {"--result", "--staging"})), 1,
       cannotCompare + "the join cannot be counted.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun done = run(c.arguments, passwordLine());
    EXPECT_EQ(done.exitStatus, c.exitStatus) << done.err;
    EXPECT_EQ(done.err, c.err);
  }
}

// The window's "Start Joining" and varnolt-join share the engine: the join the window's
// page asks for, with the tables and fields it shows selected, gives the same server
// table as the command line's, column for column and row for row.
TEST_F(VarnoltJoinTest, WritesTheSameTableAsTheWindow) {
  test::CreateDeptAndLocation(server_, a_, b_);
  const std::string byWindow = UniqueName("WINDOW");
  DroppedAtEnd dropByWindow(byWindow);
  const join::PageSnapshot page{test::StandinLogin(), a_, "DEPTNO", b_, "DEPTNO", {}};
  join::JoinRequest request = test::ReplacingRequest({}, {}, byWindow, folder_.filePath("window.mdb").toStdString());
  static_cast<join::JoinDefinition&>(request) = join::JoinPageModel::RequestDefinition(page);
  request.resultExists = [](const std::string&) { return false; };
  test::RecordingReport report;
  core::NoEvents events;
  ASSERT_TRUE(join::RunJoin(request, report, events).written());
  ASSERT_TRUE(test::ReportedNothing(report));

  const ProgramRun done = run(joinArguments({"--password-stdin"}), passwordLine());

  ASSERT_EQ(done.exitStatus, 0) << done.err;
  EXPECT_EQ(test::ServerTableColumns(server_, result_), test::ServerTableColumns(server_, byWindow));
  const Rows rows = test::ServerTableRows(server_, result_);
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows, test::ServerTableRows(server_, byWindow));
}

// With --in-server the server joins the tables itself into the same table, stages
// nothing, and replaces an existing table only with --overwrite.
TEST_F(VarnoltJoinTest, InServerWritesTheSameTableWithoutStaging) {
  test::CreateDeptAndLocation(server_, a_, b_);
  test::CreateServerTable(server_, result_, R"("KEEP" text)", {{"mine"}});
  QStringList arguments = joinArguments({"--password-stdin", "--in-server"});
  arguments.remove(arguments.indexOf("--staging"), 2);

  const ProgramRun refused = run(arguments, passwordLine());
  EXPECT_EQ(refused.exitStatus, 4) << refused.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));

  const ProgramRun done = run(arguments + QStringList{"--overwrite"}, passwordLine());

  EXPECT_EQ(done.exitStatus, 0) << done.err;
  EXPECT_TRUE(std::regex_match(done.out, std::regex(result_ + ": 11 rows written, 0 rejected, [0-9]+\\.[0-9]{2} s\n")))
      << done.out;
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "ID1", "LOC"}));
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  EXPECT_FALSE(QFile::exists(stagingPath()));
}

// With --keep-types both paths give each column its source's type; a table with a column
// whose type cannot be kept is refused by name before anything is copied.
TEST_F(VarnoltJoinTest, KeepTypesKeepsTheColumnsTypesOrRefusesBeforeCopying) {
  server_.execute("CREATE TABLE " + oracle::QuoteOracleName(a_) +
                  R"( ("DEPTNO" integer, "PAY" numeric(9,2), "HIRED" date) )");
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(a_) + " VALUES (10, 1234.5, '2024-02-29'), (20, NULL, NULL)");
  server_.execute("CREATE TABLE " + oracle::QuoteOracleName(b_) + R"( ("DEPTNO" bigint, "SEEN" timestamp(3)) )");
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(b_) + " VALUES (10, '2024-01-02 03:04:05.678')");
  const std::string typesOfResult =
      "SELECT string_agg(format_type(atttypid, atttypmod), ', ' ORDER BY attnum) FROM pg_attribute WHERE attrelid = '" +
      oracle::QuoteOracleName(result_) + "'::regclass AND attnum > 0";
  const auto typesOf = [&] {
    auto row = server_.query(typesOfResult);
    row->next();
    return std::string(row->text(0));
  };
  for (const bool inServer : {false, true}) {
    QStringList arguments = joinArguments({"--password-stdin", "--keep-types"});
    if (inServer) {
      arguments.remove(arguments.indexOf("--staging"), 2);
      arguments << "--in-server" << "--overwrite";
    }
    const ProgramRun done = run(arguments, passwordLine());
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(typesOf(), "integer, numeric(9,2), date, bigint, timestamp(3) without time zone");
    EXPECT_EQ(test::ServerTableRows(server_, result_),
              (Rows{{"10", "1234.50", "2024-02-29", "10", "2024-01-02 03:04:05.678"},
                    {"20", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));
  }

  server_.execute("ALTER TABLE " + oracle::QuoteOracleName(b_) + R"( ADD COLUMN "SPAN" interval)");
  const std::string other = UniqueName("JOINED");
  DroppedAtEnd dropOther(other);
  QStringList arguments = joinArguments({"--password-stdin", "--keep-types"});
  arguments[arguments.indexOf("--result") + 1] = QString::fromStdString(other);
  QFile::remove(stagingPath());
  const ProgramRun refused = run(arguments, passwordLine());
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "varnolt-join: The column SPAN of " + b_ +
                             " is of type interval, which a result cannot keep typed; join these tables without "
                             "--keep-types.\n");
  EXPECT_FALSE(QFile::exists(stagingPath()));
  EXPECT_FALSE(serverHasTable(other));
}

// Two keys, a left join, a table of another schema and one whose name holds a dot: the
// staging path, --in-server and --preview all give what the server's own join gives.
TEST_F(VarnoltJoinTest, JoinsOnTwoKeysOfTheChosenKindTablesOfAnotherSchemaAndADottedName) {
  test::CreateDeptAndLocation(server_, a_, b_);
  const std::string dotted = "x." + b_, hr = "\"HR\"." + oracle::QuoteOracleName(a_);
  DroppedAtEnd dropDotted(dotted);
  server_.execute("CREATE TABLE " + oracle::QuoteOracleName(dotted) + " AS SELECT * FROM " +
                  oracle::QuoteOracleName(b_));
  server_.execute("CREATE TABLE " + hr + " AS SELECT * FROM " + oracle::QuoteOracleName(a_));
  server_.execute("ALTER TABLE " + hr + " OWNER TO hr");
  const Rows expected = test::ServerOwnKindJoin(server_, {a_, {"DEPTNO", "Id"}}, {b_, {"DEPTNO", "ID"}},
                                                join::JoinKind::Left);
  QStringList arguments = joinArguments({"--password-stdin", "--quiet", "--field-a", "Id", "--field-b", "ID",
                                         "--join", "left"});
  arguments[arguments.indexOf("--table-a") + 1] = QString::fromStdString("HR." + a_);
  arguments[arguments.indexOf("--table-b") + 1] = QString::fromStdString("\"" + dotted + "\"");

  const ProgramRun staged = run(arguments, passwordLine());
  EXPECT_EQ(staged.exitStatus, 0) << staged.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), expected);

  QStringList inServer = arguments + QStringList{"--in-server", "--overwrite"};
  inServer.remove(inServer.indexOf("--staging"), 2);
  const ProgramRun served = run(inServer, passwordLine());
  EXPECT_EQ(served.exitStatus, 0) << served.err;
  EXPECT_EQ(test::ServerTableRows(server_, result_), expected);

  QStringList preview = arguments + QStringList{"--preview"};
  for (const char* option : {"--result", "--staging"}) preview.remove(preview.indexOf(option), 2);
  const ProgramRun counted = run(preview, passwordLine());
  EXPECT_EQ(counted.exitStatus, 0) << counted.err;
  EXPECT_TRUE(std::regex_search(counted.out, std::regex("\nResult rows, duplicates removed +" +
                                                        std::to_string(expected.size()) + "\n")))
      << counted.out;
  server_.execute("DROP TABLE " + hr);

  // A table of another schema that is not there, named as the user wrote it.
  const ProgramRun missing = run(arguments, passwordLine());
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err, "varnolt-join: scott may read no table HR." + a_ + "\n");
}

// Both tables have X and X1: table B's X, suffixed, is still taken and gets the suffix
// again, and so does its X1, on the staging path and with --in-server alike.
TEST_F(VarnoltJoinTest, SuffixesAColumnNameAgainUntilItIsFree) {
  for (const std::string& table : {a_, b_})
    test::CreateServerTable(server_, table, R"("DEPTNO" integer, "X" varchar(10), "X1" varchar(10))",
                            {{"10", table == a_ ? "a" : "b", "1"}, {"20", "c", "2"}, {std::nullopt, "d", "3"}});
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  QStringList inServer = joinArguments({"--password-stdin", "--quiet", "--in-server", "--overwrite"});
  inServer.remove(inServer.indexOf("--staging"), 2);
  for (const QStringList& arguments : {joinArguments({"--password-stdin", "--quiet"}), inServer}) {
    const ProgramRun done = run(arguments, passwordLine());
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(test::ServerTableColumns(server_, result_),
              (std::vector<std::string>{"DEPTNO", "X", "X1", "DEPTNO1", "X11", "X111"}));
    EXPECT_EQ(test::ServerTableRows(server_, result_), expected);
  }
}

// A name without a dot is the table's name as written, quotes and all.
TEST_F(VarnoltJoinTest, TakesATableNameWithoutADotAsWritten) {
  const std::string quoted = UniqueName("Prod\"ucts");
  DroppedAtEnd dropQuoted(quoted);
  test::CreateDeptAndLocation(server_, a_, quoted);
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", quoted, "DEPTNO");
  QStringList arguments = joinArguments({"--password-stdin", "--quiet"});
  arguments[arguments.indexOf("--table-b") + 1] = QString::fromStdString(quoted);
  QStringList inServer = arguments + QStringList{"--in-server", "--overwrite"};
  inServer.remove(inServer.indexOf("--staging"), 2);
  for (const QStringList& join : {arguments, inServer}) {
    const ProgramRun done = run(join, passwordLine());
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(test::ServerTableRows(server_, result_), expected);
  }
}

// Table B from a second database with a login of its own: its password is the second
// line of standard input, and the result is written with the first login.
TEST_F(VarnoltJoinTest, ReadsTableBWithASecondLoginFromTheSecondPasswordLine) {
  const core::Login second = test::SecondStandinLogin();
  test::CreateDeptAndLocation(server_, a_, b_);
  db::OdbcConnection far = oracle::OpenOracle(second);
  test::CreateServerTable(far, b_, R"("DEPTNO" integer, "ID" varchar(20), "LOC" varchar(3000))",
                          test::LocationRows());
  QStringList arguments = joinArguments({"--password-stdin", "--quiet", "--sid-b",
                                         QString::fromStdString(second.serviceId), "--user-b",
                                         QString::fromStdString(second.user)});

  const ProgramRun oneLine = run(arguments, passwordLine());
  EXPECT_EQ(oneLine.exitStatus, 2);
  EXPECT_EQ(oneLine.err, "varnolt-join: --password-stdin was given, but standard input has no second line with the "
                         "password of blake on " + second.serviceId + "\n");

  const ProgramRun done = run(arguments, passwordLine() + QByteArray::fromStdString(second.password) + "\n");
  EXPECT_EQ(done.exitStatus, 0) << done.err;
  // The same rows of the second table stand as b_ in the first database.
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  far.execute("DROP TABLE " + oracle::QuoteOracleName(b_));

  arguments.remove(arguments.indexOf("--staging"), 2);
  const ProgramRun inServer = run(arguments + QStringList{"--in-server"}, passwordLine());
  EXPECT_EQ(inServer.exitStatus, 2);
  EXPECT_EQ(inServer.err.rfind("varnolt-join: --sid-b has no use with --in-server", 0), 0u) << inServer.err;
}

// Ctrl-C or SIGTERM stops the run at its next batch, says how far it got, and exits as
// a shell reports a program the signal ended.
TEST_F(VarnoltJoinTest, StopsOnSigintOrSigtermAndSaysHowFarItGot) {
  for (const std::string& table : {a_, b_})
    server_.execute("CREATE TABLE " + oracle::QuoteOracleName(table) +
                    " AS SELECT g AS \"DEPTNO\", repeat('v', 40) || g AS \"V\" FROM generate_series(1, 200000) g");
  const struct {
    int signal;
    std::string sendAfter;  // the stage line after which the signal is sent
    int exitStatus;
    std::string stopped;
  } cases[] = {
      {SIGTERM, "Copying " + a_ + " into staging: done", 143, "varnolt-join: stopped while copying " + b_},
      {SIGINT, "Storing the result in staging: done", 130, "varnolt-join: stopped while writing " + result_},
      // Sent as the join fields are readied, statements the run waits for before it
      // stops: whichever stage the stop comes in, it is not said to be done.
      {SIGINT, "Copying " + b_ + " into staging: done", 130, "varnolt-join: stopped while "},
  };
  for (const auto& example : cases) {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.setReadChannel(QProcess::StandardError);
    process.start(VARNOLT_JOIN_PROGRAM, joinArguments({"--password-stdin"}));
    ASSERT_TRUE(process.waitForStarted());
    process.write(passwordLine());
    process.closeWriteChannel();
    std::string err;
    while (err.find(example.sendAfter) == std::string::npos && process.state() == QProcess::Running) {
      process.waitForReadyRead(1000);
      err += process.readAllStandardError().toStdString();
    }
    ASSERT_NE(err.find(example.sendAfter), std::string::npos) << err;
    ::kill(static_cast<pid_t>(process.processId()), example.signal);

    ASSERT_TRUE(process.waitForFinished(60000));
    err += process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), example.exitStatus) << err;
    EXPECT_NE(err.find(example.stopped), std::string::npos) << err;
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(err, stopped,
                                  std::regex("varnolt-join: stopped while ([^;]+?)( \\([0-9]+%\\))?; nothing was "
                                             "written to the server, no table " +
                                             result_ + " was made\\.\n$")))
        << err;
    std::string stage = stopped[1];
    stage[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stage[0])));
    EXPECT_EQ(err.find(stage + ": done"), std::string::npos) << err;
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    EXPECT_FALSE(serverHasTable(result_)) << err;
  }
}

// A reader of standard error or output that went away ends nothing halfway: the existing
// table is replaced by the complete result and the exit status is the usual one.
TEST_F(VarnoltJoinTest, FinishesTheRunWhenTheReaderOfItsOutputHasGone) {
  test::CreateDeptAndLocation(server_, a_, b_);
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  for (const int stream : {STDERR_FILENO, STDOUT_FILENO}) {
    server_.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(result_));
    test::CreateServerTable(server_, result_, R"("KEEP" text)", {{"mine"}});

    const ProgramRun done = run(joinArguments({"--password-stdin", "--overwrite"}), passwordLine(),
                                VARNOLT_JOIN_PROGRAM, ReaderGoneOn(stream));

    EXPECT_EQ(done.exitStatus, 0) << "stream " << stream << ": -1 is a death by signal";
    EXPECT_EQ(test::ServerTableRows(server_, result_), expected) << "stream " << stream;
  }
}

// Blocked on its password, the program has caught the stop signals and cannot end on its
// own, so what each signal does shows plainly: SIGHUP stops as SIGTERM does, and a second
// stop signal ends the program at once, dying of that signal.
TEST_F(VarnoltJoinTest, StopsOnSighupAndEndsAtOnceOnASecondSignal) {
  const struct {
    const char* label;
    std::vector<int> sent;
    int diedOf;      // 0: not killed; the password is then given and the run stops itself
    int exitStatus;  // when not killed
  } cases[] = {
      {"SIGHUP", {SIGHUP}, 0, 129},
      {"Ctrl-C twice", {SIGINT, SIGINT}, SIGINT, 0},
      {"SIGHUP, then SIGTERM", {SIGHUP, SIGTERM}, SIGTERM, 0},
  };
  for (const auto& example : cases) {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.start(VARNOLT_JOIN_PROGRAM, joinArguments({"--password-stdin"}));
    ASSERT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    ASSERT_TRUE(WaitFor([&] { return InSignalMask(pid, "SigCgt", SIGHUP); }, std::chrono::seconds(10)))
        << example.label << ": the program never caught its signals";
    for (const int signal : example.sent) {
      ::kill(static_cast<pid_t>(pid), signal);
      // One at a time: two of a kind still pending together would arrive as one.
      ASSERT_TRUE(WaitFor([&] { return !InSignalMask(pid, "ShdPnd", signal); }, std::chrono::seconds(10)));
    }
    if (example.diedOf == 0) {
      process.write(passwordLine());
      process.closeWriteChannel();
    }

    ASSERT_TRUE(process.waitForFinished(10000)) << example.label << ": still running";
    const std::string err = process.readAllStandardError().toStdString();
    if (example.diedOf != 0) {
      EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << example.label << "\n" << err;
      EXPECT_EQ(process.exitCode(), example.diedOf) << example.label;
    } else {
      EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << example.label;
      EXPECT_EQ(process.exitCode(), example.exitStatus) << example.label << "\n" << err;
      EXPECT_EQ(err, "varnolt-join: stopped before anything was copied\n") << example.label;
    }
    EXPECT_FALSE(serverHasTable(result_)) << example.label;
  }
}

// Ctrl-C while the server counts a big join cancels the count: the program ends at once
// with the stop's status, prints no counts, and leaves the server nothing to finish.
TEST_F(VarnoltJoinTest, PreviewCancelsTheServersCountOnCtrlC) {
  createOneKeyTables();
  // Asked over a fresh session each time: one session sees the server's activity as it
  // was when its transaction began.
  const auto countsRunning = [&] {
    const std::vector<db::Value> parameters{a_};
    return test::StandinConnection()
        .query("SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid()"
               " AND strpos(query, ?) > 0 AND strpos(query, 'rows_a') > 0",
               parameters)
        ->next();
  };
  QStringList arguments = joinArguments({"--password-stdin", "--preview"});
  for (const char* option : {"--result", "--staging"}) arguments.remove(arguments.indexOf(option), 2);

  const ProgramRun stopped = stopOnceRunning(arguments, countsRunning);

  EXPECT_EQ(stopped.exitStatus, 130);
  EXPECT_EQ(stopped.out, "");
  EXPECT_EQ(stopped.err, "varnolt-join: stopped while the server counted the join\n");
  EXPECT_FALSE(countsRunning()) << "the server still counts for a program that has ended";
}

// Ctrl-C while the server fills the table of an --in-server join cancels the fill: the
// program ends at once with the stop's status, the table it was to replace keeps its
// rows, and no work table is left behind.
TEST_F(VarnoltJoinTest, InServerCancelsTheServersFillOnCtrlC) {
  createOneKeyTables();
  test::CreateServerTable(server_, result_, R"("OLD" text)", {{"mine"}});
  // The server shows only the start of a long statement: the work table's name.
  const auto filling = [&] {
    return test::StandinConnection()
        .query("SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid()"
               " AND strpos(query, 'INSERT INTO \"VARNOLT_WRK_') = 1")
        ->next();
  };
  QStringList arguments = joinArguments({"--password-stdin", "--in-server", "--overwrite"});
  arguments.remove(arguments.indexOf("--staging"), 2);

  const ProgramRun stopped = stopOnceRunning(arguments, filling);

  EXPECT_EQ(stopped.exitStatus, 130) << stopped.err;
  EXPECT_EQ(stopped.out, "");
  EXPECT_FALSE(filling()) << "the server still fills for a program that has ended";
  EXPECT_EQ(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));
  for (const std::string& table : oracle::TableNames(server_)) EXPECT_NE(table.rfind("VARNOLT_", 0), 0u) << table;
}

// Two runs at once, each replacing a table of the same schema: each run's sweep leaves
// the other's work table alone, and both tables end up holding their whole join.
TEST_F(VarnoltJoinTest, TwoRunsAtOnceEachWriteTheirWholeTable) {
  for (const std::string& table : {a_, b_})
    server_.execute("CREATE TABLE " + oracle::QuoteOracleName(table) +
                    " AS SELECT (g % 5000) AS \"DEPTNO\", 'v' || g AS \"V\" FROM generate_series(1, 20000) g");
  const std::string other = UniqueName("OTHER");
  DroppedAtEnd dropOther(other);
  for (const std::string& table : {result_, other}) test::CreateServerTable(server_, table, R"("OLD" text)", {{"mine"}});
  QTemporaryDir otherFolder;

  std::vector<std::unique_ptr<QProcess>> runs;
  for (const std::string& result : {result_, other}) {
    QStringList arguments = joinArguments({"--password-stdin", "--overwrite", "--quiet"});
    arguments[arguments.indexOf("--result") + 1] = QString::fromStdString(result);
    if (result == other) arguments[arguments.indexOf("--staging") + 1] = otherFolder.filePath("temp.mdb");
    runs.push_back(std::make_unique<QProcess>());
    runs.back()->setProcessEnvironment(environment_);
    runs.back()->start(VARNOLT_JOIN_PROGRAM, arguments);
    ASSERT_TRUE(runs.back()->waitForStarted());
    runs.back()->write(passwordLine());
    runs.back()->closeWriteChannel();
  }
  for (const auto& process : runs) {
    ASSERT_TRUE(process->waitForFinished(300000));
    EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
  }

  const Rows joined = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  EXPECT_EQ(test::ServerTableRows(server_, result_), joined);
  EXPECT_EQ(test::ServerTableRows(server_, other), joined);
}

// A server that takes the connection and never answers makes the program give up after
// the login time-out with a message, not wait for ever.
TEST_F(VarnoltJoinTest, GivesUpOnAServerThatNeverAnswers) {
  test::SilentServer silent;
  environment_.insert("PGPORT", QString::number(silent.port()));

  QStringList arguments = joinArguments({"--password-stdin"});
  arguments[arguments.indexOf("--sid") + 1] = "127.0.0.1";

  const ProgramRun failed = run(arguments, passwordLine());

  EXPECT_EQ(failed.exitStatus, 1) << failed.err;
  EXPECT_EQ(failed.err.rfind("varnolt-join: cannot read the tables of scott on 127.0.0.1: The server 127.0.0.1 gave "
                             "no answer within 30 s: ",
                             0),
            0u)
      << failed.err;
}

}  // namespace
}  // namespace varnolt::cli
