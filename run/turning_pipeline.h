#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "run/run_report.h"
#include "run/run_settings.h"
#include "run/turning_batch.h"

namespace velmaro {

/// Where a run's batches go once the walk has filled them: their lines are
/// turned in file order, or with a second thread in parts by both threads,
/// and the batches are written in order. A failure it raises (of turning,
/// of the log or of writing) is the first in file order among those it has
/// met, and FailedLine() tells its input line.
///
/// With a second thread, it turns the parts of one batch while the walk
/// fills the next; the walk then turns what is left of it, hands the next
/// batch over, and gives the log the first batch's lines in order and
/// writes it while the second thread turns. Lines after a failure may have
/// been turned, but none of them is logged, counted or written.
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
  /// Ends the second thread, which turns no further part of a batch on its
  /// way; that batch is dropped.
  void Stop() noexcept;
  /// The points turned, once Finish() has returned or Stop() was called.
  const RunReport& Report() const noexcept { return report_; }

 private:
  /// What one of the two threads turns with: its own copy of the parameter
  /// texts and a log that gathers into the part it turns.
  struct alignas(64) ThreadTurner {
    ThreadTurner(const ParameterTexts& parameters, const PointEnvironment& environment,
                 TurnMode mode);
    ParameterTexts texts;
    PartLog log;
    PointEnvironment environment;
    LineTurner turner;
  };

  void TurnWhatIsLeft();                  // of the batch on its way, which then has come back
  void HandOver();                        // the filled batch, to the second thread
  void WriteTurned(TurningBatch& batch);  // a batch that has come back: its failure, or its lines
  void TurnParts(ThreadTurner& thread_turner, std::size_t batch);
  void TakeParts(std::size_t batch);
  void TurnOnSecondThread();

  OutputTextFile& out_;
  LogSink& log_;
  LineTurner turner_;  // without a second thread
  std::array<std::unique_ptr<ThreadTurner>, 2>
      thread_turners_;  // with one: this thread's, the second's
  RunReport report_;    // counted by this thread only
  std::array<TurningBatch, 2> batches_;
  std::size_t filling_ = 0;
  bool other_batch_sent_ = false;  // the other batch is being turned or has been
  bool failed_ = false;
  std::uint64_t failed_line_ = 0;

  // Each batch's parts once it is on its way; each part is taken by one
  // thread, in the order of next_part_.
  std::array<std::vector<TurnedPart>, 2> parts_;
  std::array<std::size_t, 2> part_count_{};
  std::array<std::atomic<std::size_t>, 2> next_part_{};

  // Guarded by mutex_: the batch on its way, whether it waits to be turned,
  // and whether the second thread is done with it.
  std::size_t batch_sent_ = 0;
  bool second_thread_has_work_ = false;
  bool second_thread_done_ = false;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace velmaro
