#include "arithmetic/portable/extended.h"

#include <cmath>
#include <limits>

namespace velmaro {

Extended Extended::FromLongDouble(long double value) {
  if (std::isnan(value)) return Extended(std::numeric_limits<double>::quiet_NaN());
  if (std::isinf(value) || value == 0) return Extended(static_cast<double>(value));
  // Whatever the format: the first 64 bits of the significand, then the next
  // 64, then whether anything is left; each step is exact.
  int exponent;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  const long double high = std::floor(std::ldexp(fraction, 64));
  const long double rest = std::ldexp(std::ldexp(fraction, 64) - high, 64);
  const long double low = std::floor(rest);
  const bool sticky = rest != low;
  return Of(portable::FromWideScaled(std::signbit(value), static_cast<std::uint64_t>(high),
                                     static_cast<std::uint64_t>(low) | sticky, exponent - 128));
}

}  // namespace velmaro
