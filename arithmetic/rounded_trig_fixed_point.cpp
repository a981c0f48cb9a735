#include "arithmetic/rounded_trig_fixed_point.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// Fixed-point numbers of 384 bits, 64 before the point and 320 after: sums of
// series and products truncated at 2^-320, every bound below far above that.

namespace velmaro {
namespace {

using U128 = unsigned __int128;
constexpr int kLimbs = 6;  // little-endian; limb 5 holds the whole part

struct Fixed {
  std::array<std::uint64_t, kLimbs> limbs{};
  bool negative = false;
};

// pi/2 and 2/pi to 320 bits after the point, truncated: from pi by Machin's
// formula in exact integers (16 atan(1/5) - 4 atan(1/239)).
constexpr Fixed kHalfPi{{0xa29410f31c6809bbu, 0x04177d4c76273644u, 0x52049c1114cf98e8u,
                         0x898cc51701b839a2u, 0x921fb54442d18469u, 0x1u}};
constexpr Fixed kTwoOverPi{{0xb7246e3a424dd2e0u, 0xfe5163abdebbc561u, 0xdb6295993c439041u,
                            0xfc2757d1f534ddc0u, 0xa2f9836e4e441529u, 0x0u}};

bool IsZero(const Fixed& a) {
  for (std::uint64_t limb : a.limbs)
    if (limb != 0) return false;
  return true;
}

int CompareMagnitudes(const Fixed& a, const Fixed& b) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

/// |a| + |b| or |a| - |b| (|a| >= |b|) as a magnitude.
Fixed AddMagnitudes(const Fixed& a, const Fixed& b) {
  Fixed sum;
  unsigned carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const U128 s = static_cast<U128>(a.limbs[i]) + b.limbs[i] + carry;
    sum.limbs[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<unsigned>(s >> 64);
  }
  return sum;
}

Fixed SubtractMagnitudes(const Fixed& a, const Fixed& b) {
  Fixed difference;
  unsigned borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const U128 d = static_cast<U128>(a.limbs[i]) - b.limbs[i] - borrow;
    difference.limbs[i] = static_cast<std::uint64_t>(d);
    borrow = static_cast<unsigned>((d >> 64) & 1);
  }
  return difference;
}

Fixed Add(const Fixed& a, const Fixed& b) {
  if (a.negative == b.negative) {
    Fixed sum = AddMagnitudes(a, b);
    sum.negative = a.negative;
    return sum;
  }
  const bool a_larger = CompareMagnitudes(a, b) >= 0;
  Fixed difference = a_larger ? SubtractMagnitudes(a, b) : SubtractMagnitudes(b, a);
  difference.negative = a_larger ? a.negative : b.negative;
  return difference;
}

Fixed Negated(Fixed a) {
  a.negative = !a.negative;
  return a;
}

Fixed Subtract(const Fixed& a, const Fixed& b) {
  return Add(a, Negated(b));
}

Fixed Multiply(const Fixed& a, const Fixed& b) {
  std::array<std::uint64_t, 2 * kLimbs> product{};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const U128 p = static_cast<U128>(a.limbs[i]) * b.limbs[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint64_t>(p);
      carry = static_cast<std::uint64_t>(p >> 64);
    }
    product[i + kLimbs] = carry;
  }
  Fixed result;
  for (int i = 0; i < kLimbs; ++i) result.limbs[i] = product[i + kLimbs - 1];
  result.negative = a.negative != b.negative;
  return result;
}

Fixed MultiplySmall(Fixed a, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : a.limbs) {
    const U128 p = static_cast<U128>(limb) * factor + carry;
    limb = static_cast<std::uint64_t>(p);
    carry = static_cast<std::uint64_t>(p >> 64);
  }
  return a;
}

Fixed DivideSmall(Fixed a, std::uint64_t divisor) {
  U128 remainder = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const U128 part = (remainder << 64) | a.limbs[i];
    a.limbs[i] = static_cast<std::uint64_t>(part / divisor);
    remainder = part % divisor;
  }
  return a;
}

Fixed FromWhole(std::uint64_t value) {
  Fixed a;
  a.limbs[kLimbs - 1] = value;
  return a;
}

/// A double of magnitude 2^-200 to 2^63, exactly.
Fixed FromDouble(double value) {
  int exponent;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  // value = significand x 2^(exponent - 53); the bit of 2^0 is bit 320.
  const int shift = exponent - 53 + 320;
  Fixed a;
  a.limbs[shift / 64] = significand << (shift % 64);
  if (shift % 64 != 0 && shift / 64 + 1 < kLimbs)
    a.limbs[shift / 64 + 1] = significand >> (64 - shift % 64);
  a.negative = value < 0;
  return a;
}

/// 1/d for 1 <= d < 2^64 by Newton's iteration r = r (2 - d r), from a
/// double's estimate; each step doubles the correct bits.
Fixed Reciprocal(const Fixed& d) {
  double estimate = 0;
  for (int i = kLimbs - 1; i >= kLimbs - 3; --i)
    estimate += std::ldexp(static_cast<double>(d.limbs[i]), 64 * (i - kLimbs + 1));
  Fixed r = FromDouble(1 / estimate);
  for (int step = 0; step < 4; ++step) r = Multiply(r, Subtract(FromWhole(2), Multiply(d, r)));
  return r;
}

/// sin and cos of |r| <= pi/4 by their Taylor series.
struct SineCosineValues {
  Fixed sine;
  Fixed cosine;
};

SineCosineValues TaylorSineCosine(const Fixed& r) {
  const Fixed square = Multiply(r, r);
  Fixed sine = r;
  Fixed cosine = FromWhole(1);
  Fixed sine_term = r;
  Fixed cosine_term = FromWhole(1);
  for (std::uint64_t n = 1; !IsZero(sine_term) || !IsZero(cosine_term); ++n) {
    cosine_term = Negated(DivideSmall(Multiply(cosine_term, square), (2 * n - 1) * (2 * n)));
    sine_term = Negated(DivideSmall(Multiply(sine_term, square), (2 * n) * (2 * n + 1)));
    cosine = Add(cosine, cosine_term);
    sine = Add(sine, sine_term);
  }
  return {sine, cosine};
}

Fixed SineOrCosine(TrigFunction f, double x) {
  // |x| (2/pi) = k + f with |f| <= 1/2: x = k pi/2 + f pi/2 (sign aside). The
  // product's error, 2^-320 x 2^63, stays below 2^-250 after the scaling.
  const Fixed turns = Multiply(FromDouble(std::fabs(x)), kTwoOverPi);
  Fixed whole;
  whole.limbs[kLimbs - 1] = turns.limbs[kLimbs - 1];
  const bool round_up = (turns.limbs[kLimbs - 2] >> 63) != 0;
  const std::uint64_t k = turns.limbs[kLimbs - 1] + (round_up ? 1 : 0);
  const Fixed reduced = Multiply(Subtract(turns, FromWhole(k)), kHalfPi);
  const SineCosineValues v = TaylorSineCosine(reduced);
  const bool negative_x = x < 0;
  switch (k % 4) {
    case 0:
      return f == TrigFunction::kSine ? (negative_x ? Negated(v.sine) : v.sine) : v.cosine;
    case 1:
      return f == TrigFunction::kSine ? (negative_x ? Negated(v.cosine) : v.cosine)
                                      : Negated(v.sine);
    case 2:
      return f == TrigFunction::kSine ? (negative_x ? v.sine : Negated(v.sine)) : Negated(v.cosine);
    default:
      return f == TrigFunction::kSine ? (negative_x ? v.cosine : Negated(v.cosine)) : v.sine;
  }
}

/// atan(s) for 0 <= s <= 1 by Euler's series: the sum over n of
/// a_n = a_(n-1) y 2n/(2n+1), a_0 = s/(1+s^2), y = s^2/(1+s^2) <= 1/2.
Fixed EulerArctangent(const Fixed& s) {
  const Fixed square = Multiply(s, s);
  const Fixed inverse = Reciprocal(AddMagnitudes(FromWhole(1), square));
  const Fixed y = Multiply(square, inverse);
  Fixed term = Multiply(s, inverse);
  Fixed sum = term;
  for (std::uint64_t n = 1; !IsZero(term); ++n) {
    term = DivideSmall(MultiplySmall(Multiply(term, y), 2 * n), 2 * n + 1);
    sum = AddMagnitudes(sum, term);
  }
  return sum;
}

/// a / 2^shift, truncated, for 0 <= shift < 128.
Fixed ShiftedRight(Fixed a, int shift) {
  for (; shift >= 64; shift -= 64) {
    for (int i = 0; i < kLimbs; ++i) a.limbs[i] = i + 1 < kLimbs ? a.limbs[i + 1] : 0;
  }
  if (shift == 0) return a;
  for (int i = 0; i < kLimbs; ++i) {
    a.limbs[i] >>= shift;
    if (i + 1 < kLimbs) a.limbs[i] |= a.limbs[i + 1] << (64 - shift);
  }
  return a;
}

/// atan(x) for 2^-33 <= |x| < 2^66; above 1 as pi/2 - atan(1/|x|).
Fixed Arctangent(double x) {
  const double magnitude = std::fabs(x);
  Fixed value;
  if (magnitude <= 1) {
    value = EulerArctangent(FromDouble(magnitude));
  } else {
    // 1/|x| = (1/m) / 2^e for |x| = m 2^e with 1 <= m < 2.
    const int e = std::ilogb(magnitude);
    const Fixed inverse = ShiftedRight(Reciprocal(FromDouble(std::ldexp(magnitude, -e))), e);
    value = Subtract(kHalfPi, EulerArctangent(inverse));
  }
  value.negative = x < 0;
  return value;
}

/// The nearest extended value to a nonzero fixed-point value.
Extended Rounded(const Fixed& a) {
  // Shift the leading one to the top bit: the top 64 bits are then the
  // significand, the next 64 and any bit below decide the rounding.
  int top = kLimbs - 1;
  while (a.limbs[top] == 0) --top;
  const int shift = (kLimbs - 1 - top) * 64 + std::countl_zero(a.limbs[top]);
  std::array<std::uint64_t, kLimbs> shifted{};
  for (int i = kLimbs - 1; i >= 0; --i) {
    const int from = i - shift / 64;
    if (from < 0) continue;
    shifted[i] = a.limbs[from] << (shift % 64);
    if (shift % 64 != 0 && from > 0) shifted[i] |= a.limbs[from - 1] >> (64 - shift % 64);
  }
  std::uint64_t significand = shifted[kLimbs - 1];
  const std::uint64_t rest = shifted[kLimbs - 2];
  const bool below = (shifted[0] | shifted[1] | shifted[2] | shifted[3]) != 0;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  // value = (significand + rest/2^64 + ...) x 2^-shift
  int exponent = -shift;
  if (rest > kHalf || (rest == kHalf && (below || (significand & 1) != 0))) {
    if (++significand == 0) {
      significand = kHalf;
      ++exponent;
    }
  }
  const Extended magnitude = Extended::FromScaled(significand, exponent);
  return a.negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<Extended> FixedPointRoundedValue(TrigFunction f, double x) {
  if (x == 0) return f == TrigFunction::kCosine ? Extended(1.0) : Extended(x);
  // Below 2^-33 the rounding is that of x itself (sin, atan) or of 1 (cos):
  // x^3/6, x^3/3 and x^2/2 stay below a quarter ulp of the result.
  if (std::fabs(x) < 0x1p-33) return f == TrigFunction::kCosine ? Extended(1.0) : Extended(x);
  // From 2^66 on the arctangent is +-(pi/2 - d) with 0 < d < 2^-66, an
  // eighth of an ulp: pi/2 lies 0.77 ulp above its 64-bit truncation, so
  // pi/2 - d still rounds up to that truncation plus one ulp.
  if (std::fabs(x) >= 0x1p66) {
    const Extended half_pi = Extended::FromScaled(0xC90FDAA22168C235u, -63);
    return x < 0 ? -half_pi : half_pi;
  }
  const Fixed value = f == TrigFunction::kArctangent ? Arctangent(x) : SineOrCosine(f, x);
  Fixed margin;
  margin.limbs[1] = std::uint64_t{1} << 6;  // 2^-250, above every error of the evaluation
  const Extended low = Rounded(Subtract(value, margin));
  if (low == Rounded(Add(value, margin))) return low;
  return std::nullopt;
}

}  // namespace velmaro
