// stdint.h before mpfr.h declares MPFR's uintmax_t functions.
#include <cstdint>
// clang-format off
#include <mpfr.h>
// clang-format on

#include "arithmetic/on_demand_library.h"
#include "arithmetic/rounded_trig.h"
#include "arithmetic/rounded_trig_quad.h"

namespace velmaro {
namespace {

/// MPFR's functions that this tier calls, from the library opened the first
/// time a rounding needs it (see on_demand_library.h).
struct Mpfr {
  decltype(&mpfr_init2) init2;
  decltype(&mpfr_clear) clear;
  decltype(&mpfr_set_d) set_d;
  decltype(&mpfr_sin) sin;
  decltype(&mpfr_cos) cos;
  decltype(&mpfr_atan) atan;
  decltype(&mpfr_set4) set4;  // mpfr_abs is mpfr_set4 with the sign 1
  decltype(&mpfr_mul_2si) mul_2si;
  decltype(&mpfr_get_uj) get_uj;
};

// A function's name in the library, after mpfr.h's macros: mpfr_get_uj is
// __gmpfr_mpfr_get_uj there.
#define VELMARO_QUOTED(name) #name
#define VELMARO_LIBRARY_NAME(name) VELMARO_QUOTED(name)

Mpfr Opened() {
  static const OnDemandLibrary library(VELMARO_MPFR_SONAME);
  Mpfr mpfr{};
  library.Find("mpfr_init2", mpfr.init2);
  library.Find("mpfr_clear", mpfr.clear);
  library.Find("mpfr_set_d", mpfr.set_d);
  library.Find("mpfr_sin", mpfr.sin);
  library.Find("mpfr_cos", mpfr.cos);
  library.Find("mpfr_atan", mpfr.atan);
  library.Find("mpfr_set4", mpfr.set4);
  library.Find("mpfr_mul_2si", mpfr.mul_2si);
  library.Find(VELMARO_LIBRARY_NAME(mpfr_get_uj), mpfr.get_uj);
  return mpfr;
}

const Mpfr& MpfrFunctions() {
  // Made once, by whichever thread first needs it.
  static const Mpfr mpfr = Opened();
  return mpfr;
}

/// The thread's MPFR numbers, made once: the argument holds a double
/// exactly, the result has the 64 bits of the extended format.
class Numbers {
 public:
  Numbers() {
    MpfrFunctions().init2(argument, 53);
    MpfrFunctions().init2(result, 64);
  }
  ~Numbers() {
    MpfrFunctions().clear(argument);
    MpfrFunctions().clear(result);
  }
  Numbers(const Numbers&) = delete;
  Numbers& operator=(const Numbers&) = delete;

  mpfr_t argument;
  mpfr_t result;
};

}  // namespace

// Quad precision decides almost every rounding at a third of MPFR's cost
// where the platform has it; MPFR decides the rest.
Extended CorrectlyRoundedValue(TrigFunction f, double x) {
  if (const std::optional<Extended> value = QuadRoundedValue(f, x)) return *value;
  const Mpfr& mpfr = MpfrFunctions();
  thread_local Numbers n;
  mpfr.set_d(n.argument, x, MPFR_RNDN);
  switch (f) {
    case TrigFunction::kSine:
      mpfr.sin(n.result, n.argument, MPFR_RNDN);
      break;
    case TrigFunction::kCosine:
      mpfr.cos(n.result, n.argument, MPFR_RNDN);
      break;
    case TrigFunction::kArctangent:
      mpfr.atan(n.result, n.argument, MPFR_RNDN);
      break;
  }
  if (mpfr_zero_p(n.result)) return mpfr_signbit(n.result) ? -0.0 : 0.0;
  // The results lie far inside the extended range (at most 2 in magnitude,
  // at least about the smallest double): MPFR's own exponent range serves.
  // result = m x 2^exponent with 0.5 <= |m| < 1, and m x 2^64 is whole.
  const bool negative = mpfr_signbit(n.result) != 0;
  const mpfr_exp_t exponent = mpfr_get_exp(n.result);
  mpfr.set4(n.result, n.result, MPFR_RNDN, 1);  // its magnitude
  mpfr.mul_2si(n.result, n.result, 64 - exponent, MPFR_RNDN);
  const auto significand = static_cast<std::uint64_t>(mpfr.get_uj(n.result, MPFR_RNDN));
  const Extended magnitude = Extended::FromScaled(significand, static_cast<int>(exponent) - 64);
  return negative ? -magnitude : magnitude;
}

}  // namespace velmaro
