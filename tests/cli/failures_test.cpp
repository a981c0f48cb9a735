// velmaro-cli's failures: the message with the file's role and cause, the
// exit code, and the output left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "cli_run.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// One row of the failure table, which a single test body runs against the same prepared folder. A
// row can only name files that the body creates there, paths meant to be missing, or absolute
// paths such as /dev/full.
struct FailureCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and, as GoogleTest
  // requires, free of spaces and punctuation.
  const char* name;
  const char* input;  // relative to the test folder, or absolute
  const char* output;
  // After "velmaro-cli: "; {IN} and {OUT} stand for the names given.
  const char* told;
};

/// `text` with {IN} and {OUT} replaced by the names of the input and the
/// output.
std::string WithNames(std::string text, const std::string& input, const std::string& output) {
  for (const auto& [mark, name] :
       {std::pair<std::string, std::string>{"{IN}", input}, {"{OUT}", output}}) {
    // Each search starts again at the beginning, so repeated marks are all replaced; the loop ends
    // only if the name put in doesn't contain the mark itself.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.replace(at, mark.size(), name);
    }
  }
  return text;
}

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, ReportsAndKeepsTheOutput) {
  TempFolder folder;
  // Serves as a folder given in place of a file, and has to exist for "dir/.././good.pcb" to lead
  // back to good.pcb.
  std::filesystem::create_directory(folder / "dir");
  // 1e400 is beyond the largest double, about 1.8e308. It stands on the fourth line, hence the
  // "{IN}:4:" that the Overflow row expects.
  WriteFile(folder / "board.pcb", "FP\r\n3000 2000\r\nFP\r\n1e400 2000\r\n");
  WriteFile(folder / "good.pcb", "FP\r\n3000 2000\r\n");
  WriteFile(folder / "old.pcb", "previous content");
  const std::string input = InFolder(folder, GetParam().input);
  const std::string output = InFolder(folder, GetParam().output);
  const CliRun run = RunCli({input, output});
  EXPECT_EQ(run.exit_code, 1);
  // Compares the whole error stream, so an additional warning or a second message fails the test
  // too.
  EXPECT_EQ(run.err, "velmaro-cli: " + WithNames(GetParam().told, input, output) + "\n");
  EXPECT_EQ(ReadFile(folder / "old.pcb"), "previous content");
  // good.pcb is the output as well as the input in the two InputAsOutput rows, where opening it
  // for writing too early would empty it.
  EXPECT_EQ(ReadFile(folder / "good.pcb"), "FP\r\n3000 2000\r\n");
  std::set<std::string> entries;
  for (const std::string& name : folder.Entries()) entries.insert(name);
  // Catches leftovers, such as a temporary file or a newly made "nodir"; the set makes the order
  // of listing irrelevant.
  EXPECT_EQ(entries, (std::set<std::string>{"board.pcb", "dir", "good.pcb", "old.pcb"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, testing::Values(
    FailureCase{"MissingInput", "none.pcb", "old.pcb", "the board to turn {IN}: File not found."},
    FailureCase{"MissingInputFolder", "nodir/none.pcb", "old.pcb",
                "the board to turn {IN}: its folder does not exist: Invalid filename."},
    FailureCase{"InputBelowAFile", "good.pcb/none.pcb", "old.pcb",
                "the board to turn {IN}: its folder does not exist: Invalid filename."},
    FailureCase{"MissingOutputFolder", "good.pcb", "nodir/out.pcb",
                "the output {OUT}: its folder does not exist: Invalid filename."},
    FailureCase{"FolderAsInput", "dir", "old.pcb", "the board to turn {IN}: it is a folder: File access denied."},
    FailureCase{"FolderAsOutput", "good.pcb", "dir", "the output {OUT}: it is a folder: File access denied."},
    FailureCase{"InputAsOutput", "good.pcb", "good.pcb",
                "the output {OUT}: it is the board being read: I/O error 32."},
    FailureCase{"InputAsOutputSpelledOtherwise", "good.pcb", "dir/.././good.pcb",
                "the output {OUT}: it is the board being read: I/O error 32."},
    FailureCase{"FullDisk", "good.pcb", "/dev/full", "the output {OUT}: the disk is full: I/O error 28."},
    FailureCase{"Overflow", "board.pcb", "old.pcb", "{IN}:4: Floating point overflow."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });
// clang-format on

TEST(VelmaroCli, AngleTooLargeIsToldBeforeTheRunFails) {
  TempFolder folder;
  // The board's own numbers are all small, so the overflow reported at its third line comes from
  // the angle.
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFV\r\n3000 2000 50 28\r\n");
  const CliRun run = RunCli({"-q", "--angle=1e400", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 1);
  // The warning must come first, and appears despite -q; the oversized angle doesn't stop the run
  // until the board's third line is reached.
  EXPECT_EQ(run.err,
            "velmaro-cli: warning: --angle \"1e400\" too large (Floating point overflow)\n"
            "velmaro-cli: " +
                folder / "in.pcb" + ":3: Floating point overflow.\n");
}

}  // namespace
}  // namespace velmaro
