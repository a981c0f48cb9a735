// How much the window adds to a rotate run: the same board through
// "Rotate" (click to "done", the dialogs answered here, the memo filled) and
// through velmaro-cli with its log written to a file. The difference per log
// line is the window's cost of collecting and showing the log; the target is
// at most 5 µs. On boards of 10 and 100 MB (bench/generate_board.py) the
// window is to take at most twice velmaro-cli's time.
//
//   window_bench [POINTS | BOARD] [RUNS]
//
// POINTS (default 1,000,000) makes a board of that many free vias; BOARD is
// a board file to turn instead.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. The median of RUNS
// (default 3) runs of each counts. Wall time is the figure; CPU time is
// printed beside it, as it holds steady when other work shares the machine.

#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "form/unit1.h"
#include "qt_widgets/memo.h"
#include "qt_widgets/qt_widget_of.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Wall and CPU seconds of one run.
struct Times {
  double wall;
  double cpu;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// CPU seconds of the children that have ended and been waited for.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr double kTargetMicrosPerLine = 5.0;
constexpr double kTargetTimesCli = 2.0;

/// The process's peak resident memory in megabytes.
double PeakResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return 0;
}

long LineCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  long lines = 0;
  while (!file.atEnd()) lines += file.read(1 << 20).count('\n');
  return lines;
}

/// A board of `points` free vias, none on the centre (2000, 2000), so every
/// one of them is turned and logged.
void WriteBoard(const std::string& path, long points) {
  std::ofstream board(path, std::ios::binary);
  board << "PCB FILE 4\r\n";
  for (long i = 0; i < points; ++i) {
    board << "FV\r\n" << 3000 + i % 5000 << ' ' << 100 + i / 5000 << " 50 25\r\n";
  }
  board << "ENDPCB\r\n";
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// One rotate run of the window: from the click to the moment the "done"
/// box is up. Both file dialogs open with the names filled in, as
/// after an earlier run, and are confirmed.
Times WindowRun(TForm1& form, const QString& board, const QString& output) {
  form.OpenDialog1->FileName = QFile::encodeName(board).toStdString();
  form.SaveDialog1->FileName = QFile::encodeName(output).toStdString();
  Clock::time_point done;
  double done_cpu = 0;
  bool saw_done = false;
  QTimer answer;
  answer.setInterval(1);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box->text() == QLatin1String("done")) {
        done = Clock::now();
        done_cpu = ProcessCpuSeconds();
        saw_done = true;
      } else {
        std::fprintf(stderr, "window_bench: the run failed: %s\n", qPrintable(box->text()));
      }
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  answer.start();
  const Clock::time_point click = Clock::now();
  const double click_cpu = ProcessCpuSeconds();
  QtWidgetOf(form.Button4)->click();
  answer.stop();
  if (!saw_done) std::exit(1);
  return {std::chrono::duration<double>(done - click).count(), done_cpu - click_cpu};
}

/// One run of velmaro-cli with its log going to a file.
Times CliRun(const QString& board, const QString& output, const QString& log) {
  QProcess cli;
  cli.setStandardOutputFile(log);
  const double start_cpu = ChildrenCpuSeconds();
  const Clock::time_point start = Clock::now();
  cli.start(QStringLiteral(VELMARO_CLI), {board, output});
  if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
    std::fprintf(stderr, "window_bench: velmaro-cli failed\n");
    std::exit(1);
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(),
          ChildrenCpuSeconds() - start_cpu};
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

  QTemporaryDir folder;
  QString board = folder.filePath(QStringLiteral("board.pcb"));
  if (QFileInfo(first).isFile()) {
    board = first;
  } else {
    WriteBoard(board.toStdString(), first.isEmpty() ? 1000000 : first.toLong());
  }
  const QString window_output = folder.filePath(QStringLiteral("window.pcb"));
  const QString cli_output = folder.filePath(QStringLiteral("cli.pcb"));
  const QString cli_log = folder.filePath(QStringLiteral("cli.log"));

  std::vector<Times> window_times;
  std::vector<Times> cli_times;
  long lines = 0;
  for (int run = 0; run < runs; ++run) {
    cli_times.push_back(CliRun(board, cli_output, cli_log));
    lines = LineCount(cli_log);
    TForm1 form;  // a fresh window: each run's log goes into a memo with one line
    form.Show();
    window_times.push_back(WindowRun(form, board, window_output));
    if (form.Memo1->LineCount() != lines + 1) {
      std::fprintf(stderr, "window_bench: the memo holds %td lines, velmaro-cli logged %ld\n",
                   form.Memo1->LineCount(), lines);
      return 1;
    }
  }

  QFile window_file(window_output);
  QFile cli_file(cli_output);
  if (!window_file.open(QIODevice::ReadOnly) || !cli_file.open(QIODevice::ReadOnly) ||
      window_file.readAll() != cli_file.readAll()) {
    std::fprintf(stderr, "window_bench: the window and velmaro-cli wrote different boards\n");
    return 1;
  }

  const auto median = [](const std::vector<Times>& times, double Times::*field) {
    std::vector<double> values;
    for (const Times& t : times) values.push_back(t.*field);
    return Median(values);
  };
  const double window = median(window_times, &Times::wall);
  const double cli = median(cli_times, &Times::wall);
  const double window_cpu = median(window_times, &Times::cpu);
  const double cli_cpu = median(cli_times, &Times::cpu);
  const auto per_line = [lines](double with, double without) {
    return (with - without) / static_cast<double>(lines) * 1e6;
  };
  std::printf("board                          %s, %.1f MB\n",
              qPrintable(QFileInfo(board).fileName()),
              static_cast<double>(QFileInfo(board).size()) / 1e6);
  std::printf("log lines                      %ld, median of %d runs\n", lines, runs);
  std::printf("window, click to \"done\"        %.3f s wall, %.3f s CPU\n", window, window_cpu);
  std::printf("velmaro-cli, log to a file     %.3f s wall, %.3f s CPU\n", cli, cli_cpu);
  std::printf("window / velmaro-cli           %.2f wall (target <= %.0f: %s), %.2f CPU\n",
              window / cli, kTargetTimesCli, window / cli <= kTargetTimesCli ? "met" : "NOT met",
              window_cpu / cli_cpu);
  std::printf("window overhead per log line   %.2f us wall (target <= %.1f us: %s), %.2f us CPU\n",
              per_line(window, cli), kTargetMicrosPerLine,
              per_line(window, cli) <= kTargetMicrosPerLine ? "met" : "NOT met",
              per_line(window_cpu, cli_cpu));
  std::printf("window process, peak memory    %.0f MB\n", PeakResidentMegabytes());
  return 0;
}
