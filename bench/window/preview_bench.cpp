// The preview's time from a keystroke in the angle field to the picture on
// the board view: the turn worked out beside the window, drawn and painted.
//
//   preview_bench BOARD [RUNS]
//
// The board is dropped on the window with "Show board" checked; each run
// types one key into the angle field (it alternates between 45 and 46
// degrees) and waits until the view has painted the new preview. Runs
// offscreen unless QT_QPA_PLATFORM says otherwise; prints the median, the
// fastest and the slowest of RUNS (default 11).

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "form/unit1.h"
#include "qt_widgets/board_view.h"
#include "qt_widgets/qt_widget_of.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Waits until the next preview has been shown and painted.
bool WaitForPreview(TForm1& form) {
  QEventLoop loop;
  bool shown = false;
  form.BoardPreview->OnShown = [&] {
    QtWidgetOf(form.RunBoardView)->repaint();
    shown = true;
    loop.quit();
  };
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  form.BoardPreview->OnShown = nullptr;
  return shown;
}

void Type(QWidget* field, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(field, &release);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_bench BOARD [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  TForm1 form;
  form.Show();
  form.ShowBoardCheckBox->SetChecked(true);
  form.Edit3->SetText("4");
  form.Edit3->SetFocus();
  form.TakeInput(argv[1]);
  if (!WaitForPreview(form)) {
    std::fprintf(stderr, "preview_bench: no preview of %s\n", argv[1]);
    return 1;
  }
  std::vector<double> milliseconds;
  for (int run = 0; run < runs; ++run) {
    QtWidgetOf(form.Edit3)->setCursorPosition(1);
    const Clock::time_point start = Clock::now();
    // "4" + "5" or "6": one key each run, the one before taken back unseen.
    form.Edit3->SetText("4");
    Type(QtWidgetOf(form.Edit3), run % 2 == 0 ? Qt::Key_5 : Qt::Key_6, run % 2 == 0 ? "5" : "6");
    if (!WaitForPreview(form)) return 1;
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("keystroke to preview, %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
              runs, milliseconds[milliseconds.size() / 2], milliseconds.front(),
              milliseconds.back());
  return 0;
}
