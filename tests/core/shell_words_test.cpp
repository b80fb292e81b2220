#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/shell_words.h"

namespace varnolt::core {
namespace {

// What the system's POSIX shell (/bin/sh) makes of a command line's arguments: each one,
// as printf receives it.
std::vector<std::string> ReadByShell(const std::string& arguments) {
  const std::string command = "printf '%s\\0' " + arguments;
  const std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.c_str(), "r"), pclose);
  EXPECT_NE(shell, nullptr);
  if (!shell) return {};
  std::string out;
  char buffer[4096];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, shell.get())) out.append(buffer, read);
  std::vector<std::string> words;
  for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(out.substr(start, end - start));
  return words;
}

class ShellWordTest : public ::testing::TestWithParam<std::string> {};

// The shell reads each word back as it was, alone and among others.
TEST_P(ShellWordTest, TheShellReadsItBackUnchanged) {
  const std::string& word = GetParam();
  EXPECT_EQ(ReadByShell(ShellWord(word)), std::vector<std::string>{word}) << ShellWord(word);
  const std::vector<std::string> words{"before", word, word + word, "after"};
  EXPECT_EQ(ReadByShell(ShellLine(words)), words) << ShellLine(words);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShellWordTest,
    ::testing::Values("EMP", "", " ", "two words", "it's", "''", "'\\''", "\"q\"", "$HOME", "${x}", "$(id)", "`id`",
                      "a\\b", "\\", "line\nbreak", "tab\tbed", "trail ", "*", "?", "[ab]", "~", "~user", "a=b", "#x",
                      "!", "a;b", "a&b", "a|b", "<in", ">out", "(x)", "{a,b}", "Grüße 日本 😀", "--result", "-x",
                      "/tmp/a b/varnolt-join", "%1", "x#y"),
    [](const ::testing::TestParamInfo<std::string>& info) { return "Word" + std::to_string(info.index); });

// A word with nothing the shell would read stays bare, to be read as the user wrote it.
TEST(ShellWord, LeavesAPlainWordBareAndQuotesTheRest) {
  EXPECT_EQ(ShellWord("--table-a"), "--table-a");
  EXPECT_EQ(ShellWord("/usr/bin/varnolt-join"), "/usr/bin/varnolt-join");
  EXPECT_EQ(ShellWord("scott@ZEPH:1521,x+y%"), "scott@ZEPH:1521,x+y%");
  EXPECT_EQ(ShellWord(""), "''");
  EXPECT_EQ(ShellWord("a=b"), "'a=b'");
  EXPECT_EQ(ShellWord("O'Brien"), "'O'\\''Brien'");
  EXPECT_EQ(ShellWord("Grüße"), "'Grüße'");
  EXPECT_EQ(ShellLine({"varnolt-join", "--result", ""}), "varnolt-join --result ''");
}

}  // namespace
}  // namespace varnolt::core
