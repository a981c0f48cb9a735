// stdint.h before mpfr.h declares MPFR's uintmax_t functions.
#include <cstdint>
// clang-format off
#include <mpfr.h>
// clang-format on

#include "arithmetic/rounded_trig.h"
#include "arithmetic/rounded_trig_quad.h"

namespace velmaro {
namespace {

/// The thread's MPFR numbers, made once: the argument holds a double
/// exactly, the result has the 64 bits of the extended format.
class Numbers {
 public:
  Numbers() {
    mpfr_init2(argument, 53);
    mpfr_init2(result, 64);
  }
  ~Numbers() {
    mpfr_clear(argument);
    mpfr_clear(result);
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
  thread_local Numbers n;
  mpfr_set_d(n.argument, x, MPFR_RNDN);
  switch (f) {
    case TrigFunction::kSine:
      mpfr_sin(n.result, n.argument, MPFR_RNDN);
      break;
    case TrigFunction::kCosine:
      mpfr_cos(n.result, n.argument, MPFR_RNDN);
      break;
    case TrigFunction::kArctangent:
      mpfr_atan(n.result, n.argument, MPFR_RNDN);
      break;
  }
  if (mpfr_zero_p(n.result)) return mpfr_signbit(n.result) ? -0.0 : 0.0;
  // The results lie far inside the extended range (at most 2 in magnitude,
  // at least about the smallest double): MPFR's own exponent range serves.
  // result = m x 2^exponent with 0.5 <= |m| < 1, and m x 2^64 is whole.
  const bool negative = mpfr_signbit(n.result) != 0;
  const mpfr_exp_t exponent = mpfr_get_exp(n.result);
  mpfr_abs(n.result, n.result, MPFR_RNDN);
  mpfr_mul_2si(n.result, n.result, 64 - exponent, MPFR_RNDN);
  const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(n.result, MPFR_RNDN));
  const Extended magnitude = Extended::FromScaled(significand, static_cast<int>(exponent) - 64);
  return negative ? -magnitude : magnitude;
}

}  // namespace velmaro
