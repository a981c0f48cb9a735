#include "background_run.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <thread>

#include "run_cancelled.h"

namespace {

// A run shorter than this ends before a progress bar would help.
constexpr qint64 kQuietMilliseconds = 500;
constexpr int kProgressInterval = 50;  // milliseconds
constexpr int kProgressSteps = 1000;

}  // namespace

BackgroundRun::BackgroundRun(TMemo& memo, QProgressBar& bar)
    : memo_(memo), bar_(bar), log_([this] {
        QMetaObject::invokeMethod(
            &receiver_, [this] { TakeLog(); }, Qt::QueuedConnection);
      }) {}

void BackgroundRun::Run(std::uint64_t input_size, const Job& job) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    try {
      job(log_, *this);
    } catch (...) {
      failure = std::current_exception();
    }
    log_.Finish();
    ended = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  QElapsedTimer clock;
  clock.start();
  QTimer progress;
  progress.setInterval(kProgressInterval);
  QObject::connect(&progress, &QTimer::timeout, [&] {
    if (clock.elapsed() >= kQuietMilliseconds) ShowProgress(input_size);
  });
  progress.start();
  loop.exec();
  // The application quitting ends every event loop, this one too: the run
  // stops as when the window closes.
  if (!ended) Cancel();
  worker.join();
  progress.stop();
  bar_.hide();
  TakeLog();
  if (logged_) memo_.MoveCaretToEnd();  // shows the newest line, as typing there would
  if (failure) std::rethrow_exception(failure);
}

void BackgroundRun::Cancel() {
  cancelled_ = true;
  log_.Cancel();
}

void BackgroundRun::Read(std::uint64_t bytes) {
  if (cancelled_) throw RunCancelled();
  read_ = bytes;
}

void BackgroundRun::TakeLog() {
  const std::vector<LogBatch> batches = log_.Take();
  if (batches.empty()) return;
  logged_ = true;
  memo_.BeginLines();
  for (const LogBatch& batch : batches) {
    std::uint32_t start = 0;
    for (const std::uint32_t end : batch.ends) {
      memo_.AddLine(QLatin1String(batch.characters.data() + start, end - start));
      start = end;
    }
  }
  memo_.EndLines();
}

void BackgroundRun::ShowProgress(std::uint64_t input_size) {
  if (input_size == 0) {
    bar_.setRange(0, 0);  // moves to and fro: the end is unknown
  } else {
    bar_.setRange(0, kProgressSteps);
    const std::uint64_t read = std::min(read_.load(), input_size);
    bar_.setValue(static_cast<int>(read * kProgressSteps / input_size));
  }
  bar_.show();
}
