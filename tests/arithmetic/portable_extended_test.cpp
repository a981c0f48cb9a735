// The portable 80-bit format, computed in software, against the x87 itself:
// every operation on operands from every class (zeros, subnormals, normals
// near both ends of the range, infinities, NaNs, close and far values), bit
// for bit. Built only where long double is the x87 format.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/portable/float80.h"

namespace velmaro::portable {
namespace {

// Stops the build where long double is a plain double or a 128-bit format, on which the byte
// copies below would make no sense.
static_assert(std::numeric_limits<long double>::digits == 64);

// Copies the bytes instead of computing the value, so NaNs, subnormals and the sign of zero arrive
// unchanged. The x87 value takes ten bytes: the significand first, then sign and exponent at
// offset 8.
long double Native(Float80 a) {
  long double value = 0;
  std::memcpy(&value, &a.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &a.sign_exponent, 2);
  return value;
}

// Reads only those ten bytes, so the padding of a long double never enters a comparison.
Float80 Float80Of(long double value) {
  Float80 a;
  std::memcpy(&a.significand, &value, 8);
  std::memcpy(&a.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return a;
}

// Sign and exponent, then significand, in hex: 1.0 gives 3fff:8000000000000000 and -1.0 gives
// bfff:8000000000000000.
std::string Bits(Float80 a) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", a.sign_exponent,
                static_cast<unsigned long long>(a.significand));
  return text;
}

/// The same value; any NaN matches any NaN, since no text shows a payload.
testing::AssertionResult Same(Float80 portable, long double native) {
  const Float80 expected = Float80Of(native);
  if (IsNaN(portable) && IsNaN(expected)) return testing::AssertionSuccess();
  // Compares the encodings, not the values, so a zero of the wrong sign fails.
  if (portable.significand == expected.significand &&
      portable.sign_exponent == expected.sign_exponent)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "portable " << Bits(portable) << ", x87 " << Bits(expected);
}

/// Operands of every class, each with both signs, in a fixed pseudo-random order.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  Float80 Next() {
    const std::uint64_t bits = random_();
    std::uint16_t biased;
    // Picks the exponent first, since it decides the class; three draws in ten take any finite
    // exponent. The significand and sign are chosen afterwards, except in the two cases that
    // return at once.
    switch (random_() % 10) {
      case 0:
        biased = 0;  // zero or subnormal
        break;
      case 1:
        biased = static_cast<std::uint16_t>(1 + random_() % 130);  // near the least normal
        break;
      case 2:
        biased = static_cast<std::uint16_t>(0x7FFE - random_() % 130);  // near overflow
        break;
      case 3:
        biased = 0x7FFF;  // infinity or NaN
        break;
      case 4:
        // The exponents run from 2^-70 to 2^69, so two such operands may lie closer together or
        // further apart than the 64 bits of a significand.
        biased = static_cast<std::uint16_t>(kExponentBias - 70 + random_() % 140);  // near 1
        break;
      case 5:  // a double, as most operands of the point transform are
        // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^-1100 to 2^1099
        // then also reaches the subnormals and infinity of double.
        return Float80Of(static_cast<long double>(std::ldexp(
            static_cast<double>(bits >> 11), static_cast<int>(random_() % 2200) - 1100)));
      case 6:  // a small whole number
        return Float80Of(
            static_cast<long double>(static_cast<std::int64_t>(random_() % 200001) - 100000));
      default:
        biased = static_cast<std::uint16_t>(random_() % 0x7FFF);
    }
    std::uint64_t significand = bits;
    switch (random_() % 4) {
      case 0:  // few bits set: exact results, ties
        significand = (bits >> (random_() % 64)) << (random_() % 64);
        break;
      case 1:  // a run of ones: carries on rounding
        // A shift of 63 leaves only the top bit. With exponent 0x7FFF that is infinity, and with
        // exponent 0, where Valid clears the bit, it is zero; random bits would hardly ever give
        // either.
        significand = ~std::uint64_t{0} << (random_() % 64);
        break;
      default:
        break;
    }
    return Valid({significand, static_cast<std::uint16_t>(biased | (random_() % 2 ? 0x8000 : 0))});
  }

  /// A second operand, often close to the first: cancellation and ties.
  Float80 NextNear(Float80 a) {
    switch (random_() % 4) {
      case 0: {
        const std::uint16_t sign = random_() % 2 ? 0x8000 : 0;
        // Moves the significand by -2 to 2 at the same exponent. With the opposite sign a sum
        // cancels to a few last bits, or to zero when the move is 0.
        return Valid({a.significand + (random_() % 5) - 2,
                      static_cast<std::uint16_t>(a.sign_exponent ^ sign)});
      }
      case 1: {
        // Up to 69 binary places below a, so that the smaller operand may lie wholly beneath the
        // last bit of the larger and matter only for rounding.
        const int biased = BiasedExponent(a) - static_cast<int>(random_() % 70);
        // An infinity or NaN has no neighbour of this kind, and an exponent of 0 or less would
        // leave the normal range, so an independent operand is used.
        if (biased <= 0 || BiasedExponent(a) == 0x7FFF) return Next();
        const std::uint16_t sign = (a.sign_exponent & 0x8000) ^ (random_() % 2 ? 0x8000 : 0);
        return Valid({random_(), static_cast<std::uint16_t>(sign | biased)});
      }
      default:
        return Next();
    }
  }

 private:
  /// The encoding that operations give: the integer bit set exactly when
  /// the exponent is not 0.
  static Float80 Valid(Float80 a) {
    // The x87 rejects a nonzero exponent without the integer bit as an invalid operand, and its
    // operations do not produce exponent 0 with the bit set. Neither encoding should reach the
    // comparison.
    if (BiasedExponent(a) == 0) {
      a.significand &= ~(std::uint64_t{1} << 63);
    } else {
      a.significand |= std::uint64_t{1} << 63;
    }
    return a;
  }

  std::mt19937_64 random_;
};

constexpr int kRandomCases = 400000;

struct BinaryCase {
  const char* name;
  // Both sides are plain function pointers, to which the lambdas convert because they capture
  // nothing.
  Float80 (*portable)(Float80, Float80);
  long double (*native)(long double, long double);
};

class BinaryOperation : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryOperation, GivesTheBitsOfTheX87) {
  const BinaryCase& c = GetParam();
  // Seeding from the name gives each operation its own operands. The hash depends on the standard
  // library, so another one may draw a different sequence.
  Operands operands(std::hash<std::string>{}(c.name));
  int failures = 0;
  // Ends after ten failures, as one faulty rounding step could otherwise print many thousands of
  // lines.
  for (int i = 0; i < kRandomCases && failures < 10; ++i) {
    const Float80 a = operands.Next();
    const Float80 b = operands.NextNear(a);
    const testing::AssertionResult same = Same(c.portable(a, b), c.native(Native(a), Native(b)));
    if (!same) {
      ++failures;
      ADD_FAILURE() << c.name << "(" << Bits(a) << ", " << Bits(b) << "): " << same.message();
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Operations, BinaryOperation, testing::Values(
    BinaryCase{"Add", Add, [](long double a, long double b) { return a + b; }},
    BinaryCase{"Subtract", Subtract, [](long double a, long double b) { return a - b; }},
    BinaryCase{"Multiply", Multiply, [](long double a, long double b) { return a * b; }},
    BinaryCase{"Divide", Divide, [](long double a, long double b) { return a / b; }}),
    [](const testing::TestParamInfo<BinaryCase>& info) { return info.param.name; });
// clang-format on

struct UnaryCase {
  const char* name;
  Float80 (*portable)(Float80);
  long double (*native)(long double);
};

class UnaryOperation : public testing::TestWithParam<UnaryCase> {};

TEST_P(UnaryOperation, GivesTheBitsOfTheX87) {
  const UnaryCase& c = GetParam();
  Operands operands(std::hash<std::string>{}(c.name));
  int failures = 0;
  for (int i = 0; i < kRandomCases && failures < 10; ++i) {
    const Float80 a = operands.Next();
    const testing::AssertionResult same = Same(c.portable(a), c.native(Native(a)));
    if (!same) {
      ++failures;
      ADD_FAILURE() << c.name << "(" << Bits(a) << "): " << same.message();
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Operations, UnaryOperation, testing::Values(
    UnaryCase{"SquareRoot", SquareRoot, [](long double a) { return std::sqrt(a); }},
    UnaryCase{"Negate", Negate, [](long double a) { return -a; }},
    UnaryCase{"Absolute", Absolute, [](long double a) { return std::fabs(a); }},
    UnaryCase{"ThroughDouble", [](Float80 a) { return FromDouble(ToDouble(a)); },
              [](long double a) { return static_cast<long double>(static_cast<double>(a)); }}),
    [](const testing::TestParamInfo<UnaryCase>& info) { return info.param.name; });
// clang-format on

TEST(Comparisons, OrderAsTheX87) {
  Operands operands(7);
  for (int i = 0; i < kRandomCases; ++i) {
    const Float80 a = operands.Next();
    // At least one pair in forty is the same value twice (one in four, one in five, one in two),
    // so equality is met often. With a NaN all three comparisons must be false.
    const Float80 b = operands.NextNear(a);
    const long double x = Native(a), y = Native(b);
    ASSERT_EQ(Equal(a, b), x == y) << Bits(a) << " " << Bits(b);
    ASSERT_EQ(Less(a, b), x < y) << Bits(a) << " " << Bits(b);
    ASSERT_EQ(LessOrEqual(a, b), x <= y) << Bits(a) << " " << Bits(b);
  }
}

TEST(Conversions, FromDoubleAndInt64AreExact) {
  std::mt19937_64 random(11);
  for (int i = 0; i < kRandomCases; ++i) {
    const std::uint64_t bits = random();
    double d;
    // Any 64 bits form a double, so this also covers subnormals, infinities and NaNs.
    std::memcpy(&d, &bits, sizeof d);
    ASSERT_TRUE(Same(FromDouble(d), static_cast<long double>(d))) << d;
    // The random shift spreads the numbers over all sizes; only an unshifted one can be negative,
    // which is why -n is tried as well.
    const auto n = static_cast<std::int64_t>(bits >> (random() % 64));
    ASSERT_TRUE(Same(FromInt64(n), static_cast<long double>(n))) << n;
    ASSERT_TRUE(Same(FromInt64(-n), static_cast<long double>(-n))) << -n;
  }
  // Tried apart because its size, 2^63, does not fit a positive int64.
  ASSERT_TRUE(Same(FromInt64(std::numeric_limits<std::int64_t>::min()),
                   static_cast<long double>(std::numeric_limits<std::int64_t>::min())));
}

TEST(Conversions, RoundedToUint64AndFromScaledAsTheLibrary) {
  Operands operands(13);
  std::mt19937_64 random(17);
  for (int i = 0; i < kRandomCases; ++i) {
    const Float80 a = Absolute(operands.Next());
    const long double x = Native(a);
    // llrint returns a signed 64-bit number, so it can serve as the reference only below 2^63.
    if (!IsNaN(a) && !IsInfinite(a) && x < 9223372036854775808.0L) {
      ASSERT_EQ(RoundedToUint64(a), static_cast<std::uint64_t>(std::llrint(x))) << Bits(a);
    }
    if (!IsNaN(a) && !IsInfinite(a) && !IsZero(a)) {
      int exponent;
      std::frexp(x, &exponent);
      // frexp puts the fraction in [0.5, 1), so the exponent of 1.0 is 1, not 0.
      ASSERT_EQ(FrexpExponent(a), exponent) << Bits(a);
      // For 1.0 the unit is 2^-63. The lower limit of -16382 gives all subnormals the same unit,
      // 2^-16445.
      ASSERT_TRUE(Same(UnitInLastPlace(a), std::ldexp(1.0L, std::max(std::ilogb(x), -16382) - 63)))
          << Bits(a);
    }
    const std::uint64_t significand = random() >> (random() % 64);
    // Scales run from -16564 to 16435, far enough for results to round to subnormals or zero at
    // one end and to overflow to infinity at the other.
    const int scale = static_cast<int>(random() % 33000) - 16500 - 64;
    ASSERT_TRUE(Same(FromScaled(false, significand, scale),
                     std::ldexp(static_cast<long double>(significand), scale)))
        << significand << " " << scale;
  }
  // 2^64 - 1 lies above the limit of the loop, so the upper half of the unsigned range is checked
  // here.
  EXPECT_EQ(RoundedToUint64(FromScaled(false, ~std::uint64_t{0}, 0)), ~std::uint64_t{0});
}

}  // namespace
}  // namespace velmaro::portable
