#include "form/background_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "form/run_cancelled.h"

namespace {

// A run shorter than this ends before a progress bar would help.
constexpr std::chrono::milliseconds kQuiet{500};
constexpr int kProgressInterval = 50;  // milliseconds
constexpr int kProgressSteps = 1000;

}  // namespace

BackgroundRun::BackgroundRun(TMemo& memo, TProgressBar& bar)
    : memo_(memo), bar_(bar), log_([this] { calls_.Post([this] { TakeLog(); }); }) {}

void BackgroundRun::Run(std::uint64_t input_size, const Job& job) {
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
    calls_.Post([] {});  // the window's thread looks at `ended` again
  });

  const auto start = std::chrono::steady_clock::now();
  TTimer progress(nullptr);
  progress.SetInterval(kProgressInterval);
  progress.OnTimer = [&] {
    if (std::chrono::steady_clock::now() - start >= kQuiet) ShowProgress(input_size);
  };
  progress.SetEnabled(true);
  Application::ProcessMessagesUntil([&] { return ended.load(); });
  // The application quitting ends the waiting too: the run stops as when
  // the window closes.
  if (!ended) Cancel();
  worker.join();
  progress.SetEnabled(false);
  bar_.SetVisible(false);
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
      memo_.AddLine(std::string_view(batch.characters).substr(start, end - start));
      start = end;
    }
  }
  memo_.EndLines();
}

void BackgroundRun::ShowProgress(std::uint64_t input_size) {
  if (input_size == 0) {
    bar_.SetMax(0);  // moves to and fro: the end is unknown
  } else {
    bar_.SetMax(kProgressSteps);
    const std::uint64_t read = std::min(read_.load(), input_size);
    bar_.SetPosition(static_cast<int>(read * kProgressSteps / input_size));
  }
  bar_.SetVisible(true);
}
