// The quad-precision tier of the correctly rounded functions, against MPFR:
// decided for random arguments, and then the same 64-bit values.

#include "arithmetic/rounded_trig_quad.h"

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

class QuadRoundedTrig : public testing::TestWithParam<FunctionCase> {};

TEST_P(QuadRoundedTrig, DecidesAndGivesMpfrsCorrectlyRoundedValue) {
  const FunctionCase& c = GetParam();
  std::mt19937_64 random(static_cast<std::uint64_t>(c.f) + 7);
  mpfr_t argument, exact;
  mpfr_init2(argument, 53);
  mpfr_init2(exact, 64);
  for (int i = 0; i < 100000; ++i) {
    const double unit = std::uniform_real_distribution<double>(-1, 1)(random);
    // Angles up to 2^63 and quotients of every size, with many small ones.
    const double x = std::ldexp(unit, static_cast<int>(random() % 200) - 136);
    mpfr_set_d(argument, x, MPFR_RNDN);
    c.exact(exact, argument, MPFR_RNDN);
    const std::optional<Extended> value = QuadRoundedValue(c.f, x);
    ASSERT_TRUE(value.has_value()) << c.name << "(" << x << ")";
    ASSERT_EQ(*value, ExtendedOf(exact)) << c.name << "(" << x << ")";
  }
  mpfr_clear(argument);
  mpfr_clear(exact);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Functions, QuadRoundedTrig, testing::Values(
    FunctionCase{"sin", TrigFunction::kSine, mpfr_sin},
    FunctionCase{"cos", TrigFunction::kCosine, mpfr_cos},
    FunctionCase{"atan", TrigFunction::kArctangent, mpfr_atan}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace velmaro
