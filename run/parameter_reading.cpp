#include "run/parameter_reading.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "arithmetic/extended.h"
#include "arithmetic/numbers.h"
#include "run/point_transform.h"

namespace velmaro {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

std::size_t SkipSign(std::string_view text, std::size_t i) {
  return i < text.size() && (text[i] == '-' || text[i] == '+') ? i + 1 : i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

/// The value a text of spaces, an optional sign and decimal digits says,
/// when it is one of those and fits 32 bits.
bool PlainInteger(std::string_view text, std::int64_t& value) {
  std::size_t i = SkipSpaces(text, 0);
  const bool negative = i < text.size() && text[i] == '-';
  i = SkipSign(text, i);
  const std::size_t digits = i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyond);
  }
  if (i == digits || i != text.size()) return false;
  value = negative ? -magnitude : magnitude;
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

/// Spaces, an optional sign, digits with an optional decimal point (at
/// least one digit), an optional exponent with its digits, nothing else.
bool PlainDecimal(std::string_view text, bool& nonzero_digit) {
  const std::size_t mantissa = SkipSign(text, SkipSpaces(text, 0));
  std::size_t i = SkipDigits(text, mantissa);
  std::size_t digits = i - mantissa;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = i + 1;
    i = SkipDigits(text, fraction);
    digits += i - fraction;
  }
  if (digits == 0) return false;
  nonzero_digit = text.substr(mantissa, i - mantissa).find_first_of("123456789") != text.npos;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t exponent = SkipSign(text, i + 1);
    i = SkipDigits(text, exponent);
    if (i == exponent) return false;
  }
  return i == text.size();
}

std::string ReadAs(std::string_view value) {
  return "read as " + std::string(value);
}

}  // namespace

std::string IntegerReadingNote(std::string_view text) {
  const std::int32_t reading = IntegerReading(text);
  std::int64_t said = 0;
  if (PlainInteger(text, said) && said == reading) return {};
  return ReadAs(DecimalText(reading));
}

std::string AngleReadingNote(std::string_view text) {
  double reading = 0;
  try {
    reading = AngleInDegrees(text);
  } catch (const EMathError& failure) {
    return std::string("too large (") + failure.what() + ")";
  }
  bool nonzero_digit = false;
  // A plain text reads as it says, but for one too small for a double.
  if (PlainDecimal(text, nonzero_digit) && !(nonzero_digit && reading == 0)) return {};
  return ReadAs(GeneralNumberText(Extended(reading), '.'));
}

}  // namespace velmaro
