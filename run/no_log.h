#pragma once

#include <string_view>

#include "run/point_transform.h"

namespace velmaro {

/// A log that keeps no line, and makes a run build none: for runs that are
/// read for what they find, not for their log.
class NoLog : public LogSink {
 public:
  void Append(std::string_view /*line*/) override {}
  bool TakesLines() const override { return false; }
};

}  // namespace velmaro
