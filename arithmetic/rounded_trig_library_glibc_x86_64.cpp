#include <math.h>

#include "arithmetic/quarter_turns.h"
#include "arithmetic/rounded_trig.h"

namespace velmaro {

// glibc's sincosl for the x86-64 extended format (software; the same values
// as its sinl and cosl) and its atanl (the x87 FPATAN instruction) are within
// 1 ulp, at most 2^-63 of the exact value's size: the glibc manual's table of
// known maximum errors gives 1 ulp for each, and Intel's manuals bound FPATAN
// below 1 ulp.
//
// The sine and cosine are those of the remainder r' of x reduced here, which
// is within 2^-64 (1 + 2^-28) |r| of the exact remainder r, |r| <= pi/4 plus
// a hair (quarter_turns.cpp). For |r| <= 0.79, |sin r| >= 0.899 |r| and
// |cos r| >= 0.70: |sin r' - sin r| <= |r' - r| <= 1.12 |r' - r| / |r| |sin r|
// and |cos r' - cos r| <= |r' - r| sin 0.79 <= 0.81 |r' - r| / |r| |cos r|.
// So each value is within 2^-63 (1 + 0.57) of its size, within 2^-62 as
// rounded_trig.h asks; the quarter turns only swap them and change signs.

std::optional<SineCosine> LibrarySineCosine(double x) {
  const LongSineCosine library = LibrarySincoslReduced(x);
  return SineCosine{Extended::FromLongDouble(library.sine),
                    Extended::FromLongDouble(library.cosine)};
}

std::optional<Extended> LibraryArctangent(double x) {
  return Extended::FromLongDouble(::atanl(x));
}

}  // namespace velmaro
