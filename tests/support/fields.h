#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/point_transform.h"

namespace velmaro::testing_support {

/// The five parameter texts as a test sets them, with the window's defaults;
/// records which field was asked for, in order.
class Fields : public ParameterTexts {
 public:
  std::vector<Field> asked;

  std::string_view Text(Field field) override {
    asked.push_back(field);
    return ParameterTexts::Text(field);
  }
};

}  // namespace velmaro::testing_support
