#include <math.h>

#include "rounded_trig.h"

namespace velmaro {

// glibc's sincosl for the x86-64 extended format (software, after an exact
// argument reduction; the same values as its sinl and cosl) and its atanl
// (the x87 FPATAN instruction) are within 1 ulp: the glibc manual's table of
// known maximum errors gives 1 ulp for each, and Intel's manuals bound FPATAN
// below 1 ulp.

std::optional<SineCosine> LibrarySineCosine(double x) {
  long double sine;
  long double cosine;
  ::sincosl(x, &sine, &cosine);
  return SineCosine{Extended::FromLongDouble(sine), Extended::FromLongDouble(cosine)};
}

std::optional<Extended> LibraryArctangent(double x) {
  return Extended::FromLongDouble(::atanl(x));
}

}  // namespace velmaro
