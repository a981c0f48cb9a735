// velmaro-cli's options: the texts read as the window's fields, and the
// wrong usage that runs nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// One command line and what it must give. The board is the same in each case, one point at 3000
// 2000, so a row differs only in its options and the two texts expected.
struct OptionCase {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> options;
  const char* turned;  // the coordinate line that 3000 2000 becomes
  // The whole of standard output, empty under -q. The angle shown is the point's own plus the
  // turn: 33.69 + 180 = 213.69 in AllFive. In LenientTexts "12.5x" turns by 125, and "$64" shifts
  // x by 100, from 1426 to 1526.
  const char* log;
};

class OptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, ReadsTheTextsAsTheWindowsFields) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FP\r\n3000 2000 7\r\n");
  std::vector<std::string> arguments = GetParam().options;
  arguments.push_back(folder / "in.pcb");
  arguments.push_back(folder / "out.pcb");
  const CliRun run = RunCli(arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The 7 after the coordinates has to come through untouched, and the output ends with one empty
  // line that the input does not have.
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

TEST(VelmaroCli, WrongUsageExitsWithTwo) {
  // The first entry names its type because the list's element type is deduced from it; the bare
  // inner braces give none. The entries are no names, one name, three names, and an unknown option
  // before two good names.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"only-input.pcb"}, {"a", "b", "c"}, {"--turn=5", "a", "b"}}) {
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("usage: velmaro-cli"), std::string::npos) << run.err;
  }
  // Unlike the usage after an error, these texts go to standard output and exit with 0, though no
  // board is named.
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--center-x"), std::string::npos);
  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_NE(version.out.find("velmaro-cli"), std::string::npos);
}

}  // namespace
}  // namespace velmaro
