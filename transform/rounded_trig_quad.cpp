#include "quad_trig.h"
#include "rounded_trig.h"

namespace velmaro {

// For builds without MPFR (MinGW-w64): quad precision alone.
Extended CorrectlyRoundedValue(TrigFunction f, double x) {
  if (const std::optional<Extended> value = QuadRoundedValue(f, x)) return *value;
  // The exact value lies within 2^-110 (relative) of a midpoint of two 64-bit
  // values: about one argument in 2^46, never met in 32.5 million random
  // calls. The quad value's own rounding is taken; it may be the other of the
  // two neighbours than MPFR's.
  return QuadNearestValue(f, x);
}

}  // namespace velmaro
