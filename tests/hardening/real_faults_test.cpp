// Real faults, end to end through velmaro-cli: its exit code, its message on
// standard error, and that the output's name keeps what it had (or stays
// absent) with no temporary file left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "harness.h"

namespace velmaro::hardening {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrevious = "the previous board\r\n";

/// A board of 15 demo boards with one record in the middle whose coordinate
/// the arithmetic cannot take.
std::string BoardWithBadRecordInTheMiddle(std::string_view record) {
  return Board("kicad_DEMO.PCB", 7) + std::string(record) + Board("kicad_DEMO.PCB", 8);
}

/// The files of one case, made in its scratch folder.
struct Files {
  std::string input;
  std::string output;
  std::string kept;  // a file that must come out of the run as it went in
};

struct RealFault {
  const char* name;
  std::function<Files(const TempFolder&)> make;
  // After "velmaro-cli: ", as FileFailureText gives it for a file's failure;
  // {IN} and {OUT} stand for the names of the input and the output. The bad
  // record in the middle has the data line 34428.
  const char* message;
  bool needs_permissions = false;  // root passes every permission check
};

void PrintTo(const RealFault& fault, std::ostream* out) {
  *out << fault.name;
}

Files BoardTo(const TempFolder& folder, std::string output, std::string board) {
  WriteFile(folder / "board.pcb", board);
  WriteFile(output, kPrevious);
  return {folder / "board.pcb", output, output};
}

const RealFault kRealFaults[] = {
    {"OutputIsDevFull",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_DEMO.PCB"));
       return Files{folder / "board.pcb", "/dev/full", folder / "board.pcb"};
     },
     "the output {OUT}: the disk is full: I/O error 28."},
    {"InputMissing",
     [](const TempFolder& folder) {
       WriteFile(folder / "turned.pcb", kPrevious);
       return Files{folder / "missing.pcb", folder / "turned.pcb", folder / "turned.pcb"};
     },
     "the board to turn {IN}: File not found."},
    {"InputFolderMissing",
     [](const TempFolder& folder) {
       WriteFile(folder / "turned.pcb", kPrevious);
       return Files{folder / "nowhere/board.pcb", folder / "turned.pcb", folder / "turned.pcb"};
     },
     "the board to turn {IN}: its folder does not exist: Invalid filename."},
    {"OutputFolderMissing",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_PRJ.PCB"));
       return Files{folder / "board.pcb", folder / "nowhere/turned.pcb", folder / "board.pcb"};
     },
     "the output {OUT}: its folder does not exist: Invalid filename."},
    {"InputIsFolder",
     [](const TempFolder& folder) {
       fs::create_directory(folder / "boards");
       WriteFile(folder / "turned.pcb", kPrevious);
       return Files{folder / "boards", folder / "turned.pcb", folder / "turned.pcb"};
     },
     "the board to turn {IN}: it is a folder: File access denied."},
    {"OutputIsFolder",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_PRJ.PCB"));
       fs::create_directory(folder / "turned.pcb");
       return Files{folder / "board.pcb", folder / "turned.pcb", folder / "board.pcb"};
     },
     "the output {OUT}: it is a folder: File access denied."},
    {"InputAsOutput",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_DEMO.PCB"));
       return Files{folder / "board.pcb", folder / "board.pcb", folder / "board.pcb"};
     },
     "the output {OUT}: it is the board being read: I/O error 32."},
    {"InputAsOutputThroughSymlink",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_DEMO.PCB"));
       fs::create_symlink("board.pcb", folder / "link.pcb");
       return Files{folder / "board.pcb", folder / "link.pcb", folder / "board.pcb"};
     },
     "the output {OUT}: it is the board being read: I/O error 32."},
    {"InputAsOutputThroughHardLink",
     [](const TempFolder& folder) {
       WriteFile(folder / "board.pcb", Board("kicad_DEMO.PCB"));
       fs::create_hard_link(folder / "board.pcb", folder / "same.pcb");
       return Files{folder / "board.pcb", folder / "same.pcb", folder / "board.pcb"};
     },
     "the output {OUT}: it is the board being read: I/O error 32."},
    {"CoordinateBeyondDouble",
     [](const TempFolder& folder) {
       return BoardTo(folder, folder / "turned.pcb",
                      BoardWithBadRecordInTheMiddle("FV\r\n1e400 2000 50 28\r\n"));
     },
     "{IN}:34428: Floating point overflow."},
    {"CoordinateBeyond64Bits",
     [](const TempFolder& folder) {
       return BoardTo(folder, folder / "turned.pcb",
                      BoardWithBadRecordInTheMiddle("FV\r\n1e19 2000 50 28\r\n"));
     },
     "{IN}:34428: Invalid floating point operation."},
    {"OutputFolderReadOnly",
     [](const TempFolder& folder) {
       fs::create_directory(folder / "locked");
       Files files = BoardTo(folder, folder / "locked/turned.pcb", Board("kicad_PRJ.PCB"));
       fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return files;
     },
     "the output {OUT}: its folder may not be written: File access denied.", true},
    {"OutputFileReadOnly",
     [](const TempFolder& folder) {
       Files files = BoardTo(folder, folder / "turned.pcb", Board("kicad_PRJ.PCB"));
       fs::permissions(files.output, fs::perms::owner_read);
       return files;
     },
     "the output {OUT}: the file may not be written: File access denied.", true},
};

class RealFaultThroughCli : public ::testing::TestWithParam<RealFault> {};

TEST_P(RealFaultThroughCli, StopsWithMessageAndKeepsFiles) {
  const RealFault& fault = GetParam();
  if (fault.needs_permissions && ::geteuid() == 0) {
    GTEST_SKIP() << "root passes every permission check; the fault table injects refused access";
  }
  TempFolder folder;
  const Files files = fault.make(folder);
  const std::string kept = ReadFile(files.kept);
  const auto listing = [&folder] {
    std::vector<std::string> names;
    for (auto& entry : fs::recursive_directory_iterator(folder.path())) {
      names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  const CliResult result = RunCli({"-q", files.input, files.output}, folder);

  EXPECT_EQ(result.exit_code, 1);
  // "velmaro-cli: ROLE FILE: CAUSE: message.", or "FILE:LINE: message." for
  // a point that fails.
  std::string message = fault.message;
  for (const auto& [mark, name] :
       {std::pair<std::string, std::string>{"{IN}", files.input}, {"{OUT}", files.output}}) {
    if (const std::size_t at = message.find(mark); at != std::string::npos) {
      message.replace(at, mark.size(), name);
    }
  }
  EXPECT_EQ(result.err, "velmaro-cli: " + message + "\n");
  EXPECT_EQ(ReadFile(files.kept), kept);
  EXPECT_EQ(listing(), before) << "the run created or removed a file";
}

std::string CaseName(const ::testing::TestParamInfo<RealFault>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cli, RealFaultThroughCli, ::testing::ValuesIn(kRealFaults), CaseName);

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A coordinate the arithmetic cannot take stops the run at that very point:
// the log holds the lines of every point before it and none after.
TEST(RealFaultThroughCli, LogEndsAtTheFailingPoint) {
  TempFolder folder;
  WriteFile(folder / "half.pcb", Board("kicad_DEMO.PCB", 7));
  const CliResult half = RunCli({folder / "half.pcb", folder / "half-turned.pcb"}, folder);
  ASSERT_EQ(half.exit_code, 0) << half.err;
  ASSERT_GT(Lines(half.out), 0u);

  for (const char* record : {"FV\r\n1e400 2000 50 28\r\n", "FV\r\n1e19 2000 50 28\r\n"}) {
    SCOPED_TRACE(record);
    WriteFile(folder / "board.pcb", BoardWithBadRecordInTheMiddle(record));
    const CliResult result = RunCli({folder / "board.pcb", folder / "turned.pcb"}, folder);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, half.out);
    EXPECT_FALSE(Exists(folder / "turned.pcb"));
  }
}

}  // namespace
}  // namespace velmaro::hardening
