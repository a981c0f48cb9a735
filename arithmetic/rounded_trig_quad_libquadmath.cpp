#include <quadmath.h>

#include "arithmetic/rounded_trig_quad.h"

// libquadmath: GCC's quad precision on x86 targets (Linux, MinGW-w64).

namespace velmaro {
namespace {

/// The nearest extended value: GCC converts quad to long double rounding
/// correctly, and long double is the extended format wherever libquadmath is.
Extended Nearest(__float128 value) {
  return Extended::FromLongDouble(static_cast<long double>(value));
}

__float128 QuadValue(TrigFunction f, __float128 x) {
  switch (f) {
    case TrigFunction::kSine:
      return sinq(x);
    case TrigFunction::kCosine:
      return cosq(x);
    case TrigFunction::kArctangent:
      return atanq(x);
  }
  return nanq("");
}

}  // namespace

std::optional<Extended> QuadRoundedValue(TrigFunction f, double x) {
  const __float128 value = QuadValue(f, x);
  if (value == 0) return x;  // sin(+-0) and atan(+-0), exactly
  // libquadmath's sinq, cosq and atanq are glibc's binary128 routines, within
  // 2 ulps (of 113 bits) by glibc's table of known maximum errors. When the
  // ends of a window of 4 such ulps either side round to the same 64-bit
  // value, so does the exact value between them.
  const __float128 window = ldexpq(4, ilogbq(value) - 112);
  const Extended low = Nearest(value - window);
  if (low == Nearest(value + window)) return low;
  return std::nullopt;
}

Extended QuadNearestValue(TrigFunction f, double x) {
  return Nearest(QuadValue(f, x));
}

}  // namespace velmaro
