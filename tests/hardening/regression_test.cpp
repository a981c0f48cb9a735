// Regression cases for what the sanitizers and the fuzzers found.

#include <gtest/gtest.h>

#include <string>

#include "arithmetic/numbers.h"
#include "support/extended_printing.h"

namespace velmaro::hardening {
namespace {

struct RoundingCase {
  const char* value;  // read as the floating reading reads it: to the nearest extended value
  const char* text;
};

void PrintTo(const RoundingCase& c, std::ostream* out) {
  *out << c.value;
}

// The general number text rounds to 18 digits first and cuts that to 15: a
// value just under the half of the 15th digit can round up twice and read
// back a little more than half a unit of the 15th digit away. The fuzz
// target's read-back bound once missed this.
class GeneralNumberDoubleRounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(GeneralNumberDoubleRounding, RoundsTo18DigitsBeforeTheCut) {
  const RoundingCase& c = GetParam();
  const Extended value = FloatingReading(c.value);
  const std::string text = GeneralNumberText(value, '.');
  EXPECT_EQ(text, c.text);
  const Extended back = FloatingReading(text);
  EXPECT_LE(Abs(back - value), Extended(5.006e-15) * Abs(value));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, GeneralNumberDoubleRounding, testing::Values(
    RoundingCase{"1.0000000000000049996", "1.00000000000001"},   // ...499|96 -> ...500 -> up
    RoundingCase{"1.0000000000000049951", "1.00000000000001"},   // ...499|51 -> ...500 -> up
    RoundingCase{"1.0000000000000049949", "1"},                  // ...499|49 stays -> down
    RoundingCase{"-1.0000000000000049996", "-1.00000000000001"},
    RoundingCase{"1.0000000000000049996e-200", "1.00000000000001E-200"}));
// clang-format on

}  // namespace
}  // namespace velmaro::hardening
