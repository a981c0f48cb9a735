#pragma once

#include <cmath>
#include <optional>

#include "arithmetic/extended.h"

namespace velmaro {

enum class TrigFunction { kSine, kCosine, kArctangent };

/// sin(x) and cos(x) from the platform library, each known to lie within
/// 2^-62 of the exact value's size (2 ulps at most at 64 bits); nothing
/// where no such routine exists. Each platform has its own file.
struct SineCosine {
  Extended sine;
  Extended cosine;
};
std::optional<SineCosine> LibrarySineCosine(double x);
/// atan(x) likewise.
std::optional<Extended> LibraryArctangent(double x);

/// f(x) rounded correctly to 64 bits (to nearest, ties to even), for a
/// finite x; the build chooses the file that computes it.
Extended CorrectlyRoundedValue(TrigFunction f, double x);

/// use(f(x) rounded correctly to 64 bits), for a `use` that does not
/// decrease as its argument grows, given the library's value of f(x) if
/// any. The library's value serves when `use` cannot tell it from the
/// correctly rounded one.
template <typename Use>
double UseCorrectlyRounded(TrigFunction f, double x, std::optional<Extended> library, Use use) {
  if (library) {
    if (*library == 0.0) return use(*library);  // sin(+-0) and atan(+-0) alone, exactly
    // With u = 2^-63 and y the exact value: the library's value L is within
    // 2u|y| of y, and the correctly rounded one within u/2 |y| (half an ulp)
    // of y, so within 2.5u|y| <= 2.6u|L| of L. The window is 4u|L|, and
    // L -+ window each round by at most u/2 |L| towards L: the two ends stay
    // 3.5u|L| or more away from L. When `use` gives the same at both ends, it
    // gives it for every value between, the correctly rounded one included.
    const Extended window = Abs(*library) * 0x1p-61;
    const double low = use(*library - window);
    if (low == use(*library + window)) return low;
  }
  return use(CorrectlyRoundedValue(f, x));
}

/// use(atan(x) rounded correctly to 64 bits), as above.
template <typename Use>
double UseArctangent(double x, Use use) {
  if (std::isnan(x)) return use(x);
  return UseCorrectlyRounded(TrigFunction::kArctangent, x, LibraryArctangent(x), use);
}

/// use(sin(x)) and use(cos(x)), each rounded correctly to 64 bits, as
/// above, for a finite x.
struct SineCosineUses {
  double sine;
  double cosine;
};
template <typename Use>
SineCosineUses UseSineAndCosine(double x, Use use) {
  const std::optional<SineCosine> library = LibrarySineCosine(x);
  const auto part = [&library](Extended SineCosine::*member) {
    return library ? std::optional<Extended>((*library).*member) : std::nullopt;
  };
  return {UseCorrectlyRounded(TrigFunction::kSine, x, part(&SineCosine::sine), use),
          UseCorrectlyRounded(TrigFunction::kCosine, x, part(&SineCosine::cosine), use)};
}

}  // namespace velmaro
