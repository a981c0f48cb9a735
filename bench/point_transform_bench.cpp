// Costs of turning one point: the arithmetic alone, AdjustPoint with its
// readings and with or without its log line, and the whole rotate run over
// a real board.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arithmetic/numbers.h"
#include "board/records.h"
#include "board/tokens.h"
#include "files/file_system.h"
#include "files/pass_through_file_system.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "support/test_boards.h"

namespace {

using velmaro::RecordKind;

/// The default texts of the five fields.
class DefaultParameters : public velmaro::ParameterSource {
 public:
  std::string_view Text(Field field) override {
    switch (field) {
      case Field::kXOffset:
        return "0";
      case Field::kYOffset:
        return "0";
      case Field::kAngle:
        return "90";
      case Field::kCenterX:
        return "2000";
      case Field::kCenterY:
        return "2000";
    }
    return {};
  }
};

/// Takes no lines, as a run with its log turned off.
class NoLog : public velmaro::LogSink {
 public:
  void Append(std::string_view) override {
    throw std::logic_error("a line for a sink that takes none");
  }
  bool TakesLines() const override { return false; }
};

/// Keeps the last line, as a memo would take it, without printing it.
class KeptLog : public velmaro::LogSink {
 public:
  void Append(std::string_view line) override {
    last.assign(line);
    ++lines;
  }
  std::string last;
  std::int64_t lines = 0;
};

struct PointText {
  std::string x;
  std::string y;
};

std::string BoardPath() {
  if (const char* path = std::getenv("VELMARO_BENCH_BOARD")) return path;
  return velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB");
}

std::vector<std::string> BoardLines() {
  std::ifstream file(BoardPath(), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the board " + BoardPath());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// The coordinate pairs of the board's records, in file order, as the walk
/// hands them to AdjustPoint.
const std::vector<PointText>& BoardPoints() {
  static const std::vector<PointText> points = [] {
    const std::vector<std::string> lines = BoardLines();
    std::vector<PointText> found;
    velmaro::Tokens tokens;
    velmaro::TokenCount count = 0;
    auto take = [&](std::size_t line, std::initializer_list<std::pair<int, int>> pairs) {
      if (line >= lines.size()) return;
      velmaro::SplitLine(lines[line], count, tokens);
      for (auto [x, y] : pairs) {
        if (std::max(x, y) < count) found.push_back({tokens[x], tokens[y]});
      }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      velmaro::SplitLine(lines[i], count, tokens);
      if (count != 1) continue;
      switch (velmaro::RecordKindOf(tokens[0])) {
        case RecordKind::kNone:
          break;
        case RecordKind::kPad:
        case RecordKind::kArc:
        case RecordKind::kVia:
        case RecordKind::kString:
          take(++i, {{0, 1}});
          break;
        case RecordKind::kTrack:
        case RecordKind::kFill:
          take(++i, {{0, 1}, {2, 3}});
          break;
        case RecordKind::kComponent:
          i += 3;
          take(++i, {{1, 2}});
          take(++i, {{1, 2}});
          take(++i, {{0, 1}});
          break;
      }
    }
    if (found.empty()) throw std::runtime_error("no coordinate pairs in " + BoardPath());
    return found;
  }();
  return points;
}

/// The same points as doubles, the way AdjustPoint reads them.
const std::vector<std::pair<double, double>>& BoardPointValues() {
  static const std::vector<std::pair<double, double>> values = [] {
    std::vector<std::pair<double, double>> result;
    for (const PointText& point : BoardPoints()) {
      result.emplace_back(velmaro::StoreDouble(velmaro::FloatingReading(point.x)),
                          velmaro::StoreDouble(velmaro::FloatingReading(point.y)));
    }
    return result;
  }();
  return values;
}

/// A spread of points over a large board, off the axes and on them, at
/// several distances from the centre.
std::vector<std::pair<double, double>> SpreadPoints() {
  std::vector<std::pair<double, double>> points;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 4096; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double x = static_cast<double>((state >> 20) % 200000) - 50000;
    const double y = static_cast<double>((state >> 40) % 200000) - 50000;
    switch (i % 8) {
      case 0:
        points.emplace_back(2000, y);  // straight above or below the centre
        break;
      case 1:
        points.emplace_back(x, 2000);  // level with the centre
        break;
      default:
        points.emplace_back(x, y);
    }
  }
  return points;
}

velmaro::Rotation DefaultRotation() {
  DefaultParameters parameters;
  return velmaro::ReadRotation(parameters);
}

/// TurnPoint and the two roundings, nothing else: no readings, no texts.
void TurnAndRound(benchmark::State& state, const std::vector<std::pair<double, double>>& points) {
  const velmaro::Rotation rotation = DefaultRotation();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [x, y] = points[i];
    if (++i == points.size()) i = 0;
    const velmaro::TurnedPoint turned = velmaro::TurnPoint(rotation, x, y);
    std::int64_t new_x = velmaro::RoundToInt64(turned.x);
    std::int64_t new_y = velmaro::RoundToInt64(turned.y);
    benchmark::DoNotOptimize(new_x);
    benchmark::DoNotOptimize(new_y);
    benchmark::DoNotOptimize(turned.radius);
    benchmark::DoNotOptimize(turned.polar_angle);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Arithmetic_BoardPoints(benchmark::State& state) {
  TurnAndRound(state, BoardPointValues());
}
BENCHMARK(BM_Arithmetic_BoardPoints);

void BM_Arithmetic_SpreadPoints(benchmark::State& state) {
  static const std::vector<std::pair<double, double>> points = SpreadPoints();
  TurnAndRound(state, points);
}
BENCHMARK(BM_Arithmetic_SpreadPoints);

/// AdjustPoint end to end: the five parameter readings, the coordinate
/// readings, the arithmetic, the two new texts and, if the sink takes them,
/// the log lines.
void AdjustBoardPoints(benchmark::State& state, velmaro::LogSink& log) {
  const std::vector<PointText>& points = BoardPoints();
  DefaultParameters parameters;
  const velmaro::PointEnvironment environment{parameters, log, '.'};
  std::string x;
  std::string y;
  std::size_t i = 0;
  for (auto _ : state) {
    // The walk assigns each token from its line, as here.
    x.assign(points[i].x);
    y.assign(points[i].y);
    if (++i == points.size()) i = 0;
    velmaro::AdjustPoint(environment, x, y);
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AdjustPoint_BoardPoints(benchmark::State& state) {
  KeptLog log;
  AdjustBoardPoints(state, log);
  benchmark::DoNotOptimize(log.last.data());
  state.counters["turned_share"] =
      static_cast<double>(log.lines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdjustPoint_BoardPoints);

void BM_AdjustPointNoLog_BoardPoints(benchmark::State& state) {
  NoLog log;
  AdjustBoardPoints(state, log);
}
BENCHMARK(BM_AdjustPointNoLog_BoardPoints);

/// The pieces of AdjustPoint's text work, each alone, to see where it goes.
void BM_Readings_BoardPoints(benchmark::State& state) {
  const std::vector<PointText>& points = BoardPoints();
  DefaultParameters parameters;
  std::size_t i = 0;
  for (auto _ : state) {
    const PointText& point = points[i];
    if (++i == points.size()) i = 0;
    const velmaro::Rotation rotation = velmaro::ReadRotation(parameters);
    benchmark::DoNotOptimize(rotation);
    const velmaro::BothReadings x = velmaro::ReadBoth(point.x);
    const velmaro::BothReadings y = velmaro::ReadBoth(point.y);
    double fx = velmaro::StoreDouble(x.floating);
    double fy = velmaro::StoreDouble(y.floating);
    benchmark::DoNotOptimize(fx);
    benchmark::DoNotOptimize(fy);
    benchmark::DoNotOptimize(x.integer);
    benchmark::DoNotOptimize(y.integer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Readings_BoardPoints);

void BM_LogTexts_BoardPoints(benchmark::State& state) {
  const std::vector<std::pair<double, double>>& values = BoardPointValues();
  const velmaro::Rotation rotation = DefaultRotation();
  std::vector<velmaro::TurnedPoint> turned;
  for (const auto& [x, y] : values) turned.push_back(velmaro::TurnPoint(rotation, x, y));
  const velmaro::Extended two_pi = velmaro::Extended::FromScaled(0xC90FDAA22168C235u, -61);
  std::size_t i = 0;
  for (auto _ : state) {
    const velmaro::TurnedPoint& point = turned[i];
    if (++i == turned.size()) i = 0;
    // Into a buffer, as AdjustPoint builds its line.
    char texts[2 * velmaro::kGeneralNumberTextSize + 48];
    char* out = velmaro::WriteGeneralNumberText(texts, point.radius, '.');
    out = velmaro::WriteGeneralNumberText(
        out, velmaro::Extended(point.polar_angle) / two_pi * 360.0, '.');
    out = std::to_chars(out, out + 20, velmaro::RoundToInt64(point.x)).ptr;
    out = std::to_chars(out, out + 20, velmaro::RoundToInt64(point.y)).ptr;
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogTexts_BoardPoints);

/// The real file system, with or without making the output durable.
class NoSyncFileSystem : public velmaro::PassThroughFileSystem {
 public:
  NoSyncFileSystem() : PassThroughFileSystem(velmaro::SystemFileSystem()) {}
  int Fsync(velmaro::FileHandle) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
};

/// The whole rotate run over the board, from a file in the temporary folder
/// (normally in the page cache) to another.
void RotateRunBoard(benchmark::State& state, velmaro::FileSystem& fs,
                    velmaro::TurnMode mode = velmaro::TurnMode::kPositions) {
  namespace fsys = std::filesystem;
  const fsys::path folder =
      fsys::temp_directory_path() / ("velmaro-bench-" + std::to_string(::getpid()));
  fsys::create_directories(folder);
  const std::string input = (folder / "in.pcb").string();
  const std::string output = (folder / "out.pcb").string();
  fsys::copy_file(BoardPath(), input, fsys::copy_options::overwrite_existing);
  const auto bytes = static_cast<std::int64_t>(fsys::file_size(input));

  DefaultParameters parameters;
  KeptLog log;
  const velmaro::PointEnvironment environment{parameters, log, '.'};
  for (auto _ : state) velmaro::RotateRun(fs, input, output, environment, mode);

  fsys::remove_all(folder);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(log.lines), benchmark::Counter::kIsRate);
}

void BM_RotateRun_Board(benchmark::State& state) {
  RotateRunBoard(state, velmaro::SystemFileSystem());
}
BENCHMARK(BM_RotateRun_Board)->Unit(benchmark::kMillisecond);

void BM_RotateRun_Board_NoFsync(benchmark::State& state) {
  NoSyncFileSystem fs;
  RotateRunBoard(state, fs);
}
BENCHMARK(BM_RotateRun_Board_NoFsync)->Unit(benchmark::kMillisecond);

// The whole board turned by the same quarter turn: the field edits on top.
void BM_RotateRun_Board_NoFsync_WholeBoard(benchmark::State& state) {
  NoSyncFileSystem fs;
  RotateRunBoard(state, fs, velmaro::TurnMode::kWholeBoard);
}
BENCHMARK(BM_RotateRun_Board_NoFsync_WholeBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
