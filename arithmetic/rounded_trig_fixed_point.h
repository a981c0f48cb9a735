#pragma once

#include <optional>

#include "arithmetic/extended.h"
#include "arithmetic/rounded_trig.h"

namespace velmaro {

/// f(x) rounded correctly to 64 bits from its value in 320-bit fixed point
/// (within 2^-250 of the exact value), when that value decides the rounding,
/// for builds without MPFR; nothing for a finite x where it does not (about
/// one argument in 2^180).
std::optional<Extended> FixedPointRoundedValue(TrigFunction f, double x);

}  // namespace velmaro
