#include "arithmetic/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "arithmetic/powers_of_ten.h"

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

/// A positive extended value as whole numbers: significand x 2^exponent,
/// the significand's top bit set.
struct ExactParts {
  std::uint64_t significand;
  int exponent;
};

/// The significand of a positive normal double and the exponent of its
/// last bit.
ExactParts DoubleParts(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
  return {(bits & (kHiddenBit - 1)) | kHiddenBit, static_cast<int>(bits >> 52) - 1075};
}

/// The parts of |value| where its nearest double and the rest, also a
/// double, hold it exactly: from 2^-900 (the rest, 64 bits further down,
/// stays a normal double) up to the largest double. Nothing for 0, NaN,
/// infinities and the values beyond.
std::optional<ExactParts> MagnitudePartsOf(Extended value, double nearest) {
  const double high = std::fabs(nearest);
  constexpr double kLeast = 0x1p-900;
  if (!(high >= kLeast && high <= std::numeric_limits<double>::max())) return std::nullopt;
  // Exact: a multiple of the value's unit, at most half the double's unit.
  const double rest = (value - Extended(nearest)).ToDouble();
  const ExactParts h = DoubleParts(high);
  // The sum in units of 2^(h.exponent - 12): the value is at least half the
  // double's power of two, so its unit is a whole multiple of that one.
  int unit = h.exponent - 12;
  auto sum = static_cast<__int128>(h.significand) << 12;
  if (rest != 0.0) {
    // The rest lies from 2^unit up to 2^(unit + 11): its significand loses
    // only zeros to the shift.
    const ExactParts r = DoubleParts(std::fabs(rest));
    const auto shifted = static_cast<__int128>(r.significand >> (unit - r.exponent));
    sum += (rest > 0.0) == (nearest > 0.0) ? shifted : -shifted;
  }
  // From 2^64 - 2^11 to below 2^65; its lowest bit is 0 when it reaches 2^64.
  auto whole = static_cast<unsigned __int128>(sum);
  if (whole >> 64 != 0) {
    whole >>= 1;
    ++unit;
  }
  return ExactParts{static_cast<std::uint64_t>(whole), unit};
}

/// significand x 2^exponent rounded half to even to a whole number, for a
/// significand with its top bit set and -63 <= exponent <= -1 (values from 1
/// up to 2^63).
std::uint64_t RoundedToWhole(std::uint64_t significand, int exponent) {
  const int shift = -exponent;
  const std::uint64_t whole = significand >> shift;
  const std::uint64_t rest = significand << (64 - shift);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  return whole + (rest > kHalf || (rest == kHalf && (whole & 1) != 0));
}

/// parts x 10^k as the extended product rounds it (to 64 bits, half to
/// even), then rounded to a whole number; for products from 1 up to 2^63.
std::uint64_t RoundedScaledParts(ExactParts parts, int k) {
  const ScaledPowerOfTen power = NormalPowerOfTen(k);
  const auto product = static_cast<unsigned __int128>(parts.significand) * power.significand;
  // Both significands have their top bit set: the product has 127 or 128 bits.
  const int dropped = static_cast<int>(product >> 127) + 63;
  auto significand = static_cast<std::uint64_t>(product >> dropped);
  const auto rest = static_cast<std::uint64_t>(product << (64 - dropped));
  int exponent = parts.exponent + power.exponent + dropped;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = kHalf;
      ++exponent;
    }
  }
  return RoundedToWhole(significand, exponent);
}

/// magnitude x 10^k in the extended arithmetic, rounded to a whole number.
std::uint64_t RoundedScaledExtended(Extended magnitude, int k) {
  // Past 10^4932 the power itself overflows; only extended subnormals get there.
  const Extended scaled =
      k > 4900 ? magnitude * PowerOfTen(k - 64) * PowerOfTen(64) : magnitude * PowerOfTen(k);
  // scaled stays below 2.1 x 10^18, well inside 63 bits.
  return scaled.RoundedToUint64();
}

/// "00" to "99", each pair of digits in turn.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void WritePair(char* out, std::uint32_t value) {
  std::copy_n(&kDigitPairs[2 * value], 2, out);
}

void WriteFour(char* out, std::uint32_t value) {
  WritePair(out, value / 100);
  WritePair(out + 2, value % 100);
}

/// The 15 digits of a value from 10^14 up to 10^15, in 32-bit pieces that
/// do not wait for each other.
void WriteFifteenDigits(char* out, std::uint64_t value) {
  const auto high = static_cast<std::uint32_t>(value / 100'000'000);  // 7 digits
  const auto low = static_cast<std::uint32_t>(value % 100'000'000);
  out[0] = static_cast<char>('0' + high / 1'000'000);
  const std::uint32_t six = high % 1'000'000;
  WritePair(out + 1, six / 10'000);
  WriteFour(out + 3, six % 10'000);
  WriteFour(out + 7, low / 10'000);
  WriteFour(out + 11, low % 10'000);
}

/// A positive value to 15 significant digits: digits x 10^(exponent - 15).
struct FifteenDigits {
  std::uint64_t digits;
  int exponent;  // digits before the point
};

/// N x 10^-k with 18 digits in N, as `scaled(k)` rounds magnitude x 10^k to a
/// whole number, then rounded to 15 digits half up on the 16th alone; for a
/// magnitude from 2^(binary_exponent - 1) up to 2^binary_exponent.
template <typename Scaled>
FifteenDigits RoundedDigits(int binary_exponent, Scaled scaled) {
  // The first guess is floor((e - 1) log10 2), in whole numbers (an
  // arithmetic shift floors negative products too), exact for every
  // extended exponent; the loop below still mends a guess one off.
  constexpr std::int64_t kLog10Of2Scaled = 661'971'961'083;  // log10(2) x 2^41, rounded down
  int k = 17 - static_cast<int>(((binary_exponent - std::int64_t{1}) * kLog10Of2Scaled) >> 41);
  constexpr std::uint64_t kLow = 100'000'000'000'000'000u;  // 10^17
  constexpr std::uint64_t kHigh = 10 * kLow;
  std::uint64_t digits18 = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    digits18 = scaled(k);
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
  FifteenDigits rounded{digits18 / 1000, 18 - k};
  if ((digits18 / 100) % 10 >= 5) ++rounded.digits;
  if (rounded.digits == 1'000'000'000'000'000u) {
    rounded.digits /= 10;
    ++rounded.exponent;
  }
  return rounded;
}

/// The digits without their trailing zeros, positional from 0.0001 up to 15
/// digits before the point, scientific beyond.
char* WriteDigits(char* out, FifteenDigits rounded, char decimal_separator) {
  // Every copy moves 15 bytes, whatever its length, and the end moves on by
  // the length alone: no copy of a varying length, and no call. The digits
  // read past the 15th are zeros.
  char digits[32] = {};
  WriteFifteenDigits(digits, rounded.digits);
  std::size_t count = 15;
  while (digits[count - 1] == '0') --count;  // never the first: it is not 0
  const int exponent = rounded.exponent;

  if (exponent > 15 || exponent < -3) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = decimal_separator;
      std::memcpy(out, digits + 1, 15);
      out += count - 1;
    }
    *out++ = 'E';
    if (exponent - 1 < 0) *out++ = '-';
    return std::to_chars(out, out + 8, std::abs(exponent - 1)).ptr;
  }
  if (exponent >= 1) {
    // Up to the point, the digits are those of the 15, trailing zeros and all.
    const auto whole = static_cast<std::size_t>(exponent);
    std::memcpy(out, digits, 15);
    out += whole;
    if (count <= whole) return out;
    *out++ = decimal_separator;
    std::memcpy(out, digits + whole, 15);
    return out + (count - whole);
  }
  *out++ = '0';
  *out++ = decimal_separator;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): digits, not a string
  std::memcpy(out, "000", 3);
  out += -exponent;
  std::memcpy(out, digits, 15);
  return out + count;
}

/// The digits of a magnitude given exactly by its parts.
char* WriteExactDigits(char* out, ExactParts parts, char decimal_separator) {
  const auto scaled = [parts](int k) { return RoundedScaledParts(parts, k); };
  return WriteDigits(out, RoundedDigits(parts.exponent + 64, scaled), decimal_separator);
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

BothReadings ReadBoth(std::string_view text) {
  std::size_t i = SkipSpaces(text, 0);
  const std::size_t n = text.size();
  const bool negative = i < n && text[i] == '-';
  if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
  // Nine digits stay below the integer reading's overflow check and are
  // whole numbers that the floating reading gets exactly.
  constexpr std::size_t kMostDigits = 9;
  const std::size_t first_digit = i;
  std::uint32_t value = 0;
  for (; i < n && IsDigit(text[i]); ++i)
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  const std::size_t digits = i - first_digit;
  if (i != n || digits == 0 || digits > kMostDigits)
    return {FloatingReading(text), IntegerReading(text)};
  const Extended magnitude(static_cast<double>(value));
  return {negative ? -magnitude : magnitude,
          static_cast<std::int32_t>(negative ? 0u - value : value)};
}

std::string DecimalText(std::int64_t value) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

DecimalSeparatorText::DecimalSeparatorText(std::string_view text) noexcept
    : DecimalSeparatorText() {
  if (text.empty() || text.size() > kMostBytes) return;
  std::copy(text.begin(), text.end(), bytes_);
  size_ = static_cast<unsigned char>(text.size());
}

char* SpellDecimalSeparator(char* begin, char* end, const DecimalSeparatorText& separator) {
  char* const point = std::find(begin, end, '.');
  if (point == end) return end;
  const std::string_view text = separator.text();
  std::copy_backward(point + 1, end, end + text.size() - 1);
  std::copy(text.begin(), text.end(), point);
  return end + text.size() - 1;
}

std::string GeneralNumberText(Extended value, const DecimalSeparatorText& decimal_separator) {
  char buffer[kGeneralNumberTextRoom];
  return std::string(buffer, WriteGeneralNumberText(buffer, value, decimal_separator));
}

std::string GeneralNumberText(Extended value, char decimal_separator) {
  char buffer[kGeneralNumberTextSize];
  return std::string(buffer, WriteGeneralNumberText(buffer, value, decimal_separator));
}

char* WriteGeneralNumberText(char* out, Extended value, char decimal_separator) {
  // Most values are split exactly into doubles, and their digits come from
  // whole numbers; the others from the extended arithmetic itself.
  const double nearest = value.ToDouble();
  if (const std::optional<ExactParts> parts = MagnitudePartsOf(value, nearest)) {
    if (nearest < 0.0) *out++ = '-';
    return WriteExactDigits(out, *parts, decimal_separator);
  }
  if (value == 0.0) {
    *out++ = '0';
    return out;
  }
  if (value.IsNaN()) return std::copy_n("NAN", 3, out);
  if (value.IsInfinite()) {
    return value.IsNegative() ? std::copy_n("-INF", 4, out) : std::copy_n("INF", 3, out);
  }
  if (value.IsNegative()) *out++ = '-';
  const Extended magnitude = Abs(value);
  const auto scaled = [&magnitude](int k) { return RoundedScaledExtended(magnitude, k); };
  return WriteDigits(out, RoundedDigits(magnitude.FrexpExponent(), scaled), decimal_separator);
}

char* WriteGeneralNumberText(char* out, double value, char decimal_separator) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= std::numeric_limits<double>::min() &&
        magnitude <= std::numeric_limits<double>::max())) {
    return WriteGeneralNumberText(out, Extended(value), decimal_separator);
  }
  if (value < 0.0) *out++ = '-';
  const ExactParts parts = DoubleParts(magnitude);
  return WriteExactDigits(out, {parts.significand << 11, parts.exponent - 11}, decimal_separator);
}

}  // namespace velmaro
