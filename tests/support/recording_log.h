#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/point_transform.h"

namespace velmaro::testing_support {

/// A log that keeps every line it is given.
class RecordingLog : public LogSink {
 public:
  std::vector<std::string> lines;
  void Append(std::string_view line) override { lines.emplace_back(line); }
};

}  // namespace velmaro::testing_support
