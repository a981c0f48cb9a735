/*
 * Sends rotate runs through a BoardCapture, which takes the place of the file system and yields
 * one drawing of the board read and one of the board written. The first two tests repeat the run
 * on the plain file system and compare the capture with drawings read from the files on disk. The
 * last test makes the file calls itself, to check that bytes go to the right drawing by the way
 * their file was opened. Finish is called once the reading and writing are over.
 */
#include "board/board_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_drawing.h"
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

const std::vector<std::string> kBoards = {"kicad_DEMO.PCB", "kicad_PRJ2.PCB",
                                          "pcbrnd_LCmeter_nopoly.pcb"};

std::string BoardPath(const std::string& name) {
  return testing_support::TestBoardPath(name);
}

Fields QuarterTurn() {
  Fields fields;
  fields.angle = "90";
  fields.x_offset = "150";
  return fields;
}

TEST(BoardCapture, SeesExactlyTheBoardsThatTheRunReadAndWrote) {
  for (const std::string& name : kBoards) {
    TempFolder folder;
    // Each run has its own fields and log, so nothing that one run leaves in them can reach the
    // other.
    Fields plain_fields = QuarterTurn();
    RecordingLog plain_log;
    RotateRun(SystemFileSystem(), BoardPath(name), folder / "plain.pcb",
              {plain_fields, plain_log, '.'});

    Fields fields = QuarterTurn();
    RecordingLog log;
    BoardCapture capture(SystemFileSystem());
    RotateRun(capture, BoardPath(name), folder / "captured.pcb", {fields, log, '.'});

    // Watching the run changes nothing of what it does.
    EXPECT_EQ(ReadFile(folder / "captured.pcb"), ReadFile(folder / "plain.pcb")) << name;
    EXPECT_EQ(log.lines, plain_log.lines) << name;
    EXPECT_TRUE(capture.before().Finish() == ReadBoardDrawing(SystemFileSystem(), BoardPath(name)))
        << name;
    const BoardDrawing after = capture.after().Finish();
    EXPECT_TRUE(after == ReadBoardDrawing(SystemFileSystem(), folder / "captured.pcb")) << name;
    // Two empty drawings would be equal as well, so the turned board must have tracks.
    EXPECT_FALSE(after.tracks.empty()) << name;
  }
}

TEST(BoardCapture, SeesWhatGoesToADevice) {
  TempFolder folder;
  Fields plain_fields = QuarterTurn();
  RecordingLog plain_log;
  RotateRun(SystemFileSystem(), BoardPath(kBoards[0]), folder / "plain.pcb",
            {plain_fields, plain_log, '.'});

  Fields fields = QuarterTurn();
  RecordingLog log;
  BoardCapture capture(SystemFileSystem());
  // Nothing can be read back from the device, so the plain run's file gives the expected drawing.
  RotateRun(capture, BoardPath(kBoards[0]), "/dev/null", {fields, log, '.'});
  EXPECT_TRUE(capture.after().Finish() ==
              ReadBoardDrawing(SystemFileSystem(), folder / "plain.pcb"));
}

TEST(BoardCapture, FollowsEachDescriptorFromOpenToClose) {
  TempFolder folder;
  WriteFile(folder / "board.pcb", "FT\r\n1 2 3 4 5 1\r\n");
  BoardCapture capture(SystemFileSystem());

  // Written, closed, and the same number handed out again for reading.
  const std::string written = "FV\r\n1 2 3 4\r\n";
  FileHandle out;
  ASSERT_EQ(capture.Open(folder / "out.pcb", OpenFor::kCreatingNew, out), 0);
  ASSERT_EQ(capture.Write(out, written.data(), written.size()), std::ptrdiff_t(written.size()));
  ASSERT_EQ(capture.Close(out), 0);
  FileHandle in;
  ASSERT_EQ(capture.Open(folder / "board.pcb", OpenFor::kReading, in), 0);
  // The board is 17 bytes long, so one read into 64 can take in the whole record.
  char buffer[64];
  ASSERT_GT(capture.Read(in, buffer, sizeof buffer), 0);
  ASSERT_EQ(capture.Close(in), 0);

  const BoardDrawing before = capture.before().Finish();
  const BoardDrawing after = capture.after().Finish();
  // One track was read and one via written, so bytes credited to the wrong side would show up as
  // the wrong kind of shape.
  EXPECT_EQ(before.tracks.size(), 1u);
  EXPECT_TRUE(before.vias.empty());
  EXPECT_EQ(after.vias.size(), 1u);
  EXPECT_TRUE(after.tracks.empty());
}

}  // namespace
}  // namespace velmaro
