#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "oracle/identifier.h"
#include "support/standin.h"

// The README's varnolt-join examples, run as a reader of it runs them beside
// scripts/demo.sh: on the demo's sample tables, each must print what the README shows.
namespace varnolt {
namespace {

using test::DroppedAtEnd;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A command of a README code block ("$ " and its continued lines) and the output shown
// under it.
struct Example {
  std::string command;
  std::string output;
};

std::vector<Example> VarnoltJoinExamples(const std::string& readme) {
  std::vector<Example> examples;
  std::istringstream lines(readme);
  std::string line;
  bool inBlock = false, continued = false;
  Example* current = nullptr;
  while (std::getline(lines, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      current = nullptr;
    } else if (!inBlock) {
      continue;
    } else if (continued) {
      current->command += "\n" + line;
      continued = !line.empty() && line.back() == '\\';
    } else if (line.rfind("$ ", 0) == 0) {
      examples.push_back({line.substr(2), ""});
      current = &examples.back();
      continued = !line.empty() && line.back() == '\\';
    } else if (current) {
      current->output += line + "\n";
    }
  }
  std::erase_if(examples, [](const Example& example) {
    return example.command.find("build/src/varnolt-join") == std::string::npos;
  });
  return examples;
}

std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("[0-9]+\\.[0-9]+ s\\b"), "T s");
}

TEST(Readme, VarnoltJoinExamplesPrintWhatTheReadmeShows) {
  const std::vector<Example> examples = VarnoltJoinExamples(ReadFile(VARNOLT_SOURCE_DIR "/README.md"));
  ASSERT_GE(examples.size(), 2u) << "the README shows no varnolt-join example";

  // The demo's sample tables, in place of any left from before.
  db::OdbcConnection server = test::StandinConnection();
  const std::vector<std::string> tables{"EMP",           "DEPT",          "bonus plan", "STAFF LIST", "EMP_DEPT",
                                        "DEPT_NO_EMP",   "EMP_DEPT_SIDE", "EMP_DEPT_MERGED", "EMP_DNAME",
                                        "EMP_STAFF",     "EMP_NUMBERS",   "SAME_MANAGER", "STAFF_CHANGES"};
  for (const std::string& table : tables) server.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(table));
  std::vector<std::unique_ptr<DroppedAtEnd>> drops;
  for (const std::string& table : tables) drops.push_back(std::make_unique<DroppedAtEnd>(table));
  const std::string sample =
      std::regex_replace(ReadFile(VARNOLT_SOURCE_DIR "/scripts/lib/sample_tables.sql"), std::regex("--[^\n]*"), "");
  for (std::size_t start = 0, end; (end = sample.find(";\n", start)) != std::string::npos; start = end + 2)
    server.execute(sample.substr(start, end - start));

  // The program in a folder of its own, to stage beside itself as build/src/varnolt-join does.
  QTemporaryDir folder;
  const QString program = folder.filePath("varnolt-join");
  ASSERT_TRUE(QFile::copy(VARNOLT_JOIN_PROGRAM, program));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));

  for (const Example& example : examples) {
    const std::string command =
        std::regex_replace(example.command, std::regex("build/src/varnolt-join"), program.toStdString());
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start("bash", {"-c", QString::fromStdString(command)});
    ASSERT_TRUE(shell.waitForFinished(120000)) << command;
    EXPECT_EQ(WithoutTimes(shell.readAll().toStdString()), WithoutTimes(example.output)) << example.command;
  }
}

}  // namespace
}  // namespace varnolt
