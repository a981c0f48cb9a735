#include "arithmetic/portable/float80.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace velmaro::portable {
namespace {

// Every exact intermediate fits 128 bits (GCC and Clang have the type on
// every 64-bit target); what lies below is kept as one sticky bit.
using U128 = unsigned __int128;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// A significand's value is significand x 2^(biased - kExponentBias - 63); a
// subnormal one has the exponent of biased 1.
constexpr int kScale = kExponentBias + 63;

Float80 Pack(bool negative, int biased, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

Float80 Infinity(bool negative) {
  return Pack(negative, kInfiniteExponent, kIntegerBit);
}

Float80 Zero(bool negative) {
  return Pack(negative, 0, 0);
}

/// The x87 answer to an invalid operation: the negative quiet NaN "indefinite".
Float80 DefaultNaN() {
  return Pack(true, kInfiniteExponent, kIntegerBit | kQuietBit);
}

/// The NaN that an operation on NaNs gives, as the x87 chooses it: the one
/// with the larger significand, made quiet.
Float80 PropagatedNaN(Float80 a, Float80 b) {
  Float80 chosen = a;
  if (!IsNaN(a) || (IsNaN(b) && (b.significand | kQuietBit) > (a.significand | kQuietBit)))
    chosen = b;
  chosen.significand |= kQuietBit;
  return chosen;
}

/// The exponent of a finite value's significand: value = significand x 2^exponent.
int ScaleExponent(Float80 a) {
  const int biased = BiasedExponent(a);
  return (biased == 0 ? 1 : biased) - kScale;
}

U128 ShiftRightJamming(U128 bits, int shift) {
  if (shift <= 0) return bits;
  if (shift >= 128) return bits != 0;
  const bool lost = (bits << (128 - shift)) != 0;
  return (bits >> shift) | static_cast<U128>(lost);
}

/// Rounds +-(bits x 2^exponent) to the format; bits is nonzero and its lowest
/// bit stands for everything below it (a sticky bit).
Float80 RoundPack(bool negative, int exponent, U128 bits) {
  const int leading = std::countl_zero(static_cast<std::uint64_t>(bits >> 64)) +
                      ((bits >> 64) == 0 ? std::countl_zero(static_cast<std::uint64_t>(bits)) : 0);
  bits <<= leading;
  exponent -= leading;
  // Now the top 64 bits are the significand of a normal result.
  int biased = exponent + 64 + kScale;
  if (biased < 1) {
    bits = ShiftRightJamming(bits, 1 - biased);
    biased = 0;
  }
  std::uint64_t significand = static_cast<std::uint64_t>(bits >> 64);
  const std::uint64_t rest = static_cast<std::uint64_t>(bits);
  if (rest > kIntegerBit || (rest == kIntegerBit && (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = kIntegerBit;
      ++biased;
    }
  }
  if (biased == 0 && (significand & kIntegerBit) != 0) biased = 1;  // rounded up to normal
  if (biased >= kInfiniteExponent) return Infinity(negative);
  return Pack(negative, biased, significand);
}

/// A finite nonzero significand with its integer bit set, and its exponent.
struct Normalized {
  std::uint64_t significand;
  int exponent;
};

Normalized Normalize(Float80 a) {
  const int shift = std::countl_zero(a.significand);
  return {a.significand << shift, ScaleExponent(a) - shift};
}

/// |a| < |b| for finite values.
bool MagnitudeBelow(Float80 a, Float80 b) {
  const int ea = BiasedExponent(a) == 0 ? 1 : BiasedExponent(a);
  const int eb = BiasedExponent(b) == 0 ? 1 : BiasedExponent(b);
  return ea != eb ? ea < eb : a.significand < b.significand;
}

Float80 AddSigned(Float80 a, Float80 b, bool b_negative) {
  if (IsNaN(a) || IsNaN(b)) return PropagatedNaN(a, b);
  const bool a_negative = IsNegative(a);
  if (IsInfinite(a)) {
    if (IsInfinite(b) && a_negative != b_negative) return DefaultNaN();
    return a;
  }
  if (IsInfinite(b)) return Infinity(b_negative);
  if (IsZero(a) && IsZero(b)) return Zero(a_negative && b_negative);
  if (IsZero(b)) return a;
  if (IsZero(a)) return Pack(b_negative, BiasedExponent(b), b.significand);

  bool negative = a_negative;
  if (MagnitudeBelow(a, b)) {
    std::swap(a, b);
    negative = b_negative;
  }
  // 62 bits below each significand: a difference that cancels leading bits
  // still has far more than the two guard bits that rounding needs.
  const U128 larger = static_cast<U128>(a.significand) << 62;
  const U128 smaller = ShiftRightJamming(static_cast<U128>(b.significand) << 62,
                                         ScaleExponent(a) - ScaleExponent(b));
  const U128 sum = a_negative == b_negative ? larger + smaller : larger - smaller;
  if (sum == 0) return Zero(false);  // x - x is +0 when rounding to nearest
  return RoundPack(negative, ScaleExponent(a) - 62, sum);
}

}  // namespace

Float80 Add(Float80 a, Float80 b) {
  return AddSigned(a, b, IsNegative(b));
}

Float80 Subtract(Float80 a, Float80 b) {
  return AddSigned(a, b, !IsNegative(b));
}

Float80 Multiply(Float80 a, Float80 b) {
  if (IsNaN(a) || IsNaN(b)) return PropagatedNaN(a, b);
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsInfinite(a) || IsInfinite(b)) {
    if (IsZero(a) || IsZero(b)) return DefaultNaN();
    return Infinity(negative);
  }
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const U128 product = static_cast<U128>(a.significand) * b.significand;
  return RoundPack(negative, ScaleExponent(a) + ScaleExponent(b), product);
}

Float80 Divide(Float80 a, Float80 b) {
  if (IsNaN(a) || IsNaN(b)) return PropagatedNaN(a, b);
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsInfinite(a)) return IsInfinite(b) ? DefaultNaN() : Infinity(negative);
  if (IsInfinite(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? DefaultNaN() : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  const Normalized n = Normalize(a);
  const Normalized d = Normalize(b);
  // The quotient of the two significands to 64 bits and more, then 62 more
  // bits from the remainder and a sticky bit for what is left.
  const U128 dividend = static_cast<U128>(n.significand) << 64;
  const U128 quotient = dividend / d.significand;
  const U128 remainder = (dividend % d.significand) << 62;
  const U128 bits = (quotient << 62) | (remainder / d.significand) |
                    static_cast<U128>(remainder % d.significand != 0);
  return RoundPack(negative, n.exponent - d.exponent - 64 - 62, bits);
}

Float80 SquareRoot(Float80 a) {
  if (IsNaN(a)) return PropagatedNaN(a, a);
  if (IsZero(a)) return a;
  if (IsNegative(a)) return DefaultNaN();
  if (IsInfinite(a)) return a;
  const Normalized n = Normalize(a);
  // radicand = significand x 2^shift in [2^126, 2^128) with an even exponent left over.
  const int shift = (n.exponent & 1) != 0 ? 63 : 64;
  const U128 radicand = static_cast<U128>(n.significand) << shift;
  // A double's square root is within 2^-52 of the truth; one Newton step and
  // a final adjustment give the whole-number root.
  std::uint64_t root = static_cast<std::uint64_t>(
      std::min(std::sqrt(static_cast<double>(radicand)), 18446744073709549568.0));
  U128 refined = (static_cast<U128>(root) + radicand / root) >> 1;
  if (refined > ~std::uint64_t{0}) refined = ~std::uint64_t{0};
  root = static_cast<std::uint64_t>(refined);
  while (static_cast<U128>(root) * root > radicand) --root;
  while (root != ~std::uint64_t{0} && static_cast<U128>(root + 1) * (root + 1) <= radicand) ++root;
  // The root's fraction is above one half exactly when radicand - root^2 >
  // root; it is never exactly one half.
  const U128 left = radicand - static_cast<U128>(root) * root;
  const U128 low = left > root ? 3 : (left != 0 ? 1 : 0);
  return RoundPack(false, (n.exponent - shift) / 2 - 2, (static_cast<U128>(root) << 2) | low);
}

Float80 Negate(Float80 a) {
  a.sign_exponent ^= 0x8000;
  return a;
}

Float80 Absolute(Float80 a) {
  a.sign_exponent &= 0x7FFF;
  return a;
}

bool Equal(Float80 a, Float80 b) {
  if (IsNaN(a) || IsNaN(b)) return false;
  if (IsZero(a) && IsZero(b)) return true;
  return a.sign_exponent == b.sign_exponent && a.significand == b.significand;
}

bool Less(Float80 a, Float80 b) {
  if (IsNaN(a) || IsNaN(b) || (IsZero(a) && IsZero(b))) return false;
  if (IsNegative(a) != IsNegative(b)) return IsNegative(a);
  return IsNegative(a) ? MagnitudeBelow(b, a) : MagnitudeBelow(a, b);
}

bool LessOrEqual(Float80 a, Float80 b) {
  return Less(a, b) || Equal(a, b);
}

Float80 FromDouble(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    return Pack(negative, kInfiniteExponent,
                kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0));
  }
  if (exponent == 0) {
    if (fraction == 0) return Zero(negative);
    return RoundPack(negative, -1074, fraction);  // a subnormal double is a normal extended
  }
  return Pack(negative, exponent - 1023 + kExponentBias, kIntegerBit | (fraction << 11));
}

Float80 FromInt64(std::int64_t value) {
  if (value == 0) return Zero(false);
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return RoundPack(value < 0, 0, magnitude);
}

Float80 FromScaled(bool negative, std::uint64_t significand, int exponent) {
  return FromWideScaled(negative, 0, significand, exponent);
}

Float80 FromWideScaled(bool negative, std::uint64_t high, std::uint64_t low, int exponent) {
  if (high == 0 && low == 0) return Zero(negative);
  return RoundPack(negative, exponent, (static_cast<U128>(high) << 64) | low);
}

double ToDouble(Float80 a) {
  std::uint64_t bits = IsNegative(a) ? std::uint64_t{1} << 63 : 0;
  if (IsNaN(a)) {
    bits |= (std::uint64_t{0x7FF} << 52) | ((a.significand | kQuietBit) << 1 >> 12);
  } else if (IsInfinite(a)) {
    bits |= std::uint64_t{0x7FF} << 52;
  } else if (!IsZero(a)) {
    const Normalized n = Normalize(a);
    // value = significand x 2^exponent; 53 bits kept, or fewer as a subnormal.
    int biased = n.exponent + 63 + 1023;
    int dropped = 11;
    if (biased < 1) {
      dropped += 1 - biased;
      biased = 0;
    }
    U128 kept = ShiftRightJamming(static_cast<U128>(n.significand) << 64, dropped);
    std::uint64_t mantissa = static_cast<std::uint64_t>(kept >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(kept);
    if (rest > kIntegerBit || (rest == kIntegerBit && (mantissa & 1) != 0)) ++mantissa;
    if (mantissa >> 53 != 0) {  // carried into a new leading bit
      mantissa >>= 1;
      ++biased;
    }
    if (biased == 0 && (mantissa >> 52) != 0) biased = 1;
    if (biased >= 0x7FF) {
      bits |= std::uint64_t{0x7FF} << 52;
    } else {
      bits |=
          (static_cast<std::uint64_t>(biased) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
    }
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint64_t RoundedToUint64(Float80 a) {
  if (IsZero(a)) return 0;
  const int exponent = ScaleExponent(a);  // value = significand x 2^exponent, exponent < 1
  if (exponent >= 0) return a.significand << exponent;
  if (exponent < -64) return 0;  // below one half
  const U128 bits = static_cast<U128>(a.significand) << 64 >> -exponent;
  std::uint64_t whole = static_cast<std::uint64_t>(bits >> 64);
  const std::uint64_t fraction = static_cast<std::uint64_t>(bits);
  if (fraction > kIntegerBit || (fraction == kIntegerBit && (whole & 1) != 0)) ++whole;
  return whole;
}

int FrexpExponent(Float80 a) {
  return Normalize(a).exponent + 64;
}

Float80 UnitInLastPlace(Float80 a) {
  return FromScaled(false, 1, ScaleExponent(a));
}

}  // namespace velmaro::portable
