// A whole rotate run over a generated board of about 10 MB: one thread
// against a second turning thread, with a log nobody reads and with a log
// written out in blocks, as velmaro-cli writes it. Wall time counts, since
// the second thread's work is the point.
//
// And the walk alone, held in memory: a quiet one-thread run over a board
// dense in short records, where the walk's cost between two records shows
// (a look far ahead for line stops on every record did cost 40 % more).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "support/memory_file_system.h"
#include "support/test_boards.h"

namespace {

constexpr int kCopies = 150;  // of the 67 KB demo board: about 10 MB

/// Takes no lines: AdjustPoint builds none.
class QuietLog : public velmaro::LogSink {
 public:
  void Append(std::string_view) override {}
  bool TakesLines() const override { return false; }
};

/// Gathers the lines into blocks of 64 KB written to /dev/null.
class BlockLog : public velmaro::LogSink {
 public:
  BlockLog() : sink_(std::fopen("/dev/null", "wb")) {}
  ~BlockLog() override { std::fclose(sink_); }
  void Append(std::string_view line) override {
    gathered_.append(line);
    gathered_ += '\n';
    if (gathered_.size() >= 64 * 1024) {
      std::fwrite(gathered_.data(), 1, gathered_.size(), sink_);
      gathered_.clear();
    }
  }

 private:
  std::FILE* sink_;
  std::string gathered_;
};

/// The demo board, its body repeated: written once per process.
const std::string& LargeBoard() {
  static const std::string path = [] {
    const std::string demo = velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB");
    std::ifstream source(demo, std::ios::binary);
    if (!source) throw std::runtime_error("cannot read " + demo);
    const std::string board{std::istreambuf_iterator<char>(source), {}};
    const std::string name =
        (std::filesystem::temp_directory_path() / "velmaro-rotate-run-bench.pcb").string();
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < kCopies; ++i) out << board;
    return name;
  }();
  return path;
}

template <class Log>
void RunBoard(benchmark::State& state, bool second_thread) {
  const std::string& input = LargeBoard();
  const std::string output = input + ".out";
  velmaro::ParameterTexts parameters;
  Log log;
  const velmaro::PointEnvironment environment{parameters, log, '.'};
  velmaro::RunSettings settings;
  settings.second_thread = second_thread;
  std::uint64_t points = 0;
  for (auto _ : state) {
    velmaro::RunReport report;
    velmaro::RotateRun(velmaro::SystemFileSystem(), input, output, environment, settings, &report);
    points += report.points;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(points));
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove(output);
}

void BM_RotateRun_Quiet_OneThread(benchmark::State& state) {
  RunBoard<QuietLog>(state, false);
}
void BM_RotateRun_Quiet_TwoThreads(benchmark::State& state) {
  RunBoard<QuietLog>(state, true);
}
void BM_RotateRun_Log_OneThread(benchmark::State& state) {
  RunBoard<BlockLog>(state, false);
}
void BM_RotateRun_Log_TwoThreads(benchmark::State& state) {
  RunBoard<BlockLog>(state, true);
}
/// A board of short records, one every one or two lines: vias (one point)
/// and tracks (two), spread over the board's area.
std::string DenseBoard() {
  std::string board = "PCB FILE 4\r\n";
  for (int i = 0; i < 60000; ++i) {
    const int x = 100 + (i * 37) % 31000;
    const int y = 100 + (i * 53) % 31000;
    board += "FV\r\n" + std::to_string(x) + " " + std::to_string(y) + " 50 28\r\n";
    board += "FT\r\n" + std::to_string(x) + " " + std::to_string(y) + " " +
             std::to_string(x + 250) + " " + std::to_string(y) + " 12 1\r\n";
  }
  return board + "ENDPCB\r\n";
}

void BM_RotateRun_DenseRecords_Quiet_OneThread_InMemory(benchmark::State& state) {
  velmaro::testing_support::MemoryFileSystem fs;
  fs.files["dense.pcb"] = DenseBoard();
  velmaro::ParameterTexts parameters;
  QuietLog log;
  const velmaro::PointEnvironment environment{parameters, log, '.'};
  velmaro::RunSettings settings;
  settings.second_thread = false;
  std::uint64_t points = 0;
  for (auto _ : state) {
    velmaro::RunReport report;
    velmaro::RotateRun(fs, "dense.pcb", "turned.pcb", environment, settings, &report);
    points += report.points;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(points));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs.files["dense.pcb"].size()));
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RotateRun_Quiet_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateRun_Quiet_TwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateRun_Log_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateRun_Log_TwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateRun_DenseRecords_Quiet_OneThread_InMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
