// The fixed-point tier that builds without MPFR end with, against MPFR:
// decided and equal to MPFR's correctly rounded value.

#include "arithmetic/rounded_trig_fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "support/extended_printing.h"
#include "support/mpfr_extended.h"

namespace velmaro {
namespace {

using testing_support::ExtendedOf;

struct FunctionCase {
  const char* name;
  TrigFunction f;
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

class FixedPointTrig : public testing::TestWithParam<FunctionCase> {};

TEST_P(FixedPointTrig, DecidesAndGivesMpfrsCorrectlyRoundedValue) {
  const FunctionCase& c = GetParam();
  std::mt19937_64 random(static_cast<std::uint64_t>(c.f) + 11);
  mpfr_t argument, exact;
  mpfr_init2(argument, 53);
  mpfr_init2(exact, 64);
  for (int i = 0; i < 20000; ++i) {
    const double unit = std::uniform_real_distribution<double>(-1, 1)(random);
    double x;
    switch (i % 4) {
      case 0:  // near k pi/2, where the reduction cancels
        x = static_cast<double>(random() % 100000) * 1.5707963267948966 + std::ldexp(unit, -40);
        break;
      case 1:  // near +-1 and the thresholds of 2^-33 and 2^66
        x = std::ldexp(1 + std::ldexp(unit, -30), static_cast<int>(random() % 3) * 33 - 33 +
                                                      static_cast<int>(random() % 3) - 1);
        break;
      default:  // every size up to 2^63 (sine, cosine) or 2^70 (arctangent)
        x = std::ldexp(unit, static_cast<int>(random() % 110) - 40);
    }
    if (c.f != TrigFunction::kArctangent && !(std::fabs(x) < 0x1p63)) continue;
    mpfr_set_d(argument, x, MPFR_RNDN);
    c.exact(exact, argument, MPFR_RNDN);
    const std::optional<Extended> value = FixedPointRoundedValue(c.f, x);
    ASSERT_TRUE(value.has_value()) << c.name << "(" << x << ")";
    ASSERT_EQ(*value, ExtendedOf(exact)) << c.name << "(" << x << ")";
  }
  mpfr_clear(argument);
  mpfr_clear(exact);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, FixedPointTrig, testing::Values(
    FunctionCase{"sin", TrigFunction::kSine, mpfr_sin},
    FunctionCase{"cos", TrigFunction::kCosine, mpfr_cos},
    FunctionCase{"atan", TrigFunction::kArctangent, mpfr_atan}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro
