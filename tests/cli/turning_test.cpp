// velmaro-cli turns a board as the library does: the sample board, the
// whole-board mode, and the board's own centre.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arithmetic/numbers.h"
#include "cli_run.h"
#include "run/board_box.h"
#include "run/rotate_run.h"
#include "support/fields.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::ReadFile;
using testing_support::RecordingLog;
using testing_support::TempFolder;
using testing_support::WriteFile;

// Starts velmaro-cli through RunCli on files in a temporary folder and checks its exit code, its
// two output streams and the bytes of the file it writes. The expected results come from a
// RotateRun on the same input, from texts written out here, or from a second run given the centre
// as numbers. Refusals differ by exit code: 2 for arguments that cannot be used, 1 for a run that
// fails.
TEST(VelmaroCli, TurnsTheSampleBoardAsTheLibraryDoes) {
  TempFolder folder;
  const std::string sample = std::string(VELMARO_EXAMPLES) + "/sample.pcb";
  const CliRun run = RunCli({sample, folder / "cli.pcb"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  Fields defaults;
  RecordingLog log;
  RotateRun(SystemFileSystem(), sample, folder / "library.pcb", {defaults, log, '.'});
  EXPECT_EQ(ReadFile(folder / "cli.pcb"), ReadFile(folder / "library.pcb"));
  EXPECT_EQ(SplitLf(run.out), log.lines);
  // Two empty logs would compare equal above, so the count makes sure that lines were written at
  // all.
  EXPECT_EQ(log.lines.size(), 15u);
}

TEST(VelmaroCli, WholeBoardTurnsPadsWithTheBoardAndOnlyByQuarterTurns) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 62 70 2\r\n");
  const CliRun positions = RunCli({folder / "in.pcb", folder / "positions.pcb"});
  const CliRun whole = RunCli({"--whole-board", folder / "in.pcb", folder / "whole.pcb"});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  // By default the board makes a quarter turn about (2000, 2000): (3000, 2000) lies 1000 to the
  // right of that point and ends 1000 above it, at (2000, 3000). The pad's 62 x 70 stays in this
  // mode and becomes 70 x 62 in the other.
  EXPECT_EQ(ReadFile(folder / "positions.pcb"), "FP\r\n2000 3000 62 70 2\r\n\r\n");
  EXPECT_EQ(ReadFile(folder / "whole.pcb"), "FP\r\n2000 3000 70 62 2\r\n\r\n");
  EXPECT_EQ(whole.out, positions.out);

  const CliRun refused =
      RunCli({"--whole-board", "--angle=45", folder / "in.pcb", folder / "refused.pcb"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "velmaro-cli: " + folder / "in.pcb" +
                             ":2: the FP pad of 62 x 70, shape 2 cannot turn by 45 degrees; the "
                             "whole board turns only by multiples of 90 degrees (up to a million "
                             "turns), the default mode turns positions at any angle.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "refused.pcb"));
}

TEST(VelmaroCli, CenterBoardTurnsAboutTheMiddleOfTheInputsBox) {
  const std::string board = testing_support::TestBoardPath("kicad_DEMO.PCB");
  for (const bool whole_board : {false, true}) {
    // The box is read in the mode that the runs below use, so that both work from the same middle.
    const std::optional<BoardBox> box = ReadBoardBox(
        SystemFileSystem(), board, whole_board ? TurnMode::kWholeBoard : TurnMode::kPositions);
    ASSERT_TRUE(box);
    const Coordinates middle = BoxCentre(*box);
    TempFolder folder;
    std::vector<std::string> common = {"--angle=90", "--x-offset=25"};
    if (whole_board) common.push_back("--whole-board");
    // Each call starts from a copy of the common options, so one run's centre does not reach the
    // next.
    const auto run = [&](std::vector<std::string> centre, const std::string& output) {
      std::vector<std::string> arguments = common;
      arguments.insert(arguments.end(), centre.begin(), centre.end());
      arguments.push_back(board);
      arguments.push_back(folder / output);
      return RunCli(arguments);
    };
    const CliRun given =
        run({"--center-x=" + DecimalText(middle.x), "--center-y=" + DecimalText(middle.y)},
            "given.pcb");
    ASSERT_EQ(given.exit_code, 0);
    // Both spellings, and the centre options are overridden (and not read).
    for (const std::vector<std::string>& centre :
         {std::vector<std::string>{"--center", "board"},
          {"--center=board", "--center-x=abc", "--center-y=17"}}) {
      const CliRun board_centre = run(centre, "board.pcb");
      EXPECT_EQ(board_centre.exit_code, 0);
      EXPECT_EQ(board_centre.out, given.out);
      // Had abc been read, a warning that --center-x was read as 0 would make this text differ.
      EXPECT_EQ(board_centre.err, given.err);
      EXPECT_EQ(ReadFile(folder / "board.pcb"), ReadFile(folder / "given.pcb"));
    }
  }
}

TEST(VelmaroCli, CenterBoardNeedsAnInputThatCanBeReadTwice) {
  TempFolder folder;
  const std::string board = "PCB FILE 4\r\nFV\r\n3000 2000 50 28\r\n";
  WriteFile(folder / "in.pcb", board);
  // Nothing writes to this pipe, so a run that opened it in the usual way would wait for a writer
  // without end; the refusal has to come before that.
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(std::system(("mkfifo " + Quoted(fifo)).c_str()), 0);
  for (const std::string& input : {std::string("-"), fifo}) {
    const CliRun run = RunCli({"--center", "board", input, folder / "out.pcb"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("--center board reads INPUT twice"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pcb"));
  }
  // The word must match exactly: board is taken, Board is not.
  for (const char* value : {"middle", "", "Board"}) {
    const CliRun run =
        RunCli({std::string("--center=") + value, folder / "in.pcb", folder / "out.pcb"});
    EXPECT_EQ(run.exit_code, 2) << value;
    EXPECT_NE(run.err.find("usage: velmaro-cli"), std::string::npos) << run.err;
  }
  // A missing input fails as a run's would.
  const CliRun missing = RunCli({"--center=board", folder / "missing.pcb", folder / "out.pcb"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            "velmaro-cli: the board to turn " + folder / "missing.pcb" + ": File not found.\n");
}

}  // namespace
}  // namespace velmaro
