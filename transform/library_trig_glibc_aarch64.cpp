#include <math.h>

#include "rounded_trig.h"

namespace velmaro {

// glibc's sincosl for aarch64's 128-bit long double (113-bit significand) is
// within 2 ulps of that format by glibc's table of known maximum errors:
// rounded to 64 bits it lies within 0.5 ulp plus 2^-48 ulp of the exact
// value, well within 1 ulp. Its atanl is not used.

std::optional<SineCosine> LibrarySineCosine(double x) {
  long double sine;
  long double cosine;
  ::sincosl(x, &sine, &cosine);
  return SineCosine{Extended::FromLongDouble(sine), Extended::FromLongDouble(cosine)};
}

std::optional<Extended> LibraryArctangent(double) {
  return std::nullopt;
}

}  // namespace velmaro
