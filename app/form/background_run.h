#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "form/log_hand_over.h"
#include "run/rotate_run.h"
#include "widgets/forms.h"

/// A run on a thread of its own while the window's thread goes on handling
/// events: the window repaints and takes input meanwhile. The log reaches
/// the memo in batches as the run goes; the progress bar shows how much of
/// the input has been read once the run has taken half a second, and goes
/// when it ends.
class BackgroundRun : private velmaro::RunProgress {
 public:
  using Job = std::function<void(velmaro::LogSink& log, velmaro::RunProgress& progress)>;

  BackgroundRun(TMemo& memo, TProgressBar& bar);

  /// Runs `job` on the thread, reading an input of `input_size` bytes (0
  /// when unknown); returns when it has ended and its log is in the memo,
  /// with its failure thrown again here.
  void Run(std::uint64_t input_size, const Job& job);
  /// Stops the run at its next read or log line, as a failure: RunCancelled.
  void Cancel();

 private:
  void Read(std::uint64_t bytes) override;
  void TakeLog();
  void ShowProgress(std::uint64_t input_size);

  TMemo& memo_;
  TProgressBar& bar_;
  TMainThreadCalls calls_;  // from the run's thread; they end with it
  LogHandOver log_;
  std::atomic<std::uint64_t> read_{0};
  std::atomic<bool> cancelled_{false};
  bool logged_ = false;  // a line reached the memo
};
