#include "stream_log.h"

#include "files/in_out_error.h"
#include "files/system_errors.h"
#include "platform.h"

namespace velmaro::cli {
namespace {

// Large enough that a write costs little per line, small enough to show a
// redirected log's progress.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

StreamLog::StreamLog(std::FILE* stream, bool quiet)
    : stream_(stream), quiet_(quiet), line_by_line_(IsTerminal(stream)) {
  gathered_.reserve(kBlockSize + 256);
}

void StreamLog::Append(std::string_view line) {
  if (quiet_) return;
  gathered_.append(line);
  gathered_ += '\n';
  if (line_by_line_ || gathered_.size() >= kBlockSize) Deliver();
}

void StreamLog::Flush() {
  Deliver();
  if (std::fflush(stream_) != 0) Fail();
}

void StreamLog::Deliver() {
  // A log that cannot be delivered fails the run, before the output is put
  // in place.
  const std::size_t written = std::fwrite(gathered_.data(), 1, gathered_.size(), stream_);
  const bool complete = written == gathered_.size();
  gathered_.clear();
  if (!complete || std::ferror(stream_)) Fail();
}

void StreamLog::Fail() {
  EInOutError failure = SystemFailure(LastStreamError());
  failure.BelongsTo(stream_ == stdout ? "standard output" : "standard error");
  throw failure;
}

}  // namespace velmaro::cli
