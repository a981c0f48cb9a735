#pragma once

#include "files/in_out_error.h"

namespace velmaro::testing_support {

/// The code of the EInOutError that `action` raises, or 0 when it raises none.
int CodeOf(auto&& action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e.code();
  }
  return 0;
}

}  // namespace velmaro::testing_support
