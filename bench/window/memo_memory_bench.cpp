// What the memo holds per log line beyond the line's own characters: the
// resident memory before and after a run's worth of lines is added, in
// batches as a run hands them over, to a memo shown in a window. The target
// is at most 32 bytes a line.
//
//   memo_memory_bench [LINES...]   (default 563000 5600000, the log lines of
//                                   boards of 10 and 100 MB)
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "qt_widgets/memo.h"

namespace {

constexpr double kTargetBytesPerLine = 32;
constexpr long kBatchLines = 4096;  // as a run hands its log over

/// The process's resident memory in bytes.
long ResidentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong() * 1024;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {563000, 5600000};

  std::printf("%12s %14s %14s %16s\n", "lines", "characters", "memory added", "bytes/line extra");
  for (const long count : counts) {
    QWidget window;
    auto* memo = new MemoWidget(&window);
    memo->setGeometry(264, 72, 377, 329);
    window.show();
    QApplication::processEvents();
    // The memory of the memo before goes back to the system, else the next
    // one reuses it unseen.
    malloc_trim(0);
    const long before = ResidentBytes();
    long characters = 0;
    char line[64];
    for (long i = 0; i < count; i += kBatchLines) {
      memo->BeginLines();
      for (long j = i; j < std::min(count, i + kBatchLines); ++j) {
        // As the log of a run: "Rad = <radius> angle = <degrees> <x> <y>".
        const int length = std::snprintf(line, sizeof line, "Rad = %ld.%010ld angle = %ld %ld %ld",
                                         1000 + j % 9000, (j * 7919) % 10000000000L, j % 360,
                                         3000 + j % 5000, 100 + j / 5000);
        memo->AddLine(QLatin1String(line, length));
        characters += length;
      }
      memo->EndLines();
    }
    memo->MoveCaretToEnd();
    QApplication::processEvents();  // the newest lines laid out and drawn
    const long added = ResidentBytes() - before;
    const double per_line = static_cast<double>(added - characters) / static_cast<double>(count);
    std::printf("%12ld %14ld %14ld %10.1f (target <= %.0f: %s)\n", count, characters, added,
                per_line, kTargetBytesPerLine, per_line <= kTargetBytesPerLine ? "met" : "NOT met");
    if (memo->blockCount() != count) {
      std::fprintf(stderr, "memo_memory_bench: the memo holds %d lines\n", memo->blockCount());
      return 1;
    }
  }
  return 0;
}
