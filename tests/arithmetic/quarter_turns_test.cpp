#include "arithmetic/quarter_turns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

#include "arithmetic/rounded_trig.h"
#include "support/mpfr_extended.h"

namespace velmaro {
namespace {

using testing_support::SetMpfr;

/// x 2/pi rounded to the nearest whole number k and the exact remainder
/// x - k pi/2, by MPFR at 600 bits: far more than the 63 bits of k and the
/// 100 bits of cancellation that the reduction allows for.
class ExactReduction {
 public:
  ExactReduction() {
    mpfr_inits2(600, pi_, turns_, whole_, remainder_, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi_, MPFR_RNDN);
  }
  ~ExactReduction() {
    mpfr_clears(pi_, turns_, whole_, remainder_, static_cast<mpfr_ptr>(nullptr));
  }

  /// The quadrant, k modulo 4.
  unsigned Reduce(double x) {
    mpfr_set_d(turns_, x, MPFR_RNDN);
    mpfr_mul_2ui(turns_, turns_, 1, MPFR_RNDN);
    mpfr_div(turns_, turns_, pi_, MPFR_RNDN);
    mpfr_rint(whole_, turns_, MPFR_RNDN);
    mpfr_sub(remainder_, turns_, whole_, MPFR_RNDN);
    mpfr_mul(remainder_, remainder_, pi_, MPFR_RNDN);
    mpfr_div_2ui(remainder_, remainder_, 1, MPFR_RNDN);
    mpfr_fmod_ui(whole_, whole_, 4, MPFR_RNDN);
    const long quadrant = mpfr_get_si(whole_, MPFR_RNDN);
    return static_cast<unsigned>((quadrant + 4) % 4);
  }

  /// |value - remainder| / |remainder|, of the last reduction.
  double RelativeError(long double value) const {
    mpfr_t error;
    mpfr_init2(error, 600);
    mpfr_set_ld(error, value, MPFR_RNDN);
    mpfr_sub(error, error, remainder_, MPFR_RNDN);
    mpfr_div(error, error, remainder_, MPFR_RNDN);
    const double relative = std::fabs(mpfr_get_d(error, MPFR_RNDU));
    mpfr_clear(error);
    return relative;
  }

 private:
  mpfr_t pi_, turns_, whole_, remainder_;
};

/// Angles of one kind, drawn at random.
struct AngleFamily {
  const char* name;
  double (*next)(std::mt19937_64& random);
};

void PrintTo(const AngleFamily& family, std::ostream* out) {
  *out << family.name;
}

double Unit(std::mt19937_64& random) {
  return std::uniform_real_distribution<double>(-1, 1)(random);
}

// The doubles nearest k pi/2 give the remainders with the most cancellation.
double NearestToQuarterTurns(std::mt19937_64& random, int bits) {
  const auto k = static_cast<double>(random() >> (64 - bits)) + 1;
  return std::nextafter(k * 1.5707963267948966, (random() % 3) * 1e300 - 1e300);
}

const AngleFamily kAngleFamilies[] = {
    {"PolarAnglesAndTurns", [](std::mt19937_64& random) { return Unit(random) * 13; }},
    {"NearSmallQuarterTurns",
     [](std::mt19937_64& random) { return NearestToQuarterTurns(random, 12); }},
    {"NearLargeQuarterTurns",
     [](std::mt19937_64& random) { return NearestToQuarterTurns(random, 61); }},
    {"AnyBelow2To63",
     [](std::mt19937_64& random) {
       return std::ldexp(Unit(random), static_cast<int>(random() % 64));
     }},
};

class QuarterTurnsOf : public testing::TestWithParam<AngleFamily> {};

// The quadrant is the exact one, and the remainder within the bound that the
// library's error bound builds on.
TEST_P(QuarterTurnsOf, TheRemainderIsWithinItsBoundOfTheExactOne) {
  std::mt19937_64 random(7);
  ExactReduction exact;
  // The bound the library files build on, on every machine: the sum into a
  // long double rounds to 64 bits on x86-64 and far finer on aarch64.
  const double bound = std::ldexp(1 + std::ldexp(1.0, -28), -64);
  for (int i = 0; i < 50000; ++i) {
    const double x = GetParam().next(random);
    const std::optional<QuarterTurns> reduced = ReduceByQuarterTurns(x);
    if (std::fabs(x) <= 0.78125) {
      EXPECT_FALSE(reduced) << x;
      continue;
    }
    ASSERT_TRUE(reduced) << x;
    ASSERT_EQ(reduced->quadrant, exact.Reduce(x)) << x;
    ASSERT_LE(exact.RelativeError(reduced->remainder), bound) << x;
  }
}

// Each value the rounding test gets is within 2^-62 of the exact value's size.
TEST_P(QuarterTurnsOf, TheLibrarysSineAndCosineAreWithinTheirBound) {
  std::mt19937_64 random(8);
  mpfr_t argument, exact, value;
  mpfr_inits2(256, argument, exact, value, static_cast<mpfr_ptr>(nullptr));
  const auto within_bound = [&](Extended library) {
    SetMpfr(value, library);
    mpfr_sub(value, value, exact, MPFR_RNDN);
    mpfr_div(value, value, exact, MPFR_RNDN);
    return std::fabs(mpfr_get_d(value, MPFR_RNDU)) <= 0x1p-62;
  };
  for (int i = 0; i < 20000; ++i) {
    volatile double held = GetParam().next(random);  // no folding at compile time
    const double x = held;
    const std::optional<SineCosine> library = LibrarySineCosine(x);
    ASSERT_TRUE(library);
    mpfr_set_d(argument, x, MPFR_RNDN);
    mpfr_sin(exact, argument, MPFR_RNDN);
    ASSERT_TRUE(within_bound(library->sine)) << "sin(" << x << ")";
    mpfr_cos(exact, argument, MPFR_RNDN);
    ASSERT_TRUE(within_bound(library->cosine)) << "cos(" << x << ")";
  }
  mpfr_clears(argument, exact, value, static_cast<mpfr_ptr>(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Angles, QuarterTurnsOf, testing::ValuesIn(kAngleFamilies),
                         [](const testing::TestParamInfo<AngleFamily>& info) {
                           return info.param.name;
                         });

// Beyond the range the library reduces by itself: the caller's old path.
TEST(QuarterTurns, NoReductionOutsideItsRange) {
  for (const double x :
       {0.0, -0.5, 0.78125, 0x1p63, -0x1p63, 1e300, std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(ReduceByQuarterTurns(x)) << x;
  }
}

}  // namespace
}  // namespace velmaro
