// velmaro-cli on the standard streams and pipes: "-" for either board,
// /dev/stdout, and a reader that quits early.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// "-" is named as the stream it stands for, which says its role.
TEST(VelmaroCli, NamesAStandardStreamWithoutARole) {
  TempFolder folder;
  WriteFile(folder / "board.pcb", "FP\r\n3000 2000\r\n");
  const std::string command = Quoted(VELMARO_CLI) + " -q " + Quoted(folder / "board.pcb") +
                              " - >/dev/full 2>" + Quoted(folder / "err");
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(folder / "err"),
            "velmaro-cli: standard output: the disk is full: I/O error 28.\n");
  // Standard input redirected from the output: the output is the board
  // being read, however the input got there.
  const std::string same = Quoted(VELMARO_CLI) + " -q - " + Quoted(folder / "board.pcb") + " <" +
                           Quoted(folder / "board.pcb") + " 2>" + Quoted(folder / "err");
  EXPECT_EQ(WEXITSTATUS(std::system(same.c_str())), 1);
  EXPECT_EQ(ReadFile(folder / "err"), "velmaro-cli: the output " + folder / "board.pcb" +
                                          ": it is the board being read: I/O error 32.\n");
  EXPECT_EQ(ReadFile(folder / "board.pcb"), "FP\r\n3000 2000\r\n");
}

TEST(VelmaroCli, DashReadsStandardInputAndWritesStandardOutput) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFP\r\n3000 2000 7\r\n");
  const std::string dash = Quoted(VELMARO_CLI) + " - ";
  const auto shell = [&](const std::string& command) {
    return std::system(("set -e; " + command).c_str());
  };
  // The log goes to standard error while standard output carries the board.
  ASSERT_EQ(shell(dash + "- <" + Quoted(folder / "in.pcb") + " >" + Quoted(folder / "out") + " 2>" +
                  Quoted(folder / "log")),
            0);
  EXPECT_EQ(ReadFile(folder / "out"), "PCB FILE 4\r\nFP\r\n2000 3000 7\r\n\r\n");
  EXPECT_EQ(ReadFile(folder / "log"), "Rad = 1000 angle = 90 3000 2000\n");
  ASSERT_EQ(shell("cat " + Quoted(folder / "in.pcb") + " | " + dash + Quoted(folder / "file.pcb") +
                  " >" + Quoted(folder / "log")),
            0);
  EXPECT_EQ(ReadFile(folder / "file.pcb"), ReadFile(folder / "out"));
  EXPECT_EQ(ReadFile(folder / "log"), "Rad = 1000 angle = 90 3000 2000\n");

  WriteFile(folder / "bad.pcb", "FP\r\n1e400 2000\r\n");
  EXPECT_NE(shell(dash + "- <" + Quoted(folder / "bad.pcb") + " >" + Quoted(folder / "out") +
                  " 2>" + Quoted(folder / "log")),
            0);
  EXPECT_EQ(ReadFile(folder / "out"), "");
  EXPECT_EQ(ReadFile(folder / "log"), "velmaro-cli: standard input:2: Floating point overflow.\n");
}

TEST(VelmaroCli, WritesToAPipeThroughDevStdout) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 7\r\n");
  const std::string command = Quoted(VELMARO_CLI) + " -q " + Quoted(folder / "in.pcb") +
                              " /dev/stdout | cat >" + Quoted(folder / "piped");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(folder / "piped"), "FP\r\n2000 3000 7\r\n\r\n");
}

struct ClosedPipeCase {
  const char* name;
  std::vector<std::string> options;
  const char* output;  // relative to the test folder, or absolute
  const char* named;   // the file that the message names, with its role
};

void PrintTo(const ClosedPipeCase& pipe, std::ostream* out) {
  *out << pipe.name;
}

class ClosedPipeTest : public testing::TestWithParam<ClosedPipeCase> {};

// A reader that quits early is a failure of its own, not the sharing violation
// (errno's EPIPE is 32 as well). Log and output are each far larger than the
// pipe holds, so the run is still writing when head has quit.
TEST_P(ClosedPipeTest, ReportsTheClosedPipe) {
  TempFolder folder;
  std::string board;
  for (int i = 0; i < 50000; ++i) board += "FP\r\n3000 2000\r\n";
  WriteFile(folder / "in.pcb", board);
  std::string command = "{ " + Quoted(VELMARO_CLI);
  for (const std::string& option : GetParam().options) command += " " + Quoted(option);
  command += " " + Quoted(folder / "in.pcb") + " " + Quoted(InFolder(folder, GetParam().output)) +
             " 2>" + Quoted(folder / "err") + "; echo $? >" + Quoted(folder / "code") +
             "; } | head -n 3 >" + Quoted(folder / "head");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(folder / "code"), "1\n");
  EXPECT_EQ(ReadFile(folder / "err"), "velmaro-cli: " + std::string(GetParam().named) +
                                          ": the pipe was closed: I/O error 109.\n");
  EXPECT_EQ(SplitLf(ReadFile(folder / "head")).size(), 3u);
  std::set<std::string> entries;
  for (const std::string& name : folder.Entries()) entries.insert(name);
  EXPECT_EQ(entries, (std::set<std::string>{"code", "err", "head", "in.pcb"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pipes, ClosedPipeTest, testing::Values(
    ClosedPipeCase{"LogReaderQuits", {}, "out.pcb", "standard output"},
    ClosedPipeCase{"OutputReaderQuits", {"-q"}, "/dev/stdout", "the output /dev/stdout"},
    ClosedPipeCase{"DashOutputReaderQuits", {"-q"}, "-", "standard output"}),
    [](const testing::TestParamInfo<ClosedPipeCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro
