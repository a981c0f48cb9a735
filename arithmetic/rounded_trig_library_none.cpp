#include "arithmetic/rounded_trig.h"

namespace velmaro {

// No routine of this platform's library is known to be within 1 ulp at 64
// bits (MinGW's sinl and cosl are the x87 FSIN and FCOS, whose argument
// reduction fails far beyond that at large angles): every value is computed
// correctly rounded.

std::optional<SineCosine> LibrarySineCosine(double) {
  return std::nullopt;
}

std::optional<Extended> LibraryArctangent(double) {
  return std::nullopt;
}

}  // namespace velmaro
