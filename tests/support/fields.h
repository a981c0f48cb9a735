#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "point_transform.h"

namespace velmaro::testing_support {

/// The five parameter texts as a test sets them, with the window's defaults;
/// records which field was asked for, in order.
class Fields : public ParameterSource {
 public:
  std::string x_offset = "0", y_offset = "0", angle = "90", center_x = "2000", center_y = "2000";
  std::vector<Field> asked;

  std::string_view Text(Field field) override {
    asked.push_back(field);
    switch (field) {
      case Field::kXOffset:
        return x_offset;
      case Field::kYOffset:
        return y_offset;
      case Field::kAngle:
        return angle;
      case Field::kCenterX:
        return center_x;
      case Field::kCenterY:
        return center_y;
    }
    return {};
  }
};

/// Keeps every log line.
class Lines : public LogSink {
 public:
  std::vector<std::string> lines;
  void Append(std::string_view line) override { lines.emplace_back(line); }
};

}  // namespace velmaro::testing_support
