/*
 * Runs RotateRun on small board files and compares the written file and the log. Lines pass
 * through to the output except in records opened by a keyword, where the coordinate pairs are
 * turned as AdjustPoint does. The Rotate helper does one run in a temporary folder, and a table of
 * boards feeds it record kinds, line ends and records cut short. The remaining tests look at whole
 * runs: log order, line count, a run on its own output, and what stays on disk after a failure.
 */
#include "run/rotate_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/in_out_error.h"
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

struct Result {
  std::string output;
  std::vector<std::string> log;
};

// Fields is a copy, so a caller can change the angle for one run; left out, it gives the quarter
// turn. The output is read back only after RotateRun has returned.
Result Rotate(const std::string& board, Fields fields = {}) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", board);
  RecordingLog log;
  RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, '.'});
  return {ReadFile(folder / "out.pcb"), log.lines};
}

struct WalkCase {
  const char* name;
  std::string input;
  // Ends with one extra CR LF after the last line, so even an empty input gives "\r\n". LF and CR
  // line ends also come out as CR LF.
  std::string output;
  // Counted in log lines, one for each pair turned. A pair on the centre logs nothing and would
  // not be counted.
  std::size_t turned;
};

class WalkTest : public testing::TestWithParam<WalkCase> {};

// Outside a component's raw lines, one trailing space is dropped: "CP " is a keyword, while "CP  "
// is copied as "CP ". After COMP, three lines pass untouched even if one reads "CP"; then three
// position lines are turned, the first two written with one leading space. A pair may also follow
// the keyword on its own line, and a Ctrl-Z character ends the input.
TEST_P(WalkTest, CopiesAndTurnsRecords) {
  const Result result = Rotate(GetParam().input);
  EXPECT_EQ(result.output, GetParam().output);
  EXPECT_EQ(result.log.size(), GetParam().turned);
}

// With the defaults (angle 90 about 2000, 2000): 3000 2000 -> 2000 3000,
// 2000 3000 -> 1000 2000.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, WalkTest, testing::Values(
    WalkCase{"EmptyInput", "", "\r\n", 0},
    WalkCase{"NoKeywords", "PCB FILE 4\r\na  b \r\n\r\nlast", "PCB FILE 4\r\na  b\r\n\r\nlast\r\n\r\n", 0},
    WalkCase{"CP", "CP\r\n3000 2000 1 2\r\nname\r\n", "CP\r\n2000 3000 1 2\r\nname\r\n\r\n", 1},
    WalkCase{"FP", "FP\r\n3000 2000 1 2\r\n", "FP\r\n2000 3000 1 2\r\n\r\n", 1},
    WalkCase{"FA", "FA\r\n3000 2000 50 15 1\r\n", "FA\r\n2000 3000 50 15 1\r\n\r\n", 1},
    WalkCase{"CA", "CA\r\n3000 2000 50 15 1\r\n", "CA\r\n2000 3000 50 15 1\r\n\r\n", 1},
    WalkCase{"FV", "FV\r\n3000 2000 50 28\r\n", "FV\r\n2000 3000 50 28\r\n\r\n", 1},
    WalkCase{"CV", "CV\r\n3000 2000 50 28\r\n", "CV\r\n2000 3000 50 28\r\n\r\n", 1},
    WalkCase{"FS", "FS\r\n3000 2000 60 0 7\r\nTEXT\r\n", "FS\r\n2000 3000 60 0 7\r\nTEXT\r\n\r\n", 1},
    WalkCase{"CS", "CS\r\n3000 2000 60 0 7\r\nFP\r\n", "CS\r\n2000 3000 60 0 7\r\nFP\r\n\r\n", 1},
    WalkCase{"FT", "FT\r\n3000 2000 2000 3000 10 1\r\n", "FT\r\n2000 3000 1000 2000 10 1\r\n\r\n", 2},
    WalkCase{"CT", "CT\r\n3000 2000 2000 3000 10 1\r\n", "CT\r\n2000 3000 1000 2000 10 1\r\n\r\n", 2},
    WalkCase{"KeywordWithOneTrailingSpace", "CP \r\n3000 2000\r\n", "CP\r\n2000 3000\r\n\r\n", 1},
    WalkCase{"NearKeywords", "CP  \r\n3000 2000\r\n CP\r\n3000 2000\r\ncp\r\nComp\r\nCP\t\r\nCP 5\r\n3000 2000\r\n",
                             "CP \r\n3000 2000\r\n CP\r\n3000 2000\r\ncp\r\nComp\r\nCP\t\r\nCP 5\r\n3000 2000\r\n\r\n", 0},
    WalkCase{"Component",
             "COMP\r\n U1  x \r\nDIP14 \r\nCP\r\n 3000 2000 60 0 1\r\n 2000 3000 60\r\n3000 2000 0\r\nCP\r\n3000 2000\r\n",
             "COMP\r\n U1  x \r\nDIP14 \r\nCP\r\n 2000 3000 60 0 1\r\n 1000 2000 60\r\n2000 3000 0\r\nCP\r\n2000 3000\r\n\r\n", 4},
    WalkCase{"PositionLinesWithoutLeadingSpace", "COMP\r\na\r\nb\r\nc\r\n3000 2000 60\r\n3000 2000 60\r\n3000 2000\r\n",
             "COMP\r\na\r\nb\r\nc\r\n 2000 3000 60\r\n 2000 3000 60\r\n2000 3000\r\n\r\n", 3},
    WalkCase{"OneLineRecords", "CP 3000 2000 60 60\r\n1\r\nFT 3000 2000 2000 3000 10 1\r\nCP 3000\r\n3000 2000\r\n",
             "CP 2000 3000 60 60\r\n1\r\nFT 2000 3000 1000 2000 10 1\r\nCP 3000\r\n3000 2000\r\n\r\n", 3},
    WalkCase{"KeywordLast", "x\r\nCP", "x\r\nCP\r\n\r\n", 0},
    WalkCase{"ShortTrackLine", "FT\r\n3000 2000 7\r\n", "FT\r\n2000 3000 7\r\n\r\n", 1},
    WalkCase{"ShortPositionLine", "COMP\r\na\r\nb\r\nc\r\n 3000\r\n", "COMP\r\na\r\nb\r\nc\r\n 3000\r\n\r\n", 0},
    WalkCase{"ComponentCutInItsRawLines", "COMP\r\na\r\nb", "COMP\r\na\r\nb\r\n\r\n", 0},
    WalkCase{"StaleTokensAreNoCoordinates", "FT\r\n3000 2000 2000 3000 5\r\nFT\r\n3000 2000\r\n", "FT\r\n2000 3000 1000 2000 5\r\nFT\r\n2000 3000\r\n\r\n", 3},
    WalkCase{"LfLineEnds", "FP\n3000 2000\nname\n", "FP\r\n2000 3000\r\nname\r\n\r\n", 1},
    WalkCase{"CrLineEnds", "FP\r3000 2000\rname", "FP\r\n2000 3000\r\nname\r\n\r\n", 1},
    WalkCase{"CtrlZ", "FP\r\n3000 2000\r\n\x1a" "FP\r\n3000 2000\r\n", "FP\r\n2000 3000\r\n\r\n", 1},
    WalkCase{"CtrlZInsideARecord", "COMP\r\na\r\n\x1a" "b\r\n", "COMP\r\na\r\n\r\n", 0}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });
// clang-format on

TEST(RotateRun, LogsEveryPairInFileOrder) {
  const Result result = Rotate(
      "FT\r\n3000 2000 2000 3000\r\nCOMP\r\na\r\nb\r\nc\r\n 2000 1000\r\n 1000 2000\r\n3000 "
      "3000\r\n");
  const std::vector<std::string> expected = {
      "Rad = 1000 angle = 90 3000 2000", "Rad = 1000 angle = 180 2000 3000",
      "Rad = 1000 angle = 360 2000 1000", "Rad = 1000 angle = 270 1000 2000",
      "Rad = 1414.2135623731 angle = 135 3000 3000"};
  // Comparing the whole list fixes the order as well: both ends of the track first, then the
  // component's three positions from top to bottom.
  EXPECT_EQ(result.log, expected);
}

// The first run writes position lines with a leading space, which the second must not take for an
// empty token, or it would turn the wrong numbers. Here 855 2922 becomes 1078 855 and then 3145
// 1078, the same as one half turn.
TEST(RotateRun, ASecondRunTurnsTheSameTokensAsTheFirst) {
  const std::string board =
      "COMP\r\nU1\r\nDIP\r\nx\r\n 855 2922 60 3 10 7\r\n 100 2500 60\r\n2500 2700 0\r\n";
  Fields half_turn;
  half_turn.angle = "180";
  // Cuts off the extra CR LF of the first run; otherwise the second would copy it as an empty line
  // and add another.
  const std::string twice =
      Rotate(Rotate(board).output.substr(0, Rotate(board).output.size() - 2)).output;
  EXPECT_EQ(twice, Rotate(board, half_turn).output);
  // A leading space must not be doubled by the second run.
  EXPECT_EQ(twice.find("  "), std::string::npos);
}

TEST(RotateRun, GivesOneLineMoreThanTheInput) {
  // The boards stop inside records or hold nothing but keywords, where a line could be lost or
  // added. Seven COMP lines make up exactly one component: the keyword, three raw lines and three
  // positions.
  for (const std::string& board :
       {std::string("COMP\r\na"), std::string("FT\r\nFT\r\nFT"), std::string("\r\n\r\n"),
        std::string("COMP\nCOMP\nCOMP\nCOMP\nCOMP\nCOMP\nCOMP\n")}) {
    const Result result = Rotate(board);
    std::size_t lines_in = 0;
    // CR LF counts once, at its LF; a CR counts only when no LF follows. At the last character, i
    // + 1 is the string's size, where operator[] yields a null character.
    for (std::size_t i = 0; i < board.size(); ++i)
      lines_in += board[i] == '\n' || (board[i] == '\r' && board[i + 1] != '\n');
    // A last line without a line end counts too: "COMP\r\na" has two lines, so three are expected.
    if (!board.empty() && board.back() != '\n') ++lines_in;
    std::size_t lines_out = 0;
    for (std::size_t at = 0; (at = result.output.find("\r\n", at)) != std::string::npos; at += 2)
      ++lines_out;
    EXPECT_EQ(lines_out, lines_in + 1) << board;
  }
}

TEST(RotateRun, FailureInTheWalkKeepsTheOldOutputAndTheLogSoFar) {
  TempFolder folder;
  std::string board = "FP\r\n3000 2000\r\n";
  // About 265,000 bytes of filler stand between the good record and the failing one, so much
  // output has been produced by the time the walk fails.
  for (int i = 0; i < 5000; ++i) board += "some filler line that is long enough to fill blocks\r\n";
  board += "FP\r\n1e400 2000\r\nFP\r\n3000 2000\r\n";
  WriteFile(folder / "in.pcb", board);
  WriteFile(folder / "out.pcb", "previous");
  Fields fields;
  RecordingLog log;
  try {
    RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, '.'});
    FAIL() << "no failure";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  // Only the first record is logged; the walk stops at the second, so the third is not reached.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "previous");
  // Just the input and the old output: the failed run leaves no partial file behind.
  EXPECT_EQ(folder.Entries().size(), 2u);
}

TEST(RotateRun, RefusesTheInputAsOutput) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000\r\n");
  Fields fields;
  RecordingLog log;
  try {
    RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "in.pcb", {fields, log, '.'});
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    // Only EInOutError is caught, so any other exception fails the test.
    EXPECT_EQ(e.code(), 32);
  }
  // The refusal has to come before anything is written, since output and input are the same file
  // here.
  EXPECT_EQ(ReadFile(folder / "in.pcb"), "FP\r\n3000 2000\r\n");
  EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(RotateRun, MissingInputLeavesTheOutputAlone) {
  TempFolder folder;
  WriteFile(folder / "out.pcb", "previous");
  Fields fields;
  RecordingLog log;
  EXPECT_THROW(
      RotateRun(SystemFileSystem(), folder / "none.pcb", folder / "out.pcb", {fields, log, '.'}),
      EInOutError);
  // The old output must survive, so it may not be emptied before the input has been opened.
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "previous");
}

}  // namespace
}  // namespace velmaro
