/*
 * Serves powers of ten from one constant table, as raw whole-number pairs or as Extended values
 * converted from them on first use.
 */
#include "arithmetic/powers_of_ten.h"

#include <array>
#include <cstdint>
#include <limits>

namespace velmaro {
namespace {

// Exact constants, generated with exact rational arithmetic: no platform's
// decimal conversion is involved.
constexpr ScaledPowerOfTen kPowers[] = {
#include "arithmetic/powers_of_ten_table.inc"
};
// The power held by entry 0: 10^0 is entry 4950, so the table must ascend without gaps.
constexpr int kFirstPower = -4950;
constexpr int kPowerCount = static_cast<int>(std::size(kPowers));

const std::array<Extended, kPowerCount>& Powers() {
  static const auto powers = [] {
    std::array<Extended, kPowerCount> values;
    for (int i = 0; i < kPowerCount; ++i)
      values[i] = Extended::FromScaled(kPowers[i].significand, kPowers[i].exponent);
    return values;
  }();
  return powers;
}

}  // namespace

Extended PowerOfTen(int exponent) {
  if (exponent < kFirstPower) return 0.0;
  if (exponent >= kFirstPower + kPowerCount) return std::numeric_limits<double>::infinity();
  return Powers()[exponent - kFirstPower];
}

ScaledPowerOfTen NormalPowerOfTen(int exponent) {
  // Unlike PowerOfTen, checks no range: an exponent outside the table would read beyond it.
  return kPowers[exponent - kFirstPower];
}

}  // namespace velmaro
