// Prints what the point transform makes of random points: one line per
// point with its new coordinates and its log line, or its failure. Two
// builds of Velmaro give the same lines exactly when their arithmetic does:
// scripts/stages/compare-arithmetic.sh compares the native and the portable one.
//
//   random_points COUNT [SEED]
//
// The cases come from the 64-bit Mersenne twister's raw output, which the
// C++ standard fixes, so every platform draws the same ones. Each draw is a
// statement of its own: the order in which a call's arguments or an
// operator's operands are evaluated is unspecified, and compilers for
// different processors do pick different orders. They include
// near-axis points, huge and tiny values (overflow, subnormal results),
// lenient texts, angles at and beyond 2^63, and both decimal separators.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "arithmetic/numbers.h"
#include "run/point_transform.h"

namespace {

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }

  /// A digit 1 to 9, `mark` and an exponent from `low` to `high`.
  std::string Scientific(const char* mark, std::int64_t low, std::int64_t high) {
    const std::int64_t digit = Between(1, 9);
    const std::int64_t exponent = Between(low, high);
    return std::to_string(digit) + mark + std::to_string(exponent);
  }

  std::string Digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + Below(10));
    return text;
  }

  /// A decimal text: a whole part, maybe fraction digits, maybe an exponent.
  std::string Decimal(std::int64_t whole_low, std::int64_t whole_high) {
    std::string text = std::to_string(Between(whole_low, whole_high));
    if (OneIn(2)) text += "." + Digits(static_cast<int>(Below(12)) + 1);
    if (OneIn(8)) text += "e" + std::to_string(Between(-30, 30));
    return text;
  }

  /// A coordinate text, mostly on a board, else any of the hard kinds.
  std::string Coordinate(std::int32_t center) {
    switch (Below(20)) {
      case 0:  // a near-axis point: within 0.1 of the centre's line, or just outside
        return std::to_string(center) + "." + Digits(1 + static_cast<int>(Below(4)));
      case 1:
        return std::to_string(center - 1) + ".9" + Digits(static_cast<int>(Below(4)));
      case 2:  // huge, some beyond the double range (overflow) or 64 bits
        return Scientific("e", 15, 400);
      case 3:  // tiny: subnormal doubles and below
        return Scientific("e-", 300, 4960);
      case 4: {  // lenient texts
        static const char* const kTexts[] = {"",     "abc", "12x", "-",    "$1F",
                                             "0x40", " 25", "1e",  "-7.5", "+3"};
        return kTexts[Below(std::size(kTexts))];
      }
      case 5: {  // many digits
        const std::string whole = Digits(static_cast<int>(Below(30)) + 1);
        return whole + "." + Digits(static_cast<int>(Below(30)));
      }
      case 6:
        return std::to_string(center);
      default:
        return Decimal(-50000, 50000);
    }
  }

  std::string Angle() {
    switch (Below(12)) {
      case 0: {
        static const char* const kAngles[] = {"0",   "90", "180",   "270", "360",
                                              "-90", "45", "12.5x", ""};
        return kAngles[Below(std::size(kAngles))];
      }
      case 1:  // 2^63 and beyond: sine and cosine count as 0
        return Scientific("e", 18, 21);
      case 2:
        return Scientific("e", 22, 400);
      case 3:
        return Scientific("e-", 1, 330);
      default:
        return Decimal(-1000, 1000);
    }
  }

  std::string Whole() {
    switch (Below(10)) {
      case 0:
        return std::to_string(Between(-2147483648LL, 2147483647LL));
      case 1:
        return "$" + std::to_string(Between(0, 99999));
      default:
        return std::to_string(Between(-40000, 40000));
    }
  }

 private:
  std::mt19937_64 random_;
};

class Printed : public velmaro::LogSink {
 public:
  void Append(std::string_view text) override { line.assign(text); }
  std::string line;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as elsewhere: no CR before each LF
#endif
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: random_points COUNT [SEED]\n");
    return 2;
  }
  const long long count = std::atoll(argv[1]);
  Draw draw(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1);
  velmaro::ParameterTexts texts;
  Printed log;
  std::string out;
  for (long long i = 0; i < count; ++i) {
    texts.angle = draw.Angle();
    texts.center_x = draw.Whole();
    texts.center_y = draw.Whole();
    texts.x_offset = draw.Whole();
    texts.y_offset = draw.Whole();
    const std::int32_t cx = velmaro::IntegerReading(texts.center_x);
    const std::int32_t cy = velmaro::IntegerReading(texts.center_y);
    std::string x = draw.Coordinate(cx);
    std::string y = draw.Coordinate(cy);
    const char separator = draw.OneIn(4) ? ',' : '.';
    out = std::to_string(i) + ": ";
    log.line.clear();
    try {
      velmaro::AdjustPoint({texts, log, separator}, x, y);
      out += x + " " + y + " | " + log.line;
    } catch (const velmaro::EMathError& e) {
      out += x + " " + y + " ! " + e.what();
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::ferror(stdout) ? 1 : 0;
}
