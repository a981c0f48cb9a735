#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velmaro {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the point transform needs the 80-bit extended format");

/// The integer reading of a text: never fails; junk gives the value of the
/// digits read before it, without the sign. "$", "x", "X" or "0x" start a
/// hexadecimal number. The result wraps to 32 bits.
std::int32_t IntegerReading(std::string_view text);

/// The floating reading of a text, in extended precision: never fails; junk
/// gives the mantissa digits read before it as one whole number, unsigned and
/// unscaled. The decimal point is always ".".
long double FloatingReading(std::string_view text);

/// The power of ten nearest to 10^exponent in extended precision.
long double PowerOfTen(int exponent);

/// "-" for a negative value, then its digits.
std::string DecimalText(std::int64_t value);

/// The value with 15 significant digits: positional from 0.0001 up to
/// 15 digits before the point, scientific ("1.5E-7", "1E15") beyond.
std::string GeneralNumberText(long double value, char decimal_separator);

/// Appends GeneralNumberText(value, decimal_separator) and
/// DecimalText(value) to `text`: a log line is built without a string of
/// its own for each number.
void AppendGeneralNumberText(std::string& text, long double value, char decimal_separator);
void AppendDecimalText(std::string& text, std::int64_t value);

}  // namespace velmaro
