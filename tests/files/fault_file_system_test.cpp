// The fault file system that the fault tests inject their failures with:
// which call fails, at which use, once or for good, and what the other calls
// meet meanwhile.

#include "support/fault_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace velmaro::testing_support {
namespace {

struct FaultCase {
  const char* name;
  std::vector<Fault> faults;
  /// The calls made in turn; a call on an open file takes the one opened
  /// last and not yet closed.
  std::vector<FileCall> calls;
  std::vector<int> results;
  int strikes;
  std::size_t left_open;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

/// Makes `call` on `fs`, in a memory file system holding "board"; returns
/// what the call returned.
int Make(FileCall call, FileSystem& fs, std::vector<FileHandle>& open, int& made) {
  FileHandle file = kNoFile;
  const auto opened = [&](int result) {
    if (result == 0) open.push_back(file);
    return result;
  };
  switch (call) {
    case FileCall::kOpenToRead:
      return opened(fs.Open("board", OpenFor::kReading, file));
    case FileCall::kOpenToHold:
      return opened(fs.Open("board", OpenFor::kHolding, file));
    case FileCall::kOpenNew:
      return opened(fs.Open("new" + std::to_string(++made), OpenFor::kCreatingNew, file));
    case FileCall::kOpenUnnamed:
      return opened(fs.OpenUnnamed(".", file));
    case FileCall::kWrite:
      return static_cast<int>(fs.Write(open.back(), "x", 1));
    case FileCall::kClose: {
      const FileHandle last = open.back();
      open.pop_back();
      return fs.Close(last);
    }
    case FileCall::kRename:
      return fs.Rename("new1", "renamed");
    default:
      ADD_FAILURE() << "no use of this call here";
      return 0;
  }
}

class FaultFileSystemTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultFileSystemTest, FailsTheCallsUseAsTold) {
  const FaultCase& c = GetParam();
  MemoryFileSystem memory;
  memory.files["board"] = "FT\r\n";
  int struck = 0;
  FaultFileSystem fs(memory, c.faults, [&struck] { ++struck; });
  std::vector<FileHandle> open;
  int made = 0;
  std::vector<int> results;
  for (const FileCall call : c.calls) results.push_back(Make(call, fs, open, made));
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(fs.strikes(), c.strikes);
  EXPECT_EQ(struck, c.strikes);
  EXPECT_EQ(memory.OpenCount(), c.left_open);
}

using enum FileCall;
constexpr int kNone = -kNotSupported;  // the memory file system has no unnamed files

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, FaultFileSystemTest, testing::Values(
    FaultCase{"ThirdWriteOnce", {{{kWrite}, 3, -ENOSPC}},
              {kOpenNew, kWrite, kWrite, kWrite, kWrite}, {0, 1, 1, -ENOSPC, 1}, 1, 1},
    FaultCase{"SecondWriteForGood", {{{kWrite}, 2, -ENOSPC, Lasting::kForGood}},
              {kOpenNew, kWrite, kWrite, kWrite, kWrite}, {0, 1, -ENOSPC, -ENOSPC, -ENOSPC}, 3, 1},
    FaultCase{"FullDiskFromTheNthWrite", {FullDisk(2)},
              {kOpenNew, kWrite, kWrite, kWrite}, {0, 1, -kNoSpace, -kNoSpace}, 2, 1},
    FaultCase{"AWriteThatTakesNothing", {{{kWrite}, 1, 0}},
              {kOpenNew, kWrite, kWrite}, {0, 0, 1}, 1, 1},
    FaultCase{"EachOpenIsACallOfItsOwn", {{{kOpenToRead}, 1, -EACCES}},
              {kOpenNew, kOpenToHold, kOpenToRead, kOpenToRead}, {0, 0, -EACCES, 0}, 1, 3},
    FaultCase{"CallsNamedTogetherCountTogether", {{kCreatingCalls, 2, -EROFS}},
              {kOpenUnnamed, kOpenNew, kOpenNew}, {kNone, -EROFS, 0}, 1, 1},
    FaultCase{"OnlyTheFilesOpenedByACall", {{{kClose}, 1, -EIO, Lasting::kOnce, {kOpenToRead}}},
              {kOpenToRead, kOpenNew, kClose, kClose}, {0, 0, 0, -EIO}, 1, 0},
    FaultCase{"AFailingCloseClosesTheFile", {{{kClose}, 1, -EIO, Lasting::kForGood}},
              {kOpenNew, kOpenToRead, kClose, kClose}, {0, 0, -EIO, -EIO}, 2, 0},
    FaultCase{"AStruckUseReachesNoLaterFault", {NoUnnamedFiles(), {kCreatingCalls, 1, -EACCES}},
              {kOpenUnnamed, kOpenNew, kOpenNew}, {kNone, -EACCES, 0}, 2, 1},
    FaultCase{"AFailedCallDoesNothing", {{{kRename}, 1, -EXDEV}},
              {kOpenNew, kClose, kRename, kRename}, {0, 0, -EXDEV, 0}, 1, 0}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro::testing_support
