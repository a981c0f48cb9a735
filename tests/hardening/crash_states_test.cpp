// Crash states explored (crash_states.h): a run's file calls are recorded
// through the seam, and for a crash after each of them every disk state the
// POSIX rules allow is checked. The output's name must hold the earlier file
// whole (or still no file) or the new file whole, and only the new one once
// "done" was reached. The runs are those of velmaro-cli and of the window
// (which goes through the same RotateRun with a second thread and a
// progress bar), in both modes, with the new file unnamed and under a
// temporary name. A run over an earlier DEMO board, unnamed, gives:
//
//   crash after      states  earlier  new  leftover
//   (nothing)        1       1        0    0
//   create unnamed   1       1        0    0
//   write            1       1        0    0   (the file has no name yet)
//   write            1       1        0    0
//   fsync            1       1        0    0
//   link             2       2        0    1   (the link may be lost)
//   rename           3       2        1    1   (link and rename may be lost)
//   sync folder      1       0        1    0
//
// Under a temporary name the file has a name from its creation, so its
// unsynced writes are explored too (3 outcomes each: 9 states for two
// writes). The variants at the end show that the exploration catches a
// missing folder sync and a rename before the fsync.

#include "crash_states.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "harness.h"
#include "run/rotate_run.h"
#include "support/fault_file_system.h"

namespace velmaro::hardening {
namespace {

enum class Creation { kUnnamed, kNamed };

class IgnoredProgress : public RunProgress {
 public:
  void Read(std::uint64_t) override {}
};

struct RecordedRun {
  std::map<std::string, std::string> disk;
  std::vector<FileStep> steps;
  CrashExpectation expectation;
};

struct RunCase {
  const char* name;
  const char* board;
  TurnMode mode;
  Creation creation;
  bool window;  // the window's settings: a second thread and a progress bar
};

void PrintTo(const RunCase& run, std::ostream* out) {
  *out << run.name;
}

constexpr std::string_view kEarlier = "the earlier board\r\nFT\r\n1 2 3 4\r\n";

/// Runs the case in `folder`, over an earlier output or none, and records it.
RecordedRun Record(const RunCase& run, const TempFolder& folder, bool earlier) {
  const std::string input = folder / "board.pcb";
  const std::string output = folder / "turned.pcb";
  WriteFile(input, Board(run.board));
  RecordingLog unused;
  ParameterTexts parameters;
  RunSettings settings(run.mode);
  IgnoredProgress progress;
  if (run.window) {
    settings.second_thread = true;
    settings.progress = &progress;
  }
  RotateRun(SystemFileSystem(), input, folder / "reference.pcb", {parameters, unused, '.'},
            settings);
  RecordedRun recorded;
  recorded.expectation.output = output;
  recorded.expectation.after = ReadFile(folder / "reference.pcb");
  std::filesystem::remove(folder / "reference.pcb");
  recorded.disk[input] = ReadFile(input);
  if (earlier) {
    WriteFile(output, kEarlier);
    recorded.disk[output] = std::string(kEarlier);
    recorded.expectation.before = std::string(kEarlier);
  }
  testing_support::FaultFileSystem system(
      SystemFileSystem(),
      run.creation == Creation::kNamed
          ? std::vector<testing_support::Fault>{testing_support::NoUnnamedFiles()}
          : std::vector<testing_support::Fault>{});
  RecordingFileSystem fs(system);
  RecordingLog log;
  RotateRun(fs, input, output, {parameters, log, '.'}, settings);
  recorded.steps = fs.steps;
  recorded.expectation.done = fs.steps.size();
  return recorded;
}

std::string Table(const std::vector<CrashPoint>& points, const std::vector<FileStep>& steps) {
  std::ostringstream table;
  table << "crash after      states  earlier  new  leftover\n";
  for (const CrashPoint& point : points) {
    const std::string after =
        point.steps_made == 0 ? "(nothing)" : KindName(steps[point.steps_made - 1].kind);
    table << after << std::string(17 - std::min<std::size_t>(after.size(), 16), ' ') << point.states
          << "  " << point.earlier_file << "  " << point.new_file << "  " << point.with_leftover
          << "\n";
  }
  return table.str();
}

std::vector<std::string> Violations(const std::vector<CrashPoint>& points) {
  std::vector<std::string> all;
  for (const CrashPoint& point : points) {
    all.insert(all.end(), point.violations.begin(), point.violations.end());
  }
  return all;
}

class CrashStates : public ::testing::TestWithParam<RunCase> {};

TEST_P(CrashStates, LeaveTheEarlierOrTheNewFileWholeAndAfterDoneTheNewOne) {
  const RunCase& run = GetParam();
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier file" : "to a new file");
    TempFolder folder;
    const RecordedRun recorded = Record(run, folder, earlier);
    // The run did what the case asks: a file made unnamed is linked.
    const bool linked =
        std::any_of(recorded.steps.begin(), recorded.steps.end(),
                    [](const FileStep& s) { return s.kind == FileStep::Kind::kLink; });
    EXPECT_EQ(linked, run.creation == Creation::kUnnamed);

    const std::vector<CrashPoint> points =
        ExploreCrashes(recorded.disk, recorded.steps, recorded.expectation);
    ASSERT_EQ(points.size(), recorded.steps.size() + 1);
    EXPECT_EQ(Violations(points), std::vector<std::string>{});
    // A crash may leave the new file only once it was renamed, and must
    // leave it once "done" was reached.
    EXPECT_EQ(points.front().new_file, 0u);
    EXPECT_EQ(points.back().new_file, points.back().states);
    std::cout << run.name << (earlier ? ", over an earlier file" : ", to a new file") << ":\n"
              << Table(points, recorded.steps);
  }
}

// clang-format off
const RunCase kRuns[] = {
  {"DemoPositionsUnnamed",     "kicad_DEMO.PCB", TurnMode::kPositions,  Creation::kUnnamed, false},
  {"DemoPositionsNamed",       "kicad_DEMO.PCB", TurnMode::kPositions,  Creation::kNamed,   false},
  {"DemoWholeBoardUnnamed",    "kicad_DEMO.PCB", TurnMode::kWholeBoard, Creation::kUnnamed, false},
  {"DemoWholeBoardNamed",      "kicad_DEMO.PCB", TurnMode::kWholeBoard, Creation::kNamed,   false},
  {"PrjPositionsNamed",        "kicad_PRJ.PCB",  TurnMode::kPositions,  Creation::kNamed,   false},
  {"PrjWholeBoardUnnamed",     "kicad_PRJ.PCB",  TurnMode::kWholeBoard, Creation::kUnnamed, false},
  {"WindowDemoPositionsNamed", "kicad_DEMO.PCB", TurnMode::kPositions,  Creation::kNamed,   true},
  {"WindowDemoWholeUnnamed",   "kicad_DEMO.PCB", TurnMode::kWholeBoard, Creation::kUnnamed, true},
};
// clang-format on

std::string RunName(const ::testing::TestParamInfo<RunCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, CrashStates, ::testing::ValuesIn(kRuns), RunName);

/// A way of ordering the calls that loses boards, made from a recorded run.
struct BrokenOrder {
  const char* name;
  std::function<void(RecordedRun&)> make;
  const char* loss;  // what the exploration must report
};

void PrintTo(const BrokenOrder& order, std::ostream* out) {
  *out << order.name;
}

const BrokenOrder kBrokenOrders[] = {
    {"NoFolderSync",
     // As the run was before the folder sync: "done" comes right after the
     // rename.
     [](RecordedRun& run) {
       std::erase_if(run.steps,
                     [](const FileStep& s) { return s.kind == FileStep::Kind::kSyncFolder; });
       run.expectation.done = run.steps.size();
     },
     "when \"done\" was reached, may leave the earlier file"},
    {"RenameBeforeFsync",
     [](RecordedRun& run) {
       const auto fsync = std::find_if(run.steps.begin(), run.steps.end(), [](const FileStep& s) {
         return s.kind == FileStep::Kind::kFsync;
       });
       const FileStep moved = *fsync;
       run.steps.erase(fsync);
       const auto rename = std::find_if(run.steps.begin(), run.steps.end(), [](const FileStep& s) {
         return s.kind == FileStep::Kind::kRename;
       });
       run.steps.insert(rename + 1, moved);
     },
     "bytes that are neither file"},
};

class BrokenOrders : public ::testing::TestWithParam<BrokenOrder> {};

TEST_P(BrokenOrders, AreCaught) {
  const BrokenOrder& order = GetParam();
  for (const Creation creation : {Creation::kUnnamed, Creation::kNamed}) {
    SCOPED_TRACE(creation == Creation::kUnnamed ? "unnamed" : "under a temporary name");
    TempFolder folder;
    RecordedRun run =
        Record({"", "kicad_DEMO.PCB", TurnMode::kPositions, creation, false}, folder, true);
    order.make(run);
    const std::vector<std::string> violations =
        Violations(ExploreCrashes(run.disk, run.steps, run.expectation));
    ASSERT_FALSE(violations.empty());
    EXPECT_TRUE(std::any_of(violations.begin(), violations.end(), [&](const std::string& v) {
      return v.find(order.loss) != std::string::npos;
    })) << violations.front();
  }
}

std::string OrderName(const ::testing::TestParamInfo<BrokenOrder>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Variants, BrokenOrders, ::testing::ValuesIn(kBrokenOrders), OrderName);

}  // namespace
}  // namespace velmaro::hardening
