// The integer and the floating reading never fail for any text, and agree
// with the C library on plain numbers: strtol for integers that fit 32 bits,
// strtold for decimals of up to 18 digits from the first nonzero one.

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "arithmetic/numbers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

/// Spaces, a sign, then digits and nothing else.
bool IsPlainInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

/// Spaces, a sign, digits with at most one point (at least one digit), and
/// an exponent of at least one digit. Gives the mantissa digits from the
/// first nonzero one on, trailing zeros included, or -1 for another text.
int PlainDecimalDigits(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int digits = 0;
  int significant = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (IsDigit(text[i])) {
      ++digits;
      if (significant > 0 || text[i] != '0') ++significant;
    } else {
      break;
    }
  }
  if (digits == 0) return -1;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return -1;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return -1;
    }
  }
  return i == text.size() ? significant : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int32_t integer = velmaro::IntegerReading(text);
  const velmaro::Extended floating = velmaro::FloatingReading(text);

  if (IsPlainInteger(text) && text.find('\0') == std::string::npos) {
    errno = 0;
    const long expected = std::strtol(text.c_str(), nullptr, 10);
    if (errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX) Check(integer == expected);
  }

  const int digits = PlainDecimalDigits(text);
  if (digits >= 0 && digits <= 18) {
    // The fuzzer runs on x86-64, where long double is the extended format.
    using velmaro::Extended;
    const Extended expected = Extended::FromLongDouble(std::strtold(text.c_str(), nullptr));
    const Extended limit = Extended::FromLongDouble(LDBL_MAX * (1 - 1e-15L));
    const Extended least_normal = Extended::FromLongDouble(LDBL_MIN);
    if (expected.IsInfinite() || floating.IsInfinite()) {
      // Overflow: both infinite, unless the value lies at the very edge.
      Check(Abs(expected) >= limit && Abs(floating) >= limit);
      Check(expected.IsNegative() == floating.IsNegative());
    } else if (Abs(expected) >= least_normal) {
      Check(Abs(floating - expected) <= Extended(1e-15) * Abs(expected));
    } else {
      // Subnormal or zero: the scaling steps lose the digits below the range.
      Check(Abs(floating - expected) <= Extended(1e-15) * least_normal);
    }
  }
  return 0;
}
