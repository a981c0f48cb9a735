#pragma once

#include <cstdint>

// The 80-bit extended format in software, one plain function per operation,
// every result rounded to nearest with ties to even, with the format's
// exponent range, subnormals, infinities and NaNs. It gives the same bits as
// the x87 instructions in their extended precision (the tests compare them
// on x86-64); NaN payloads aside, which no text shows.

namespace velmaro::portable {

/// A value in the 80-bit layout: the 64-bit significand with its explicit
/// integer bit, the sign in bit 15 of sign_exponent and the biased
/// exponent in its lower 15 bits.
struct Float80 {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
};

inline constexpr int kExponentBias = 16383;
inline constexpr int kInfiniteExponent = 0x7FFF;

constexpr bool IsNegative(Float80 a) {
  return (a.sign_exponent & 0x8000) != 0;
}
constexpr int BiasedExponent(Float80 a) {
  return a.sign_exponent & 0x7FFF;
}
constexpr bool IsNaN(Float80 a) {
  return BiasedExponent(a) == kInfiniteExponent && (a.significand << 1) != 0;
}
constexpr bool IsInfinite(Float80 a) {
  return BiasedExponent(a) == kInfiniteExponent && (a.significand << 1) == 0;
}
constexpr bool IsZero(Float80 a) {
  return BiasedExponent(a) == 0 && a.significand == 0;
}

Float80 Add(Float80 a, Float80 b);
Float80 Subtract(Float80 a, Float80 b);
Float80 Multiply(Float80 a, Float80 b);
Float80 Divide(Float80 a, Float80 b);
Float80 SquareRoot(Float80 a);
Float80 Negate(Float80 a);
Float80 Absolute(Float80 a);

/// Ordered comparisons: false when either is a NaN; -0 equals +0.
bool Equal(Float80 a, Float80 b);
bool Less(Float80 a, Float80 b);
bool LessOrEqual(Float80 a, Float80 b);

Float80 FromDouble(double value);
Float80 FromInt64(std::int64_t value);
/// significand x 2^exponent, rounded (exact when it fits the format).
Float80 FromScaled(bool negative, std::uint64_t significand, int exponent);
/// (high x 2^64 + low) x 2^exponent, rounded; the lowest bit of low stands
/// for any bits below it.
Float80 FromWideScaled(bool negative, std::uint64_t high, std::uint64_t low, int exponent);
/// The nearest double; infinity beyond the double range.
double ToDouble(Float80 a);
/// Rounded half to even to a whole number, for 0 <= a < 2^64.
std::uint64_t RoundedToUint64(Float80 a);
/// The exponent that frexp gives: a = m x 2^exponent with 0.5 <= |m| < 1,
/// for a finite nonzero a.
int FrexpExponent(Float80 a);
/// The value of one unit in the last place of a finite nonzero a.
Float80 UnitInLastPlace(Float80 a);

}  // namespace velmaro::portable
