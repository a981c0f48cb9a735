// Costs of the picture of a turn: reading the input and output boards into
// drawings, and writing the picture in each format, for boards from one copy
// of the demo board (67 KB) to 1500 copies (100 MB), tiled on a grid as
// generate_board.py tiles them. The output board is the input turned by 30
// degrees about its middle.
//
// Counters: bytes are the two boards' bytes; shapes those of both drawings;
// drawing_MB the memory the two drawings hold; peak_MB the process's peak
// resident memory so far (the sizes run from small to large).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/board_drawing.h"
#include "files/file_system.h"
#include "files/pass_through_file_system.h"
#include "picture/turn_picture.h"
#include "run/point_transform.h"
#include "run/rotate_run.h"
#include "support/test_boards.h"

namespace {

namespace fsys = std::filesystem;
using velmaro::BoardDrawing;

// As generate_board.py: copies in rows of 40, 20000 mils apart.
constexpr int kColumns = 40;
constexpr int kStep = 20000;

std::string SourceBoard() {
  if (const char* path = std::getenv("VELMARO_BENCH_BOARD")) return path;
  return velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB");
}

/// The real file system without making files durable: the benchmarks time
/// the drawing, not the disk.
class NoSyncFileSystem : public velmaro::PassThroughFileSystem {
 public:
  NoSyncFileSystem() : PassThroughFileSystem(velmaro::SystemFileSystem()) {}
  int Fsync(velmaro::FileHandle) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
};

class NoLog : public velmaro::LogSink {
 public:
  void Append(std::string_view) override {}
};

/// A folder of the benchmark's own, removed at exit.
const fsys::path& Folder() {
  static const struct Scratch {
    fsys::path path =
        fsys::temp_directory_path() / ("velmaro-picture-bench-" + std::to_string(::getpid()));
    Scratch() { fsys::create_directories(path); }
    ~Scratch() { fsys::remove_all(path); }
  } scratch;
  return scratch.path;
}

/// Writes `copies` copies of the source board one after another, each
/// turned by `angle` about `centre` and shifted to its place on the grid by
/// a rotate run of its own.
void WriteTiled(int copies, const std::string& angle, const std::string& centre,
                const std::string& path) {
  NoSyncFileSystem fs;
  NoLog log;
  std::ofstream out(path, std::ios::binary);
  const std::string copy = (Folder() / "copy.pcb").string();
  const double radians = std::stod(angle) * std::numbers::pi / 180;
  for (int i = 0; i < copies; ++i) {
    // Turning the whole board turns each copy's shift along with it.
    const double dx = (i % kColumns) * kStep;
    const double dy = (i / kColumns) * kStep;
    velmaro::ParameterTexts parameters;
    parameters.angle = angle;
    parameters.center_x = centre;
    parameters.center_y = centre;
    parameters.x_offset =
        std::to_string(std::lround(dx * std::cos(radians) - dy * std::sin(radians)));
    parameters.y_offset =
        std::to_string(std::lround(dx * std::sin(radians) + dy * std::cos(radians)));
    velmaro::RotateRun(fs, SourceBoard(), copy, {parameters, log, '.'});
    std::ifstream in(copy, std::ios::binary);
    out << in.rdbuf();
  }
}

struct Boards {
  std::string before;
  std::string after;
  std::int64_t bytes;
};

/// The input and output boards of `copies` copies, made once.
const Boards& TiledBoards(int copies) {
  static std::map<int, Boards> made;
  auto found = made.find(copies);
  if (found != made.end()) return found->second;
  Boards boards;
  boards.before = (Folder() / ("before-" + std::to_string(copies) + ".pcb")).string();
  boards.after = (Folder() / ("after-" + std::to_string(copies) + ".pcb")).string();
  WriteTiled(copies, "0", "0", boards.before);
  WriteTiled(copies, "30", "4000", boards.after);
  boards.bytes =
      static_cast<std::int64_t>(fsys::file_size(boards.before) + fsys::file_size(boards.after));
  return made.emplace(copies, boards).first->second;
}

std::size_t Shapes(const BoardDrawing& d) {
  return d.tracks.size() + d.arcs.size() + d.pads.size() + d.vias.size() + d.fills.size() +
         d.texts.size();
}

double DrawingBytes(const BoardDrawing& d) {
  double bytes =
      d.tracks.capacity() * sizeof(velmaro::Track) + d.arcs.capacity() * sizeof(velmaro::Arc) +
      d.pads.capacity() * sizeof(velmaro::Pad) + d.vias.capacity() * sizeof(velmaro::Via) +
      d.fills.capacity() * sizeof(velmaro::Fill) + d.texts.capacity() * sizeof(velmaro::Text) +
      d.outside_area.capacity() * sizeof(velmaro::OutsideShape);
  for (const velmaro::Text& text : d.texts) {
    if (text.text.capacity() > 15) bytes += text.text.capacity() + 1;  // beyond the short string
  }
  return bytes;
}

void MemoryCounters(benchmark::State& state, const BoardDrawing& before,
                    const BoardDrawing& after) {
  rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["shapes"] = static_cast<double>(Shapes(before) + Shapes(after));
  state.counters["drawing_MB"] = (DrawingBytes(before) + DrawingBytes(after)) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

void BM_ReadDrawings(benchmark::State& state) {
  const Boards& boards = TiledBoards(static_cast<int>(state.range(0)));
  BoardDrawing before;
  BoardDrawing after;
  for (auto _ : state) {
    before = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), boards.before);
    after = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), boards.after);
  }
  state.SetBytesProcessed(state.iterations() * boards.bytes);
  MemoryCounters(state, before, after);
}

/// Reading both boards and writing the picture: what a run adds to its
/// turn.
void WritePicture(benchmark::State& state, const char* file) {
  const Boards& boards = TiledBoards(static_cast<int>(state.range(0)));
  NoSyncFileSystem fs;
  const std::string path = (Folder() / file).string();
  BoardDrawing before;
  BoardDrawing after;
  for (auto _ : state) {
    before = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), boards.before);
    after = velmaro::ReadBoardDrawing(velmaro::SystemFileSystem(), boards.after);
    velmaro::WritePicture(fs, path, {&before, &after, 4000, 4000});
  }
  state.SetBytesProcessed(state.iterations() * boards.bytes);
  MemoryCounters(state, before, after);
  state.counters["file_MB"] = static_cast<double>(fsys::file_size(path)) / 1e6;
}

void BM_Png(benchmark::State& state) {
  WritePicture(state, "picture.png");
}
void BM_Svg(benchmark::State& state) {
  WritePicture(state, "picture.svg");
}
void BM_Pdf(benchmark::State& state) {
  WritePicture(state, "picture.pdf");
}

// Copies: 1 (67 KB), 2 (133 KB), 15 (1 MB), 150 (10 MB), 1500 (100 MB).
BENCHMARK(BM_ReadDrawings)
    ->Arg(1)
    ->Arg(2)
    ->Arg(15)
    ->Arg(150)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png)->Arg(1)->Arg(2)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svg)->Arg(1)->Arg(2)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf)->Arg(1)->Arg(2)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
