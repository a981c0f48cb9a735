/*
 * Checks that ReadBoardBox encloses the points that a RotateRun over the same board turns, and
 * that it fails as such a run would. The first test gathers its expected box from the run's own
 * log lines, so the two ways of reading a board are held against each other. The table of small
 * boards then spells out the box, or its absence, for single kinds of record. The last tests cover
 * the rounding of BoxCentre and a run whose output goes to DiscardedOutput.
 */
#include "run/board_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "files/discarded_output.h"
#include "files/failure_message.h"
#include "files/in_out_error.h"
#include "run/rotate_run.h"
#include "support/fields.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::RecordingLog;
using testing_support::TempFolder;
using testing_support::WriteFile;

std::string BoardPath(const std::string& name) {
  return testing_support::TestBoardPath(name);
}

/// The last two numbers of a log line: the point's coordinates as read.
Coordinates LoggedPoint(const std::string& line) {
  // Searching from the end passes over the radius and angle in front. In "Rad = 1000 angle = 90
  // 3000 2000" the last space stands before 2000 and the one before it ahead of 3000.
  const std::size_t y_at = line.rfind(' ');
  const std::size_t x_at = line.rfind(' ', y_at - 1);
  Coordinates point{};
  // A number that cannot be read leaves its coordinate at the zero set above, as the result of
  // from_chars is not looked at.
  std::from_chars(line.data() + x_at + 1, line.data() + y_at, point.x);
  std::from_chars(line.data() + y_at + 1, line.data() + line.size(), point.y);
  return point;
}

TEST(BoardBox, HoldsExactlyThePointsThatARunLogs) {
  // A centre far off every board: each point turns, and its log line tells
  // it as the run read it.
  for (const char* name : {"kicad_DEMO.PCB", "kicad_PRJ2.PCB", "pcbrnd_LCmeter_nopoly.pcb"}) {
    for (const TurnMode mode : {TurnMode::kPositions, TurnMode::kWholeBoard}) {
      SCOPED_TRACE(name);
      TempFolder folder;
      Fields fields;
      fields.center_x = fields.center_y = "-99999";
      RecordingLog log;
      RotateRun(SystemFileSystem(), BoardPath(name), folder / "out.pcb", {fields, log, '.'},
                RunSettings(mode));
      ASSERT_FALSE(log.lines.empty());
      // Both corners start from a logged point. Starting from zeros would pull the origin into the
      // box of a board that lies wholly to one side of it.
      BoardBox expected{LoggedPoint(log.lines[0]), LoggedPoint(log.lines[0])};
      for (const std::string& line : log.lines) {
        const Coordinates point = LoggedPoint(line);
        // Each axis is taken by itself, so a corner of the box need not be a point of the board.
        expected.lowest = {std::min(expected.lowest.x, point.x),
                           std::min(expected.lowest.y, point.y)};
        expected.highest = {std::max(expected.highest.x, point.x),
                            std::max(expected.highest.y, point.y)};
      }
      const std::optional<BoardBox> box = ReadBoardBox(SystemFileSystem(), BoardPath(name), mode);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->lowest.x, expected.lowest.x);
      EXPECT_EQ(box->lowest.y, expected.lowest.y);
      EXPECT_EQ(box->highest.x, expected.highest.x);
      EXPECT_EQ(box->highest.y, expected.highest.y);
    }
  }
}

struct BoxCase {
  const char* name;
  const char* board;
  TurnMode mode;
  // No value means that the board has no point to enclose, which differs from a box of four zeros:
  // PointAtTheOrigin expects the latter.
  std::optional<std::vector<std::int64_t>> box;  // left, bottom, right, top
};

class BoardBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(BoardBoxTest, EnclosesTheRecordPointsTheRunTurns) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", GetParam().board);
  const std::optional<BoardBox> box =
      ReadBoardBox(SystemFileSystem(), folder / "in.pcb", GetParam().mode);
  // This has to end the test on a mismatch: the branch below looks only at box before it
  // dereferences the expected one.
  ASSERT_EQ(box.has_value(), GetParam().box.has_value());
  if (box) {
    EXPECT_EQ(
        (std::vector<std::int64_t>{box->lowest.x, box->lowest.y, box->highest.x, box->highest.y}),
        *GetParam().box);
  }
  // Nothing is written beside the input.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.pcb"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, BoardBoxTest, testing::Values(
    BoxCase{"TrackEnds", "PCB FILE 4\r\nFT\r\n100 200 300 -50 10 1\r\n", TurnMode::kPositions,
            std::vector<std::int64_t>{100, -50, 300, 200}},
    BoxCase{"PadAndVia", "PCB FILE 4\r\nFP\r\n500 600 60 60 1 28 1 1\r\nFV\r\n-20 900 50 28\r\n",
            TurnMode::kPositions, std::vector<std::int64_t>{-20, 600, 500, 900}},
    BoxCase{"ArcCentreNotItsRadius", "PCB FILE 4\r\nFA\r\n1000 1000 400 15 10 1\r\n",
            TurnMode::kPositions, std::vector<std::int64_t>{1000, 1000, 1000, 1000}},
    BoxCase{"FillsOnlyWithTheWholeBoard",
            "PCB FILE 4\r\nFV\r\n1000 1000 50 28\r\nFF\r\n0 0 3000 2000 1\r\n",
            TurnMode::kPositions, std::vector<std::int64_t>{1000, 1000, 1000, 1000}},
    BoxCase{"FillCornersWithTheWholeBoard",
            "PCB FILE 4\r\nFV\r\n1000 1000 50 28\r\nFF\r\n0 0 3000 2000 1\r\n",
            TurnMode::kWholeBoard, std::vector<std::int64_t>{0, 0, 3000, 2000}},
    BoxCase{"ComponentPosition",
            "PCB FILE 4\r\nCOMP\r\nR7\r\nAXIAL0.4\r\n4k7\r\n 855 2922 60 3 10 7\r\n 935 2950 60 3 10 7\r\n800 2875 1 1 2\r\nENDCOMP\r\n",
            TurnMode::kPositions, std::vector<std::int64_t>{800, 2875, 935, 2950}},
    BoxCase{"DecimalCoordinatesRounded", "PCB FILE 4\r\nFT\r\n100.7 200 300 -50.4 10 1\r\n",
            TurnMode::kPositions, std::vector<std::int64_t>{101, -50, 300, 200}},
    BoxCase{"PointAtTheOrigin", "PCB FILE 4\r\nFV\r\n0 0 50 28\r\n", TurnMode::kPositions,
            std::vector<std::int64_t>{0, 0, 0, 0}},
    BoxCase{"NoRecords", "PCB FILE 4\r\nhello\r\n", TurnMode::kPositions, std::nullopt},
    BoxCase{"Empty", "", TurnMode::kPositions, std::nullopt}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });
// clang-format on

TEST(BoardBox, FailsAsARunReadingTheInputWould) {
  TempFolder folder;
  EXPECT_THROW(ReadBoardBox(SystemFileSystem(), folder / "missing.pcb", TurnMode::kPositions),
               EInOutError);
  // Named as the board to turn, as in the run.
  try {
    ReadBoardBox(SystemFileSystem(), folder / "nodir/missing.pcb", TurnMode::kPositions);
    ADD_FAILURE() << "no failure";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(FileFailureText(failure, failure.file()),
              "the board to turn " + folder / "nodir/missing.pcb" +
                  ": its folder does not exist: Invalid filename.");
  }
  // 1e19 is beyond the largest signed 64-bit number, about 9.22e18, so the coordinate cannot be
  // converted.
  WriteFile(folder / "huge.pcb", "PCB FILE 4\r\nFV\r\n1e19 0 50 28\r\n");
  RunReport report;
  EXPECT_THROW(ReadBoardBox(SystemFileSystem(), folder / "huge.pcb", TurnMode::kPositions, &report),
               EInvalidOp);
  EXPECT_EQ(report.line, 3u);
}

TEST(BoardBox, CentreIsTheMiddleWithHalvesRoundedDown) {
  struct Case {
    std::int64_t low;
    std::int64_t high;
    std::int64_t middle;
  };
  // The negative odd sums tell rounding down from cutting off the fraction: -11 + 0 halves to -5.5
  // and must give -6, not -5. The last case spans the whole 32-bit range, with the sum -1 and the
  // middle -1.
  for (const Case& c : {Case{0, 10, 5}, Case{0, 11, 5}, Case{-11, 0, -6}, Case{-3, -3, -3},
                        Case{-7, 8, 0}, Case{-2147483648, 2147483647, -1}}) {
    // The box has no height, as both its y values are c.high. The y of the centre must come back
    // unchanged, which would also show the axes being mixed up.
    const Coordinates centre = BoxCentre({{c.low, c.high}, {c.high, c.high}});
    EXPECT_EQ(centre.x, c.middle) << c.low << " " << c.high;
    EXPECT_EQ(centre.y, c.high);
  }
}

TEST(DiscardedOutput, ARunIntoItWritesNothingAndReadsItsInputWhole) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFV\r\n1000 1000 50 28\r\n");
  DiscardedOutput discarded(SystemFileSystem());
  Fields fields;
  RecordingLog log;
  RunReport report;
  // Only the output name is special: the input is read through the same object from the real
  // folder. The via has a single point, so one log line and one counted point show that the input
  // was read up to its record.
  RotateRun(discarded, folder / "in.pcb", DiscardedOutput::kName, {fields, log, '.'}, {}, &report);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(report.points, 1u);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.pcb"});
  // Every other name is the file system's.
  FileInfo info;
  EXPECT_EQ(discarded.Stat(folder / "in.pcb", info), 0);
  EXPECT_EQ(info.kind, FileKind::kRegular);
}

}  // namespace
}  // namespace velmaro
