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
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TurningPipeline::Send() {
  TurningBatch& batch = Filling();
  if (!thread_.joinable()) {
    turner_.Turn(batch, points_, nullptr);
    Turned(batch);
    return;
  }
  std::unique_lock lock(mutex_);
  sent_.push_back(filling_);
  changed_.notify_all();
  // The oldest batch on its way comes back before its place is filled again.
  filling_ = (filling_ + 1) % kBatches;
  if (sent_.size() < kBatches) return;
  changed_.wait(lock, [this] { return turned_count_ > 0; });
  const std::size_t oldest = sent_.front();
  sent_.pop_front();
  --turned_count_;
  lock.unlock();
  Turned(batches_[oldest]);
}

void TurningPipeline::Finish() {
  Send();
  if (!thread_.joinable()) return;
  for (;;) {
    std::unique_lock lock(mutex_);
    if (sent_.empty()) return;
    changed_.wait(lock, [this] { return turned_count_ > 0; });
    const std::size_t oldest = sent_.front();
    sent_.pop_front();
    --turned_count_;
    lock.unlock();
    Turned(batches_[oldest]);
  }
}

void TurningPipeline::Turned(TurningBatch& batch) {
  failed_line_ = batch.failed_line;
  failed_ = batch.failure != nullptr;
  if (failed_) std::rethrow_exception(batch.failure);
  try {
    WriteBatch(batch, out_);
  } catch (...) {
    failed_ = true;
    failed_line_ = batch.last_line;
    throw;
  }
  batch.Clear();
}

void TurningPipeline::TurnOnSecondThread() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || turned_count_ < sent_.size(); });
    if (stop_) return;
    TurningBatch& batch = batches_[sent_[turned_count_]];
    if (!turning_failed_) {
      lock.unlock();
      turner_.Turn(batch, points_, &stop_);
      lock.lock();
      turning_failed_ = batch.failure != nullptr;
    }
    ++turned_count_;
    changed_.notify_all();
  }
}

}  // namespace velmaro
