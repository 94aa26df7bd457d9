// The help of ombrelia-cli in its three forms: `help COMMAND`, `COMMAND
// --help` and the command's section of the manual page written at build
// time; and the options the help names are the ones the commands take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/CliRunner.h"

namespace ombrelia {
namespace {

using test::Lines;
using test::RunCli;
using test::RunResult;
using test::TempDir;

const std::string kManualDir = OMBRELIA_MANUAL_DIR;

// The command names as the overview of --help lists them ("  info FILE ...").
std::vector<std::string> ListedCommands(const TempDir& dir) {
  std::vector<std::string> names;
  const std::regex row("  ([a-z-]+)( .*)?");
  std::smatch m;
  for (const std::string& line : Lines(RunCli("--help", dir).out))
    if (std::regex_match(line, m, row)) names.push_back(m[1]);
  return names;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The words of a command's section of the manual page (".SS name" to the
// next section) as a reader sees them: requests dropped, font changes and
// escapes undone.
std::vector<std::string> ManualSectionWords(const std::string& page, const std::string& command) {
  std::istringstream in(page);
  std::string text;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Unescaped first: a command's name with a hyphen is "import\-sheet" in
    // its heading.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\&", ""}, {"\\-", "-"}, {"\\e", "\\"}})
      for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
    if (line.rfind(".SS ", 0) == 0 || line.rfind(".SH ", 0) == 0) inside = line == ".SS " + command;
    if (!inside || line.rfind('.', 0) == 0) continue;
    text += line + "\n";
  }
  return Words(text);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CliHelp, HelpCommandAndManualPageSayWhatCommandHelpSays) {
  TempDir dir;
  const std::vector<std::string> commands = ListedCommands(dir);
  ASSERT_GE(commands.size(), 13u);
  // The manual pages belong to the desktops of Linux: a Windows build makes
  // none (and names no folder of them).
  const bool manual = !kManualDir.empty();
  const std::string page = manual ? ReadText(kManualDir + "/ombrelia-cli.1") : "";
  ASSERT_TRUE(!manual || !page.empty());
  for (const std::string& command : commands) {
    const RunResult help = RunCli("help " + command, dir);
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_EQ(help.out, RunCli(command + " --help", dir).out) << command;
    EXPECT_NE(help.out.find("\nExit codes: 0 "), std::string::npos) << help.out;
    std::vector<std::string> words = Words(help.out);
    ASSERT_EQ(words.at(0), "usage:");
    words.erase(words.begin());
    if (manual) {
      EXPECT_EQ(ManualSectionWords(page, command), words) << command;
    }
  }
  EXPECT_EQ(RunCli("help", dir).out, RunCli("--help", dir).out);
  for (const std::string args : {"help frobnicate", "help info list"}) {
    const RunResult r = RunCli(args, dir);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err.rfind("ombrelia-cli: help: ", 0), 0u) << r.err;
  }
}

TEST(CliHelp, EveryOptionTheHelpNamesIsTakenByItsCommand) {
  TempDir dir;
  const std::regex option("  (--[a-z-]+)( [A-Z,]+)?( .*)?");
  for (const std::string& command : ListedCommands(dir)) {
    int options = 0;
    for (const std::string& line : Lines(RunCli("help " + command, dir).out)) {
      std::smatch m;
      if (!std::regex_match(line, m, option)) continue;
      ++options;
      // No file is given, so every command stops with a usage error; what
      // matters is that the option is not the cause.
      const std::string args = command + " " + m[1].str() + (m[2].matched ? " 1" : "");
      const RunResult r = RunCli(args, dir);
      EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << args << ": " << r.err;
    }
    EXPECT_GT(options, 0) << command;
  }
}

TEST(CliHelp, ManualPagesHaveNoRoffWarnings) {
  if (kManualDir.empty()) GTEST_SKIP() << "no manual pages: they are made for the desktops of Linux only";
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "no groff here";
  TempDir dir;
  for (const std::string page : {"ombrelia-cli.1", "ombrelia.1"}) {
    const std::string log = dir.File("groff.txt");
    const std::string run = "groff -man -Tutf8 -ww -z " + test::Quote(kManualDir + "/" + page) + " 2>" + test::Quote(log);
    EXPECT_EQ(std::system(run.c_str()), 0) << page;
    EXPECT_EQ(ReadText(log), "") << page;
  }
}

}  // namespace
}  // namespace ombrelia
