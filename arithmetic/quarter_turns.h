#pragma once

// The C library's sine and cosine after this program's own reduction of the
// angle: glibc reduces every angle beyond pi/4 with its general multi-word
// routine, which costs more than the sine itself.

#include <optional>

namespace velmaro {

/// x as quadrant x pi/2 + remainder, |remainder| <= pi/4 (and a hair), the
/// remainder within 2^-64 (1 + 2^-28) of its size of the exact one.
struct QuarterTurns {
  long double remainder;
  unsigned quadrant;  // 0 to 3
};

/// x reduced by the quarter turns in it, for a finite x with pi/4 < |x| <
/// 2^63; nothing outside that range, and nothing when the remainder would
/// be below 2^-100 of a quarter turn (no double comes nearer a multiple of
/// pi/2 than about 2^-61: Muller's worst case, 6381956970095103 x 2^797).
std::optional<QuarterTurns> ReduceByQuarterTurns(double x);

struct LongSineCosine {
  long double sine;
  long double cosine;
};

/// sin(x) and cos(x) by the library's sincosl: of the remainder where x
/// reduces, of x itself elsewhere. The reduction's error adds at most 0.56
/// x 2^-63 of the value's size to the library's (see quarter_turns.cpp).
LongSineCosine LibrarySincoslReduced(double x);

}  // namespace velmaro
