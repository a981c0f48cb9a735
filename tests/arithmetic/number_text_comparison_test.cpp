#include "support/number_text_comparison.h"

#include <gtest/gtest.h>

#include <string>

#include "arithmetic/numbers.h"
#include "support/extended_printing.h"
#include "support/extended_product_number_text.h"

namespace velmaro {
namespace {

using testing_support::ExtendedProductNumberText;
using testing_support::NumberTextComparison;

// A bounded run of the comparison; tests/arithmetic/compare_number_texts
// runs it on tens of millions of values.
TEST(GeneralNumberText, GivesTheExtendedProductTextForEveryKindOfValue) {
  NumberTextComparison comparison(20261216);
  int mismatches = 0;
  comparison.Run(100'000, [&](Extended value, char separator, const std::string& text,
                              const std::string& expected) {
    if (++mismatches <= 10) {
      ADD_FAILURE() << testing::PrintToString(value) << " with '" << separator << "': " << text
                    << " instead of " << expected;
    }
  });
  EXPECT_EQ(mismatches, 0) << "of " << comparison.compared();
}

// The reference itself on the cases that numbers_test fixes by hand.
TEST(ExtendedProductNumberText, GivesTheFixedTexts) {
  EXPECT_EQ(ExtendedProductNumberText(1414.2135623730951, ','), "1414,2135623731");
  EXPECT_EQ(ExtendedProductNumberText(999999999999999.9, '.'), "1E15");
  EXPECT_EQ(ExtendedProductNumberText(-2.5, '.'), "-2.5");
  EXPECT_EQ(ExtendedProductNumberText(Extended::FromScaled(1, -16445), '.'),
            "3.64519953188247E-4951");
  EXPECT_EQ(ExtendedProductNumberText(0.05, ','), "0,05");
}

}  // namespace
}  // namespace velmaro
