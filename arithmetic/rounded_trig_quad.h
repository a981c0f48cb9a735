#pragma once

#include <optional>

#include "arithmetic/extended.h"
#include "arithmetic/rounded_trig.h"

namespace velmaro {

/// f(x) rounded correctly to 64 bits, from its value in quad precision
/// (113 bits), when that value decides the rounding; nothing where it does
/// not (about one argument in 2^46) or where the build has no quad precision.
std::optional<Extended> QuadRoundedValue(TrigFunction f, double x);

/// The quad value of f(x) rounded to 64 bits, decided or not.
Extended QuadNearestValue(TrigFunction f, double x);

}  // namespace velmaro
