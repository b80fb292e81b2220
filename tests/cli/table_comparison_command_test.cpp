#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>

#include "oracle/identifier.h"
#include "support/server_tables.h"
#include "support/standin.h"

// varnolt-join --compare as a script runs it: the real program against the stand-in, its
// exit status, its summary on standard error and its report.
namespace varnolt::cli {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// exitStatus stays -1 when the program did not exit normally, as run sets it.
struct ProgramRun {
  int exitStatus = -1;
  std::string err;
  std::string out;
};

class TableComparisonCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Traced on ID: a_ and b_ match on 1 and 2, with 3 only in A and 4 only in B. On ID 1, T is x
    // against x and N is 1.50 against 1.5, equal as numbers. On ID 2, T is y against Y, which
    // differs as text. That gives 1 equal and 1 changed. same_ equals a_ when N is read as a
    // number, and repeated_ holds ID 1 twice.
    for (const auto& [table, rows] : {std::pair{a_, Rows{{"1", "x", "1.50"}, {"2", "y", "2"}, {"3", "z", "3"}}},
                                      std::pair{b_, Rows{{"1", "x", "1.5"}, {"2", "Y", "2"}, {"4", "w", "4"}}},
                                      std::pair{same_, Rows{{"1", "x", "1.5"}, {"2", "y", "2"}, {"3", "z", "3"}}},
                                      std::pair{repeated_, Rows{{"1", "x", "1"}, {"1", "y", "1"}}}}) {
      drops_.push_back(std::make_unique<DroppedAtEnd>(table));
      test::CreateServerTable(server_, table, R"("ID" integer, "T" text, "N" numeric)", rows);
    }
    // The result table is only ever made by a run, but its name is registered here as well, so
    // whatever a run writes is dropped at the end.
    drops_.push_back(std::make_unique<DroppedAtEnd>(result_));
  }

  // tableB varies so that A can be compared with b_, same_ or repeated_, and the extra options
  // follow the fixed ones.
  ProgramRun run(const std::string& tableB, const QStringList& more) {
    const core::Login login = test::StandinLogin();
    QStringList arguments{"--sid", QString::fromStdString(login.serviceId), "--user", QString::fromStdString(login.user),
                          "--table-a", QString::fromStdString(a_), "--field-a", "ID", "--table-b",
                          QString::fromStdString(tableB), "--field-b", "ID", "--password-stdin", "--quiet"};
    // A preview writes nothing, and takes no place to write to.
    if (!more.contains("--preview")) arguments << "--result" << QString::fromStdString(result_);
    // Only a staged run takes a staging file: --in-server works on the server, and --preview
    // writes nothing.
    if (!more.contains("--in-server") && !more.contains("--preview"))
      arguments << "--staging" << folder_.filePath("temp.mdb");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings are read from an empty folder inside the temporary directory, so the user's own
    // configuration cannot change a run.
    environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
    process.setProcessEnvironment(environment);
    process.start(VARNOLT_JOIN_PROGRAM, arguments + more);
    EXPECT_TRUE(process.waitForStarted());
    // The password goes in with a newline, and the channel is then closed, so the program reading
    // for --password-stdin meets end of input.
    process.write(QByteArray::fromStdString(login.password) + "\n");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(300000));
    // A crash reports -1, so it can never pass for an expected 0, 1, 2 or 5.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString(), process.readAllStandardOutput().toStdString()};
  }

  bool resultExists() {
    // Counts catalogue entries bearing the result's exact name; no row or a count of "0" both mean
    // no table.
    auto rows = server_.query("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = '" + result_ + "'");
    return rows->next() && rows->text(0) != "0";
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
  const std::string a_ = UniqueName("CMPC_A"), b_ = UniqueName("CMPC_B"), same_ = UniqueName("CMPC_SAME"),
                    repeated_ = UniqueName("CMPC_REP"), result_ = UniqueName("CMPC_RESULT");
};

TEST_F(TableComparisonCommandTest, SummarisesInWordsAndJsonAndExitsFiveOnlyWhenAskedAndRowsDiffer) {
  const QString report = folder_.filePath("report.json");
  const ProgramRun compared = run(b_, {"--compare", "--report", report});
  ASSERT_EQ(compared.exitStatus, 0) << compared.err;
  EXPECT_NE(compared.err.find("(3 rows) with " + b_ + " (3 rows): 2 matched, 1 equal, 1 changed, 1 only in A, 1 only in B"),
            std::string::npos)
      << compared.err;
  EXPECT_NE(compared.err.find("  N (as number): 2 equal, 0 changed"), std::string::npos) << compared.err;

  std::ifstream file(report.toStdString());
  std::stringstream text;
  text << file.rdbuf();
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text.str())).object();
  EXPECT_EQ(json["tables"].toObject()["b"].toString().toStdString(), b_);
  const QJsonObject rows = json["rows"].toObject();
  EXPECT_EQ(rows["a"].toInt(), 3);
  EXPECT_EQ(rows["matched"].toInt(), 2);
  EXPECT_EQ(rows["changed"].toInt(), 1);
  EXPECT_EQ(rows["b_only"].toInt(), 1);
  const QJsonArray columns = json["columns"].toArray();
  ASSERT_EQ(columns.size(), 2);
  EXPECT_EQ(columns[0].toObject()["compared_as"].toString(), "text");
  EXPECT_EQ(columns[0].toObject()["changed"].toInt(), 1);
  EXPECT_EQ(columns[1].toObject()["compared_as"].toString(), "number");
  EXPECT_EQ(columns[1].toObject()["max_abs_difference"].toDouble(), 0.0);
  EXPECT_EQ(json["result"].toString().toStdString(), result_);

  // The exit code 5 must come from the differences alone, whether the run is staged or in the
  // server. b_ differs from a_, whereas same_ does not.
  for (const bool inServer : {false, true}) {
    SCOPED_TRACE(inServer ? "in the server" : "staged");
    const QStringList where = inServer ? QStringList{"--in-server"} : QStringList{};
    // --overwrite is needed because the first run left result_ in place.
    EXPECT_EQ(run(b_, QStringList{"--compare", "--overwrite", "--fail-on-difference"} + where).exitStatus, 5);
    EXPECT_EQ(run(same_, QStringList{"--compare", "--overwrite", "--fail-on-difference"} + where).exitStatus, 0);
  }
}

// Refused before anything is written: a command line that cannot compare (exit 2), a
// key that repeats (exit 1).
TEST_F(TableComparisonCommandTest, RefusesBeforeWritingAnything) {
  // Exit 2 means the command line itself is refused, and 1 means something found in the tables.
  // message need only appear somewhere in standard error.
  const struct {
    std::string tableB;
    QStringList options;
    int exitStatus;
    std::string message;
  } cases[] = {
      {b_, {"--compare", "--join", "left"}, 2, "varnolt-join: --compare has no use with --join"},
      {b_, {"--compare", "--merge-keys"}, 2, "varnolt-join: --compare has no use with --merge-keys"},
      {b_, {"--fail-on-difference"}, 2, "varnolt-join: --fail-on-difference needs --compare"},
      {repeated_, {"--compare"}, 1, "repeats key values: ID 1 has 2 rows, and a comparison needs each key value once"},
      {repeated_, {"--compare", "--in-server"}, 1, "repeats key values: ID 1 has 2 rows"},
      {repeated_, {"--compare", "--preview"}, 1, "repeats key values: ID 1 has 2 rows"},
      {b_, {"--compare", "--pair", "T=NOPE"}, 1, "--pair names NOPE, which the table " + b_ + " does not have"},
      {b_, {"--compare", "--pair", "T", "--in-server"}, 2, "varnolt-join: --pair takes A_COLUMN=B_COLUMN"},
      {b_, {"--compare", "--ignore-column", "NOPE", "--in-server"}, 1, "--ignore-column names NOPE, which neither"},
      {b_, {"--compare", "--ignore-column", "t", "--ignore-column", "N"}, 1, "have no column of one name to compare"},
      {b_, {"--compare", "--tolerance", "abc"}, 2, "varnolt-join: --tolerance takes a number of 0 or more"},
      {b_, {"--compare", "--tolerance", "N=-1"}, 2, "varnolt-join: --tolerance takes a number of 0 or more"},
      {b_, {"--compare", "--tolerance", "T=1"}, 1, "--tolerance names T, which is no compared column of numbers"},
      {b_, {"--tolerance", "1"}, 2, "varnolt-join: --tolerance needs --compare"},
      {b_, {"--compare", "--relative-tolerance"}, 2, "varnolt-join: --relative-tolerance needs --tolerance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    const ProgramRun refused = run(c.tableB, c.options);
    EXPECT_EQ(refused.exitStatus, c.exitStatus) << refused.err;
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    // Checked after every case, including the ones refused for their tables, to show that no
    // result table was written.
    EXPECT_FALSE(resultExists());
  }
}

// --compare --preview: the summary the run would give, counted by the server, its texts
// compared as asked, and no table.
TEST_F(TableComparisonCommandTest, PreviewsTheSummaryAndWritesNoTable) {
  const QString report = folder_.filePath("preview.json");
  // A preview prints its summary on standard output rather than standard error, and it takes no
  // --result.
  const ProgramRun plain = run(b_, {"--compare", "--preview", "--report", report});
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_NE(plain.out.find("2 matched, 1 equal, 1 changed, 1 only in A, 1 only in B"), std::string::npos) << plain.out;
  std::ifstream file(report.toStdString());
  std::stringstream text;
  text << file.rdbuf();
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(text.str())).object();
  EXPECT_EQ(json["rows"].toObject()["changed"].toInt(), 1);
  // With no table written, the report's result is null rather than a name.
  EXPECT_TRUE(json["result"].isNull());
  // --values-ignore-case makes y and Y equal, so ID 2 moves from changed to equal: 2 equal, 0
  // changed.
  const ProgramRun loose = run(b_, {"--compare", "--preview", "--values-ignore-case"});
  ASSERT_EQ(loose.exitStatus, 0) << loose.err;
  EXPECT_NE(loose.out.find("2 matched, 2 equal, 0 changed"), std::string::npos) << loose.out;
  EXPECT_FALSE(resultExists());
}

}  // namespace
}  // namespace varnolt::cli
