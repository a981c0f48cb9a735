#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "run/point_transform.h"

/// Log lines that travel together from a run's thread to the window's.
struct LogBatch {
  std::string characters;
  std::vector<std::uint32_t> ends;  // where each line ends in `characters`
};

/// The log of a run on another thread, handed over to the window's thread
/// in batches: one hand-over per few thousand lines instead of one per line.
/// The run waits while a few batches are still to be taken, so that a run
/// faster than the memo holds no more than those in memory.
class LogHandOver : public velmaro::LogSink {
 public:
  /// `waiting` is called on the run's thread when a batch waits and none
  /// did before: the window is to take them.
  explicit LogHandOver(std::function<void()> waiting);

  /// On the run's thread; throws RunCancelled once Cancel() was called.
  void Append(std::string_view line) override;
  /// On the run's thread when it ends, however it ends: hands over the
  /// lines of the last batch.
  void Finish();

  /// On the window's thread: the batches handed over so far, in order.
  std::vector<LogBatch> Take();
  /// Wakes a run waiting to hand over a batch, to stop it.
  void Cancel();

 private:
  void HandOver(bool may_wait);

  std::function<void()> waiting_call_;
  LogBatch filling_;  // of the run's thread
  std::mutex mutex_;
  std::condition_variable room_;
  std::vector<LogBatch> waiting_;  // guarded by mutex_
  bool cancelled_ = false;         // guarded by mutex_
};
