#pragma once

#include <cmath>
#include <optional>

#include "extended.h"

namespace velmaro {

enum class TrigFunction { kSine, kCosine, kArctangent };

/// The platform library's f(x) where it is known to lie within 1 ulp of
/// the exact value at 64 bits; nothing where no such routine exists. Each
/// platform has its own file.
std::optional<Extended> LibraryValue(TrigFunction f, double x);

/// f(x) rounded correctly to 64 bits (to nearest, ties to even), for a
/// finite x; the build chooses the file that computes it.
Extended CorrectlyRoundedValue(TrigFunction f, double x);

/// use(f(x) rounded correctly to 64 bits), for a `use` that does not
/// decrease as its argument grows. The library's value serves when `use`
/// cannot tell it from the correctly rounded one.
template <typename Use>
double UseCorrectlyRounded(TrigFunction f, double x, Use use) {
  if (std::isnan(x)) return use(x);
  if (const std::optional<Extended> guess = LibraryValue(f, x)) {
    if (*guess == 0.0) return use(*guess);  // sin(+-0) and atan(+-0) alone, exactly
    // The library's value is within 1 ulp of the exact one, and the correctly
    // rounded value within half an ulp of that: within 1.5 ulps of the
    // library's. When `use` gives the same at 4 ulps below and above, it
    // gives it for every value between, the correctly rounded one included.
    const Extended window = guess->UnitInLastPlace() * 4.0;
    const double low = use(*guess - window);
    if (low == use(*guess + window)) return low;
  }
  return use(CorrectlyRoundedValue(f, x));
}

}  // namespace velmaro
