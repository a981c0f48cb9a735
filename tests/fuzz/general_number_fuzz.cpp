// For any finite extended value the general number text holds at most 15
// significant digits and reads back as the value within those 15 digits;
// appended to a log line it is the same text, and only the decimal separator
// changes with the one passed in.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arithmetic/numbers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

/// The significant digits of a number text: from the first nonzero digit to
/// the last nonzero one, of the part before any "E".
int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('E'));
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  const std::size_t last = mantissa.find_last_of("123456789");
  int digits = 0;
  for (std::size_t i = first; i <= last; ++i) digits += mantissa[i] >= '0' && mantissa[i] <= '9';
  return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  // The 80-bit pattern: 64-bit significand, then sign and exponent. The
  // explicit integer bit is set as a valid encoding has it.
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, data, 8);
  std::memcpy(&sign_exponent, data + 8, 2);
  const std::uint64_t integer_bit = std::uint64_t{1} << 63;
  if ((sign_exponent & 0x7fff) == 0) {
    significand &= ~integer_bit;
  } else {
    significand |= integer_bit;
  }
  long double value = 0;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &sign_exponent, 2);
  if (!std::isfinite(value)) return 0;
  const bool as_double = size > 10 && (data[10] & 1);
  if (as_double) {
    // The log line shows stored doubles too: the radius.
    if (std::fabs(value) > DBL_MAX) return 0;
    value = static_cast<double>(value);
  }

  // The fuzzer runs on x86-64, where long double is the extended format.
  const velmaro::Extended extended = velmaro::Extended::FromLongDouble(value);
  const std::string text = velmaro::GeneralNumberText(extended, '.');
  Check(!text.empty());
  // The log line writes the same text into its buffer after what it holds,
  // a stored double through the double's own path.
  char line[6 + velmaro::kGeneralNumberTextSize] = "Rad = ";
  char* const end = as_double
                        ? velmaro::WriteGeneralNumberText(line + 6, static_cast<double>(value), '.')
                        : velmaro::WriteGeneralNumberText(line + 6, extended, '.');
  Check(std::string(line, end) == "Rad = " + text);
  // The separator passed in is the only thing that changes with it.
  std::string with_comma = text;
  std::replace(with_comma.begin(), with_comma.end(), '.', ',');
  Check(velmaro::GeneralNumberText(extended, ',') == with_comma);
  Check(SignificantDigits(text) <= 15);
  Check(text.find_first_not_of("-0123456789.E") == std::string::npos);
  const std::string mantissa = text.substr(0, text.find('E'));
  Check(mantissa.find('.') == std::string::npos || mantissa.back() != '0');

  const long double back = std::strtold(text.c_str(), nullptr);
  Check(std::signbit(back) == std::signbit(value) || value == 0);
  if (std::isinf(back)) {
    // Rounded to 15 digits, the largest values pass the extended range.
    Check(std::fabs(value) >= 1.18973149535723e4932L);
    return 0;
  }
  // Half a unit of the 15th digit, plus half a unit of the 18th that the
  // rounding to 18 digits before the cut may add (1.0000000000000049996 gives
  // "1.00000000000001"), plus the scaling's own rounding: relative to the
  // leading digit, 5.006e-15 bounds it.
  const long double tolerance = 5.006e-15L * std::fabs(value) + LDBL_TRUE_MIN;
  Check(std::fabs(back - value) <= tolerance);
  return 0;
}
