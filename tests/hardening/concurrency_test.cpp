// Runs at the same moment: two velmaro-cli processes writing one output, and
// a run whose input another run replaces. Whatever the interleaving, every
// file is one whole board (never a mix), and a run that loses the race fails
// with the sharing violation and changes nothing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/failure_message.h"
#include "files/in_out_error.h"
#include "harness.h"
#include "run/rotate_run.h"

namespace velmaro::hardening {
namespace {

constexpr int kRounds = 12;
/// The message of a run that lost the race for `file`, which plays `role`
/// in it: another run held the file.
std::string SharingViolation(const std::string& role, const std::string& file) {
  return "velmaro-cli: " + role + " " + file + ": another run is using it: I/O error 32.\n";
}

/// What velmaro-cli makes of `board`, run alone.
std::string Turned(const TempFolder& folder, const std::string& board) {
  WriteFile(folder / "alone.pcb", board);
  const CliResult result =
      RunCli({"-q", folder / "alone.pcb", folder / "alone-turned.pcb"}, folder);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string turned = ReadFile(folder / "alone-turned.pcb");
  std::filesystem::remove(folder / "alone.pcb");
  std::filesystem::remove(folder / "alone-turned.pcb");
  return turned;
}

/// Starts the runs together, each after `delays[i]` microseconds.
std::vector<CliResult> RunTogether(const std::vector<std::vector<std::string>>& runs,
                                   const std::vector<int>& delays, const std::string& capture) {
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ::usleep(static_cast<useconds_t>(delays[i]));
    pids.push_back(StartCli(runs[i], capture + std::to_string(i)));
  }
  std::vector<CliResult> results;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    results.push_back(WaitCli(pids[i], capture + std::to_string(i)));
  }
  return results;
}

/// A run of `arguments` ("-q", INPUT, OUTPUT) either succeeded or lost the
/// race for one of its files with the sharing violation.
bool SucceededOrShared(const CliResult& result, const std::vector<std::string>& arguments) {
  if (result.exit_code == 0) return true;
  EXPECT_EQ(result.exit_code, 1);
  const std::string& input = arguments[1];
  const std::string& output = arguments[2];
  EXPECT_TRUE(result.err == SharingViolation(kBoardToTurnRole, input) ||
              result.err == SharingViolation(kOutputRole, output))
      << result.err;
  return false;
}

TEST(ConcurrentRuns, SameOutputEndsAsOneWholeBoard) {
  TempFolder folder;
  const std::string board_a = Board("kicad_DEMO.PCB", 6);
  const std::string board_b = Board("kicad_PRJ.PCB", 30);
  const std::string turned_a = Turned(folder, board_a);
  const std::string turned_b = Turned(folder, board_b);
  WriteFile(folder / "a.pcb", board_a);
  WriteFile(folder / "b.pcb", board_b);
  const std::string output = folder / "turned.pcb";
  const std::string capture = folder.path().string() + ".run";

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool earlier_file = round % 2 == 1;  // replace one, or create it
    std::filesystem::remove(output);
    if (earlier_file) WriteFile(output, "the previous board\r\n");
    const std::vector<std::vector<std::string>> runs = {{"-q", folder / "a.pcb", output},
                                                        {"-q", folder / "b.pcb", output}};
    const auto results = RunTogether(runs, {0, (round * 397) % 3000}, capture);
    const bool a = SucceededOrShared(results[0], runs[0]);
    const bool b = SucceededOrShared(results[1], runs[1]);
    ASSERT_TRUE(a || b) << "both runs failed";
    const std::string written = ReadFile(output);
    if (a && b) {
      EXPECT_TRUE(written == turned_a || written == turned_b) << "a mix of two runs";
    } else {
      EXPECT_EQ(written, a ? turned_a : turned_b);
    }
    EXPECT_EQ(folder.LeftoverTemporaries(), std::vector<std::string>{});
  }
  std::filesystem::remove(capture + "0.stdout");
  std::filesystem::remove(capture + "0.stderr");
  std::filesystem::remove(capture + "1.stdout");
  std::filesystem::remove(capture + "1.stderr");
}

TEST(ConcurrentRuns, InputReplacedMeanwhileIsReadWhole) {
  TempFolder folder;
  const std::string old_board = Board("kicad_DEMO.PCB", 6);
  const std::string other_board = Board("kicad_PRJ.PCB", 30);
  const std::string new_board = Turned(folder, other_board);  // what replaces the input
  const std::string from_old = Turned(folder, old_board);
  const std::string from_new = Turned(folder, new_board);
  const std::string input = folder / "board.pcb";
  const std::string output = folder / "turned.pcb";
  WriteFile(folder / "other.pcb", other_board);
  const std::string capture = folder.path().string() + ".run";

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFile(input, old_board);
    WriteFile(output, "the previous board\r\n");
    // The first run reads the input; the second writes a new board over it.
    const std::vector<std::vector<std::string>> runs = {{"-q", input, output},
                                                        {"-q", folder / "other.pcb", input}};
    const auto results = RunTogether(runs, {0, (round * 211) % 2000}, capture);
    const bool reader = SucceededOrShared(results[0], runs[0]);
    const bool replacer = SucceededOrShared(results[1], runs[1]);
    EXPECT_EQ(ReadFile(input), replacer ? new_board : old_board);
    const std::string written = ReadFile(output);
    if (reader) {
      EXPECT_TRUE(written == from_old || written == from_new) << "a mix of two boards";
    } else {
      EXPECT_EQ(written, "the previous board\r\n");
    }
    EXPECT_EQ(folder.LeftoverTemporaries(), std::vector<std::string>{});
  }
  std::filesystem::remove(capture + "0.stdout");
  std::filesystem::remove(capture + "0.stderr");
  std::filesystem::remove(capture + "1.stdout");
  std::filesystem::remove(capture + "1.stderr");
}

// The library itself, from several threads of one process: each run keeps
// its own files and its own log, the shared output ends as one whole board.
TEST(ConcurrentRuns, ThreadsOfOneProcess) {
  TempFolder folder;
  const std::string board = Board("kicad_DEMO.PCB", 2);
  WriteFile(folder / "board.pcb", board);
  ParameterTexts parameters;
  RecordingLog alone_log;
  RotateRun(SystemFileSystem(), folder / "board.pcb", folder / "alone.pcb",
            {parameters, alone_log, '.'});
  const std::string alone = ReadFile(folder / "alone.pcb");

  constexpr int kThreads = 4;
  std::vector<std::string> failures(kThreads);
  std::vector<RecordingLog> logs(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ParameterTexts own;
      try {
        // Each thread its own output, and all of them one shared output.
        RotateRun(SystemFileSystem(), folder / "board.pcb", folder / ("own" + std::to_string(i)),
                  {own, logs[i], '.'});
        RotateRun(SystemFileSystem(), folder / "board.pcb", folder / "shared.pcb",
                  {own, logs[i], '.'});
      } catch (const EInOutError& failure) {
        failures[i] = FileFailureText(failure, failure.file());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  bool any_shared = false;
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE("thread " + std::to_string(i));
    EXPECT_EQ(ReadFile(folder / ("own" + std::to_string(i))), alone);
    if (failures[i].empty()) {
      any_shared = true;
      EXPECT_EQ(logs[i].lines.size(), 2 * alone_log.lines.size());
    } else {
      EXPECT_EQ(failures[i],
                "the output " + folder / "shared.pcb" + ": another run is using it: I/O error 32.");
      EXPECT_EQ(logs[i].lines, alone_log.lines);
    }
  }
  EXPECT_TRUE(any_shared);
  EXPECT_EQ(ReadFile(folder / "shared.pcb"), alone);
  EXPECT_EQ(folder.LeftoverTemporaries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velmaro::hardening
