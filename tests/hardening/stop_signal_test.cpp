// velmaro-cli stopped from outside: by SIGINT, SIGTERM or SIGHUP it removes
// its temporary file and dies of the signal; killed at random moments, with
// SIGKILL or SIGTERM, it leaves the earlier output or the new one whole
// under the output's name, and no temporary file where it could not remove
// it itself only because the new file had no name (O_TMPFILE).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "harness.h"

namespace velmaro::hardening {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kEarlier = "the earlier board\r\nFT\r\n1 2 3 4\r\n";

std::string AsanOptions(std::string_view more) {
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + std::string(asan_options ? asan_options : "") + ":" + std::string(more);
}

/// The shim refuses unnamed files: the output is made under a temporary name.
std::vector<std::string> WithoutUnnamedFiles() {
  return {"LD_PRELOAD=" VELMARO_FAULT_SHIM, "VELMARO_NO_UNNAMED=1",
          AsanOptions("verify_asan_link_order=0")};
}

/// A run killed at a random moment may be killed while the leak checker of a
/// sanitizer build stops its threads at exit; the checker then reports that
/// interruption as its own failure. Such runs are checked for leaks by the
/// ordinary runs of the same program elsewhere.
std::vector<std::string> ForRandomKill(bool named) {
  if (named) {
    return {"LD_PRELOAD=" VELMARO_FAULT_SHIM, "VELMARO_NO_UNNAMED=1",
            AsanOptions("verify_asan_link_order=0:detect_leaks=0")};
  }
  return {AsanOptions("detect_leaks=0")};
}

bool UnnamedFilesWork(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class StopSignal : public ::testing::TestWithParam<int> {};

// The input is a FIFO that the test fills half-way, so the run is certainly
// under way, its temporary file made, when the signal comes.
TEST_P(StopSignal, RemovesTheTemporaryFileAndDiesOfTheSignal) {
  const int signal = GetParam();
  TempFolder folder;
  const std::string input = folder / "board.fifo";
  const std::string output = folder / "turned.pcb";
  WriteFile(output, kEarlier);
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  const std::string capture = folder.path().string() + ".capture";
  const pid_t pid = StartCli({"-q", input, output}, capture, WithoutUnnamedFiles());
  const int fifo = ::open(input.c_str(), O_WRONLY);
  ASSERT_GE(fifo, 0);
  const std::string board = Board("kicad_DEMO.PCB", 4);
  ASSERT_EQ(::write(fifo, board.data(), board.size() / 2), static_cast<ssize_t>(board.size() / 2));
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (folder.LeftoverTemporaries().empty() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(folder.LeftoverTemporaries().size(), 1u);

  ::kill(pid, signal);
  const CliResult result = WaitCli(pid, capture);
  ::close(fifo);

  EXPECT_EQ(result.signal, signal);
  EXPECT_EQ(folder.LeftoverTemporaries(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(output), kEarlier);
  std::filesystem::remove(capture + ".stdout");
  std::filesystem::remove(capture + ".stderr");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// A board of about 1 MB, turned once whole to know the new output and how
// long a run takes; each kill then comes at a random moment of such a run.
class KilledAtRandom : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    WriteFile(*folder_ / "board.pcb", Board("kicad_DEMO.PCB", 15));
    const auto start = Clock::now();
    const CliResult whole =
        RunCli({"-q", *folder_ / "board.pcb", *folder_ / "whole.pcb"}, *folder_);
    run_time_ = new Clock::duration(Clock::now() - start);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    new_output_ = new std::string(ReadFile(*folder_ / "whole.pcb"));
    std::filesystem::remove(*folder_ / "whole.pcb");
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete run_time_;
    delete new_output_;
  }

  static TempFolder* folder_;
  static Clock::duration* run_time_;
  static std::string* new_output_;
};

TempFolder* KilledAtRandom::folder_ = nullptr;
Clock::duration* KilledAtRandom::run_time_ = nullptr;
std::string* KilledAtRandom::new_output_ = nullptr;

TEST_P(KilledAtRandom, LeavesTheEarlierOrTheNewOutputWhole) {
  const int signal = GetParam();
  constexpr int kKills = 200;
  const std::string output = *folder_ / "turned.pcb";
  const std::string capture = folder_->path().string() + ".capture";
  const bool unnamed = UnnamedFilesWork(folder_->path().string());
  std::mt19937_64 random(std::random_device{}());
  std::uniform_int_distribution<std::int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(*run_time_).count());
  int new_outputs = 0;
  int named_when_killed = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // SIGTERM is sent to every other run with the file under a temporary
    // name, which its handler must remove.
    const bool named = !unnamed || (signal == SIGTERM && kill % 2 == 1);
    SCOPED_TRACE("kill " + std::to_string(kill) + (named ? ", temporary name" : ", unnamed"));
    WriteFile(output, kEarlier);
    const pid_t pid =
        StartCli({"-q", *folder_ / "board.pcb", output}, capture, ForRandomKill(named));
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, signal);
    const CliResult result = WaitCli(pid, capture);
    ASSERT_TRUE(result.signal == signal || result.exit_code == 0) << result.err;

    const std::string held = ReadFile(output);
    ASSERT_TRUE(held == kEarlier || held == *new_output_) << held.size() << " bytes";
    if (held == *new_output_) ++new_outputs;
    const std::vector<std::string> leftovers = folder_->LeftoverTemporaries();
    if (signal == SIGKILL && named) {
      for (const std::string& name : leftovers) std::filesystem::remove(*folder_ / name);
      continue;
    }
    if (signal == SIGKILL && !leftovers.empty()) {
      // Killed in the moment between the link and the rename: the named
      // file is the whole new board and the rename had not come.
      ASSERT_EQ(leftovers.size(), 1u);
      EXPECT_EQ(ReadFile(*folder_ / leftovers.front()), *new_output_);
      EXPECT_EQ(held, kEarlier);
      ++named_when_killed;
      std::filesystem::remove(*folder_ / leftovers.front());
      continue;
    }
    ASSERT_EQ(leftovers, std::vector<std::string>{});
  }
  std::filesystem::remove(capture + ".stdout");
  std::filesystem::remove(capture + ".stderr");
  std::cout << kKills << " kills: " << new_outputs << " after the rename, " << named_when_killed
            << " between the link and the rename\n";
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledAtRandom, ::testing::Values(SIGKILL, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace velmaro::hardening
