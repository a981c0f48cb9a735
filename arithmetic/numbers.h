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

/// A decimal separator as a locale gives it, whole: one byte, or a
/// character of several bytes in UTF-8 (U+066B, the Arabic decimal
/// separator, in ps_AF). A char converts to it, for callers that have one.
class DecimalSeparatorText {
 public:
  static constexpr std::size_t kMostBytes = 15;

  // NOLINTNEXTLINE(google-explicit-constructor): the window passes its char.
  constexpr DecimalSeparatorText(char separator = '.') noexcept : bytes_{separator}, size_(1) {}
  /// The whole text; "." for an empty one or one longer than kMostBytes.
  explicit DecimalSeparatorText(std::string_view text) noexcept;

  std::string_view text() const noexcept { return {bytes_, size_}; }
  bool IsOneByte() const noexcept { return size_ == 1; }
  /// The first byte: the whole separator when IsOneByte().
  char front() const noexcept { return bytes_[0]; }

 private:
  char bytes_[kMostBytes];
  unsigned char size_;
};

/// The value with 15 significant digits: positional from 0.0001 up to
/// 15 digits before the point, scientific ("1.5E-7", "1E15") beyond.
std::string GeneralNumberText(Extended value, char decimal_separator);
/// The same with a separator of any length.
std::string GeneralNumberText(Extended value, const DecimalSeparatorText& decimal_separator);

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

/// The room that WriteGeneralNumberText needs with a DecimalSeparatorText.
inline constexpr std::size_t kGeneralNumberTextRoom =
    kGeneralNumberTextSize + DecimalSeparatorText::kMostBytes - 1;

/// Puts `separator` in place of the "." in the text from `begin` to `end`,
/// moving what follows; gives the text's new end. Room as for
/// kGeneralNumberTextRoom.
char* SpellDecimalSeparator(char* begin, char* end, const DecimalSeparatorText& separator);

/// WriteGeneralNumberText with a separator of any length, in
/// kGeneralNumberTextRoom bytes from `out`; a one-byte separator costs
/// nothing more.
template <typename Value>
char* WriteGeneralNumberText(char* out, Value value, const DecimalSeparatorText& separator) {
  if (separator.IsOneByte()) [[likely]] {
    return WriteGeneralNumberText(out, value, separator.front());
  }
  return SpellDecimalSeparator(out, WriteGeneralNumberText(out, value, '.'), separator);
}

}  // namespace velmaro
