#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "arithmetic/extended.h"

namespace velmaro {

/// The integer reading of a text: never fails; junk gives the value of the
/// digits read before it, without the sign. "$", "x", "X" or "0x" start a
/// hexadecimal number. The result wraps to 32 bits.
std::int32_t IntegerReading(std::string_view text);

/// The floating reading of a text, in extended precision: never fails; junk
/// gives the mantissa digits read before it as one whole number, unsigned and
/// unscaled. The decimal point is always ".".
Extended FloatingReading(std::string_view text);

/// The floating and the integer reading of one text.
struct BothReadings {
  Extended floating;
  std::int32_t integer;
};

/// FloatingReading(text) and IntegerReading(text), in one pass over the
/// usual coordinate text: spaces, maybe a sign, then up to nine digits.
BothReadings ReadBoth(std::string_view text);

/// "-" for a negative value, then its digits.
std::string DecimalText(std::int64_t value);

/// The value with 15 significant digits: positional from 0.0001 up to
/// 15 digits before the point, scientific ("1.5E-7", "1E15") beyond.
std::string GeneralNumberText(Extended value, char decimal_separator);

/// The room that WriteGeneralNumberText needs: the longest text has 23
/// bytes (a sign, 15 digits, the separator, "E-" and four digits), and it
/// may write up to 31.
inline constexpr std::size_t kGeneralNumberTextSize = 32;

/// Writes GeneralNumberText(value, decimal_separator) from `out` on, and
/// gives its end: for building a text in a buffer of one's own, with
/// kGeneralNumberTextSize bytes of room from `out` on, some of which past
/// the end it may overwrite.
char* WriteGeneralNumberText(char* out, Extended value, char decimal_separator);
/// The same for a double, whose parts need no splitting.
char* WriteGeneralNumberText(char* out, double value, char decimal_separator);

}  // namespace velmaro
