#include "run/turning_pipeline.h"

#include <algorithm>

namespace velmaro {
namespace {

// Lines of a part: small enough for both threads to share a batch evenly,
// large enough that taking a part costs nothing beside turning it.
constexpr std::size_t kPartLines = 32;

/// The five texts as the source gives them now, asked in the order a point
/// asks them.
ParameterTexts TextsOf(ParameterSource& source) {
  using Field = ParameterSource::Field;
  ParameterTexts texts;
  texts.angle = source.Text(Field::kAngle);
  texts.center_x = source.Text(Field::kCenterX);
  texts.center_y = source.Text(Field::kCenterY);
  texts.x_offset = source.Text(Field::kXOffset);
  texts.y_offset = source.Text(Field::kYOffset);
  return texts;
}

}  // namespace

TurningPipeline::ThreadTurner::ThreadTurner(const ParameterTexts& parameters,
                                            const PointEnvironment& environment, TurnMode mode)
    : texts(parameters),
      log(environment.log.TakesLines()),
      environment{texts, log, environment.decimal_separator},
      turner(this->environment, mode) {}

TurningPipeline::TurningPipeline(const PointEnvironment& environment, const RunSettings& settings,
                                 OutputTextFile& out)
    : out_(out), log_(environment.log), turner_(environment, settings.mode) {
  // Room for the batches used: the first alone without a second thread.
  batches_[0].MakeRoom(kBatchText);
  if (!settings.second_thread) return;
  batches_[1].MakeRoom(kBatchText);
  const ParameterTexts texts = TextsOf(environment.parameters);
  for (auto& thread_turner : thread_turners_)
    thread_turner = std::make_unique<ThreadTurner>(texts, environment, settings.mode);
  thread_ = std::thread([this] { TurnOnSecondThread(); });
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
  if (!thread_.joinable()) {
    turner_.Turn(Filling(), Filling().lines.size(), report_);
    WriteTurned(Filling());
    return;
  }
  const std::size_t earlier = 1 - filling_;
  const bool earlier_sent = other_batch_sent_;
  if (Filling().lines.empty()) {
    // Nothing to turn: the batch is written in its turn, without a word to
    // the second thread.
    if (earlier_sent) {
      TurnWhatIsLeft();
      TakeParts(earlier);
      WriteTurned(batches_[earlier]);
    }
    WriteTurned(Filling());
    return;
  }
  if (earlier_sent) TurnWhatIsLeft();
  HandOver();
  // The second thread turns the batch just handed over meanwhile.
  if (earlier_sent) {
    TakeParts(earlier);
    WriteTurned(batches_[earlier]);
  }
  filling_ = earlier;
}

void TurningPipeline::Finish() {
  Send();
  if (!other_batch_sent_) return;
  TurnWhatIsLeft();
  TakeParts(1 - filling_);
  WriteTurned(batches_[1 - filling_]);
}

void TurningPipeline::TurnFilledLines(std::size_t lines) {
  if (thread_.joinable()) return;
  TurningBatch& batch = Filling();
  turner_.Turn(batch, lines, report_);
  if (batch.failure == nullptr) return;
  failed_ = true;
  failed_line_ = batch.failed_line;
  std::rethrow_exception(batch.failure);
}

void TurningPipeline::HandOver() {
  const TurningBatch& batch = Filling();
  std::vector<TurnedPart>& parts = parts_[filling_];
  const std::size_t count = (batch.lines.size() + kPartLines - 1) / kPartLines;
  if (parts.size() < count) parts.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    TurnedPart& part = parts[i];
    part.begin = i * kPartLines;
    part.end = std::min(part.begin + kPartLines, batch.lines.size());
    part.turned.clear();
    part.turned_ends.clear();
    part.log.clear();
    part.log_ends.clear();
    part.log_reports.clear();
    part.line_logs.clear();
    part.report = RunReport();
    part.failure = nullptr;
    part.failed_line = 0;
  }
  part_count_[filling_] = count;
  next_part_[filling_].store(0, std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);
    batch_sent_ = filling_;
    second_thread_has_work_ = true;
    second_thread_done_ = false;
  }
  changed_.notify_all();
  other_batch_sent_ = true;
}

void TurningPipeline::TurnParts(ThreadTurner& thread_turner, std::size_t batch) {
  std::vector<TurnedPart>& parts = parts_[batch];
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return;
    const std::size_t i = next_part_[batch].fetch_add(1, std::memory_order_relaxed);
    if (i >= part_count_[batch]) return;
    thread_turner.log.Into(parts[i]);
    thread_turner.turner.TurnPart(batches_[batch], parts[i]);
  }
}

void TurningPipeline::TurnWhatIsLeft() {
  TurnParts(*thread_turners_[0], 1 - filling_);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return second_thread_done_; });
  other_batch_sent_ = false;
}

void TurningPipeline::TakeParts(std::size_t index) {
  TurningBatch& batch = batches_[index];
  // In file order, up to the first line that failed: the lines after it
  // were turned for nothing, and their log lines go nowhere.
  for (std::size_t i = 0; i < part_count_[index]; ++i) {
    const TurnedPart& part = parts_[index][i];
    std::size_t logged = 0;
    for (std::size_t k = 0; k < part.line_logs.size(); ++k) {
      for (; logged < part.line_logs[k]; ++logged) {
        const std::size_t from = logged == 0 ? 0 : part.log_ends[logged - 1];
        try {
          log_.Append(std::string_view(part.log).substr(from, part.log_ends[logged] - from));
        } catch (...) {
          // A log that fails stops the run at the line whose point it logged.
          report_.CountAlso(part.log_reports[logged]);
          batch.failure = std::current_exception();
          batch.failed_line = batch.lines[part.begin + k].number;
          return;
        }
      }
    }
    const std::size_t base = batch.turned.size();
    batch.turned += part.turned;
    for (const std::size_t end : part.turned_ends) batch.turned_ends.push_back(base + end);
    report_.CountAlso(part.report);
    if (part.failure != nullptr) {
      batch.failure = part.failure;
      batch.failed_line = part.failed_line;
      return;
    }
  }
}

void TurningPipeline::WriteTurned(TurningBatch& batch) {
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
    changed_.wait(lock, [this] { return stop_ || second_thread_has_work_; });
    if (stop_) return;
    second_thread_has_work_ = false;
    // The walk fills the other batch meanwhile, then takes parts of this
    // one too.
    const std::size_t batch = batch_sent_;
    lock.unlock();
    TurnParts(*thread_turners_[1], batch);
    lock.lock();
    second_thread_done_ = true;
    changed_.notify_all();
  }
}

}  // namespace velmaro
