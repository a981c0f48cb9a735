// How much the window adds to a rotate run: the same board of 1,000,000
// turned points through "Rotate" (click to "done", the dialogs answered
// here) and through velmaro-cli with its log written to a file. The
// difference per log line is the window's cost of collecting and showing
// the log; the target is at most 5 µs.
//
//   window_bench [POINTS] [RUNS]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. The median of RUNS
// (default 3) runs of each counts.

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetMicrosPerLine = 5.0;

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

/// One rotate run of the window: seconds from the click to the moment the
/// "done" box is up. Both file dialogs open with the names filled in, as
/// after an earlier run, and are confirmed.
double WindowRun(TForm1& form, const QString& board, const QString& output) {
  form.OpenDialog1->FileName = board;
  form.SaveDialog1->FileName = output;
  Clock::time_point done;
  bool saw_done = false;
  QTimer answer;
  answer.setInterval(1);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box->text() == QLatin1String("done")) {
        done = Clock::now();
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
  form.Button4->click();
  answer.stop();
  if (!saw_done) std::exit(1);
  return std::chrono::duration<double>(done - click).count();
}

/// One run of velmaro-cli with its log going to a file.
double CliRun(const QString& board, const QString& output, const QString& log) {
  QProcess cli;
  cli.setStandardOutputFile(log);
  const Clock::time_point start = Clock::now();
  cli.start(QStringLiteral(VELMARO_CLI), {board, output});
  if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
    std::fprintf(stderr, "window_bench: velmaro-cli failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const long points = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

  QTemporaryDir folder;
  const QString board = folder.filePath(QStringLiteral("board.pcb"));
  WriteBoard(board.toStdString(), points);
  const QString window_output = folder.filePath(QStringLiteral("window.pcb"));
  const QString cli_output = folder.filePath(QStringLiteral("cli.pcb"));
  const QString cli_log = folder.filePath(QStringLiteral("cli.log"));

  std::vector<double> window_seconds;
  std::vector<double> cli_seconds;
  for (int run = 0; run < runs; ++run) {
    TForm1 form;  // a fresh window: each run's log goes into a memo with one line
    form.show();
    window_seconds.push_back(WindowRun(form, board, window_output));
    if (form.Memo1->blockCount() != points + 1) {
      std::fprintf(stderr, "window_bench: the memo holds %d lines\n", form.Memo1->blockCount());
      return 1;
    }
    cli_seconds.push_back(CliRun(board, cli_output, cli_log));
  }

  QFile window_file(window_output);
  QFile cli_file(cli_output);
  if (!window_file.open(QIODevice::ReadOnly) || !cli_file.open(QIODevice::ReadOnly) ||
      window_file.readAll() != cli_file.readAll()) {
    std::fprintf(stderr, "window_bench: the window and velmaro-cli wrote different boards\n");
    return 1;
  }

  const double window = Median(window_seconds);
  const double cli = Median(cli_seconds);
  const double per_line = (window - cli) / static_cast<double>(points) * 1e6;
  std::printf("points (log lines)           %ld\n", points);
  std::printf("window, click to \"done\"      %.3f s (median of %d)\n", window, runs);
  std::printf("velmaro-cli, log to a file   %.3f s (median of %d)\n", cli, runs);
  std::printf("window overhead per log line %.2f us (target <= %.1f us): %s\n", per_line,
              kTargetMicrosPerLine, per_line <= kTargetMicrosPerLine ? "met" : "NOT met");
  return 0;
}
