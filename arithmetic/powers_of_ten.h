#pragma once

#include <cstdint>

#include "arithmetic/extended.h"

namespace velmaro {

/// 10^exponent rounded to nearest in the extended format: 0 below 10^-4950,
/// infinity above 10^4932.
Extended PowerOfTen(int exponent);

/// A power of ten of the extended format's normal range as whole numbers:
/// significand x 2^exponent, the significand's top bit set.
struct ScaledPowerOfTen {
  std::uint64_t significand;
  int exponent;
};

/// 10^exponent as PowerOfTen rounds it, for -4931 <= exponent <= 4932: no
/// extended arithmetic, for callers that work in whole numbers.
ScaledPowerOfTen NormalPowerOfTen(int exponent);

}  // namespace velmaro
