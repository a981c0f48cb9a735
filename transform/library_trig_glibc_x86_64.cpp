#include <cmath>

#include "rounded_trig.h"

namespace velmaro {

// glibc's sinl and cosl for the x86-64 extended format (software, after an
// exact argument reduction) and its atanl (the x87 FPATAN instruction) are
// within 1 ulp: the glibc manual's table of known maximum errors gives 1 ulp
// for each, and Intel's manuals bound FPATAN below 1 ulp.
std::optional<Extended> LibraryValue(TrigFunction f, double x) {
  const long double argument = x;
  switch (f) {
    case TrigFunction::kSine:
      return Extended::FromLongDouble(std::sin(argument));
    case TrigFunction::kCosine:
      return Extended::FromLongDouble(std::cos(argument));
    case TrigFunction::kArctangent:
      return Extended::FromLongDouble(std::atan(argument));
  }
  return std::nullopt;
}

}  // namespace velmaro
