#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmaro {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the native arithmetic needs long double to be the 80-bit extended format; "
              "configure with -DVELMARO_EXTENDED=portable");

/// A value of the 80-bit extended format (64-bit significand, 15-bit
/// exponent, subnormals); every operation rounds to nearest, ties to even.
/// This implementation is the compiler's long double, which is that format.
class Extended {
 public:
  constexpr Extended() = default;
  constexpr Extended(double value) : value_(value) {}
  // A long double would pass through double silently: say which is meant.
  Extended(long double) = delete;
  constexpr explicit Extended(std::int64_t value) : value_(static_cast<long double>(value)) {}

  /// significand x 2^exponent, rounded (exact when it fits the format).
  static Extended FromScaled(std::uint64_t significand, int exponent) {
    return Of(std::ldexp(static_cast<long double>(significand), exponent));
  }
  /// The nearest value to a long double of this platform.
  static constexpr Extended FromLongDouble(long double value) { return Of(value); }

  friend Extended operator+(Extended a, Extended b) { return Of(a.value_ + b.value_); }
  friend Extended operator-(Extended a, Extended b) { return Of(a.value_ - b.value_); }
  friend Extended operator*(Extended a, Extended b) { return Of(a.value_ * b.value_); }
  friend Extended operator/(Extended a, Extended b) { return Of(a.value_ / b.value_); }
  friend Extended operator-(Extended a) { return Of(-a.value_); }
  friend Extended Sqrt(Extended a) { return Of(std::sqrt(a.value_)); }
  friend Extended Abs(Extended a) { return Of(std::fabs(a.value_)); }

  friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  bool IsNaN() const { return std::isnan(value_); }
  bool IsInfinite() const { return std::isinf(value_); }
  bool IsNegative() const { return std::signbit(value_); }

  /// The nearest double; infinity beyond the double range.
  double ToDouble() const { return static_cast<double>(value_); }
  /// Rounded half to even to a whole number, for 0 <= value < 2^64.
  std::uint64_t RoundedToUint64() const {
    constexpr long double kTwoTo63 = 9223372036854775808.0L;  // from here on every value is whole
    if (value_ >= kTwoTo63)
      return static_cast<std::uint64_t>(std::llrint(value_ - kTwoTo63)) + (std::uint64_t{1} << 63);
    return static_cast<std::uint64_t>(std::llrint(value_));
  }
  /// The exponent that frexp gives, for a finite nonzero value.
  int FrexpExponent() const { return std::ilogb(value_) + 1; }
  /// One unit in the last place, for a finite nonzero value.
  Extended UnitInLastPlace() const {
    constexpr int kLeastNormalExponent = -16382;  // subnormals share its unit
    return FromScaled(1, std::max(std::ilogb(value_), kLeastNormalExponent) - 63);
  }

 private:
  static constexpr Extended Of(long double value) {
    Extended result;
    result.value_ = value;
    return result;
  }

  long double value_ = 0;
};

}  // namespace velmaro
