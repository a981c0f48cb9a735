#include "quarter_turns.h"

#include <math.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace velmaro {
namespace {

// The reduction in fixed point, as CORE-MATH reduces (Payne and Hanek's
// method): x = m 2^e with m below 2^53 times 2/pi in 256 bits gives x 2/pi
// modulo 4 with 2^-193 to spare, whose fraction times pi/2 is the remainder.
//
// Its error, relative to the exact remainder r (|r| >= 2^-100, else no
// reduction):
//  - 2/pi truncated to 256 bits puts the fraction f = x 2/pi - k less than
//    m 2^(e-256) <= 2^-193 low (e <= 10 below 2^63): 2^-93 of f at most;
//  - f's leading 128 bits, pi/2 in 128 bits and the product's leading 128
//    bits are each truncated: less than 2^-127, 2^-127 and 2^-126;
//  - the sum into a long double rounds once: 2^-64 at most on x86-64's
//    64-bit significand, 2^-113 on aarch64's.
// Together below 2^-64 (1 + 2^-28).

using Words = std::array<std::uint64_t, 5>;  // 320 bits, the least significant first
using U128 = unsigned __int128;

// floor(2/pi 2^256) and floor(pi/2 2^127), the least significant word first.
constexpr std::uint64_t kTwoOverPi[4] = {0xfe5163abdebbc561u, 0xdb6295993c439041u,
                                         0xfc2757d1f534ddc0u, 0xa2f9836e4e441529u};
constexpr std::uint64_t kHalfPiLow = 0xc4c6628b80dc1cd1u;
constexpr std::uint64_t kHalfPiHigh = 0xc90fdaa22168c234u;

constexpr double kQuarterPiBelow = 0.78125;  // 25/32 < pi/4: no turn to take off
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr int kSmallestRemainderBit = 318 - 100;  // f >= 2^-100

/// words shifted left by 0 < shift < 128 bits, the bits beyond 320 dropped.
Words ShiftedLeft(const Words& words, int shift) {
  const int whole = shift / 64;
  const int bits = shift % 64;
  Words shifted{};
  for (int i = 4; i >= whole; --i) {
    const int from = i - whole;
    std::uint64_t word = words[from] << bits;
    if (bits != 0 && from > 0) word |= words[from - 1] >> (64 - bits);
    shifted[i] = word;
  }
  return shifted;
}

void Negate(Words& words) {
  std::uint64_t carry = 1;
  for (std::uint64_t& word : words) {
    word = ~word + carry;
    carry = carry != 0 && word == 0;
  }
}

/// The index of the highest bit set; -1 for zero.
int HighestBit(const Words& words) {
  for (int i = 4; i >= 0; --i) {
    if (words[i] != 0) return 64 * i + 63 - __builtin_clzll(words[i]);
  }
  return -1;
}

/// floor(a b / 2^128).
U128 HighProduct(U128 a, U128 b) {
  const std::uint64_t a_low = static_cast<std::uint64_t>(a);
  const std::uint64_t a_high = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t b_low = static_cast<std::uint64_t>(b);
  const std::uint64_t b_high = static_cast<std::uint64_t>(b >> 64);
  const U128 low_low = static_cast<U128>(a_low) * b_low;
  const U128 low_high = static_cast<U128>(a_low) * b_high;
  const U128 high_low = static_cast<U128>(a_high) * b_low;
  const U128 high_high = static_cast<U128>(a_high) * b_high;
  const U128 middle =
      (low_low >> 64) + static_cast<std::uint64_t>(low_high) + static_cast<std::uint64_t>(high_low);
  return high_high + (low_high >> 64) + (high_low >> 64) + (middle >> 64);
}

}  // namespace

std::optional<QuarterTurns> ReduceByQuarterTurns(double x) {
  const double size = std::fabs(x);
  if (!(size > kQuarterPiBelow && size < kTwoTo63)) return std::nullopt;
  int exponent;
  const double fraction = std::frexp(size, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int e = exponent - 53;  // size = m 2^e, -53 <= e <= 10

  // p = m floor(2/pi 2^256): x 2/pi = p 2^(e-256).
  Words product{};
  U128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    const U128 term = static_cast<U128>(m) * kTwoOverPi[i] + carry;
    product[i] = static_cast<std::uint64_t>(term);
    carry = term >> 64;
  }
  product[4] = static_cast<std::uint64_t>(carry);

  // Shifted so that bit 318 has the weight of a quarter turn: bits 319 and
  // 318 count the quarter turns modulo 4, the bits below are the fraction.
  Words turns = ShiftedLeft(product, 62 + e);
  const std::uint64_t top = turns[4];
  // The nearest whole number of quarter turns; the fraction in [-1/2, 1/2)
  // as a signed number of 2^-318 units.
  unsigned quadrant = static_cast<unsigned>((top >> 62) + ((top >> 61) & 1)) & 3;
  turns[4] = static_cast<std::uint64_t>(static_cast<std::int64_t>(top << 2) >> 2);
  const bool negative = (turns[4] >> 63) != 0;
  if (negative) Negate(turns);
  const int highest = HighestBit(turns);
  if (highest < kSmallestRemainderBit) return std::nullopt;

  // f's leading 128 bits times pi/2: the remainder is that 2^(highest-444).
  const Words leading = ShiftedLeft(turns, 319 - highest);
  const U128 f = (static_cast<U128>(leading[4]) << 64) | leading[3];
  const U128 r = HighProduct(f, (static_cast<U128>(kHalfPiHigh) << 64) | kHalfPiLow);
  long double remainder =
      ::ldexpl(static_cast<long double>(static_cast<std::uint64_t>(r >> 64)), highest - 380) +
      ::ldexpl(static_cast<long double>(static_cast<std::uint64_t>(r)), highest - 444);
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
