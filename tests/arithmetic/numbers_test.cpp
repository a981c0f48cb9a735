/*
 * Pins how texts are read as 32-bit integers and as extended numbers, and how numbers are written
 * back as texts. Tables of fixed cases state the results for odd input, such as a text that breaks
 * off at a character the reading cannot use. The powers of ten are checked against whole-number
 * values, and the scaling and formatting tests build some of their operands and expected values
 * from them. ReadBoth has no expected values of its own: it must agree with the two separate
 * readings on fixed and pseudo-random texts.
 */
#include "arithmetic/numbers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "arithmetic/powers_of_ten.h"
#include "support/extended_printing.h"

namespace velmaro {
namespace {

// A reading that stops at a character it cannot use keeps the digits so far but loses the sign:
// "-12.5" gives 12, while "  -42", read to its end, gives -42.
struct IntegerCase {
  const char* text;
  // After 214748364 one more digit is still taken and may wrap, so "2147483648" gives the least
  // value. After 300000000 the next digit is left out, so "3000000000" gives 300000000.
  std::int32_t value;
};

class IntegerReadingTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReadingTest, GivesTheDefinedValue) {
  EXPECT_EQ(IntegerReading(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, IntegerReadingTest, testing::Values(
    IntegerCase{"", 0},
    IntegerCase{"1500", 1500},
    IntegerCase{"  -42", -42},
    IntegerCase{"+7", 7},
    IntegerCase{"2147483647", 2147483647},
    IntegerCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
    IntegerCase{"$FFFFFFFF", -1},
    IntegerCase{"2147483648", std::numeric_limits<std::int32_t>::min()},
    IntegerCase{"-2147483649", 2147483647},
    IntegerCase{"4294967295", 429496729},
    IntegerCase{"12.5", 12},
    IntegerCase{"-12.5", 12},
    IntegerCase{"12 ", 12},
    IntegerCase{"1e3", 1},
    IntegerCase{"$1G", 1},
    IntegerCase{"abc", 0},
    IntegerCase{"-", 0},
    IntegerCase{"-$1F", 0},
    IntegerCase{"3000000000", 300000000},
    IntegerCase{"$64", 100},
    IntegerCase{"x1f", 31},
    IntegerCase{"X1F", 31},
    IntegerCase{"0x10", 16},
    IntegerCase{"0X10", 16},
    IntegerCase{"$", 0},
    IntegerCase{"$123456789", 0x12345678},
    IntegerCase{"\t5", 0},
    IntegerCase{"   ", 0},
    IntegerCase{"2000.7", 2000},
    IntegerCase{"007", 7}));
// clang-format on

struct FloatingCase {
  // Sign, decimal places and exponent take effect only when the text is read to its end: "12.5x"
  // gives 125, "-45 " gives 45 and "1.5e+" gives 15.
  const char* text;
  // A double is enough because each expected value in the table is a small whole number, a half or
  // an infinity, which it holds exactly.
  double value;
};

class FloatingReadingTest : public testing::TestWithParam<FloatingCase> {};

TEST_P(FloatingReadingTest, GivesTheDefinedValue) {
  EXPECT_EQ(FloatingReading(GetParam().text), Extended(GetParam().value))
      << '"' << GetParam().text << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, FloatingReadingTest, testing::Values(
    FloatingCase{"", 0},
    FloatingCase{"2000", 2000},
    FloatingCase{"  -2.5", -2.5},
    FloatingCase{"+.5", 0.5},
    FloatingCase{"5.", 5},
    FloatingCase{"1e3", 1000},
    FloatingCase{"1E+3", 1000},
    FloatingCase{"25e-1", 2.5},
    FloatingCase{"12.5x", 125},
    FloatingCase{"-45 ", 45},
    FloatingCase{"1.5e", 15},
    FloatingCase{"1.5e+", 15},
    FloatingCase{"1.5ex", 15},
    FloatingCase{"12,5", 12},
    FloatingCase{"abc", 0},
    FloatingCase{"$1F", 0},
    FloatingCase{"-", 0},
    FloatingCase{"\t1", 0},
    FloatingCase{"0e99999999999999", 0},
    FloatingCase{"1e6000", std::numeric_limits<double>::infinity()},
    FloatingCase{"-1e6000", -std::numeric_limits<double>::infinity()},
    FloatingCase{"1e-6000", 0}));
// clang-format on

TEST(FloatingReading, ScalesByRoundedFactorsInTurn) {
  // 10^(|n| mod 32), then 10^(32 * ...), then 10^(512 * ...), each product rounded.
  struct {
    const char* text;
    // Spelled out as the same rounded steps, since a correctly rounded value could differ in the
    // last bits. For 1e400, 400 mod 32 is 16 and the other 384 is below 512, hence two factors;
    // for 3e-700 the parts are 28, 160 and 512.
    Extended value;
  } cases[] = {
      {"2000.4", Extended(20004.0) / 10.0},
      {"1e400", PowerOfTen(16) * PowerOfTen(384)},
      {"3e-700", Extended(3.0) / PowerOfTen(28) / PowerOfTen(160) / PowerOfTen(512)},
      {"123456789012345678901234567890",
       [] {
         // Thirty digits need more than 64 bits, so the later steps round. The expected value has
         // to take the digits one at a time from the left to round alike.
         Extended m = 0.0;
         for (char c : std::string("123456789012345678901234567890"))
           m = m * 10.0 + static_cast<double>(c - '0');
         return m;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatingReading(c.text), c.value) << c.text;
}

TEST(PowerOfTen, IsExactWhereTheFormatHoldsThePowerAndInfiniteBeyondItsRange) {
  // 10^k is 5^k * 2^k, so the power of five is the whole significand and k the binary exponent.
  // The multiplication after the last pass wraps, but its result is not used.
  std::uint64_t five_to_the_k = 1;
  for (int k = 0; k <= 27; ++k, five_to_the_k *= 5)  // 5^27 is the last to fit 64 bits
    EXPECT_EQ(PowerOfTen(k), Extended::FromScaled(five_to_the_k, k)) << k;
  EXPECT_TRUE(PowerOfTen(4933).IsInfinite());
  EXPECT_TRUE(PowerOfTen(5120).IsInfinite());
  // The least subnormal is about 3.6E-4951; 10^-4951 is less than half of it and rounds to 0.
  // 10^-4950 is about 2.74 of them and rounds to 3.
  EXPECT_EQ(PowerOfTen(-4951), 0.0);
  EXPECT_EQ(PowerOfTen(-4950), Extended::FromScaled(3, -16445));  // a subnormal
}

TEST(NormalPowerOfTen, IsPowerOfTenInWholeNumbers) {
  // These are the exponents whose powers are normal: 10^-4932 lies below the least normal value,
  // about 3.4E-4932, and 10^4933 above the largest finite one.
  for (int k = -4931; k <= 4932; ++k) {
    const ScaledPowerOfTen power = NormalPowerOfTen(k);
    // The significand must be normalised, with its top bit set; the comparison below would also
    // accept a shifted significand with a matching exponent.
    EXPECT_EQ(power.significand >> 63, 1u) << k;
    ASSERT_EQ(Extended::FromScaled(power.significand, power.exponent), PowerOfTen(k)) << k;
  }
}

/// Random texts for the readings: plain digits with spaces and signs, and
/// any mix of the characters that the readings treat apart.
class ReadingTexts {
 public:
  // About half the texts are plain numbers, one in eight of them with a stray mark at the end; the
  // others are up to 11 marks in any order, which may be empty or malformed.
  std::string Next() {
    std::string text;
    if (random_() % 2 == 0) {
      text.append(random_() % 3, ' ');
      if (random_() % 2 == 0) text += random_() % 2 == 0 ? '-' : '+';
      const auto digits = random_() % 22;  // past nine, and past 19 and 20
      for (std::uint64_t i = 0; i < digits; ++i) text += static_cast<char>('0' + random_() % 10);
      if (random_() % 8 == 0) text += kMarks[random_() % kMarks.size()];
    } else {
      const auto length = random_() % 12;
      for (std::uint64_t i = 0; i < length; ++i) text += kMarks[random_() % kMarks.size()];
    }
    return text;
  }

 private:
  // Ten of the 23 marks are digits, so that mixed texts often hold a number before or after the
  // sign, prefix, point or exponent letter.
  static constexpr std::string_view kMarks = "0123456789 -+$xX.,eEaF\t";
  // The fixed seed gives the same texts on every run, so a failing text comes up again.
  std::mt19937_64 random_{42};
};

TEST(ReadBoth, GivesBothReadingsOfEveryText) {
  ReadingTexts texts;
  const char* fixed[] = {"",    "0",           "-0",         "+0",          "  7",
                         "-",   "123456789",   "1234567890", "-999999999",  "2147483648",
                         "$1F", "0x10",        "x1f",        " - 5",        "12.5",
                         "1e3", "00000000001", "4294967296", "-2147483649", "99999999999999999999"};
  std::vector<std::string> cases(std::begin(fixed), std::end(fixed));
  cases.push_back(std::string(400, '9'));  // beyond the double range
  cases.push_back(" -" + std::string(30, '1'));
  for (int i = 0; i < 200'000; ++i) cases.push_back(texts.Next());
  for (const std::string& text : cases) {
    const BothReadings both = ReadBoth(text);
    const Extended floating = FloatingReading(text);
    ASSERT_EQ(both.integer, IntegerReading(text)) << '"' << text << '"';
    ASSERT_EQ(both.floating, floating) << '"' << text << '"';
    // Equality does not tell -0 from 0, so the sign is compared apart, for texts such as "-0".
    ASSERT_EQ(both.floating.IsNegative(), floating.IsNegative()) << '"' << text << '"';
  }
}

struct TextCase {
  // Extended rather than double, as some cases lie beyond the double range or between two doubles.
  Extended value;
  const char* text;
};

/// The largest extended value below x.
Extended Below(Extended x) {
  // Holds for an x that is not a power of two, below which the spacing halves. For 10 the unit is
  // 2^-60, so the result is 10 - 2^-60.
  return x - x.UnitInLastPlace();
}

class GeneralNumberTextTest : public testing::TestWithParam<TextCase> {};

// Values are rounded to 15 significant digits before the form is chosen: 999999999999999.9 becomes
// "1E15", not sixteen plain digits. In the table 0.0001 is still written plainly and 10^-5 with an
// exponent.
TEST_P(GeneralNumberTextTest, Formats) {
  EXPECT_EQ(GeneralNumberText(GetParam().value, '.'), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, GeneralNumberTextTest, testing::Values(
    TextCase{0.0, "0"},
    TextCase{-0.0, "0"},
    TextCase{std::numeric_limits<double>::infinity(), "INF"},
    TextCase{-std::numeric_limits<double>::infinity(), "-INF"},
    TextCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
    TextCase{1000.0, "1000"},
    TextCase{2.5, "2.5"},
    TextCase{1414.2135623730951, "1414.2135623731"},
    TextCase{1e15, "1E15"},
    TextCase{1e14, "100000000000000"},
    TextCase{Extended(std::int64_t{123456789012345678}), "1.23456789012346E17"},
    TextCase{PowerOfTen(-5), "1E-5"},
    TextCase{Extended(15.0) * PowerOfTen(-8), "1.5E-7"},
    TextCase{0.5, "0.5"},
    TextCase{Extended(5.0) * PowerOfTen(-2), "0.05"},
    TextCase{PowerOfTen(-4), "0.0001"},
    TextCase{-2.5, "-2.5"},
    TextCase{999999999999999.9, "1E15"},
    TextCase{Below(10.0), "10"},
    TextCase{Below(PowerOfTen(-3)), "0.001"},
    TextCase{PowerOfTen(300), "1E300"},
    TextCase{PowerOfTen(-300), "1E-300"},
    TextCase{179.99283802759790, "179.992838027598"},
    TextCase{std::numeric_limits<double>::max(), "1.79769313486232E308"},
    TextCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    TextCase{Extended::FromScaled(~std::uint64_t{0}, 16320), "1.18973149535723E4932"},
    TextCase{Extended::FromScaled(1, -16445), "3.64519953188247E-4951"}));
// clang-format on

TEST(GeneralNumberText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(GeneralNumberText(1414.2135623730951, ','), "1414,2135623731");
  EXPECT_EQ(GeneralNumberText(1.5e-7, ','), "1,5E-7");
  EXPECT_EQ(GeneralNumberText(0.05, ','), "0,05");
}

TEST(GeneralNumberText, WritesASeparatorOfSeveralBytesWhole) {
  const DecimalSeparatorText arabic("\xd9\xab");  // U+066B
  EXPECT_EQ(arabic.text(), "\xd9\xab");
  EXPECT_FALSE(arabic.IsOneByte());
  // The literal is split because a hex escape takes every hex digit that follows, and would
  // swallow the 2135.
  EXPECT_EQ(GeneralNumberText(1414.2135623730951, arabic),
            "1414\xd9\xab"
            "2135623731");
  EXPECT_EQ(GeneralNumberText(1.5e-7, arabic),
            "1\xd9\xab"
            "5E-7");
  EXPECT_EQ(GeneralNumberText(135.0, arabic), "135");
  EXPECT_EQ(GeneralNumberText(-0.05, arabic),
            "-0\xd9\xab"
            "05");
  // The longest text, in a buffer of exactly the room asked for.
  const DecimalSeparatorText longest(std::string(DecimalSeparatorText::kMostBytes, '#'));
  char buffer[kGeneralNumberTextRoom];
  char* end = WriteGeneralNumberText(buffer, Extended(-1.23456789012345e-300), longest);
  // The length comes from the returned end, so the check does not rely on a terminating null.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(end - buffer)),
            "-1" + std::string(DecimalSeparatorText::kMostBytes, '#') + "23456789012345E-300");
  // A char, an empty text or one too long: one byte.
  EXPECT_EQ(DecimalSeparatorText(',').text(), ",");
  EXPECT_EQ(DecimalSeparatorText(std::string_view()).text(), ".");
  // One byte over the limit falls back to the point as a whole; the text is not cut to fit.
  EXPECT_EQ(DecimalSeparatorText(std::string(DecimalSeparatorText::kMostBytes + 1, '#')).text(),
            ".");
  EXPECT_EQ(GeneralNumberText(0.5, DecimalSeparatorText(',')), "0,5");
}

TEST(DecimalText, WritesPlainDigits) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-2147483648LL), "-2147483648");
  // The least int64 has no positive counterpart, so a writer that simply negated it in that type
  // would overflow.
  EXPECT_EQ(DecimalText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace velmaro
