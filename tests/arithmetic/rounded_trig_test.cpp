#include "arithmetic/rounded_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "run/point_transform.h"
#include "support/extended_printing.h"
#include "support/mpfr_extended.h"

namespace velmaro {
namespace {

using testing_support::SetMpfr;

/// Arguments as the point transform makes them: angles anywhere below 2^63
/// (many near the multiples of pi/2, where sine or cosine is tiny), and
/// quotients of every size (many near +-1).
class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : random_(seed) {}

  double Next() {
    const double unit = std::uniform_real_distribution<double>(-1, 1)(random_);
    switch (random_() % 6) {
      case 0:
        return unit * 7;
      case 1:  // near k pi/2
        return static_cast<double>(random_() % 2000) * 1.5707963267948966 +
               std::ldexp(unit, -static_cast<int>(random_() % 60));
      case 2:  // large angles, up to 2^63
        return std::ldexp(unit, static_cast<int>(random_() % 64));
      case 3:  // tiny and huge quotients
        return std::ldexp(unit, static_cast<int>(random_() % 2000) - 1000);
      case 4:  // near +-1
        return (random_() % 2 ? 1 : -1) + std::ldexp(unit, -static_cast<int>(random_() % 60));
      default:
        return unit * 1000;
    }
  }

  double Radius() {
    return std::ldexp(static_cast<double>(random_() % 1000000 + 1),
                      static_cast<int>(random_() % 40) - 10);
  }

 private:
  std::mt19937_64 random_;
};

/// use(f(x)) through the templates that the point transform calls.
template <typename Use>
double Used(TrigFunction f, double x, Use use) {
  switch (f) {
    case TrigFunction::kSine:
      return UseSineAndCosine(x, use).sine;
    case TrigFunction::kCosine:
      return UseSineAndCosine(x, use).cosine;
    case TrigFunction::kArctangent:
      return UseArctangent(x, use);
  }
  return 0;
}

struct FunctionCase {
  const char* name;
  TrigFunction f;
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

class RoundedTrig : public testing::TestWithParam<FunctionCase> {};

// Whatever the library gives, the stored result is the one of the correctly
// rounded value: the fast path's rounding test never lets a wrong one pass.
TEST_P(RoundedTrig, TheLibrarysValueServesOnlyWhenItGivesTheCorrectlyRoundedResult) {
  const FunctionCase& c = GetParam();
  Arguments arguments(static_cast<std::uint64_t>(c.f) + 1);
  for (int i = 0; i < 200000; ++i) {
    const double x = arguments.Next();
    if (!(std::fabs(x) < 9223372036854775808.0)) continue;
    const Extended exact = CorrectlyRoundedValue(c.f, x);
    const double radius = arguments.Radius();
    const auto times_radius = [radius](Extended f) { return StoreDouble(f * radius); };
    ASSERT_EQ(Used(c.f, x, StoreDouble), StoreDouble(exact)) << c.name << "(" << x << ")";
    ASSERT_EQ(Used(c.f, x, times_radius), times_radius(exact))
        << c.name << "(" << x << ") x " << radius;
  }
}

// The correctly rounded value is within half an ulp of the exact one, by
// MPFR at 256 bits; a tie cannot happen for these functions.
TEST_P(RoundedTrig, IsWithinHalfAnUlpOfTheExactValue) {
  const FunctionCase& c = GetParam();
  Arguments arguments(static_cast<std::uint64_t>(c.f) + 100);
  mpfr_t argument, exact, rounded, error, half_ulp;
  mpfr_inits2(256, argument, exact, rounded, error, half_ulp, static_cast<mpfr_ptr>(nullptr));
  for (int i = 0; i < 20000; ++i) {
    volatile double held = arguments.Next();  // no folding of the library call at compile time
    const double x = held;
    const Extended value = CorrectlyRoundedValue(c.f, x);
    mpfr_set_d(argument, x, MPFR_RNDN);
    c.exact(exact, argument, MPFR_RNDN);
    SetMpfr(rounded, value);
    mpfr_sub(error, rounded, exact, MPFR_RNDN);
    mpfr_abs(error, error, MPFR_RNDN);
    SetMpfr(half_ulp, value.UnitInLastPlace());
    mpfr_div_2ui(half_ulp, half_ulp, 1, MPFR_RNDN);
    ASSERT_LT(mpfr_cmp(error, half_ulp), 0)
        << c.name << "(" << x << ") = " << testing::PrintToString(value);
  }
  mpfr_clears(argument, exact, rounded, error, half_ulp, static_cast<mpfr_ptr>(nullptr));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, RoundedTrig, testing::Values(
    FunctionCase{"sin", TrigFunction::kSine, mpfr_sin},
    FunctionCase{"cos", TrigFunction::kCosine, mpfr_cos},
    FunctionCase{"atan", TrigFunction::kArctangent, mpfr_atan}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return info.param.name; });
// clang-format on

TEST(RoundedTrig, ExactValuesAtZero) {
  volatile double zero = 0.0;
  EXPECT_EQ(UseSineAndCosine(zero, StoreDouble).sine, 0.0);
  EXPECT_TRUE(std::signbit(UseSineAndCosine(-zero, StoreDouble).sine));
  EXPECT_EQ(UseSineAndCosine(zero, StoreDouble).cosine, 1.0);
  EXPECT_TRUE(std::signbit(UseArctangent(-zero, StoreDouble)));
  EXPECT_TRUE(std::isnan(UseArctangent(std::nan(""), StoreDouble)));
}

}  // namespace
}  // namespace velmaro
