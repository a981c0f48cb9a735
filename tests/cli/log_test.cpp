// velmaro-cli's log on standard output: every line in order, those made
// before a failure, a log that cannot be written, and the locale's decimal
// separator.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_run.h"
#include "run/rotate_run.h"
#include "support/fields.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::ReadFile;
using testing_support::RecordingLog;
using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(VelmaroCli, PrintsTheLogLinesMadeBeforeAFailure) {
  TempFolder folder;
  WriteFile(folder / "board.pcb", "FP\r\n3000 2000\r\nFP\r\n1e19 2000\r\n");
  const CliRun run = RunCli({folder / "board.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "Rad = 1000 angle = 90 3000 2000\n");
  EXPECT_EQ(run.err,
            "velmaro-cli: " + folder / "board.pcb" + ":4: Invalid floating point operation.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pcb"));
}

// A log far larger than the blocks it is written in: every line, in order,
// with a failure after them or without one.
TEST(VelmaroCli, PrintsALongLogWholeAndInOrder) {
  TempFolder folder;
  std::string board;
  for (int i = 0; i < 20000; ++i) {
    board += "FT\r\n" + std::to_string(i % 977) + " " + std::to_string(i) + " " +
             std::to_string(-i) + " 12.5 10 1\r\n";
  }
  WriteFile(folder / "good.pcb", board);
  WriteFile(folder / "bad.pcb", board + "FP\r\n1e19 2000\r\n");
  Fields defaults;
  RecordingLog log;
  RotateRun(SystemFileSystem(), folder / "good.pcb", folder / "library.pcb", {defaults, log, '.'});
  ASSERT_EQ(log.lines.size(), 40000u);

  const CliRun good = RunCli({folder / "good.pcb", folder / "out.pcb"});
  ASSERT_EQ(good.exit_code, 0) << good.err;
  EXPECT_EQ(SplitLf(good.out), log.lines);
  EXPECT_EQ(ReadFile(folder / "out.pcb"), ReadFile(folder / "library.pcb"));

  const CliRun bad = RunCli({folder / "bad.pcb", folder / "bad-out.pcb"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(SplitLf(bad.out), log.lines);
  EXPECT_EQ(bad.err,
            "velmaro-cli: " + folder / "bad.pcb" + ":40002: Invalid floating point operation.\n");

  const CliRun quiet = RunCli({"-q", folder / "good.pcb", folder / "quiet.pcb"});
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(ReadFile(folder / "quiet.pcb"), ReadFile(folder / "library.pcb"));
}

// The log's last lines are written before the output is put in place: a log
// that cannot take them fails the run and leaves the output as it was.
TEST(VelmaroCli, ALogThatCannotBeWrittenKeepsTheOutput) {
  TempFolder folder;
  WriteFile(folder / "board.pcb", "FP\r\n3000 2000\r\n");
  WriteFile(folder / "out.pcb", "earlier");
  const std::string command = Quoted(VELMARO_CLI) + " " + Quoted(folder / "board.pcb") + " " +
                              Quoted(folder / "out.pcb") + " >/dev/full 2>" +
                              Quoted(folder / "err");
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(folder / "err"),
            "velmaro-cli: standard output: the disk is full: I/O error 28.\n");
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "earlier");
}

// A separator of several bytes goes into the log whole: U+066B in ps_AF
// (glibc's fa_IR has ".").
TEST(VelmaroCli, LogsASeparatorOfSeveralBytesWhole) {
  TempFolder locales;
  const std::string build =
      "localedef -i ps_AF -f UTF-8 " + Quoted(locales / "ps_AF.UTF-8") + " >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build ps_AF here";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 3000\r\nFP\r\n3000 2500\r\n");
  const std::string environment =
      "LOCPATH=" + Quoted(locales.path().string()) + " LC_ALL=ps_AF.UTF-8";
  const CliRun run = RunCli({folder / "in.pcb", folder / "out.pcb"}, environment);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Rad = 1414\xd9\xab"
            "2135623731 angle = 135 3000 3000\n"
            "Rad = 1118\xd9\xab"
            "03398874989 angle = 116\xd9\xab"
            "565051177078 3000 2500\n");
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "FP\r\n1000 3000\r\nFP\r\n1500 3000\r\n\r\n");
}

TEST(VelmaroCli, LogsWithTheLocalesDecimalSeparator) {
  TempFolder locales;
  const std::string build =
      "localedef -i de_DE -f UTF-8 " + Quoted(locales / "de_DE.UTF-8") + " >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE here";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 3000\r\n");
  const std::string environment =
      "LOCPATH=" + Quoted(locales.path().string()) + " LC_ALL=de_DE.UTF-8";
  const CliRun run = RunCli({folder / "in.pcb", folder / "out.pcb"}, environment);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Rad = 1414,2135623731 angle = 135 3000 3000\n");
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "FP\r\n1000 3000\r\n\r\n");
}

}  // namespace
}  // namespace velmaro
