#pragma once

#include <cstdint>

#include "arithmetic/portable/float80.h"

namespace velmaro {

/// A value of the 80-bit extended format (64-bit significand, 15-bit
/// exponent, subnormals); every operation rounds to nearest, ties to even.
/// This implementation computes in software, for platforms whose long double
/// is another format; it gives the same bits as the native one.
class Extended {
 public:
  Extended() = default;
  Extended(double value) : bits_(portable::FromDouble(value)) {}
  // A long double would pass through double silently: say which is meant.
  Extended(long double) = delete;
  explicit Extended(std::int64_t value) : bits_(portable::FromInt64(value)) {}

  /// significand x 2^exponent, rounded (exact when it fits the format).
  static Extended FromScaled(std::uint64_t significand, int exponent) {
    return Of(portable::FromScaled(false, significand, exponent));
  }
  /// The nearest value to a long double of this platform.
  static Extended FromLongDouble(long double value);

  friend Extended operator+(Extended a, Extended b) { return Of(portable::Add(a.bits_, b.bits_)); }
  friend Extended operator-(Extended a, Extended b) {
    return Of(portable::Subtract(a.bits_, b.bits_));
  }
  friend Extended operator*(Extended a, Extended b) {
    return Of(portable::Multiply(a.bits_, b.bits_));
  }
  friend Extended operator/(Extended a, Extended b) {
    return Of(portable::Divide(a.bits_, b.bits_));
  }
  friend Extended operator-(Extended a) { return Of(portable::Negate(a.bits_)); }
  friend Extended Sqrt(Extended a) { return Of(portable::SquareRoot(a.bits_)); }
  friend Extended Abs(Extended a) { return Of(portable::Absolute(a.bits_)); }

  friend bool operator==(Extended a, Extended b) { return portable::Equal(a.bits_, b.bits_); }
  friend bool operator<(Extended a, Extended b) { return portable::Less(a.bits_, b.bits_); }
  friend bool operator<=(Extended a, Extended b) { return portable::LessOrEqual(a.bits_, b.bits_); }
  friend bool operator>(Extended a, Extended b) { return portable::Less(b.bits_, a.bits_); }
  friend bool operator>=(Extended a, Extended b) { return portable::LessOrEqual(b.bits_, a.bits_); }

  bool IsNaN() const { return portable::IsNaN(bits_); }
  bool IsInfinite() const { return portable::IsInfinite(bits_); }
  bool IsNegative() const { return portable::IsNegative(bits_); }

  /// The nearest double; infinity beyond the double range.
  double ToDouble() const { return portable::ToDouble(bits_); }
  /// Rounded half to even to a whole number, for 0 <= value < 2^64.
  std::uint64_t RoundedToUint64() const { return portable::RoundedToUint64(bits_); }
  /// The exponent that frexp gives, for a finite nonzero value.
  int FrexpExponent() const { return portable::FrexpExponent(bits_); }
  /// One unit in the last place, for a finite nonzero value.
  Extended UnitInLastPlace() const { return Of(portable::UnitInLastPlace(bits_)); }

 private:
  static Extended Of(portable::Float80 bits) {
    Extended result;
    result.bits_ = bits;
    return result;
  }

  portable::Float80 bits_;
};

}  // namespace velmaro
