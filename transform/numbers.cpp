#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "powers_of_ten.h"

namespace velmaro {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

Extended DigitValue(char c) {
  return static_cast<double>(c - '0');
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

/// m scaled by 10^n the way the floating reading does: by up to three
/// factors, each the nearest power of ten, each step rounded.
Extended Scale(Extended m, std::int64_t n) {
  if (n == 0 || m == 0.0) return m;
  const std::int64_t magnitude = n < 0 ? -n : n;
  const Extended factors[] = {
      PowerOfTen(static_cast<int>(magnitude % 32)),
      PowerOfTen(static_cast<int>(32 * ((magnitude / 32) % 16))),
      // 10^5120 and above are beyond the extended range: infinity.
      PowerOfTen(static_cast<int>(512 * std::min<std::int64_t>(magnitude / 512, 10))),
  };
  for (const Extended factor : factors) {
    if (factor == 1.0) continue;
    m = n > 0 ? m * factor : m / factor;
  }
  return m;
}

}  // namespace

std::int32_t IntegerReading(std::string_view text) {
  std::size_t i = SkipSpaces(text, 0);
  const std::size_t n = text.size();
  std::uint32_t value = 0;
  bool negative = false;
  bool any_digit = false;
  bool stopped = false;

  const bool hexadecimal =
      i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X' ||
                (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')));
  if (hexadecimal) {
    i += text[i] == '0' ? 2 : 1;
    for (; i < n; ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0 || value > 268435455u) {
        stopped = true;
        break;
      }
      value = value * 16 + static_cast<std::uint32_t>(digit);
      any_digit = true;
    }
  } else {
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < n; ++i) {
      if (!IsDigit(text[i]) || value > 214748364u) {
        stopped = true;
        break;
      }
      value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
      any_digit = true;
    }
  }
  if (stopped || !any_digit) return static_cast<std::int32_t>(value);
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Extended FloatingReading(std::string_view text) {
  std::size_t i = SkipSpaces(text, 0);
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i++] == '-';
    if (i == n) return 0.0;
  }
  const Extended ten = 10.0;
  Extended m = 0.0;
  std::int64_t fraction_digits = 0;
  for (; i < n && IsDigit(text[i]); ++i) m = m * ten + DigitValue(text[i]);
  if (i < n && text[i] == '.') {
    for (++i; i < n && IsDigit(text[i]); ++i, ++fraction_digits) m = m * ten + DigitValue(text[i]);
  }
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) exponent_negative = text[i++] == '-';
    if (i == n || !IsDigit(text[i])) return m;
    constexpr std::int64_t kFarBeyondRange = 1'000'000'000;  // keeps the sum from overflowing
    for (; i < n && IsDigit(text[i]); ++i) {
      if (exponent < kFarBeyondRange) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (i != n) return m;
  const Extended value = Scale(m, exponent - fraction_digits);
  return negative ? -value : value;
}

std::string DecimalText(std::int64_t value) {
  std::string text;
  AppendDecimalText(text, value);
  return text;
}

void AppendDecimalText(std::string& text, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

std::string GeneralNumberText(Extended value, char decimal_separator) {
  std::string text;
  AppendGeneralNumberText(text, value, decimal_separator);
  return text;
}

void AppendGeneralNumberText(std::string& result, Extended value, char decimal_separator) {
  if (value == 0.0) {
    result += '0';
    return;
  }
  if (value.IsNaN()) {
    result += "NAN";
    return;
  }
  if (value.IsInfinite()) {
    result += value.IsNegative() ? "-INF" : "INF";
    return;
  }
  const bool negative = value.IsNegative();
  const Extended magnitude = Abs(value);

  // Bring the magnitude to 18 digits before the point: N x 10^-k. The first
  // guess is floor((e - 1) log10 2), in whole numbers (an arithmetic shift
  // floors negative products too), exact for every extended exponent; the
  // loop below still mends a guess one off.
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
    // scaled stays below 2.1 x 10^18, well inside 63 bits.
    digits18 = scaled.RoundedToUint64();
    if (digits18 >= kHigh) {
      --k;
    } else if (digits18 < kLow) {
      ++k;
    } else {
      break;
    }
  }
  if (digits18 >= kHigh) {  // rounded up to 10^18 itself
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
  while (digits_end - digits > 1 && digits_end[-1] == '0') --digits_end;  // never the first
  const auto count = static_cast<std::size_t>(digits_end - digits);

  // At most a sign, 15 digits, a separator, "E-" and the exponent; or, in
  // positional form, a sign, "0", a separator, 3 zeros and 15 digits.
  char text[48];
  char* out = text;
  if (negative) *out++ = '-';
  if (exponent > 15 || exponent < -3) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = decimal_separator;
      out = std::copy(digits + 1, digits_end, out);
    }
    *out++ = 'E';
    if (exponent - 1 < 0) *out++ = '-';
    out = std::to_chars(out, text + sizeof text, std::abs(exponent - 1)).ptr;
  } else if (exponent >= 1) {
    const auto whole = static_cast<std::size_t>(exponent);
    if (count <= whole) {
      out = std::copy(digits, digits_end, out);
      out = std::fill_n(out, whole - count, '0');
    } else {
      out = std::copy(digits, digits + whole, out);
      *out++ = decimal_separator;
      out = std::copy(digits + whole, digits_end, out);
    }
  } else {
    *out++ = '0';
    *out++ = decimal_separator;
    out = std::fill_n(out, -exponent, '0');
    out = std::copy(digits, digits_end, out);
  }
  result.append(text, out);
}

}  // namespace velmaro
