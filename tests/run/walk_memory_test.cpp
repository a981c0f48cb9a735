// A line of any length goes through a run in pieces: the largest block of
// memory that a run asks for stays the same whatever the line's length. The
// test program counts every allocation (operator new is its own here), so it
// is a program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "run/rotate_run.h"
#include "support/fields.h"
#include "support/memory_file_system.h"
#include "support/recording_log.h"

namespace {

std::atomic<std::size_t> largest_allocation{0};

}  // namespace

void* operator new(std::size_t size) {
  std::size_t largest = largest_allocation.load(std::memory_order_relaxed);
  while (size > largest && !largest_allocation.compare_exchange_weak(largest, size)) {
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::RecordingLog;

/// A text made of a head, a middle repeated many times and a tail, produced as
/// it is read.
struct Repeated {
  std::string head;
  std::string middle;
  std::uint64_t times;
  std::string tail;

  std::uint64_t size() const { return head.size() + middle.size() * times + tail.size(); }
  char At(std::uint64_t i) const {
    if (i < head.size()) return head[i];
    i -= head.size();
    if (i < middle.size() * times) return middle[i % middle.size()];
    return tail[i - middle.size() * times];
  }
};

/// Reads "in" from `input` and checks every byte written against `output`.
class StreamingFiles : public testing_support::MemoryFileSystem {
 public:
  StreamingFiles(Repeated input, Repeated output)
      : input_(std::move(input)), output_(std::move(output)) {
    files["in"];
  }

  int Open(const std::string& path, OpenFor use, FileHandle& file) override {
    const int result = MemoryFileSystem::Open(path, use, file);
    if (path == "in") in_ = file;
    return result;
  }

  std::ptrdiff_t Read(FileHandle file, void* buffer, std::size_t size) override {
    if (file != in_) return MemoryFileSystem::Read(file, buffer, size);
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, input_.size() - read_));
    for (std::size_t i = 0; i < n; ++i) static_cast<char*>(buffer)[i] = input_.At(read_ + i);
    read_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  std::ptrdiff_t Write(FileHandle, const void* buffer, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      if (written_ >= output_.size() ||
          static_cast<const char*>(buffer)[i] != output_.At(written_)) {
        ++wrong_;
      }
      ++written_;
    }
    return static_cast<std::ptrdiff_t>(size);
  }

  bool WroteTheOutput() const { return wrong_ == 0 && written_ == output_.size(); }

 private:
  Repeated input_;
  Repeated output_;
  FileHandle in_ = kNoFile;
  std::uint64_t read_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t wrong_ = 0;
};

struct LongLineCase {
  const char* name;
  Repeated input;
  Repeated output;
};

class LongLineTest : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineTest, TakesNoMoreMemoryThanAShortOne) {
  constexpr std::uint64_t kLength = 48'000'000;
  constexpr std::size_t kMostMemory = 1 << 20;
  for (const bool second_thread : {false, true}) {
    Repeated input = GetParam().input;
    Repeated output = GetParam().output;
    input.times = output.times = kLength / input.middle.size();
    StreamingFiles fs(input, output);
    Fields fields;
    RecordingLog log;
    RunSettings settings;
    settings.second_thread = second_thread;
    largest_allocation = 0;
    RotateRun(fs, "in", "out", {fields, log, '.'}, settings);
    EXPECT_LT(largest_allocation.load(), kMostMemory) << second_thread;
    EXPECT_TRUE(fs.WroteTheOutput()) << second_thread;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, LongLineTest, testing::Values(
    LongLineCase{"OneToken", {"x\r\n", "abcdefgh", 0, "\r\ny"}, {"x\r\n", "abcdefgh", 0, "\r\ny\r\n\r\n"}},
    LongLineCase{"ManyTokensAndAFinalSpace", {"", "ab ", 0, "\r\n"}, {"", "ab ", 0, "\r\n\r\n"}},
    LongLineCase{"DataLineWithALongRest", {"FT\r\n3000 2000 2000 3000 ", "5 ", 0, "7\r\nFT"},
                 {"FT\r\n2000 3000 1000 2000 ", "5 ", 0, "7\r\nFT\r\n\r\n"}},
    LongLineCase{"ComponentName", {"COMP\r\n", "U1 ", 0, "\r\nx\r\ny\r\n 3000 2000\r\n"},
                 {"COMP\r\n", "U1 ", 0, "\r\nx\r\ny\r\n 2000 3000\r\n\r\n"}}),
    [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro
