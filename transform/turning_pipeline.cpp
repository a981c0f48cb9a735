/*
 * Takes batches of lines through turning and then writing, either at once in Send() or with two
 * batches that swap between the caller and a second thread. Flags under one mutex hand a batch
 * over; its lines are turned without the lock. A turning failure travels inside the batch and is
 * rethrown on the calling thread. With a second thread, Finish() must come last, since Send()
 * leaves its batch unwritten.
 */
#include "turning_pipeline.h"

namespace velmaro {

TurningPipeline::TurningPipeline(const PointEnvironment& environment, const RunSettings& settings,
                                 OutputTextFile& out)
    : out_(out), turner_(environment, settings.mode) {
  if (settings.second_thread) thread_ = std::thread([this] { TurnOnSecondThread(); });
}

TurningPipeline::~TurningPipeline() {
  Stop();
}

void TurningPipeline::Stop() noexcept {
  // Lets the destructor call this again after an explicit Stop().
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TurningPipeline::Send() {
  if (!thread_.joinable()) {
    turner_.Turn(Filling(), Filling().lines.size(), points_, nullptr);
    Turned(Filling());
    return;
  }
  // Empties the other batch before the indexes swap and the walk refills it.
  WriteBatchOnItsWay();
  {
    std::lock_guard lock(mutex_);
    turning_ = filling_;
    to_turn_ = true;
    turned_ = false;
  }
  changed_.notify_all();
  on_its_way_ = true;
  filling_ = 1 - filling_;
}

void TurningPipeline::Finish() {
  Send();
  WriteBatchOnItsWay();
}

void TurningPipeline::TurnFilledLines(std::size_t lines) {
  if (thread_.joinable()) return;
  TurningBatch& batch = Filling();
  turner_.Turn(batch, lines, points_, nullptr);
  if (batch.failure == nullptr) return;
  failed_ = true;
  failed_line_ = batch.failed_line;
  std::rethrow_exception(batch.failure);
}

void TurningPipeline::WriteBatchOnItsWay() {
  if (!on_its_way_) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return turned_; });
  }
  on_its_way_ = false;
  // Send() has swapped already: with batch 0 sent, filling_ is 1 and 1 - 1 gives 0.
  Turned(batches_[1 - filling_]);
}

void TurningPipeline::Turned(TurningBatch& batch) {
  failed_line_ = batch.failed_line;
  failed_ = batch.failure != nullptr;
  if (failed_) std::rethrow_exception(batch.failure);
  try {
    WriteBatch(batch, out_);
  } catch (...) {
    failed_ = true;
    // A failed write is known only to the batch, so its last line stands for it.
    failed_line_ = batch.last_line;
    throw;
  }
  batch.Clear();
}

void TurningPipeline::TurnOnSecondThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || to_turn_; });
    // Tested before to_turn_, so a waiting batch is dropped on a stop.
    if (stop_) return;
    to_turn_ = false;
    // The walk fills the other batch meanwhile, and waits for this one.
    TurningBatch& batch = batches_[turning_];
    lock.unlock();
    turner_.Turn(batch, batch.lines.size(), points_, &stop_);
    lock.lock();
    turned_ = true;
    changed_.notify_all();
  }
}

}  // namespace velmaro
