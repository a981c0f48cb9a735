#include "arithmetic/quarter_turns.h"

#include <math.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace velmaro {
namespace {

// The reduction in fixed point, as CORE-MATH reduces (Payne and Hanek's
// method): x = m 2^e with m below 2^53 times 2/pi in 256 bits gives x 2/pi
// modulo 4 with 2^-193 to spare; the fraction f of a quarter turn left, in
// [-1/2, 1/2], times pi/2 is the remainder r.
//
// Its error, relative to the exact remainder (|f| >= 2^-100, else no
// reduction):
//  - 2/pi truncated to 256 bits puts f less than m 2^(e-256) <= 2^-193 low
//    (e <= 10 below 2^63): 2^-93 of f at most;
//  - f is taken to 126 bits after the point when |f| >= 2^-32, else its
//    leading 128 bits: less than 2^-94 or 2^-127 of f lost;
//  - pi/2 in 128 bits and the product's leading 128 bits are truncated:
//    less than 2^-127 and 2^-126;
//  - the sum into a long double rounds once: 2^-64 at most on x86-64's
//    64-bit significand, 2^-113 on aarch64's.
// Together below 2^-64 (1 + 2^-28).

using Words = std::array<std::uint64_t, 6>;  // the least significant first; the last one 0
using U128 = unsigned __int128;

// floor(2/pi 2^256) and floor(pi/2 2^127), the least significant word first.
constexpr std::uint64_t kTwoOverPi[4] = {0xfe5163abdebbc561u, 0xdb6295993c439041u,
                                         0xfc2757d1f534ddc0u, 0xa2f9836e4e441529u};
constexpr U128 kHalfPi = (U128{0xc90fdaa22168c234u} << 64) | 0xc4c6628b80dc1cd1u;

constexpr double kQuarterPiBelow = 0.78125;  // 25/32 < pi/4: no turn to take off
constexpr double kTwoTo63 = 9223372036854775808.0;

/// The 128 bits of `words` from bit `low` up, 0 <= low <= 192.
U128 BitsFrom(const Words& words, int low) {
  const int word = low / 64;
  const int bit = low % 64;
  const U128 lower = (static_cast<U128>(words[word + 1]) << 64) | words[word];
  if (bit == 0) return lower;
  return (lower >> bit) | (static_cast<U128>(words[word + 2]) << (128 - bit));
}

int LeadingZeros(U128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? std::countl_zero(high)
                   : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

/// floor(a b / 2^128).
U128 HighProduct(U128 a, U128 b) {
  const auto a_low = static_cast<std::uint64_t>(a);
  const auto a_high = static_cast<std::uint64_t>(a >> 64);
  const auto b_low = static_cast<std::uint64_t>(b);
  const auto b_high = static_cast<std::uint64_t>(b >> 64);
  const U128 low_low = static_cast<U128>(a_low) * b_low;
  const U128 low_high = static_cast<U128>(a_low) * b_high;
  const U128 high_low = static_cast<U128>(a_high) * b_low;
  const U128 high_high = static_cast<U128>(a_high) * b_high;
  const U128 middle =
      (low_low >> 64) + static_cast<std::uint64_t>(low_high) + static_cast<std::uint64_t>(high_low);
  return high_high + (low_high >> 64) + (high_low >> 64) + (middle >> 64);
}

/// 2^exponent, for a double's normal exponent.
double PowerOfTwo(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + exponent) << 52);
}

/// |f| as significant bits of 2^exponent, the leading one at bit 127.
struct Magnitude {
  U128 bits;
  int exponent;
};

/// |f| for |f| < 2^-32, from all the bits of f = p 2^-point - k: the bits
/// below the point, read as a signed number, negated when negative, and
/// their leading 128 bits. Nothing below 2^-100.
std::optional<Magnitude> SmallFraction(Words product, int point) {
  const int word = point / 64;
  const int bit = point % 64;
  // Bit point - 1, the half, gives the sign; the bits from the point up go.
  const bool negative = ((product[(point - 1) / 64] >> ((point - 1) % 64)) & 1) != 0;
  const std::uint64_t fill = negative ? ~std::uint64_t{0} : 0;
  product[word] =
      bit == 0 ? fill : (product[word] & ((std::uint64_t{1} << bit) - 1)) | (fill << bit);
  for (int i = word + 1; i < 6; ++i) product[i] = fill;
  if (negative) {
    std::uint64_t carry = 1;
    for (std::uint64_t& value : product) {
      value = ~value + carry;
      carry = carry != 0 && value == 0;
    }
  }
  int highest = -1;
  for (int i = 5; i >= 0 && highest < 0; --i) {
    if (product[i] != 0) highest = 64 * i + 63 - std::countl_zero(product[i]);
  }
  if (highest < point - 100) return std::nullopt;
  return Magnitude{BitsFrom(product, highest - 127), highest - 127 - point};
}

}  // namespace

std::optional<QuarterTurns> ReduceByQuarterTurns(double x) {
  const double size = std::fabs(x);
  if (!(size > kQuarterPiBelow && size < kTwoTo63)) return std::nullopt;
  const auto bits = std::bit_cast<std::uint64_t>(size);
  const std::uint64_t m = (bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52);
  const int e = static_cast<int>(bits >> 52) - 1075;  // size = m 2^e, -53 <= e <= 10

  // p = m floor(2/pi 2^256): x 2/pi = p 2^-point.
  Words product{};
  U128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    const U128 term = static_cast<U128>(m) * kTwoOverPi[i] + carry;
    product[i] = static_cast<std::uint64_t>(term);
    carry = term >> 64;
  }
  product[4] = static_cast<std::uint64_t>(carry);
  const int point = 256 - e;  // 246 to 309

  // Two bits of quarter turns (modulo 4) and 126 bits of fraction: the
  // nearest whole number of quarter turns, and f, negative from a half up.
  const U128 window = BitsFrom(product, point - 126);
  unsigned quadrant = static_cast<unsigned>((window >> 126) + ((window >> 125) & 1)) & 3;
  U128 fraction = window << 2;  // f 2^128, two's complement
  const bool negative = (fraction >> 127) != 0;
  if (negative) fraction = -fraction;
  Magnitude magnitude;
  if (fraction >= U128{1} << 96) {
    const int zeros = LeadingZeros(fraction);
    magnitude = {fraction << zeros, -128 - zeros};
  } else {
    const std::optional<Magnitude> small = SmallFraction(product, point);
    if (!small) return std::nullopt;
    magnitude = *small;
  }

  // |r| = |f| pi/2 = bits kHalfPi 2^(exponent-127), taken to its leading 128
  // bits; the sum rounds once, the scale (2^-162 to 2^-63) is exact.
  const U128 r = HighProduct(magnitude.bits, kHalfPi);
  const long double leading = static_cast<long double>(static_cast<std::uint64_t>(r >> 64));
  const long double trailing = static_cast<long double>(static_cast<std::uint64_t>(r)) * 0x1p-64L;
  long double remainder = (leading + trailing) * PowerOfTwo(magnitude.exponent + 65);
  if (negative) remainder = -remainder;
  if (x < 0) {
    remainder = -remainder;
    quadrant = (4 - quadrant) & 3;
  }
  return QuarterTurns{remainder, quadrant};
}

LongSineCosine LibrarySincoslReduced(double x) {
  const std::optional<QuarterTurns> reduced = ReduceByQuarterTurns(x);
  long double sine;
  long double cosine;
  if (!reduced) {
    ::sincosl(x, &sine, &cosine);
    return {sine, cosine};
  }
  ::sincosl(reduced->remainder, &sine, &cosine);
  // sin and cos of q pi/2 + r: the turns swap them and change their signs.
  switch (reduced->quadrant) {
    case 0:
      return {sine, cosine};
    case 1:
      return {cosine, -sine};
    case 2:
      return {-sine, -cosine};
    default:
      return {-cosine, sine};
  }
}

}  // namespace velmaro
