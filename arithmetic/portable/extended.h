#pragma once

#include <cstdint>

#include "arithmetic/soft_extended.h"

namespace velmaro {

/// A value of the 80-bit extended format (64-bit significand, 15-bit
/// exponent, subnormals); every operation rounds to nearest, ties to even.
/// This implementation computes in software, for platforms whose long double
/// is another format; it gives the same bits as the native one.
class Extended {
 public:
  Extended() = default;
  Extended(double value) : bits_(soft::FromDouble(value)) {}
  // A long double would pass through double silently: say which is meant.
  Extended(long double) = delete;
  explicit Extended(std::int64_t value) : bits_(soft::FromInt64(value)) {}

  /// significand x 2^exponent, rounded (exact when it fits the format).
  static Extended FromScaled(std::uint64_t significand, int exponent) {
    return Of(soft::FromScaled(false, significand, exponent));
  }
  /// The nearest value to a long double of this platform.
  static Extended FromLongDouble(long double value);

  friend Extended operator+(Extended a, Extended b) { return Of(soft::Add(a.bits_, b.bits_)); }
  friend Extended operator-(Extended a, Extended b) { return Of(soft::Subtract(a.bits_, b.bits_)); }
  friend Extended operator*(Extended a, Extended b) { return Of(soft::Multiply(a.bits_, b.bits_)); }
  friend Extended operator/(Extended a, Extended b) { return Of(soft::Divide(a.bits_, b.bits_)); }
  friend Extended operator-(Extended a) { return Of(soft::Negate(a.bits_)); }
  friend Extended Sqrt(Extended a) { return Of(soft::SquareRoot(a.bits_)); }
  friend Extended Abs(Extended a) { return Of(soft::Absolute(a.bits_)); }

  friend bool operator==(Extended a, Extended b) { return soft::Equal(a.bits_, b.bits_); }
  friend bool operator<(Extended a, Extended b) { return soft::Less(a.bits_, b.bits_); }
  friend bool operator<=(Extended a, Extended b) { return soft::LessOrEqual(a.bits_, b.bits_); }
  friend bool operator>(Extended a, Extended b) { return soft::Less(b.bits_, a.bits_); }
  friend bool operator>=(Extended a, Extended b) { return soft::LessOrEqual(b.bits_, a.bits_); }

  bool IsNaN() const { return soft::IsNaN(bits_); }
  bool IsInfinite() const { return soft::IsInfinite(bits_); }
  bool IsNegative() const { return soft::IsNegative(bits_); }

  /// The nearest double; infinity beyond the double range.
  double ToDouble() const { return soft::ToDouble(bits_); }
  /// Rounded half to even to a whole number, for 0 <= value < 2^64.
  std::uint64_t RoundedToUint64() const { return soft::RoundedToUint64(bits_); }
  /// The exponent that frexp gives, for a finite nonzero value.
  int FrexpExponent() const { return soft::FrexpExponent(bits_); }
  /// One unit in the last place, for a finite nonzero value.
  Extended UnitInLastPlace() const { return Of(soft::UnitInLastPlace(bits_)); }

 private:
  static Extended Of(soft::Float80 bits) {
    Extended result;
    result.bits_ = bits;
    return result;
  }

  soft::Float80 bits_;
};

}  // namespace velmaro
