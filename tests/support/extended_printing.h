#pragma once

#include <algorithm>
#include <cstdint>
#include <ios>
#include <ostream>

#include "arithmetic/extended.h"
#include "arithmetic/numbers.h"

namespace velmaro {

/// Shows an extended value in failure messages by its text and its exact
/// bits: significand x 2^exponent.
inline void PrintTo(Extended value, std::ostream* out) {
  *out << GeneralNumberText(value, '.');
  if (value.IsNaN() || value.IsInfinite() || value == 0.0) return;
  const int exponent = value.FrexpExponent() - 64;
  Extended scaled = Abs(value);  // scaled by 2^-exponent in steps that stay in range
  for (int left = -exponent; left != 0;) {
    const int step = std::clamp(left, -16000, 16000);
    scaled = scaled * Extended::FromScaled(1, step);
    left -= step;
  }
  const std::uint64_t significand = scaled.RoundedToUint64();
  *out << " (" << (value.IsNegative() ? "-" : "") << "0x" << std::hex << significand << std::dec
       << " x 2^" << exponent << ")";
}

}  // namespace velmaro
