// velmaro-cli's man page against its --help.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include "cli_run.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

// The man page is written by hand: its options must stay those of --help.
std::set<std::string> HelpOptions() {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  std::set<std::string> options;
  bool in_options = false;
  for (const std::string& line : SplitLf(help.out)) {
    if (line.empty() || line[0] != ' ') {
      in_options = line == "Options:";
    } else if (in_options) {
      // "  -q,--quiet    print ...": the names up to the first space after them.
      const std::string names = line.substr(2, line.find(' ', 2) - 2);
      for (std::size_t at = 0, end; at <= names.size(); at = end + 1) {
        end = std::min(names.find(',', at), names.size());
        options.insert(names.substr(at, end - at));
      }
    }
  }
  return options;
}

/// The options named in one section of the man page, its escapes undone.
std::set<std::string> ManPageOptions(const std::string& section) {
  std::string text = ReadFile(VELMARO_MAN_PAGE);
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  const std::size_t start = text.find("\n.SH " + section + "\n");
  if (start == std::string::npos) throw std::runtime_error("no section " + section);
  const std::string body = text.substr(start, text.find("\n.SH ", start + 1) - start);
  std::set<std::string> options;
  const std::regex option(R"((?:^|[\s,|\[])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator it(body.begin(), body.end(), option), end; it != end; ++it)
    options.insert((*it)[1]);
  return options;
}

TEST(ManPage, ListsTheOptionsOfHelp) {
  std::set<std::string> help = HelpOptions();
  ASSERT_FALSE(help.empty());
  // The man page describes the program with pictures.
  if (!kPictures) {
    EXPECT_TRUE(help.insert("--picture").second);
  }
  EXPECT_EQ(ManPageOptions("SYNOPSIS"), help);
  EXPECT_EQ(ManPageOptions("OPTIONS"), help);
}

TEST(ManPage, RendersWithoutWarnings) {
  TempFolder folder;
  const std::string command =
      "groff -man -ww -z " + Quoted(VELMARO_MAN_PAGE) + " 2>" + Quoted(folder / "warnings");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(folder / "warnings"), "");
}

}  // namespace
}  // namespace velmaro
