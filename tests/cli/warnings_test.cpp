// velmaro-cli's warnings after a successful run: what the input looked like,
// how each option's text was read, and texts with control characters.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "run/rotate_run.h"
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

// Checks the exact text velmaro-cli writes to its error stream when a run succeeds, and that the
// turned board is the library's all the same. A table row gives options and the warnings they must
// bring; the test body builds the command line, puts the fixed prefix before each expected line,
// then has RotateRun turn the same input and compares the two files. WarningTest varies mostly the
// board, ReadingWarningTest the options' texts.
struct WarningCase {
  const char* name;
  std::string board;
  std::vector<std::string> options;
  std::string warnings;  // after "velmaro-cli: warning: "; IN stands for the input's name
};

// PointsOutside worked by hand: the default turn takes (x, y) to (4000 - y, x), so (3000, 2000),
// (3000, 5000) and (1000, 1000) become (2000, 3000), (-1000, 3000) and (3000, 1000). One x is
// below 0, and the spans are those of the output. The limits themselves are inside: 32000 brings
// no warning, 32001 does.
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
  for (const std::string& line : SplitLf(GetParam().warnings)) {
    std::string shown = line;
    // Only the first IN of a line is replaced, so a row's text must not have those two capitals
    // before the place meant for the path.
    if (const auto at = shown.find("IN"); at != std::string::npos) {
      shown.replace(at, 2, folder / "in.pcb");
    }
    expected += "velmaro-cli: warning: " + shown + "\n";
  }
  EXPECT_EQ(run.err, expected);

  Fields fields;
  // RotateRun is given fields, not the row's options, so they are repeated by hand: --angle=0 is
  // the one option these rows use, and a row with another needs its field set here.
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
  std::vector<std::string> options;
  // In the program's order, not the command line's: --center-x, --angle, --x-offset are reported
  // as --x-offset, --angle, --center-x. A warning about the points comes after those on readings.
  std::string warnings;  // the lines after "velmaro-cli: warning: "
};

// In the row Wrapping, 2147483648 is one more than a signed 32-bit number holds and is read as
// -2147483648. The point (3000, 2000) then gets y = 2000 + 3000 + 2147483648 = 2147488648, so the
// turned point itself does not wrap.
class ReadingWarningTest : public testing::TestWithParam<ReadingCase> {};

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
  // Pointers into fields, so a text stored through the map reaches the RotateRun below. The lookup
  // by at throws on a name not listed, so a new option in the table needs an entry here.
  const std::map<std::string, std::string*> texts = {{"--x-offset", &fields.x_offset},
                                                     {"--y-offset", &fields.y_offset},
                                                     {"--angle", &fields.angle},
                                                     {"--center-x", &fields.center_x},
                                                     {"--center-y", &fields.center_y}};
  for (const std::string& option : GetParam().options) {
    // Rows must write options as name=value: --angle=12,5 splits at index 7 into --angle and 12,5.
    // Without an equals sign, equals + 1 wraps to 0 and the whole option would be stored as the
    // text.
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

// An option's text with control characters is quoted on one line.
TEST(VelmaroCli, WarningsEscapeControlCharacters) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "PCB FILE 4\r\nFP\r\n3000 2000 7\r\n");
  const CliRun run = RunCli({"-q", std::string("--angle=90\n\r\t\x01\x1b\x7f\\x\xc3\xa9"),
                             "--x-offset=\x1f", folder / "in.pcb", folder / "out.pcb"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The warnings come in spite of -q. Control bytes and 0x7f are escaped, while a backslash and
  // the two bytes above 0x7f pass unchanged, so the last \x shown is the input's own.
  EXPECT_EQ(run.err,
            "velmaro-cli: warning: --x-offset \"\\x1f\" read as 0\n"
            "velmaro-cli: warning: --angle \"90\\n\\r\\t\\x01\\x1b\\x7f\\x\xc3\xa9\" read as 90\n");
}

}  // namespace
}  // namespace velmaro
