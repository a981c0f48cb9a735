/*
 * Checks how text files are read and written, and how their failures are worded, on the real disk
 * in temporary folders and on a file system in memory. Reading is tested from the splitting into
 * lines up to lines that cross blocks or come in pieces. Output goes to a temporary that takes the
 * file's name at Close, so a test that skips Close expects the old file untouched. A file being
 * read cannot be replaced, nor one being written read, whichever of its names is used. Failures
 * carry a code, a file name, a role and a cause, from which the message is put together.
 */
#include "files/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/failure_message.h"
#include "files/in_out_error.h"
#include "support/in_out_code.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::CodeOf;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// AtEnd is asked before each read, because a read at the end gives an empty line instead of a
// failure and would add a line that is not there. Each line is copied into a string of its own, so
// the result does not depend on the reader after Close.
std::vector<std::string> AllLines(const std::string& path) {
  InputTextFile in(SystemFileSystem(), path);
  std::vector<std::string> lines;
  while (!in.AtEnd()) lines.emplace_back(in.ReadLine());
  in.Close();
  return lines;
}

struct LineEndCase {
  // Becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

class LineEndTest : public testing::TestWithParam<LineEndCase> {};

// A CR directly followed by an LF is one line end; any other CR or LF is one by itself. In
// "a\r\r\nb" the first CR ends "a" and the pair after it ends an empty line, which gives "a", "",
// "b". A line end at the very end opens no further line, and a Ctrl-Z ends the input wherever it
// stands: text before it on its line still counts, and nothing after it is read.
TEST_P(LineEndTest, ReadsLines) {
  TempFolder folder;
  WriteFile(folder / "in", GetParam().content);
  EXPECT_EQ(AllLines(folder / "in"), GetParam().lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, LineEndTest, testing::Values(
    LineEndCase{"Empty", "", {}},
    LineEndCase{"CrLf", "a\r\nb c\r\n", {"a", "b c"}},
    LineEndCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
    LineEndCase{"LoneCr", "a\rb\r", {"a", "b"}},
    LineEndCase{"LoneLf", "a\nb\n", {"a", "b"}},
    LineEndCase{"CrCrLfIsTwoLineEnds", "a\r\r\nb", {"a", "", "b"}},
    LineEndCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
    LineEndCase{"EmptyLines", "\r\n\r\n", {"", ""}},
    LineEndCase{"CtrlZEndsTheInput", "FP\r\n\x1a" "FT\r\n", {"FP"}},
    LineEndCase{"CtrlZInALine", "ab\x1a" "cd\r\nef", {"ab"}},
    LineEndCase{"CtrlZFirst", "\x1a" "ab", {}},
    LineEndCase{"TabsAndNulsAreText", std::string("a\tb\0c\r\n", 7), {std::string("a\tb\0c", 5)}}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });
// clang-format on

TEST(InputTextFile, ReadsLinesAcrossBufferBlocks) {
  TempFolder folder;
  // A CR as the last byte of one block and its LF as the first of the next,
  // and a line much longer than a block.
  const std::string first(65535, 'a');
  // A little over three blocks of 65536 bytes, so this line has to be gathered from several reads.
  const std::string second(200000, 'b');
  WriteFile(folder / "in", first + "\r\n" + second + "\n" + "c");
  // If the LF that opens the second block were not joined to the CR before it, an empty line would
  // appear between the first two.
  EXPECT_EQ(AllLines(folder / "in"), (std::vector<std::string>{first, second, "c"}));
}

// "x" has no line end, so the reader must notice the end of the input straight after giving it.
// Reading on is allowed and changes nothing.
TEST(InputTextFile, EndOfInputStaysAndReadsGiveEmptyLines) {
  TempFolder folder;
  WriteFile(folder / "in", "x");
  InputTextFile in(SystemFileSystem(), folder / "in");
  EXPECT_EQ(in.ReadLine(), "x");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadLine(), "");
  EXPECT_TRUE(in.AtEnd());
}

/// A line as ReadLinePiece gives it, its pieces joined, and its number.
struct NumberedLine {
  std::string text;
  std::uint64_t number;
  // Compares text and number together, so a line that is right but wrongly counted fails too.
  bool operator==(const NumberedLine&) const = default;
};

// Reads the content in portions of read_chunk bytes, either line by line or piece by piece. Both
// ways give the same kind of list, so they can be compared directly.
std::vector<NumberedLine> LinesOf(const std::string& content, std::size_t read_chunk,
                                  bool in_pieces) {
  testing_support::MemoryFileSystem fs;
  fs.read_chunk = read_chunk;
  fs.files["in"] = content;
  InputTextFile in(fs, "in");
  std::vector<NumberedLine> lines;
  while (!in.AtEnd()) {
    if (!in_pieces) {
      // The parts of a braced list are evaluated from left to right, so the number is asked after
      // the line has been read. Arguments of an ordinary function call would not promise that
      // order.
      lines.push_back({std::string(in.ReadLine()), in.LineNumber()});
      continue;
    }
    std::string line;
    // A long line may come in several pieces; only the one marked last completes it, and the line
    // number is taken after that.
    for (;;) {
      const InputTextFile::LinePiece piece = in.ReadLinePiece();
      line += piece.text;
      if (piece.last) break;
    }
    lines.push_back({line, in.LineNumber()});
  }
  return lines;
}

TEST(InputTextFile, ReadsInPiecesTheLinesItReadsWhole) {
  // Every line end and the Ctrl-Z at every place of the blocks, the blocks
  // being as small as one byte.
  const std::string content = std::string("a\r\nbc\r\rd\n\ne\r\n\r") + std::string(70000, 'x') +
                              "\r\n" + std::string(65534, 'y') + "\r\nz\x1a" + "after";
  for (const std::size_t read_chunk : {1, 2, 3, 5, 16, 65536}) {
    // The cuts end the input right after a line end: 3 after the CR LF of "a", 7 after the second
    // of two lone CRs, 9 after the LF of "d". With 7 the lines are "a", "bc" and an empty one.
    for (const std::size_t cut : {content.size(), std::size_t{3}, std::size_t{7}, std::size_t{9}}) {
      const std::string text = content.substr(0, cut);
      const std::vector<NumberedLine> whole = LinesOf(text, read_chunk, false);
      EXPECT_EQ(LinesOf(text, read_chunk, true), whole) << read_chunk << " " << cut;
      // The two ways are only compared with each other, so without this check both could read
      // nothing and still agree.
      EXPECT_FALSE(whole.empty());
    }
  }
}

// Only some codes have a wording of their own; the others show their number. Code 28, a full disk
// on POSIX, is one of those, and it is the cause that puts it into words.
TEST(InOutError, MessagesFollowTheCode) {
  const std::pair<int, const char*> cases[] = {{2, "File not found"},
                                               {3, "Invalid filename"},
                                               {4, "Too many open files"},
                                               {5, "File access denied"},
                                               {100, "Read beyond end of file"},
                                               {101, "Disk full"},
                                               {106, "Invalid numeric input"},
                                               {32, "I/O error 32"},
                                               {28, "I/O error 28"},
                                               {109, "I/O error 109"},
                                               {1117, "I/O error 1117"}};
  for (auto [code, message] : cases) EXPECT_STREQ(EInOutError(code).what(), message);
}

// The last character decides, by its place in ASCII. The digit 2, the slash, the colon and the
// question mark come after the full stop and get one added. The exclamation mark, the closing
// bracket, the hyphen and the space come before it and are left alone, as are the full stop itself
// and an empty text.
TEST(WithFullStop, AppendsAfterCharactersAboveTheFullStop) {
  const std::pair<const char*, const char*> cases[] = {{"File not found", "File not found."},
                                                       {"Done.", "Done."},
                                                       {"Stop!", "Stop!"},
                                                       {"(x)", "(x)"},
                                                       {"Why?", "Why?."},
                                                       {"a/", "a/."},
                                                       {"I/O error 32", "I/O error 32."},
                                                       {"a-", "a-"},
                                                       {"", ""},
                                                       {"trailing ", "trailing "},
                                                       {"a:", "a:."}};
  for (auto [message, shown] : cases) EXPECT_EQ(WithFullStop(message), shown);
}

/// The failure that `action` raises; a failure of the test when none.
template <class Action>
EInOutError FailureOf(Action action) {
  try {
    action();
  } catch (const EInOutError& failure) {
    return failure;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
  // returned.
  ADD_FAILURE() << "no EInOutError";
  return EInOutError(0);
}

TEST(FileFailureText, IsRoleNameCauseAndMessageEachWhenKnown) {
  EInOutError failure(32, "/home/ann/in.pcb");
  EXPECT_EQ(FileFailureText(failure, failure.file()), "/home/ann/in.pcb: I/O error 32.");
  failure.Plays(kOutputRole);
  // The role stands before the name with just a space between them, while cause and message each
  // follow a colon.
  EXPECT_EQ(FileFailureText(failure, failure.file()), "the output /home/ann/in.pcb: I/O error 32.");
  failure.CausedBy(cause::kOtherRun);
  EXPECT_EQ(FileFailureText(failure, "in.pcb"),
            "the output in.pcb: another run is using it: I/O error 32.");
  // The first role and cause said stay; a caller that knows better replaces
  // the cause.
  failure.Plays(kPictureRole);
  failure.CausedBy(cause::kDiskFull);
  failure.ReplaceCause(cause::kBoardBeingRead);
  EXPECT_EQ(FileFailureText(failure, "/home/ann/in.pcb"),
            "the output /home/ann/in.pcb: it is the board being read: I/O error 32.");
  // A stream's name says its role.
  EXPECT_EQ(StreamFailureText(failure, "standard output"),
            "standard output: it is the board being read: I/O error 32.");
  // Without a name or a role the rest stands alone.
  EInOutError bare(2);
  // With no role, name or cause, no stray colon may be left in front of the message.
  EXPECT_EQ(FileFailureText(bare, ""), "File not found.");
  bare.CausedBy(cause::kFolderMissing);
  EXPECT_EQ(FileFailureText(bare, ""), "its folder does not exist: File not found.");
  bare.Plays(kBoardToTurnRole);
  EXPECT_EQ(FileFailureText(bare, ""),
            "the board to turn: its folder does not exist: File not found.");
  // The message stays whole and last, and takes the full stop as ever.
  EInOutError synced = EFolderNotSynced(1117);
  synced.Plays(kOutputRole);
  EXPECT_EQ(FileFailureText(synced, "out.pcb"),
            "the output out.pcb: The new file is in place under this name, but its folder could "
            "not be synced (I/O error 1117): a power cut may still undo the rename.");
}

TEST(TextFiles, FailuresNameTheFilesRoleWhenGiven) {
  testing_support::MemoryFileSystem fs;
  fs.files["in.pcb"] = "FP\r\n";
  const EInOutError input = FailureOf([&] { InputTextFile(fs, "none.pcb", kBoardToTurnRole); });
  EXPECT_EQ(input.file(), "none.pcb");
  EXPECT_EQ(input.role(), kBoardToTurnRole);
  EXPECT_EQ(FileFailureText(input, input.file()), "the board to turn none.pcb: File not found.");
  // An empty name is left out of the text, so the role is followed directly by the message.
  const EInOutError output = FailureOf([&] { OutputTextFile(fs, "", kOutputRole); });
  EXPECT_EQ(FileFailureText(output, output.file()), "the output: File not found.");
  const EInOutError plain = FailureOf([&] { InputTextFile(fs, "none.pcb"); });
  EXPECT_EQ(plain.role(), "");
  // The role comes with failures after the open too.
  InputTextFile in(fs, "in.pcb", kBoardToTurnRole);
  in.Close();
  // Closing a second time is itself a failure, which makes it an easy way to get one after a
  // successful open.
  const EInOutError closed = FailureOf([&] { in.Close(); });
  EXPECT_EQ(closed.role(), kBoardToTurnRole);
}

TEST(FileSystem, StatTellsARegularFilesSizeAndNothingElsesSize) {
  TempFolder folder;
  WriteFile(folder / "board", std::string(70001, 'x'));
  WriteFile(folder / "empty", "");
  std::filesystem::create_directory(folder / "sub");
  // Many file systems report a size for a folder as well, often 4096, so the 0 for "sub" has to be
  // set on purpose.
  const std::pair<const char*, std::uint64_t> cases[] = {
      {"board", 70001}, {"empty", 0}, {"sub", 0}};
  for (auto [name, size] : cases) {
    FileInfo info;
    info.size = 12345;  // overwritten, whatever the kind
    ASSERT_EQ(SystemFileSystem().Stat(folder / name, info), 0) << name;
    EXPECT_EQ(info.size, size) << name;
  }
  FileHandle file;
  // The same size must come from an open file as from its name.
  ASSERT_EQ(SystemFileSystem().Open(folder / "board", OpenFor::kReading, file), 0);
  FileInfo info;
  EXPECT_EQ(SystemFileSystem().Fstat(file, info), 0);
  EXPECT_EQ(info.size, 70001u);
  SystemFileSystem().Close(file);
}

TEST(OutputTextFile, TakesItsNameOnlyWhenClosed) {
  TempFolder folder;
  WriteFile(folder / "out", "old");
  {
    OutputTextFile out(SystemFileSystem(), folder / "out");
    out.Write("new");
    out.WriteLineEnd();
    // Until Close, the text is in the temporary and the name still leads to the old content.
    EXPECT_EQ(ReadFile(folder / "out"), "old");
    out.Close();
  }
  // WriteLineEnd writes CR LF on every system, not the system's own line end.
  EXPECT_EQ(ReadFile(folder / "out"), "new\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

TEST(OutputTextFile, UnclosedLeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  WriteFile(folder / "out", "old");
  {
    OutputTextFile out(SystemFileSystem(), folder / "out");
    // Without a Close it is the destructor that ends the output, and it must remove the temporary
    // instead of giving it the name.
    out.Write(std::string(300000, 'x'));
  }
  EXPECT_EQ(ReadFile(folder / "out"), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

TEST(OutputTextFile, AFileOpenForReadingCannotBeReplaced) {
  TempFolder folder;
  WriteFile(folder / "board", "keep");
  // A hard link is a second name that no comparing of names would reveal, so the refusal must rest
  // on the file itself.
  std::filesystem::create_hard_link(folder / "board", folder / "alias");
  InputTextFile in(SystemFileSystem(), folder / "board");
  // The reader has to stay open throughout this loop, as its hold on the file is what causes code
  // 32.
  for (const char* name : {"board", "alias"}) {
    EXPECT_EQ(CodeOf([&] { OutputTextFile(SystemFileSystem(), folder / name); }), 32);
  }
  EXPECT_EQ(ReadFile(folder / "board"), "keep");
  EXPECT_EQ(folder.Entries().size(), 2u);
}

TEST(OutputTextFile, AFileBeingWrittenCannotBeOpenedForReading) {
  TempFolder folder;
  WriteFile(folder / "board", "keep");
  // The new text goes elsewhere, yet the old file is held from the opening on, so a reader is
  // refused before anything is written.
  OutputTextFile out(SystemFileSystem(), folder / "board");
  EXPECT_EQ(CodeOf([&] { InputTextFile(SystemFileSystem(), folder / "board"); }), 32);
}

}  // namespace
}  // namespace velmaro
