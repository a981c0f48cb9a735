#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "rotate_run.h"
#include "turning_batch.h"

namespace velmaro {

/// Where a run's batches go once the walk has filled them: their lines are
/// turned in file order, on the calling thread or on a second one, and the
/// batches are written in order. A failure it raises (of turning or of
/// writing) is the first in file order among those it has met, and
/// FailedLine() tells its input line.
class TurningPipeline {
 public:
  TurningPipeline(const PointEnvironment& environment, const RunSettings& settings,
                  OutputTextFile& out);
  ~TurningPipeline();
  TurningPipeline(const TurningPipeline&) = delete;
  TurningPipeline& operator=(const TurningPipeline&) = delete;

  /// The batch that the walk fills.
  TurningBatch& Filling() { return batches_[filling_]; }
  /// Sends the filled batch on, and writes the batches that have come back.
  void Send();
  /// Sends the filled batch on and writes every batch.
  void Finish();
  bool Failed() const noexcept { return failed_; }
  std::uint64_t FailedLine() const noexcept { return failed_line_; }
  /// Ends the second thread, which turns no further line; the batches on
  /// their way are dropped.
  void Stop() noexcept;
  /// The points turned, once Finish() has returned or Stop() was called.
  const RunReport& Points() const noexcept { return points_; }

 private:
  static constexpr std::size_t kBatches = 3;  // one filled, two on their way

  void Turned(TurningBatch& batch);  // writes a batch that has come back
  void TurnOnSecondThread();

  OutputTextFile& out_;
  LineTurner turner_;
  RunReport points_;  // only the turning thread counts during the run
  std::array<TurningBatch, kBatches> batches_;
  std::size_t filling_ = 0;
  bool failed_ = false;
  std::uint64_t failed_line_ = 0;

  // The second thread's: batches sent to it, in order, and how many of them
  // it has turned. Both are guarded by mutex_.
  std::deque<std::size_t> sent_;
  std::size_t turned_count_ = 0;
  std::atomic<bool> stop_ = false;
  bool turning_failed_ = false;  // it turns nothing after a failure
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace velmaro
