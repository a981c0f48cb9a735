// velmaro-cli's --picture: the picture beside an unchanged run, its
// format, the names it may not take, its failures, and a program without
// the picture library or its module.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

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
  const std::vector<std::vector<std::string>> refused{
      {"--picture", folder / "turn.gif", folder / "in.pcb", folder / "new.pcb"},
      {"--picture", folder / "turn", folder / "in.pcb", folder / "new.pcb"},
      {"--picture", folder / "board.png", folder / "board.png", folder / "new.pcb"},
      {"--picture", folder / "sub/../board.png", folder / "board.png", folder / "new.pcb"}};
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
  std::filesystem::create_symlink("out.svg", folder / "link.svg");
  std::filesystem::create_symlink("board.svg", folder / "board-link.svg");
  std::filesystem::create_symlink("../out.svg", folder / "sub/up.svg");
  std::filesystem::create_symlink("sub", folder / "sublink");
  std::vector<std::string> arguments = {"-q", "--picture"};
  for (std::string argument : GetParam().arguments) {
    if (argument.starts_with("ABSOLUTE/")) argument.replace(0, 8, folder.path().string());
    arguments.push_back(argument);
  }
  const auto entries = [&folder] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
      names.insert(std::filesystem::relative(entry.path(), folder.path()).string());
    }
    return names;
  };
  const std::set<std::string> before = entries();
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

}  // namespace
}  // namespace velmaro
