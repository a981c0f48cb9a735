/*
 * Gathers log lines on the run's thread without a lock, then moves them in batches through a
 * bounded queue guarded by the mutex. Taking empties the queue and wakes a run held back by it.
 */
#include "form/log_hand_over.h"

#include "form/run_cancelled.h"

namespace {

// A batch of a few hundred kilobytes: the hand-overs cost little against
// the lines, and the memo takes one before the screen's next frame.
constexpr std::size_t kBatchLines = 4096;
constexpr std::size_t kBatchesWaiting = 8;

}  // namespace

LogHandOver::LogHandOver(std::function<void()> waiting) : waiting_call_(std::move(waiting)) {}

void LogHandOver::Append(std::string_view line) {
  filling_.characters.append(line);
  // Appending "ab" and then "cde" gives ends 2 and 5.
  filling_.ends.push_back(static_cast<std::uint32_t>(filling_.characters.size()));
  if (filling_.ends.size() >= kBatchLines) HandOver(true);
}

void LogHandOver::Finish() {
  if (!filling_.ends.empty()) HandOver(false);
}

std::vector<LogBatch> LogHandOver::Take() {
  std::vector<LogBatch> taken;
  {
    const std::lock_guard lock(mutex_);
    taken.swap(waiting_);
  }
  room_.notify_all();
  return taken;
}

void LogHandOver::Cancel() {
  {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  room_.notify_all();
}

void LogHandOver::HandOver(bool may_wait) {
  std::unique_lock lock(mutex_);
  // The last batch neither waits nor throws: the window's thread may already be joining this one,
  // and Finish is called outside the worker's try block.
  if (may_wait) {
    room_.wait(lock, [this] { return waiting_.size() < kBatchesWaiting || cancelled_; });
    if (cancelled_) throw RunCancelled();
  }
  // Later batches need no call of their own, since one Take empties the whole queue.
  const bool first = waiting_.empty();
  waiting_.push_back(std::move(filling_));
  lock.unlock();
  filling_ = LogBatch();
  if (first) waiting_call_();
}
