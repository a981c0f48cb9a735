#include "arithmetic/powers_of_ten.h"

#include <gtest/gtest.h>

#include "support/extended_printing.h"
#include "support/mpfr_extended.h"

namespace velmaro {
namespace {

using testing_support::ExtendedFormatRange;
using testing_support::ExtendedOf;

// Every power of the table, and those beyond it, against MPFR's correctly
// rounded 10^k in the extended format (subnormals, 0 and infinity included).
TEST(PowerOfTen, IsTheCorrectlyRoundedPowerForEveryExponent) {
  const ExtendedFormatRange range;
  mpfr_t ten, power;
  mpfr_init2(ten, 64);
  mpfr_init2(power, 64);
  mpfr_set_ui(ten, 10, MPFR_RNDN);
  for (int k = -4960; k <= 4940; ++k) {
    const int ternary = mpfr_pow_si(power, ten, k, MPFR_RNDN);
    mpfr_subnormalize(power, ternary, MPFR_RNDN);
    ASSERT_EQ(PowerOfTen(k), ExtendedOf(power)) << "10^" << k;
  }
  mpfr_clear(ten);
  mpfr_clear(power);
}

}  // namespace
}  // namespace velmaro
