// End-to-end tests of velmaro-cli: the real program on real files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "arithmetic/numbers.h"
#include "run/board_box.h"
#include "run/point_transform.h"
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

// Whether this velmaro-cli has --picture: a build without cairo and libpng
// has not.
#ifdef VELMARO_PICTURE
constexpr bool kPictures = true;
#else
constexpr bool kPictures = false;
#endif
// Whether the picture is drawn by a module that velmaro-cli opens for it
// (Linux) rather than linked in.
#ifdef VELMARO_PICTURE_MODULE
constexpr bool kPictureModule = true;
#else
constexpr bool kPictureModule = false;
#endif
// Whether velmaro-cli runs here under glibc's own loader, which lists the
// libraries a program loads as it starts; not under an emulator.
#ifdef VELMARO_NATIVE_GLIBC
constexpr bool kNativeGlibc = true;
#else
constexpr bool kNativeGlibc = false;
#endif

// Single quotes keep spaces, $ and * literal, and an empty text still makes a word, '', so a case
// such as {"--angle", ""} really passes an empty value. A quote inside the text closes the word,
// is added escaped, and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CliRun {
  int exit_code;
  std::string out;
  std::string err;
};

// The environment text goes in unquoted and may hold more than variable settings: PictureNameTest
// passes "cd folder &&" there. Callers quote the paths inside it themselves.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& environment = "") {
  // Kept apart from the test's own folder, so that tests which list or count their folder's
  // entries do not meet these two files.
  TempFolder streams;
  std::string command = environment + " " + Quoted(program);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  // Separate files keep the streams from mixing. Input from /dev/null ends at once, so a run that
  // reads "-" does not wait for a terminal.
  command += " >" + Quoted(streams / "out") + " 2>" + Quoted(streams / "err") + " </dev/null";
  const int status = std::system(command.c_str());
  // The files are read while streams still exists, after std::system has waited for the command.
  // WEXITSTATUS takes the exit code out of the wait status, where Linux stores code 2 as 512.
  return {WEXITSTATUS(status), ReadFile(streams / "out"), ReadFile(streams / "err")};
}

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& environment = "") {
  return RunProgram(VELMARO_CLI, arguments, environment);
}

// Splits at \n alone and keeps a \r at the end of a line. A last line without \n counts and a
// final \n adds no empty line, so a comparison does not see whether the last \n was there.
std::vector<std::string> SplitLf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Turns the same board with the program and with RotateRun in this process, then compares file and
// log. No options are given, so the program's defaults must also match those of a
// default-constructed Fields.
TEST(VelmaroCli, TurnsTheSampleBoardAsTheLibraryDoes) {
  TempFolder folder;
  const std::string sample = std::string(VELMARO_EXAMPLES) + "/sample.pcb";
  const CliRun run = RunCli({sample, folder / "cli.pcb"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  Fields defaults;
  RecordingLog log;
  // The program takes its decimal separator from the locale of the test run, so the two logs can
  // be compared where that separator is a point, as given here.
  RotateRun(SystemFileSystem(), sample, folder / "library.pcb", {defaults, log, '.'});
  EXPECT_EQ(ReadFile(folder / "cli.pcb"), ReadFile(folder / "library.pcb"));
  EXPECT_EQ(SplitLf(run.out), log.lines);
  // The fixed count keeps the comparison above from passing on two empty logs.
  EXPECT_EQ(log.lines.size(), 15u);
}

// One set of options and its effect on the point 3000 2000. name becomes part of the test's name,
// so it must be unique and hold letters, digits or underscores.
struct OptionCase {
  const char* name;
  std::vector<std::string> options;
  const char* turned;  // the coordinate line that 3000 2000 becomes
  const char* log;
};

class OptionTest : public testing::TestWithParam<OptionCase> {};

// By default the centre is 2000 2000 and the angle 90, so the point 1000 to the right lands at
// 2000 3000. LenientTexts reads $64 as 100, abc as 0, 2000.7 as 2000 and 12.5x as 125: 2000 + 1000
// cos 125 + 100 gives 1526, and 2000 + 1000 sin 125 gives 2819. AllFive turns by 180 about 0 0 to
// -3000 -2000, then adds 10 and -10.
TEST_P(OptionTest, ReadsTheTextsAsTheWindowsFields) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 7\r\n");
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back(folder / "in.pcb");
  arguments.push_back(folder / "out.pcb");
  const CliRun run = RunCli(arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(folder / "out.pcb"), std::string("FP\r\n") + GetParam().turned + "\r\n\r\n");
  EXPECT_EQ(run.out, GetParam().log);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Options, OptionTest, testing::Values(
    OptionCase{"Defaults", {}, "2000 3000 7", "Rad = 1000 angle = 90 3000 2000\n"},
    OptionCase{"AngleWithEquals", {"--angle=-90"}, "2000 1000 7", "Rad = 1000 angle = -90 3000 2000\n"},
    OptionCase{"AngleSeparate", {"--angle", "-90"}, "2000 1000 7", "Rad = 1000 angle = -90 3000 2000\n"},
    OptionCase{"EmptyAngle", {"--angle="}, "3000 2000 7", "Rad = 1000 angle = 0 3000 2000\n"},
    OptionCase{"EmptyAngleSeparate", {"--angle", ""}, "3000 2000 7", "Rad = 1000 angle = 0 3000 2000\n"},
    OptionCase{"LenientTexts", {"--x-offset=$64", "--y-offset", "abc", "--center-x=2000.7", "--angle=12.5x"},
               "1526 2819 7", "Rad = 1000 angle = 125 3000 2000\n"},
    OptionCase{"AllFive", {"--x-offset=10", "--y-offset=-10", "--angle=180", "--center-x=0", "--center-y=0"},
               "-2990 -2010 7", "Rad = 3605.55127546399 angle = 213.69006752598 3000 2000\n"},
    OptionCase{"Quiet", {"-q"}, "2000 3000 7", ""},
    OptionCase{"QuietLong", {"--quiet", "--angle=0"}, "3000 2000 7", ""}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });
// clang-format on

struct FailureCase {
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
    // The search starts again from the beginning after each replacement, so a mark may occur
    // several times, but the loop ends only if the name put in does not contain the mark itself.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.replace(at, mark.size(), name);
    }
  }
  return text;
}

class FailureTest : public testing::TestWithParam<FailureCase> {};

// Leaves /dev/full, /dev/stdout and "-" as they are, since a folder put before them would turn a
// device or a stream into an ordinary file name.
std::string InFolder(const TempFolder& folder, const std::string& name) {
  return name.starts_with('/') || name == "-" ? name : folder / name;
}

// Each case must fail with exit code 1 and one message. Two files' contents and the list of
// entries are compared afterwards, so a replaced output or a leftover temporary file would show.
TEST_P(FailureTest, ReportsAndKeepsTheOutput) {
  TempFolder folder;
  // Serves as a folder given in place of a file, and lets dir/.././good.pcb resolve to good.pcb.
  std::filesystem::create_directory(folder / "dir");
  WriteFile(folder / "board.pcb", "FP\r\n3000 2000\r\nFP\r\n1e400 2000\r\n");
  WriteFile(folder / "good.pcb", "FP\r\n3000 2000\r\n");
  WriteFile(folder / "old.pcb", "previous content");
  const std::string input = InFolder(folder, GetParam().input);
  const std::string output = InFolder(folder, GetParam().output);
  const CliRun run = RunCli({input, output});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "velmaro-cli: " + WithNames(GetParam().told, input, output) + "\n");
  EXPECT_EQ(ReadFile(folder / "old.pcb"), "previous content");
  EXPECT_EQ(ReadFile(folder / "good.pcb"), "FP\r\n3000 2000\r\n");
  std::set<std::string> entries;
  for (const std::string& name : folder.Entries()) entries.insert(name);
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

TEST(VelmaroCli, PrintsTheLogLinesMadeBeforeAFailure) {
  TempFolder folder;
  // 1e19 fits a double, unlike the 1e400 used elsewhere, and fails with a different message. The
  // first record's log line must still reach standard output, although no output file appears.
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
  // Every record holds two points, i % 977 with i and -i with 12.5, so 20000 records give 40000
  // log lines. Neither x reaches 2000, so no point falls on the default centre, where nothing
  // would be logged.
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
  // The failing run must still give all 40000 lines: what waits in the last block has to be
  // written on the way out of a failure as well.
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
  // The command is written out here because RunProgram sends standard output to a file of its own,
  // while this test needs it on /dev/full, a device that answers writes with error 28, no space
  // left.
  const std::string command = Quoted(VELMARO_CLI) + " " + Quoted(folder / "board.pcb") + " " +
                              Quoted(folder / "out.pcb") + " >/dev/full 2>" +
                              Quoted(folder / "err");
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(folder / "err"),
            "velmaro-cli: standard output: the disk is full: I/O error 28.\n");
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "earlier");
}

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
  // The program gets one side as an open stream and the other as a name, so comparing names could
  // not tell that they are one file. The board is read back afterwards because opening it for
  // writing too early would have emptied it.
  EXPECT_EQ(WEXITSTATUS(std::system(same.c_str())), 1);
  EXPECT_EQ(ReadFile(folder / "err"), "velmaro-cli: the output " + folder / "board.pcb" +
                                          ": it is the board being read: I/O error 32.\n");
  EXPECT_EQ(ReadFile(folder / "board.pcb"), "FP\r\n3000 2000\r\n");
}

// The default mode moves the pad's position and leaves its size at 62 70, while --whole-board
// swaps the two for a quarter turn, giving 70 62. The log must be the same in both modes.
TEST(VelmaroCli, WholeBoardTurnsPadsWithTheBoardAndOnlyByQuarterTurns) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 62 70 2\r\n");
  const CliRun positions = RunCli({folder / "in.pcb", folder / "positions.pcb"});
  const CliRun whole = RunCli({"--whole-board", folder / "in.pcb", folder / "whole.pcb"});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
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
  // The output is a named file here, so the log is back on standard output. The program stands
  // last in the pipe, and a pipeline's status is that of its last command, so the ASSERT sees the
  // program's own exit code.
  ASSERT_EQ(shell("cat " + Quoted(folder / "in.pcb") + " | " + dash + Quoted(folder / "file.pcb") +
                  " >" + Quoted(folder / "log")),
            0);
  EXPECT_EQ(ReadFile(folder / "file.pcb"), ReadFile(folder / "out"));
  EXPECT_EQ(ReadFile(folder / "log"), "Rad = 1000 angle = 90 3000 2000\n");

  WriteFile(folder / "bad.pcb", "FP\r\n1e400 2000\r\n");
  EXPECT_NE(shell(dash + "- <" + Quoted(folder / "bad.pcb") + " >" + Quoted(folder / "out") +
                  " 2>" + Quoted(folder / "log")),
            0);
  // The shell empties this file when it opens it for >, so the earlier board is gone and "" shows
  // that the failing run wrote no part of its own.
  EXPECT_EQ(ReadFile(folder / "out"), "");
  EXPECT_EQ(ReadFile(folder / "log"), "velmaro-cli: standard input:2: Floating point overflow.\n");
}

struct WarningCase {
  const char* name;
  std::string board;
  // Either empty or --angle=0: the test translates any options at all into angle 0 for the library
  // run, so a case with other options needs a change there too.
  std::vector<std::string> options;
  std::string warnings;  // after "velmaro-cli: warning: "; IN stands for the input's name
};

class WarningTest : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningTest, WarnsAfterASuccessfulRunAndChangesNothingElse) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", GetParam().board);
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back(folder / "in.pcb");
  arguments.push_back(folder / "out.pcb");
  const CliRun run = RunCli(arguments);
  EXPECT_EQ(run.exit_code, 0);
  std::string expected;
  // One line of the text stands for one message, and the first IN in it becomes the input's path.
  // Empty warnings give no lines, so standard error must then be empty.
  for (const std::string& line : SplitLf(GetParam().warnings)) {
    std::string shown = line;
    if (const auto at = shown.find("IN"); at != std::string::npos) {
      shown.replace(at, 2, folder / "in.pcb");
    }
    expected += "velmaro-cli: warning: " + shown + "\n";
  }
  EXPECT_EQ(run.err, expected);

  Fields fields;
  if (!GetParam().options.empty()) fields.angle = "0";
  RecordingLog log;
  RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "library.pcb", {fields, log, '.'});
  EXPECT_EQ(ReadFile(folder / "out.pcb"), ReadFile(folder / "library.pcb"));
}

const std::string kNotABoard =
    "IN: no \"PCB FILE\" header and no record found; is it an Autotrax ASCII board?";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Warnings, WarningTest, testing::Values(
    WarningCase{"Board", "PCB FILE 4\r\nFT\r\n3000 2000 2500 2500 10 1\r\n", {}, ""},
    WarningCase{"RecordsWithoutHeader", "FV\r\n3000 2000 50 28\r\n", {}, ""},
    WarningCase{"HeaderWithoutRecords", "PCB FILE 4\r\n", {}, ""},
    WarningCase{"Empty", "", {}, kNotABoard},
    WarningCase{"Text", "root:x:0:0:root:/root:/bin/bash\nFP x 2\n", {},
                kNotABoard + "\nIN: 1 line begins with a record keyword but could not be read as a record (line 2); it was copied unchanged"},
    WarningCase{"HeaderNotFirst", "\r\nPCB FILE 4\r\n", {}, kNotABoard},
    WarningCase{"PointsOutside", "PCB FILE 4\r\nFT\r\n3000 2000 3000 5000 10 1\r\nFV\r\n1000 1000 50 28\r\n", {},
                "1 point (of 3) outside 0 to 32000 mil; the output's points span x -1000 to 3000, y 1000 to 3000"},
    WarningCase{"PointOnTheEdgeIsInside", "PCB FILE 4\r\nFV\r\n0 32000 50 28\r\n", {"--angle=0"}, ""},
    WarningCase{"PointBeyondTheEdge", "PCB FILE 4\r\nFV\r\n32001 0 50 28\r\n", {"--angle=0"},
                "1 point (of 1) outside 0 to 32000 mil; the output's points span x 32001 to 32001, y 0 to 0"},
    WarningCase{"OneLineRecordIsARecord", "FV 3000 2000\r\n", {}, ""},
    WarningCase{"PadNamedAsAKeyword", "PCB FILE 4\r\nCP 3000 2000 60 60 1 28 1 13\r\nCT\r\nCP 3000 2000 60 60 1 28 1 13\r\nCT\r\n", {},
                "IN: 1 record line does not hold the record's points as whole numbers (line 4); a name or text that reads as a keyword may have started a record there"},
    WarningCase{"LinesThatLookLikeRecords", "PCB FILE 4\r\nCP\r\n3000 2000\r\nCP 1\r\nFT 3000 2000 1\r\nCOMP U1\r\n", {},
                "IN: 3 lines begin with a record keyword but could not be read as records (the first at line 4); they were copied unchanged"}),
    [](const testing::TestParamInfo<WarningCase>& info) { return info.param.name; });
// clang-format on

struct ReadingCase {
  const char* name;
  // Each is written as --name=text in one argument. The test takes it apart at the first = to fill
  // the library's Fields, so the form with a separate value does not work here, and a name outside
  // its map throws.
  std::vector<std::string> options;
  std::string warnings;  // the lines after "velmaro-cli: warning: "
};

class ReadingWarningTest : public testing::TestWithParam<ReadingCase> {};

// DecimalComma stops at the comma and gives 12, while TrailingText drops the point and the letter
// and gives 125. Wrapping takes 2147483648 round to -2147483648: the point then lies 3000 +
// 2147483648 = 2147486648 from the centre, which a quarter turn adds to 2000 for y 2147488648.
// Warnings name x-offset before angle before center-x, whatever order they were given in.
TEST_P(ReadingWarningTest, TellsHowEachOptionWasReadAndTurnsByThatReading) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFP\r\n3000 2000 7\r\n");
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back(folder / "in.pcb");
  arguments.push_back(folder / "out.pcb");
  const CliRun run = RunCli(arguments);
  EXPECT_EQ(run.exit_code, 0);
  std::string expected;
  for (const std::string& line : SplitLf(GetParam().warnings)) {
    expected += "velmaro-cli: warning: " + line + "\n";
  }
  EXPECT_EQ(run.err, expected);

  // The texts turn as they always did.
  Fields fields;
  const std::map<std::string, std::string*> texts = {{"--x-offset", &fields.x_offset},
                                                     {"--y-offset", &fields.y_offset},
                                                     {"--angle", &fields.angle},
                                                     {"--center-x", &fields.center_x},
                                                     {"--center-y", &fields.center_y}};
  for (const std::string& option : GetParam().options) {
    const std::size_t equals = option.find('=');
    *texts.at(option.substr(0, equals)) = option.substr(equals + 1);
  }
  RecordingLog log;
  RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "library.pcb", {fields, log, '.'});
  EXPECT_EQ(ReadFile(folder / "out.pcb"), ReadFile(folder / "library.pcb"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Readings, ReadingWarningTest, testing::Values(
    ReadingCase{"AsTheySay", {"--angle=-12.5", "--x-offset=+10", "--center-y= 2000"}, ""},
    ReadingCase{"DecimalComma", {"--angle=12,5"}, "--angle \"12,5\" read as 12"},
    ReadingCase{"TrailingText", {"--angle=12.5x"}, "--angle \"12.5x\" read as 125"},
    ReadingCase{"Unit", {"--x-offset=10mm"}, "--x-offset \"10mm\" read as 10"},
    ReadingCase{"Junk", {"--y-offset=abc"}, "--y-offset \"abc\" read as 0"},
    ReadingCase{"Empty", {"--angle="}, "--angle \"\" read as 0"},
    ReadingCase{"Wrapping", {"--center-x=2147483648"}, "--center-x \"2147483648\" read as -2147483648\n"
                "1 point (of 1) outside 0 to 32000 mil; the output's points span x -2147483648 to -2147483648, y 2147488648 to 2147488648"},
    ReadingCase{"Hexadecimal", {"--center-y=0x7D0"}, "--center-y \"0x7D0\" read as 2000"},
    ReadingCase{"OneLineEachInOptionOrder", {"--center-x=2000.7", "--angle=90deg", "--x-offset=$10"},
                "--x-offset \"$10\" read as 16\n--angle \"90deg\" read as 90\n--center-x \"2000.7\" read as 2000"}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });
// clang-format on

TEST(VelmaroCli, AngleTooLargeIsToldBeforeTheRunFails) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFV\r\n3000 2000 50 28\r\n");
  const CliRun run = RunCli({"-q", "--angle=1e400", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "velmaro-cli: warning: --angle \"1e400\" too large (Floating point overflow)\n"
            "velmaro-cli: " +
                folder / "in.pcb" + ":3: Floating point overflow.\n");
}

// Works out the centre with the library, passes it as --center-x and --center-y, and expects
// --center board to give the same result. Each mode uses the box that ReadBoardBox gives for it.
TEST(VelmaroCli, CenterBoardTurnsAboutTheMiddleOfTheInputsBox) {
  const std::string board = testing_support::TestBoardPath("kicad_DEMO.PCB");
  for (const bool whole_board : {false, true}) {
    const std::optional<BoardBox> box = ReadBoardBox(
        SystemFileSystem(), board, whole_board ? TurnMode::kWholeBoard : TurnMode::kPositions);
    ASSERT_TRUE(box);
    const Coordinates middle = BoxCentre(*box);
    TempFolder folder;
    // 90 degrees is an angle that --whole-board accepts as well, and the offset shows that it
    // still applies when the centre comes from the board.
    std::vector<std::string> common = {"--angle=90", "--x-offset=25"};
    if (whole_board) common.push_back("--whole-board");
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
      // A warning about --center-x would quote abc, which the run with given numbers cannot hold,
      // so equal messages show that the overridden text was not read.
      EXPECT_EQ(board_centre.err, given.err);
      EXPECT_EQ(ReadFile(folder / "board.pcb"), ReadFile(folder / "given.pcb"));
    }
  }
}

// --center board needs one pass for the box and one for the turn, so an input that is gone after
// one pass is wrong usage, exit code 2, with nothing written.
TEST(VelmaroCli, CenterBoardNeedsAnInputThatCanBeReadTwice) {
  TempFolder folder;
  const std::string board = "PCB FILE 4\r\nFV\r\n3000 2000 50 28\r\n";
  WriteFile(folder / "in.pcb", board);
  const std::string fifo = folder / "fifo";
  // Nobody writes to this fifo, so an ordinary open for reading would wait for a writer. The test
  // ends only because the program turns the fifo down without such a wait.
  ASSERT_EQ(std::system(("mkfifo " + Quoted(fifo)).c_str()), 0);
  for (const std::string& input : {std::string("-"), fifo}) {
    const CliRun run = RunCli({"--center", "board", input, folder / "out.pcb"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("--center board reads INPUT twice"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.pcb"));
  }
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

TEST(VelmaroCli, PictureChangesNeitherOutputNorLog) {
  if (!kPictures) GTEST_SKIP() << "built without the picture library";
  TempFolder folder;
  const std::string board = testing_support::TestBoardPath("kicad_DEMO.PCB");
  for (const char* mode : {"--angle=30", "--whole-board"}) {
    SCOPED_TRACE(mode);
    const CliRun plain = RunCli({mode, board, folder / "plain.pcb"});
    const CliRun pictured =
        RunCli({mode, "--picture", folder / "turn.svg", board, folder / "pictured.pcb"});
    ASSERT_EQ(pictured.exit_code, 0) << pictured.err;
    EXPECT_EQ(ReadFile(folder / "pictured.pcb"), ReadFile(folder / "plain.pcb"));
    EXPECT_EQ(pictured.out, plain.out);
    EXPECT_EQ(pictured.err, plain.err);
    const std::string svg = ReadFile(folder / "turn.svg");
    for (const char* id : {"id=\"before\"", "id=\"after\"", "id=\"centre\""}) {
      EXPECT_NE(svg.find(id), std::string::npos) << id;
    }
  }
}

TEST(VelmaroCli, PictureFormatFollowsTheExtension) {
  if (!kPictures) GTEST_SKIP() << "built without the picture library";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFT\r\n3000 2000 2500 2500 10 1\r\n");
  // Each name is paired with the first bytes of its format. turn.PDF shows that the extension's
  // case does not matter. The escape \x89 ends before P, which is no hexadecimal digit.
  const std::vector<std::pair<std::string, std::string>> formats{
      {"turn.png", "\x89PNG"}, {"turn.PDF", "%PDF"}, {"turn.svg", "<?xml"}};
  for (const auto& [name, start] : formats) {
    const CliRun run = RunCli({"--picture", folder / name, folder / "in.pcb", folder / "out.pcb"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(ReadFile(folder / name).starts_with(start)) << name;
  }
  // A name that gives no format, or that would replace a board of the run,
  // is wrong usage: nothing runs and nothing is written.
  WriteFile(folder / "board.png", "PCB FILE 4\r\n");
  // turn.gif and turn give no accepted format. board.png is a board under a picture's extension,
  // so its format passes and the clash with the input is left as the reason; sub/../board.png
  // spells that clash differently.
  const std::vector<std::vector<std::string>> refused{
      {"--picture", folder / "turn.gif", folder / "in.pcb", folder / "new.pcb"},
      {"--picture", folder / "turn", folder / "in.pcb", folder / "new.pcb"},
      {"--picture", folder / "board.png", folder / "board.png", folder / "new.pcb"},
      {"--picture", folder / "sub/../board.png", folder / "board.png", folder / "new.pcb"}};
  // Made before the runs, as sub/../board.png names a file only while sub exists.
  std::filesystem::create_directory(folder / "sub");
  for (const std::vector<std::string>& arguments : refused) {
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments[1];
    EXPECT_TRUE(run.err.starts_with("velmaro-cli: --picture: ")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "new.pcb"));
  }
  EXPECT_EQ(ReadFile(folder / "board.png"), "PCB FILE 4\r\n");
}

struct PictureNameCase {
  const char* name;
  std::vector<std::string> arguments;  // from the test folder, where the run starts
  bool refused;
};

// gtest finds this through the type's namespace and uses it to show the parameter; without it the
// object would be dumped as bytes.
void PrintTo(const PictureNameCase& names, std::ostream* out) {
  *out << names.name;
}

class PictureNameTest : public testing::TestWithParam<PictureNameCase> {};

// A picture that names the input or the output, in any spelling, would
// replace a board without a word: it is wrong usage, and nothing runs. The
// folder holds in.pcb, board.svg (a board), the folder sub, and the links
// link.svg -> out.svg (dangling: out.svg is the output, not there yet),
// board-link.svg -> board.svg, sub/up.svg -> ../out.svg and sublink -> sub.
TEST_P(PictureNameTest, RefusesANameOfTheRunsBoards) {
  if (!kPictures) GTEST_SKIP() << "built without the picture library";
  TempFolder folder;
  const std::string board = "PCB FILE 4\r\nFT\r\n3000 2000 2500 2500 10 1\r\n";
  WriteFile(folder / "in.pcb", board);
  WriteFile(folder / "board.svg", board);
  std::filesystem::create_directory(folder / "sub");
  // A symbolic link may be made before its target exists. Its text is resolved from the folder
  // that holds the link, so sub/up.svg needs ../out.svg to reach the same file.
  std::filesystem::create_symlink("out.svg", folder / "link.svg");
  std::filesystem::create_symlink("board.svg", folder / "board-link.svg");
  std::filesystem::create_symlink("../out.svg", folder / "sub/up.svg");
  std::filesystem::create_symlink("sub", folder / "sublink");
  std::vector<std::string> arguments = {"-q", "--picture"};
  for (std::string argument : GetParam().arguments) {
    // Replaces the 8 letters of ABSOLUTE and keeps the slash: ABSOLUTE/out.svg becomes the
    // folder's path followed by /out.svg.
    if (argument.starts_with("ABSOLUTE/")) argument.replace(0, 8, folder.path().string());
    arguments.push_back(argument);
  }
  const auto entries = [&folder] {
    std::set<std::string> names;
    // Descends into sub, so a file written there is seen too. By the iterator's default, links to
    // folders are listed but not entered, so sublink adds a single entry.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
      names.insert(std::filesystem::relative(entry.path(), folder.path()).string());
    }
    return names;
  };
  const std::set<std::string> before = entries();
  // The cd makes the relative names refer to the test folder, and && keeps the program from
  // running elsewhere if it fails. The redirections that RunProgram adds follow the cd, so they
  // rely on absolute paths.
  const CliRun run = RunCli(arguments, "cd " + Quoted(folder.path().string()) + " &&");
  if (!GetParam().refused) {
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return;
  }
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            "velmaro-cli: --picture: " + arguments[2] + " is a board of this run");
  EXPECT_NE(run.err.find("\nusage: velmaro-cli"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(entries(), before) << "a file was written";
  EXPECT_EQ(ReadFile(folder / "board.svg"), board);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Spellings, PictureNameTest, testing::Values(
    PictureNameCase{"OutputAsGiven", {"out.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"OutputWithDot", {"./out.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"OutputWithDotDot", {"sub/../out.svg", "in.pcb", "./out.svg"}, true},
    PictureNameCase{"OutputAbsolute", {"ABSOLUTE/out.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"OutputPastAMissingFolder", {"none/../out.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"DanglingLinkToTheOutput", {"link.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"OutputThroughADanglingLink", {"out.svg", "in.pcb", "link.svg"}, true},
    PictureNameCase{"RelativeLinkInAFolder", {"sub/up.svg", "in.pcb", "out.svg"}, true},
    PictureNameCase{"ThroughAFolderLink", {"sublink/x.svg", "in.pcb", "sub/x.svg"}, true},
    PictureNameCase{"InputAsGiven", {"board.svg", "board.svg", "out.pcb"}, true},
    PictureNameCase{"LinkToTheInput", {"board-link.svg", "board.svg", "out.pcb"}, true},
    PictureNameCase{"InputThroughALink", {"sub/../board.svg", "board-link.svg", "out.pcb"}, true},
    PictureNameCase{"AnotherName", {"turn.svg", "in.pcb", "out.svg"}, false},
    // Letters of another case name another file here; on Windows the same.
    PictureNameCase{"AnotherCase", {"OUT.svg", "in.pcb", "out.svg"}, false},
    PictureNameCase{"ASiblingsName", {"sub/out.svg", "in.pcb", "out.svg"}, false}),
    [](const testing::TestParamInfo<PictureNameCase>& info) { return info.param.name; });
// clang-format on

TEST(VelmaroCli, PictureOnlyAfterASuccessfulRun) {
  if (!kPictures) GTEST_SKIP() << "built without the picture library";
  TempFolder folder;
  WriteFile(folder / "bad.pcb", "FP\r\n3000 2000\r\nFP\r\n1e400 2000\r\n");
  WriteFile(folder / "turn.png", "earlier picture");
  const CliRun run =
      RunCli({"--picture", folder / "turn.png", folder / "bad.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadFile(folder / "turn.png"), "earlier picture");
  // The two entries are bad.pcb and turn.png: neither an output nor a temporary file was left.
  EXPECT_EQ(folder.Entries().size(), 2u);
}

// The picture's failures come from the picture library, which on Linux sits
// in a module of its own: they reach the program's message and exit code as
// any other failure does, after the board itself has been written.
TEST(VelmaroCli, APictureThatCannotBeWrittenFailsTheRun) {
  if (!kPictures) GTEST_SKIP() << "built without the picture library";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFT\r\n3000 2000 2500 2500 10 1\r\n");
  const CliRun run = RunCli(
      {"-q", "--picture", folder / "missing/turn.png", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "velmaro-cli: the picture " + folder / "missing/turn.png" +
                         ": its folder does not exist: Invalid filename.\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "out.pcb"));
}

// The picture's libraries are loaded only for a picture: glibc's loader
// lists what the program loads at its start.
TEST(VelmaroCli, StartsWithoutThePicturesLibraries) {
  if (!kPictureModule) GTEST_SKIP() << "built without the picture module";
  // With LD_TRACE_LOADED_OBJECTS set, glibc's loader prints the libraries it would load and exits
  // in place of starting the program, so --version itself is not carried out.
  const CliRun run = RunCli({"--version"}, "LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Shows that a list of libraries was printed. Without this check the loop below would pass on
  // any other text, such as a version line.
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  for (const char* library : {"libcairo", "libpng", "libfontconfig", "libX11"}) {
    EXPECT_EQ(run.out.find(library), std::string::npos) << library;
  }
}

// MPFR is opened only when a rounding needs it, about one in 2^46.
TEST(VelmaroCli, StartsWithoutMpfr) {
  if (!kNativeGlibc) GTEST_SKIP() << "not run by glibc's loader here";
  const CliRun run = RunCli({"--version"}, "LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_NE(run.out.find("libc.so"), std::string::npos) << run.out;
  // libgmp is looked for as well because MPFR depends on it and would bring it in.
  for (const char* library : {"libmpfr", "libgmp"}) {
    EXPECT_EQ(run.out.find(library), std::string::npos) << library;
  }
}

// A program without its picture module runs boards, and fails a picture
// before it reads the board, naming the module and why it cannot be loaded.
TEST(VelmaroCli, PictureWithoutItsModuleFailsClearly) {
  if (!kPictureModule) GTEST_SKIP() << "built without the picture module";
  TempFolder folder;
  const std::string program = folder / "velmaro-cli";
  std::filesystem::copy_file(VELMARO_CLI, program);
  WriteFile(folder / "in.pcb", "FP\r\n3000 3000\r\n");
  const CliRun plain = RunProgram(program, {"-q", folder / "in.pcb", folder / "plain.pcb"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const CliRun pictured = RunProgram(
      program, {"--picture", folder / "turn.svg", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(pictured.exit_code, 1);
  EXPECT_TRUE(pictured.err.starts_with(
      "velmaro-cli: --picture needs the picture module velmaro-picture.so: "))
      << pictured.err;
  EXPECT_NE(pictured.err.find("No such file"), std::string::npos) << pictured.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "out.pcb"));
  EXPECT_FALSE(std::filesystem::exists(folder / "turn.svg"));
}

TEST(VelmaroCli, WithoutThePictureLibraryPictureIsWrongUsage) {
  if (kPictures) GTEST_SKIP() << "built with the picture library";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 3000\r\n");
  const CliRun run =
      RunCli({"--picture", folder / "turn.svg", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("--picture"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage: velmaro-cli"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("[--picture FILE]"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(VelmaroCli, WritesToAPipeThroughDevStdout) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 7\r\n");
  // -q keeps log lines out of the board's stream. The status that std::system gives is cat's, the
  // last command of the pipe, so a failure of the program would show in what cat received.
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
  // 50000 records of 15 bytes make a board of 750000 bytes, and the log has 32 bytes a line,
  // 1600000 in all. A Linux pipe holds 65536 bytes by default.
  for (int i = 0; i < 50000; ++i) board += "FP\r\n3000 2000\r\n";
  WriteFile(folder / "in.pcb", board);
  // A pipeline's status is that of its last command, head, so echo saves the program's own code to
  // a file from within the braces.
  std::string command = "{ " + Quoted(VELMARO_CLI);
  for (const std::string& option : GetParam().options) command += " " + Quoted(option);
  command += " " + Quoted(folder / "in.pcb") + " " + Quoted(InFolder(folder, GetParam().output)) +
             " 2>" + Quoted(folder / "err") + "; echo $? >" + Quoted(folder / "code") +
             "; } | head -n 3 >" + Quoted(folder / "head");
  ASSERT_EQ(std::system(command.c_str()), 0);
  // 1 rather than 141, the code a shell gives for a program ended by SIGPIPE (128 + 13): the
  // failed write has to come back as an error that the program can report.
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

TEST(VelmaroCli, WrongUsageExitsWithTwo) {
  // The first list spells out its type so that the other braced lists can be converted to it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"only-input.pcb"}, {"a", "b", "c"}, {"--turn=5", "a", "b"}}) {
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("usage: velmaro-cli"), std::string::npos) << run.err;
  }
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--center-x"), std::string::npos);
  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_NE(version.out.find("velmaro-cli"), std::string::npos);
}

// An option's text with control characters is quoted on one line.
TEST(VelmaroCli, WarningsEscapeControlCharacters) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFP\r\n3000 2000 7\r\n");
  // Holds a line break, other control characters, DEL, a backslash before an x, and the two UTF-8
  // bytes of one letter. The control characters and DEL come out escaped; the backslash and the
  // letter stay as they are. The number ends at the line break, hence 90.
  const CliRun run = RunCli({"-q", std::string("--angle=90\n\r\t\x01\x1b\x7f\\x\xc3\xa9"),
                             "--x-offset=\x1f", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err,
            "velmaro-cli: warning: --x-offset \"\\x1f\" read as 0\n"
            "velmaro-cli: warning: --angle \"90\\n\\r\\t\\x01\\x1b\\x7f\\x\xc3\xa9\" read as 90\n");
}

// A separator of several bytes goes into the log whole: U+066B in ps_AF
// (glibc's fa_IR has ".").
TEST(VelmaroCli, LogsASeparatorOfSeveralBytesWhole) {
  TempFolder locales;
  const std::string build =
      "localedef -i ps_AF -f UTF-8 " + Quoted(locales / "ps_AF.UTF-8") + " >/dev/null 2>&1";
  // localedef compiles the locale into the test's folder, so none has to be installed. Where the
  // tool or the locale's source is absent, the test skips.
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "localedef cannot build ps_AF here";
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 3000\r\nFP\r\n3000 2500\r\n");
  // LOCPATH makes glibc look for locales in this folder, and LC_ALL overrides the other locale
  // settings of the environment.
  const std::string environment =
      "LOCPATH=" + Quoted(locales.path().string()) + " LC_ALL=ps_AF.UTF-8";
  const CliRun run = RunCli({folder / "in.pcb", folder / "out.pcb"}, environment);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The literals are split after \xab because a hexadecimal escape takes in all the hexadecimal
  // digits that follow it. The first point is 1000 and 1000 from the centre: distance
  // 1414.2135623731, angle 45 + 90 = 135. The second is 1000 and 500 away: 1118.03398874989 and
  // 26.565051177078 + 90.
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

// The man page is written by hand: its options must stay those of --help.
std::set<std::string> HelpOptions() {
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  std::set<std::string> options;
  bool in_options = false;
  for (const std::string& line : SplitLf(help.out)) {
    // An empty line or one without a leading space ends the section, unless it is the heading
    // "Options:", which opens it.
    if (line.empty() || line[0] != ' ') {
      in_options = line == "Options:";
    } else if (in_options) {
      // "  -q,--quiet    print ...": the names up to the first space after them.
      const std::string names = line.substr(2, line.find(' ', 2) - 2);
      // For -q,--quiet the first round takes -q up to the comma, the second takes --quiet up to
      // the end at 10, and at = 11 stops the loop. Names must begin in the third column: a line
      // indented further would put an empty option into the set.
      for (std::size_t at = 0, end; at <= names.size(); at = end + 1) {
        end = std::min(names.find(',', at), names.size());
        options.insert(names.substr(at, end - at));
      }
    }
  }
  return options;
}

/// The options named in one section of the man page, its escapes undone.
std::set<std::string> ManPageOptions(const std::string& section) {
  std::string text = ReadFile(VELMARO_MAN_PAGE);
  // Font changes such as \fB are dropped and \- becomes a plain hyphen, so \fB\-\-quiet\fR is
  // searched as --quiet.
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  // The line breaks around the heading make it match as a whole line. An absent section throws, so
  // it cannot pass for one without options.
  const std::size_t start = text.find("\n.SH " + section + "\n");
  if (start == std::string::npos) throw std::runtime_error("no section " + section);
  // The search for the next heading starts one past this one, or it would find the same again. In
  // the last section find gives npos, and substr takes the rest.
  const std::string body = text.substr(start, text.find("\n.SH ", start + 1) - start);
  std::set<std::string> options;
  // An option counts at the start or after white space, a comma, | or [, so the -cli in
  // velmaro-cli is not taken for one. The name stops at =, so --angle=DEG gives --angle.
  const std::regex option(R"((?:^|[\s,|\[])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator it(body.begin(), body.end(), option), end; it != end; ++it)
    options.insert((*it)[1]);
  return options;
}

// Each section is compared with --help as a set, so an option lacking on either side fails the
// test, while order and repeats do not matter.
TEST(ManPage, ListsTheOptionsOfHelp) {
  std::set<std::string> help = HelpOptions();
  ASSERT_FALSE(help.empty());
  // The man page describes the program with pictures.
  if (!kPictures) {
    // second is true only if --picture was not in the set, so this also checks that --help does
    // not offer it in such a build.
    EXPECT_TRUE(help.insert("--picture").second);
  }
  EXPECT_EQ(ManPageOptions("SYNOPSIS"), help);
  EXPECT_EQ(ManPageOptions("OPTIONS"), help);
}

TEST(ManPage, RendersWithoutWarnings) {
  TempFolder folder;
  const std::string command =
      "groff -man -ww -z " + Quoted(VELMARO_MAN_PAGE) + " 2>" + Quoted(folder / "warnings");
  // -ww turns on all of groff's warnings and -z drops the formatted page, leaving just messages
  // for the file. Where groff is not installed the test fails and does not skip.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(folder / "warnings"), "");
}

// Real boards: a walk written out here again, line by line, decides which
// lines are coordinate lines; every other line must come back as it went in.
std::vector<std::string> SplitBoardLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // \r, \n and \r\n each end one line, so a\rb\r\nc gives a, b and c. Without the step over \n,
    // the pair would add an empty line.
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Every single space separates, so a leading space or a run of spaces gives empty tokens: " 3000
// 2000" becomes an empty token, 3000 and 2000. Turned relies on this to restore the spacing when
// it joins them.
std::vector<std::string> SplitSpaces(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : line) {
    if (c == ' ') {
      tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  tokens.push_back(token);
  return tokens;
}

// Builds the expected form of a coordinate line. pairs holds the token indexes of x and y, which
// must exist in the line; AdjustPoint rewrites those tokens in place. As the arithmetic comes from
// the library, the comparison checks which tokens change, not the turning itself. points runs on
// over the whole board.
std::string Turned(const std::string& line, std::vector<std::pair<int, int>> pairs, bool position,
                   std::size_t& points) {
  std::vector<std::string> tokens = SplitSpaces(line);
  Fields defaults;
  RecordingLog log;
  for (auto [x, y] : pairs) {
    AdjustPoint({defaults, log, '.'}, tokens[x], tokens[y]);
    ++points;
  }
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) joined += (i ? " " : "") + tokens[i];
  // With position set, a line that came without its leading space gets one, as the output has it
  // there in either form.
  return position && !joined.starts_with(' ') ? " " + joined : joined;
}

class RealBoardTest : public testing::TestWithParam<const char*> {};

// Walks input and output side by side by line index, which works because turning a board neither
// adds nor removes lines, apart from one empty line at the end.
TEST_P(RealBoardTest, ChangesOnlyTheCoordinatesOfRecords) {
  TempFolder folder;
  const std::string board = testing_support::TestBoardPath(GetParam());
  const CliRun run = RunCli({board, folder / "out.pcb"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> in = SplitBoardLines(ReadFile(board));
  const std::string output = ReadFile(folder / "out.pcb");
  ASSERT_TRUE(output.ends_with("\r\n\r\n"));
  std::vector<std::string> out;
  // Cuts at \r\n alone, as the output has to use that line end whatever the input used; a lone \r
  // or \n would stay inside a line and fail the comparison.
  for (std::size_t at = 0, end; (end = output.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(output.substr(at, end - at));
  ASSERT_EQ(out.size(), in.size() + 1);
  EXPECT_EQ(out.back(), "");

  // Maps a keyword to the token indexes of its points, two for CT and FT and one for the others.
  // The table serves both the one-line form and the form with the data on the next line.
  const std::map<std::string, std::vector<std::pair<int, int>>> one_line_records = {
      {"CP", {{0, 1}}},         {"FP", {{0, 1}}},        {"FA", {{0, 1}}}, {"CA", {{0, 1}}},
      {"FV", {{0, 1}}},         {"CV", {{0, 1}}},        {"FS", {{0, 1}}}, {"CS", {{0, 1}}},
      {"CT", {{0, 1}, {2, 3}}}, {"FT", {{0, 1}, {2, 3}}}};
  // pcb-rnd's pads: the keyword, a space, and the data line's whole numbers.
  const auto on_one_line = [&](const std::string& line) {
    // FV 3000 2000 counts as a record on one line; FV alone does not, nor does FP x 2, since every
    // coordinate has to be a whole number with an optional sign. This must agree with the program,
    // or a copied line would be expected to turn.
    const std::size_t space = line.find(' ');
    const auto record = one_line_records.find(line.substr(0, space));
    if (space == std::string::npos || record == one_line_records.end()) return false;
    const std::vector<std::string> data = SplitSpaces(line.substr(space + 1));
    for (const auto& [x, y] : record->second) {
      for (const int at : {x, y}) {
        if (static_cast<std::size_t>(at) >= data.size()) return false;
        const std::size_t sign = data[at].starts_with('-') || data[at].starts_with('+') ? 1 : 0;
        // Turns down an empty token and a sign by itself, which the search for non-digits below
        // would let pass.
        if (data[at].size() == sign ||
            data[at].find_first_not_of("0123456789", sign) != std::string::npos) {
          return false;
        }
      }
    }
    return true;
  };
  std::size_t points = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::string& line = in[i];
    if (on_one_line(line)) {
      const std::size_t space = line.find(' ');
      EXPECT_EQ(out[i], line.substr(0, space + 1) +
                            Turned(line.substr(space + 1),
                                   one_line_records.at(line.substr(0, space)), false, points))
          << "line " << i + 1;
      continue;
    }
    // A line read as tokens loses one final space; nothing else changes.
    ASSERT_EQ(out[i], line.ends_with(' ') ? line.substr(0, line.size() - 1) : line)
        << "line " << i + 1;
    if (auto record = one_line_records.find(in[i]); record != one_line_records.end()) {
      // The keyword line was compared above; i now moves to its data line, so the loop does not
      // look at that line again as a possible keyword.
      ++i;
      EXPECT_EQ(out[i], Turned(in[i], record->second, false, points)) << "line " << i + 1;
    } else if (in[i] == "COMP") {
      // Six lines follow COMP: three that are copied, two positions and one with a point in its
      // first two tokens. This loop compares the line after i before moving on, so i ends on the
      // last copied line.
      for (int raw = 0; raw < 3; ++raw, ++i) EXPECT_EQ(out[i + 1], in[i + 1]) << "line " << i + 2;
      for (int position = 0; position < 2; ++position) {
        // With its leading space, or (pcb-rnd) without it and x first.
        ++i;
        // A leading space makes token 0 empty, so x and y are tokens 1 and 2.
        const std::pair<int, int> xy = in[i].starts_with(' ') ? std::pair(1, 2) : std::pair(0, 1);
        EXPECT_EQ(out[i], Turned(in[i], {xy}, true, points)) << "line " << i + 1;
      }
      ++i;
      EXPECT_EQ(out[i], Turned(in[i], {{0, 1}}, false, points)) << "line " << i + 1;
    }
  }
  // Without this, a walk that recognised no record would pass by comparing copied lines alone.
  EXPECT_GT(points, 0u);
  EXPECT_LE(SplitLf(run.out).size(), points);  // points on the centre log nothing
}

// No naming function is given, so gtest numbers these tests by their place in the list, and a
// board added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Boards, RealBoardTest,
                         testing::Values("kicad_DEMO.PCB", "kicad_PRJ.PCB", "kicad_PRJ2.PCB",
                                         "pcbrnd_LCmeter_nopoly.pcb", "pcbrnd_fourLayerTestTwo.pcb",
                                         "pcbrnd_pcblib-map_nopoly.pcb", "pcbrnd_LED2_nopoly.pcb",
                                         "pcbrnd_tut15_step4.pcb", "pcbrnd_djopt_viatrim.pcb"));

}  // namespace
}  // namespace velmaro
