#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "run/point_transform.h"

namespace velmaro::cli {

/// The log on a standard stream, each line ended by LF. Lines are gathered
/// and written in blocks, or one by one to a terminal, where someone watches
/// them come; a quiet log takes no lines at all.
class StreamLog : public LogSink {
 public:
  StreamLog(std::FILE* stream, bool quiet);
  void Append(std::string_view line) override;
  bool TakesLines() const override { return !quiet_; }
  /// Writes the lines still gathered; EInOutError when the stream fails.
  void Flush() override;

 private:
  void Deliver();
  [[noreturn]] void Fail();

  std::FILE* stream_;
  bool quiet_;
  bool line_by_line_;
  std::string gathered_;
};

}  // namespace velmaro::cli
