#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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
///
/// With a second thread, one batch is turned there while the walk fills the
/// next; a batch is written before the next is handed over, so no line after
/// a failure to write is turned.
class TurningPipeline {
 public:
  TurningPipeline(const PointEnvironment& environment, const RunSettings& settings,
                  OutputTextFile& out);
  ~TurningPipeline();
  TurningPipeline(const TurningPipeline&) = delete;
  TurningPipeline& operator=(const TurningPipeline&) = delete;

  /// The batch that the walk fills.
  TurningBatch& Filling() { return batches_[filling_]; }
  /// Writes the batch on its way once it has come back, and sends the
  /// filled one on its way.
  void Send();
  /// Sends the filled batch on and writes every batch.
  void Finish();
  /// Without a second thread, turns the first `lines` lines of the batch
  /// being filled now, so that their points are logged before the input is
  /// read further, as they would be line by line.
  void TurnFilledLines(std::size_t lines);
  bool Failed() const noexcept { return failed_; }
  std::uint64_t FailedLine() const noexcept { return failed_line_; }
  /// Ends the second thread, which turns no further line of a batch on its
  /// way; that batch is dropped.
  void Stop() noexcept;
  /// The points turned, once Finish() has returned or Stop() was called.
  const RunReport& Points() const noexcept { return points_; }

 private:
  void WriteBatchOnItsWay();         // waits for it to come back
  void Turned(TurningBatch& batch);  // writes a batch that has come back
  void TurnOnSecondThread();

  OutputTextFile& out_;
  LineTurner turner_;
  RunReport points_;  // only the turning thread counts during the run
  std::array<TurningBatch, 2> batches_;
  std::size_t filling_ = 0;
  bool on_its_way_ = false;  // the other batch is the second thread's or has come back
  bool failed_ = false;
  std::uint64_t failed_line_ = 0;

  // Guarded by mutex_: the batch on its way, whether it waits to be turned,
  // and whether it has been.
  std::size_t turning_ = 0;
  bool to_turn_ = false;
  bool turned_ = false;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace velmaro
