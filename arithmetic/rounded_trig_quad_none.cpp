#include "arithmetic/rounded_trig_quad.h"

namespace velmaro {

// This platform has no quad precision (aarch64 Linux: GCC has no libquadmath
// there): MPFR alone computes the correctly rounded values.
std::optional<Extended> QuadRoundedValue(TrigFunction, double) {
  return std::nullopt;
}

}  // namespace velmaro
