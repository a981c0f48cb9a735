#include "arithmetic/rounded_trig.h"
#include "arithmetic/rounded_trig_fixed_point.h"
#include "arithmetic/rounded_trig_quad.h"

namespace velmaro {

// For builds without MPFR (MinGW-w64): quad precision, and where that does
// not decide (about one argument in 2^46), 320-bit fixed point.
Extended CorrectlyRoundedValue(TrigFunction f, double x) {
  if (const std::optional<Extended> value = QuadRoundedValue(f, x)) return *value;
  if (const std::optional<Extended> value = FixedPointRoundedValue(f, x)) return *value;
  // The exact value would lie within 2^-250 of a midpoint of two 64-bit
  // values; among the doubles none is expected (about 2^63 x 2^-186).
  return QuadNearestValue(f, x);
}

}  // namespace velmaro
