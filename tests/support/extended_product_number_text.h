#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arithmetic/extended.h"
#include "arithmetic/powers_of_ten.h"

namespace velmaro::testing_support {

/// GeneralNumberText computed the straightforward way, as the library first
/// did: the magnitude times a power of ten in the extended arithmetic, that
/// product rounded to 18 digits, those to 15 (half up on the 16th digit). The
/// library's faster text is compared with this one.
inline std::string ExtendedProductNumberText(Extended value, char decimal_separator) {
  if (value == 0.0) return "0";
  if (value.IsNaN()) return "NAN";
  if (value.IsInfinite()) return value.IsNegative() ? "-INF" : "INF";
  const bool negative = value.IsNegative();
  const Extended magnitude = Abs(value);

  // N x 10^-k with 18 digits in N; the first guess of k is
  // floor((e - 1) log10 2) in whole numbers, and the loop mends it.
  const std::int64_t binary_exponent = magnitude.FrexpExponent();
  constexpr std::int64_t kLog10Of2Scaled = 661'971'961'083;  // log10(2) x 2^41, rounded down
  int k = 17 - static_cast<int>(((binary_exponent - 1) * kLog10Of2Scaled) >> 41);
  constexpr std::uint64_t kLow = 100'000'000'000'000'000u;  // 10^17
  constexpr std::uint64_t kHigh = 10 * kLow;
  std::uint64_t digits18 = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Past 10^4932 the power itself overflows; only extended subnormals get there.
    const Extended scaled =
        k > 4900 ? magnitude * PowerOfTen(k - 64) * PowerOfTen(64) : magnitude * PowerOfTen(k);
    digits18 = scaled.RoundedToUint64();
    if (digits18 >= kHigh) {
      --k;
    } else if (digits18 < kLow) {
      ++k;
    } else {
      break;
    }
  }
  if (digits18 >= kHigh) {
    digits18 /= 10;
    --k;
  }
  int exponent = 18 - k;  // digits before the point

  std::uint64_t digits15 = digits18 / 1000;
  if ((digits18 / 100) % 10 >= 5) ++digits15;
  if (digits15 == 1'000'000'000'000'000u) {
    digits15 /= 10;
    ++exponent;
  }
  char digits[24];
  char* digits_end = std::to_chars(digits, digits + sizeof digits, digits15).ptr;
  while (digits_end - digits > 1 && digits_end[-1] == '0') --digits_end;
  const auto count = static_cast<std::size_t>(digits_end - digits);

  std::string text;
  if (negative) text += '-';
  if (exponent > 15 || exponent < -3) {
    text += digits[0];
    if (count > 1) {
      text += decimal_separator;
      text.append(digits + 1, digits_end);
    }
    text += 'E';
    if (exponent - 1 < 0) text += '-';
    text += std::to_string(std::abs(exponent - 1));
  } else if (exponent >= 1) {
    const auto whole = static_cast<std::size_t>(exponent);
    if (count <= whole) {
      text.append(digits, digits_end);
      text.append(whole - count, '0');
    } else {
      text.append(digits, digits + whole);
      text += decimal_separator;
      text.append(digits + whole, digits_end);
    }
  } else {
    text += '0';
    text += decimal_separator;
    text.append(static_cast<std::size_t>(-exponent), '0');
    text.append(digits, digits_end);
  }
  return text;
}

}  // namespace velmaro::testing_support
