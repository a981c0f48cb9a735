// The text files on POSIX systems: error numbers, permission bits, symbolic
// links, devices, and failures of the system's calls.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files/in_out_error.h"
#include "files/system_errors.h"
#include "files/text_file.h"
#include "support/fault_file_system.h"
#include "support/in_out_code.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::CodeOf;
using testing_support::Fault;
using testing_support::FaultFileSystem;
using testing_support::FileCall;
using testing_support::kCreatingCalls;
using testing_support::Lasting;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// Several errno values share one code, so a code cannot be turned back into its errno. On Linux
// EIO is itself 5 and EPIPE is 32. Passed on unchanged, they would read as access denied and as a
// file in use, so they become 1117 and 109.
TEST(InOutErrorCode, MapsErrnoToTheCodes) {
  EXPECT_EQ(InOutErrorCode(EACCES), 5);
  EXPECT_EQ(InOutErrorCode(EROFS), 5);
  EXPECT_EQ(InOutErrorCode(EMFILE), 4);
  EXPECT_EQ(InOutErrorCode(ENOSPC), 28);
  EXPECT_EQ(InOutErrorCode(EIO), 1117);
  EXPECT_EQ(InOutErrorCode(EWOULDBLOCK), 32);
  EXPECT_EQ(InOutErrorCode(EPIPE), 109);
}

// Code 2 means that only the last part of the name is missing. Code 3 means that the way to it
// fails, be it a missing folder or, as in file/below, a plain file where a folder is needed.
TEST(TextFiles, OpenFailuresCarryTheirCodes) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteFile(folder / "file", "x");
  FileSystem& fs = SystemFileSystem();
  // Listing /dev/fd opens a descriptor of its own, which is counted in both calls and so cancels
  // out.
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/dev/fd"), {});
  };
  const auto descriptors_before = open_descriptors();
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "missing"); }), 2);
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "nodir/missing"); }), 3);
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "file/below"); }), 3);
  // POSIX lets a folder be opened for reading, so this refusal has to come from looking at what
  // kind of thing the name is.
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "nodir/out"); }), 3);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, ""); }), 2);
  // Just dir and file are left: no refused output made a temporary.
  EXPECT_EQ(folder.Entries().size(), 2u);
  // An open that is refused halfway must close what it had already opened, or this count grows.
  EXPECT_EQ(open_descriptors(), descriptors_before);
}

// A rename onto the name of a link would replace the link itself. The output therefore has to
// resolve the link first and put the new file in the target's place.
TEST(OutputTextFile, KeepsPermissionBitsAndFollowsSymbolicLinks) {
  TempFolder folder;
  WriteFile(folder / "target", "old");
  ::chmod((folder / "target").c_str(), 0640);
  std::filesystem::create_symlink("target", folder / "link");
  {
    OutputTextFile out(SystemFileSystem(), folder / "link");
    out.Write("new");
    out.Close();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  EXPECT_EQ(ReadFile(folder / "target"), "new");
  struct stat info;
  ASSERT_EQ(::stat((folder / "target").c_str(), &info), 0);
  // The mask strips the file type from st_mode. 0640 is neither the 0600 of a private temporary
  // nor the 0644 of a new file under the usual umask, so it must have been taken from the old
  // file.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(OutputTextFile, NewFileGetsTheUsualPermissions) {
  TempFolder folder;
  // The umask belongs to the whole process, so it is set to a known value and put back. 0666
  // without the bits of 022 leaves the 0644 expected below.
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

// A device must be written in place, since renaming a temporary over it would put a plain file
// where the device was.
TEST(OutputTextFile, WritesDevicesDirectly) {
  OutputTextFile out(SystemFileSystem(), "/dev/null");
  out.Write("anything");
  out.WriteLineEnd();
  out.Close();
#ifdef __linux__
  OutputTextFile full(SystemFileSystem(), "/dev/full");
  EXPECT_EQ(CodeOf([&] { full.Write('x'); }), 28);  // passed on at once, so it fails at once
#endif
}

struct FaultCase {
  const char* name;
  std::vector<FileCall> calls;
  // Counted from 1: with 3, two calls succeed and the third fails.
  int nth;
  // A positive errno value, as the system names it; FaultOf turns it negative, the way file system
  // calls return failures.
  int error;
  int code;
  const char* cause;  // "" for none
};

/// The real file system with the case's calls failing from their n-th use
/// on: as root, refused access can only be made up.
Fault FaultOf(const FaultCase& c) {
  return Fault{c.calls, c.nth, -c.error, Lasting::kForGood};
}

class OutputFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(OutputFaultTest, KeepsTheOldFileAndLeavesNoTemporary) {
  const FaultCase& c = GetParam();
  TempFolder folder;
  WriteFile(folder / "out", "old content");
  FaultFileSystem fs(SystemFileSystem(), {FaultOf(c)});
  // Starts with a text that is in no case, so a run without a failure cannot pass for a case whose
  // cause is empty.
  std::string cause = "no failure";
  std::string role;
  const int code = CodeOf([&] {
    try {
      OutputTextFile out(fs, folder / "out", kOutputRole);
      // These 250000 bytes must take at least four writes, because QuotaAtTheLastBlock fails the
      // fourth one.
      for (int i = 0; i < 5; ++i) out.Write(std::string(50000, 'x'));
      out.Close();
    } catch (const EInOutError& failure) {
      cause = failure.cause();
      role = failure.role();
      // Thrown on so that CodeOf, around this block, still sees the failure and gives its code.
      throw;
    }
  });
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(cause, c.cause);
  // The role has to be there whichever step failed: creating, holding, writing, syncing, closing
  // or renaming.
  EXPECT_EQ(role, kOutputRole);
  EXPECT_EQ(ReadFile(folder / "out"), "old content");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

using enum FileCall;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, OutputFaultTest, testing::Values(
    FaultCase{"RefusedCreate",       kCreatingCalls, 1, EACCES,      5,    "its folder may not be written"},
    FaultCase{"ReadOnlyFolder",      kCreatingCalls, 1, EROFS,       5,    "its folder may not be written"},
    FaultCase{"CreateNotPermitted",  kCreatingCalls, 1, EPERM,       5,    "its folder may not be written"},
    FaultCase{"RefusedHold",         {kOpenToHold},  1, EACCES,      5,    "the file may not be written"},
    FaultCase{"HoldOnReadOnlyDisk",  {kOpenToHold},  1, EROFS,       5,    "the file may not be written"},
    FaultCase{"HeldByAnotherRun",    {kOpenToHold},  1, EWOULDBLOCK, 32,   "another run is using it"},
    FaultCase{"FullDiskFirstBlock",  {kWrite},       1, ENOSPC,      28,   "the disk is full"},
    FaultCase{"FullDiskLaterBlock",  {kWrite},       3, ENOSPC,      28,   "the disk is full"},
    FaultCase{"ClosedPipe",          {kWrite},       2, EPIPE,       109,  "the pipe was closed"},
    FaultCase{"QuotaAtTheLastBlock", {kWrite},       4, EDQUOT,      122,  ""},
    FaultCase{"DeviceError",         {kFsync},       1, EIO,         1117, ""},
    FaultCase{"FailingClose",        {kClose},       1, EIO,         1117, ""},
    FaultCase{"FailingRename",       {kRename},      1, EXDEV,       18,   ""},
    FaultCase{"RefusedRename",       {kRename},      1, EACCES,      5,    ""}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });
// clang-format on

TEST(TextFiles, OpenFailuresSayTheirCauses) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteFile(folder / "file", "x");
  FileSystem& fs = SystemFileSystem();
  const auto cause_of = [](auto&& action) {
    try {
      action();
    } catch (const EInOutError& failure) {
      return failure.cause();
    }
    return std::string("no failure");
  };
  // No cause is added here, as the message for code 2 already says that the file was not found.
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "missing"); }), "");
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "nodir/missing"); }), cause::kFolderMissing);
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "file/below"); }), cause::kFolderMissing);
  // A folder and a refused right share code 5; the cause is what tells them apart.
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "dir"); }), cause::kIsFolder);
  EXPECT_EQ(cause_of([&] { OutputTextFile(fs, folder / "dir"); }), cause::kIsFolder);
  EXPECT_EQ(cause_of([&] { OutputTextFile(fs, folder / "nodir/out"); }), cause::kFolderMissing);
  // A dangling link's target is the file written, in a folder that is not.
  std::filesystem::create_symlink("nodir/out", folder / "dangling");
  EXPECT_EQ(cause_of([&] { OutputTextFile(fs, folder / "dangling"); }), cause::kFolderMissing);
  // Refused access, made up: root passes every check.
  for (const int error : {EACCES, EPERM}) {
    // The fault is built directly here, without FaultOf, so the error is negated by hand.
    FaultFileSystem refusing(SystemFileSystem(), {{{FileCall::kOpenToRead}, 1, -error}});
    EXPECT_EQ(cause_of([&] { InputTextFile(refusing, folder / "file"); }), cause::kFileNotReadable);
  }
  // A file that another run replaces.
  FaultFileSystem held(SystemFileSystem(), {{{FileCall::kOpenToRead}, 1, -EWOULDBLOCK}});
  EXPECT_EQ(cause_of([&] { InputTextFile(held, folder / "file"); }), cause::kOtherRun);
  // A read that finds nothing yet on a stream is no other run's doing.
  EXPECT_EQ(SystemFailure(EWOULDBLOCK).cause(), "");
  // SystemFailure knows the error number but not the call it came from. It gives a cause just for
  // numbers that speak for themselves, such as ENOTDIR and ENOSPC, and leaves EIO without one.
  EXPECT_EQ(SystemFailure(ENOTDIR).cause(), cause::kFolderMissing);
  EXPECT_EQ(SystemFailure(EPIPE).code(), 109);
  EXPECT_EQ(SystemFailure(EPIPE).cause(), cause::kPipeClosed);
  EXPECT_EQ(SystemFailure(ENOSPC).cause(), cause::kDiskFull);
  EXPECT_EQ(SystemFailure(EIO).cause(), "");
}

}  // namespace
}  // namespace velmaro
