#include <math.h>

#include "arithmetic/quarter_turns.h"
#include "arithmetic/rounded_trig.h"

namespace velmaro {

// glibc's sincosl for aarch64's 128-bit long double (113-bit significand) is
// within 2 ulps of that format by glibc's table of known maximum errors,
// 2^-111 of the value's size. It gets the remainder of x reduced here, within
// 2^-93 of the exact one (quarter_turns.cpp), which moves the sine and cosine
// by at most 1.12 times that (see rounded_trig_library_glibc_x86_64.cpp): rounded to
// 64 bits each lies within 2^-64 + 2^-91 of the exact value's size, well
// within the 2^-62 that rounded_trig.h asks. Its atanl is not used.

std::optional<SineCosine> LibrarySineCosine(double x) {
  const LongSineCosine library = LibrarySincoslReduced(x);
  return SineCosine{Extended::FromLongDouble(library.sine),
                    Extended::FromLongDouble(library.cosine)};
}

std::optional<Extended> LibraryArctangent(double) {
  return std::nullopt;
}

}  // namespace velmaro
