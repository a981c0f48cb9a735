#pragma once

// MPFR numbers as extended values, for tests that check against MPFR.

#include <cstdint>
// clang-format off
#include <mpfr.h>
// clang-format on

#include <limits>

#include "arithmetic/extended.h"

namespace velmaro::testing_support {

/// The value of an MPFR number that the extended format holds exactly.
inline Extended ExtendedOf(const mpfr_t value) {
  if (mpfr_nan_p(value)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(value))
    return mpfr_signbit(value) ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
  if (mpfr_zero_p(value)) return mpfr_signbit(value) ? -0.0 : 0.0;
  mpfr_t whole;
  mpfr_init2(whole, mpfr_get_prec(value));
  const mpfr_exp_t exponent = mpfr_get_exp(value);
  mpfr_abs(whole, value, MPFR_RNDN);
  mpfr_mul_2si(whole, whole, 64 - exponent, MPFR_RNDN);
  const auto significand = static_cast<std::uint64_t>(mpfr_get_uj(whole, MPFR_RNDN));
  const bool exact = mpfr_integer_p(whole) != 0;
  mpfr_clear(whole);
  if (!exact) return std::numeric_limits<double>::quiet_NaN();  // more bits than 64
  const Extended magnitude = Extended::FromScaled(significand, static_cast<int>(exponent) - 64);
  return mpfr_signbit(value) ? -magnitude : magnitude;
}

/// Sets `out` (of 64 bits or more) to a finite extended value, exactly.
inline void SetMpfr(mpfr_t out, Extended value) {
  if (value == 0.0) {
    mpfr_set_zero(out, value.IsNegative() ? -1 : 1);
    return;
  }
  const int exponent = value.FrexpExponent() - 64;
  Extended scaled = Abs(value);  // scaled by 2^-exponent in steps that stay in range
  for (int left = -exponent; left != 0;) {
    const int step = left < -16000 ? -16000 : (left > 16000 ? 16000 : left);
    scaled = scaled * Extended::FromScaled(1, step);
    left -= step;
  }
  mpfr_set_uj_2exp(out, scaled.RoundedToUint64(), exponent, MPFR_RNDN);
  if (value.IsNegative()) mpfr_neg(out, out, MPFR_RNDN);
}

/// MPFR set to the extended format while it lives: 64 bits, its exponent
/// range; results go through mpfr_subnormalize.
class ExtendedFormatRange {
 public:
  ExtendedFormatRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);  // 2^-16445, the least subnormal, is 0.5 x 2^-16444
    mpfr_set_emax(16384);
  }
  ~ExtendedFormatRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedFormatRange(const ExtendedFormatRange&) = delete;
  ExtendedFormatRange& operator=(const ExtendedFormatRange&) = delete;

 private:
  mpfr_exp_t emin_;
  mpfr_exp_t emax_;
};

}  // namespace velmaro::testing_support
