#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "arithmetic/extended.h"
#include "arithmetic/numbers.h"
#include "arithmetic/powers_of_ten.h"
#include "run/point_transform.h"
#include "support/extended_product_number_text.h"

namespace velmaro::testing_support {

/// GeneralNumberText (and WriteGeneralNumberText for doubles) against
/// ExtendedProductNumberText on the values that matter: random bit patterns
/// of doubles and of the extended format over its whole range, the radii and
/// angles in degrees that log lines show, values a few units from each power
/// of ten and from the halfway points of the 15th and the 18th digit, and
/// values of few bits, whose products with powers of ten can fall exactly
/// halfway; both decimal separators in turn.
class NumberTextComparison {
 public:
  explicit NumberTextComparison(std::uint64_t seed) : random_(seed) {}

  /// Compares `count` values of each kind; calls `mismatch` for each text
  /// that differs from the reference.
  void Run(
      std::int64_t count,
      const std::function<void(Extended, char, const std::string&, const std::string&)>& mismatch) {
    mismatch_ = &mismatch;
    for (std::int64_t i = 0; i < count; ++i) {
      CompareDouble(std::bit_cast<double>(random_()));
      Compare(RandomExtended());
      const TurnedPoint turned = RandomTurn();
      CompareDouble(turned.radius);
      Compare(Extended(turned.polar_angle) / kTwoPi * kDegreesPerTurn);
      Compare(NearPowerOfTen());
      Compare(NearHalfway());
      Compare(FewBits());
    }
  }

  std::int64_t compared() const { return compared_; }

 private:
  // The constants of the angle in the log line, as AdjustPoint has them.
  const Extended kTwoPi = Extended::FromScaled(0xC90FDAA22168C235u, -61);
  const Extended kDegreesPerTurn = 360.0;

  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(high - low + 1));
  }

  void Compare(Extended value) {
    const char separator = compared_ % 2 == 0 ? '.' : ',';
    ++compared_;
    const std::string text = GeneralNumberText(value, separator);
    const std::string expected = ExtendedProductNumberText(value, separator);
    if (text != expected) (*mismatch_)(value, separator, text, expected);
  }

  /// A double through both of WriteGeneralNumberText's overloads.
  void CompareDouble(double value) {
    const char separator = compared_ % 2 == 0 ? '.' : ',';
    char text[kGeneralNumberTextSize];
    const std::string from_double(text, WriteGeneralNumberText(text, value, separator));
    const std::string expected = ExtendedProductNumberText(value, separator);
    if (from_double != expected) (*mismatch_)(value, separator, from_double, expected);
    Compare(value);
  }

  /// value moved by a few units in the last place either way.
  Extended Nudged(Extended value) {
    if (value.IsInfinite() || value == 0.0) return value;
    const std::int64_t units = Between(-3, 3);
    Extended nudged = value;
    for (std::int64_t i = 0; i < (units < 0 ? -units : units); ++i) {
      const Extended unit = nudged.UnitInLastPlace();
      nudged = units < 0 ? nudged - unit : nudged + unit;
    }
    return nudged;
  }

  Extended Signed(Extended value) { return random_() % 2 == 0 ? value : -value; }

  Extended RandomExtended() {
    const std::uint64_t significand = random_() | std::uint64_t{1} << 63;
    const int exponent = static_cast<int>(Between(-16445 - 63, 16383 - 63));
    return Signed(Extended::FromScaled(significand, exponent));
  }

  /// A point of a board of up to 100000 units about a centre on it, by an
  /// angle of whole degrees, tenths or any double.
  TurnedPoint RandomTurn() {
    Rotation rotation{};
    const std::int64_t kind = Between(0, 2);
    const double degrees = kind == 0   ? static_cast<double>(Between(-720, 720))
                           : kind == 1 ? static_cast<double>(Between(-3600, 3600)) / 10
                                       : std::uniform_real_distribution<double>(-720, 720)(random_);
    rotation.radians = StoreDouble(Extended(degrees) / kDegreesPerTurn * kTwoPi);
    rotation.center_x = static_cast<std::int32_t>(Between(0, 100000));
    rotation.center_y = static_cast<std::int32_t>(Between(0, 100000));
    const auto x = static_cast<double>(Between(-1000, 101000));
    const auto y = static_cast<double>(Between(-1000, 101000));
    return TurnPoint(rotation, x, y);
  }

  Extended NearPowerOfTen() {
    return Signed(Nudged(PowerOfTen(static_cast<int>(Between(-4951, 4933)))));
  }

  /// 16 or 19 digits ending in 5 (the halfway points of the 15th and, for
  /// the 18-digit step, of the 18th), scaled by a power of ten and nudged.
  Extended NearHalfway() {
    const std::uint64_t digits =
        random_() % 2 == 0
            ? static_cast<std::uint64_t>(Between(100'000'000'000'000, 999'999'999'999'999))
            : static_cast<std::uint64_t>(Between(100'000'000'000'000'000, 999'999'999'999'999'999));
    const Extended halfway = Extended::FromScaled(digits * 10 + 5, 0);
    // Mostly the double range, where the digits come from whole numbers.
    const int k = random_() % 4 == 0 ? static_cast<int>(Between(-4950, 4914))
                                     : static_cast<int>(Between(-340, 300));
    return Signed(Nudged(halfway * PowerOfTen(k)));
  }

  /// An odd number of up to 40 bits times a power of two: the products with
  /// powers of ten that fall exactly halfway, in either rounding, are of this
  /// kind.
  Extended FewBits() {
    const std::uint64_t odd = (random_() >> Between(24, 63)) | 1;
    return Signed(Extended::FromScaled(odd, static_cast<int>(Between(-100, 60))));
  }

  std::mt19937_64 random_;
  std::int64_t compared_ = 0;
  const std::function<void(Extended, char, const std::string&, const std::string&)>* mismatch_ =
      nullptr;
};

}  // namespace velmaro::testing_support
