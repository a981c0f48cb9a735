/*
 * Checks text input and output line by line and byte by byte, against real files in a fresh folder
 * for each test. Input tests write bytes to a file and compare the lines read back; output tests
 * look at what stands under the name before and after closing, and at what else is left in the
 * folder. Failures are compared as numeric codes, which CodeOf takes from the raised error. For
 * failures that a real disk won't give on demand, a file system that fails chosen calls is passed
 * to the output in place of the system's.
 */
#include "text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "failure_message.h"
#include "in_out_error.h"
#include "temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// Asks AtEnd before each ReadLine, so an empty file gives no lines rather than one empty line.
// Each line is stored as a string of its own and so outlives the next read.
std::vector<std::string> AllLines(const std::string& path) {
  InputTextFile in(SystemFileSystem(), path);
  std::vector<std::string> lines;
  while (!in.AtEnd()) lines.emplace_back(in.ReadLine());
  in.Close();
  return lines;
}

struct LineEndCase {
  // Becomes the end of the test's name, so it must be unique in the suite and hold only letters
  // and digits.
  const char* name;
  // A std::string with its own length, as one case has a NUL byte inside the text.
  std::string content;
  std::vector<std::string> lines;
};

class LineEndTest : public testing::TestWithParam<LineEndCase> {};

// The pairing of CR and LF goes from left to right: in "a\r\r\nb" the first CR ends "a", the
// following CR LF ends an empty line, and "b" is left, which makes three lines.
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
  // Longer than three blocks of 65536 bytes, so the line has to be put together from several
  // reads.
  const std::string second(200000, 'b');
  WriteFile(folder / "in", first + "\r\n" + second + "\n" + "c");
  EXPECT_EQ(AllLines(folder / "in"), (std::vector<std::string>{first, second, "c"}));
}

TEST(InputTextFile, EndOfInputStaysAndReadsGiveEmptyLines) {
  TempFolder folder;
  WriteFile(folder / "in", "x");
  InputTextFile in(SystemFileSystem(), folder / "in");
  EXPECT_EQ(in.ReadLine(), "x");
  EXPECT_TRUE(in.AtEnd());
  // A read past the end raises nothing and looks just like an empty line; only AtEnd tells the two
  // apart.
  EXPECT_EQ(in.ReadLine(), "");
  EXPECT_TRUE(in.AtEnd());
}

// Catches EInOutError alone; another exception passes through and fails the test. An action that
// raises nothing gives 0, which no test here expects, so a missing failure shows up as well.
int CodeOf(auto&& action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e.code();
  }
  return 0;
}

TEST(TextFiles, OpenFailuresCarryTheirCodes) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteFile(folder / "file", "x");
  FileSystem& fs = SystemFileSystem();
  // Listing the folder opens a descriptor too, but it is counted in both calls and cancels out.
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  const auto descriptors_before = open_descriptors();
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "missing"); }), 2);
  // The system reports ENOENT both here and for the missing file above, so the differing codes 2
  // and 3 need more than the error number: whether the folder exists decides.
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "nodir/missing"); }), 3);
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "file/below"); }), 3);
  // Linux lets a folder be opened read-only without an error, so the refusal can't rest on a plain
  // open failing.
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "nodir/out"); }), 3);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, ""); }), 2);
  // Still just "dir" and "file": no failed output has left a file behind.
  EXPECT_EQ(folder.Entries().size(), 2u);
  EXPECT_EQ(open_descriptors(), descriptors_before);
}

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
  // System numbers and codes overlap, so some must be translated: on Linux EIO is 5, which as a
  // code would read "File access denied", and EPIPE is 32, the code given for EWOULDBLOCK. ENOSPC
  // keeps its number 28 and therefore shows "I/O error 28", not the "Disk full" of code 101.
  EXPECT_EQ(InOutErrorCode(EACCES), 5);
  EXPECT_EQ(InOutErrorCode(EROFS), 5);
  EXPECT_EQ(InOutErrorCode(EMFILE), 4);
  EXPECT_EQ(InOutErrorCode(ENOSPC), 28);
  EXPECT_EQ(InOutErrorCode(EIO), 1117);
  EXPECT_EQ(InOutErrorCode(EWOULDBLOCK), 32);
  EXPECT_EQ(InOutErrorCode(EPIPE), 109);
}

// The last character's code is compared with that of '.', 46: '/' (47), ':' and '?' lie above it
// and get a full stop, while '-' (45), ')', '!' and a space don't. An empty message stays empty.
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

TEST(OutputTextFile, TakesItsNameOnlyWhenClosed) {
  TempFolder folder;
  WriteFile(folder / "out", "old");
  {
    OutputTextFile out(SystemFileSystem(), folder / "out");
    out.Write("new");
    out.WriteLineEnd();
    EXPECT_EQ(ReadFile(folder / "out"), "old");
    out.Close();
  }
  EXPECT_EQ(ReadFile(folder / "out"), "new\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

TEST(OutputTextFile, UnclosedLeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  WriteFile(folder / "out", "old");
  {
    OutputTextFile out(SystemFileSystem(), folder / "out");
    // The block ends without Close, so the destructor alone has to drop what was written.
    out.Write(std::string(300000, 'x'));
  }
  EXPECT_EQ(ReadFile(folder / "out"), "old");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

TEST(OutputTextFile, KeepsPermissionBitsAndFollowsSymbolicLinks) {
  TempFolder folder;
  WriteFile(folder / "target", "old");
  ::chmod((folder / "target").c_str(), 0640);
  // The link's target is relative and must be resolved against the link's folder, not the working
  // directory of the process.
  std::filesystem::create_symlink("target", folder / "link");
  {
    OutputTextFile out(SystemFileSystem(), folder / "link");
    out.Write("new");
    out.Close();
  }
  // Renaming the new file onto the link's own path would have put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  EXPECT_EQ(ReadFile(folder / "target"), "new");
  struct stat info;
  ASSERT_EQ(::stat((folder / "target").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(OutputTextFile, NewFileGetsTheUsualPermissions) {
  TempFolder folder;
  // The mask belongs to the whole process, so it is fixed for a predictable result, 0666 without
  // 022 being 0644, and put back for the tests that follow.
  const mode_t old_mask = ::umask(022);
  {
    OutputTextFile out(SystemFileSystem(), folder / "new");
    out.Close();
  }
  ::umask(old_mask);
  struct stat info;
  ASSERT_EQ(::stat((folder / "new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(OutputTextFile, AFileOpenForReadingCannotBeReplaced) {
  TempFolder folder;
  WriteFile(folder / "board", "keep");
  // A second name for the same file, which a comparison of paths would miss.
  std::filesystem::create_hard_link(folder / "board", folder / "alias");
  InputTextFile in(SystemFileSystem(), folder / "board");
  for (const char* name : {"board", "alias"}) {
    // Both opens happen in one process, so the guard must hold between them; POSIX record locks,
    // which belong to the process, would not conflict here.
    EXPECT_EQ(CodeOf([&] { OutputTextFile(SystemFileSystem(), folder / name); }), 32);
  }
  EXPECT_EQ(ReadFile(folder / "board"), "keep");
  EXPECT_EQ(folder.Entries().size(), 2u);
}

TEST(OutputTextFile, AFileBeingWrittenCannotBeOpenedForReading) {
  TempFolder folder;
  WriteFile(folder / "board", "keep");
  // The old file would be replaced only at Close, yet it is refused to readers from the moment the
  // output is opened.
  OutputTextFile out(SystemFileSystem(), folder / "board");
  EXPECT_EQ(CodeOf([&] { InputTextFile(SystemFileSystem(), folder / "board"); }), 32);
}

TEST(OutputTextFile, WritesDevicesDirectly) {
  // A new file renamed over a device would replace the device itself, so the bytes must go
  // straight to it.
  OutputTextFile out(SystemFileSystem(), "/dev/null");
  out.Write("anything");
  out.WriteLineEnd();
  out.Close();
  OutputTextFile full(SystemFileSystem(), "/dev/full");
  EXPECT_EQ(CodeOf([&] { full.Write('x'); }), 28);  // passed on at once, so it fails at once
}

/// The real file system with one kind of call failing from its n-th use on.
class FaultyFileSystem : public FileSystem {
 public:
  enum class Call { kCreate, kWrite, kFsync, kClose, kRename };
  FaultyFileSystem(Call call, int nth, int error) : call_(call), countdown_(nth), error_(error) {}

  int Open(const std::string& path, int flags, mode_t mode) override {
    // Opens without O_CREAT are neither failed nor counted.
    if ((flags & O_CREAT) && Fails(Call::kCreate)) return -error_;
    return FileSystem::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    return Fails(Call::kWrite) ? -error_ : FileSystem::Write(fd, buffer, size);
  }
  int Fsync(int fd) override { return Fails(Call::kFsync) ? -error_ : FileSystem::Fsync(fd); }
  int Close(int fd) override {
    // The descriptor is really closed before the fault is reported, so a failing close leaks
    // nothing.
    const int result = FileSystem::Close(fd);
    return Fails(Call::kClose) ? -error_ : result;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Fails(Call::kRename) ? -error_ : FileSystem::Rename(from, to);
  }

 private:
  // The countdown drops only for the chosen kind of call, as && stops at the others. With nth 3 it
  // goes 2, 1, 0: the third use fails, and so does each later one.
  bool Fails(Call call) { return call == call_ && --countdown_ <= 0; }

  Call call_;
  int countdown_;
  // Held as a positive error number and negated where a call returns it.
  int error_;
};

struct FaultCase {
  const char* name;
  FaultyFileSystem::Call call;
  int nth;
  int error;
  // The code the caller should see: EIO becomes 1117, while EDQUOT (122) and EXDEV (18) pass
  // through unchanged.
  int code;
};

class OutputFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(OutputFaultTest, KeepsTheOldFileAndLeavesNoTemporary) {
  const FaultCase& c = GetParam();
  TempFolder folder;
  WriteFile(folder / "out", "old content");
  FaultyFileSystem fs(c.call, c.nth, c.error);
  const int code = CodeOf([&] {
    // Lives inside the action, so it is destroyed as the error leaves, before the folder is
    // checked.
    OutputTextFile out(fs, folder / "out");
    // 250000 bytes must cause at least four Write calls, or the case that fails the fourth would
    // never strike.
    for (int i = 0; i < 5; ++i) out.Write(std::string(50000, 'x'));
    out.Close();
  });
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(ReadFile(folder / "out"), "old content");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, testing::Values(
    FaultCase{"RefusedCreate", FaultyFileSystem::Call::kCreate, 1, EACCES, 5},
    FaultCase{"FullDiskFirstBlock", FaultyFileSystem::Call::kWrite, 1, ENOSPC, 28},
    FaultCase{"FullDiskLaterBlock", FaultyFileSystem::Call::kWrite, 3, ENOSPC, 28},
    FaultCase{"QuotaAtTheLastBlock", FaultyFileSystem::Call::kWrite, 4, EDQUOT, 122},
    FaultCase{"DeviceError", FaultyFileSystem::Call::kFsync, 1, EIO, 1117},
    FaultCase{"FailingClose", FaultyFileSystem::Call::kClose, 1, EIO, 1117},
    FaultCase{"FailingRename", FaultyFileSystem::Call::kRename, 1, EXDEV, 18}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro
