// Compares GeneralNumberText with the extended-product reference on COUNT
// values of each kind (see number_text_comparison.h), printing each text
// that differs, then how many were compared and how long it took. Exits 1 on
// any difference.
//
//   compare_number_texts COUNT [SEED]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/number_text_comparison.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: compare_number_texts COUNT [SEED]\n");
    return 2;
  }
  const std::int64_t count = std::strtoll(argv[1], nullptr, 10);
  const std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
  velmaro::testing_support::NumberTextComparison comparison(seed);
  std::int64_t mismatches = 0;
  const auto start = std::chrono::steady_clock::now();
  comparison.Run(count, [&](velmaro::Extended, char separator, const std::string& text,
                            const std::string& expected) {
    ++mismatches;
    std::printf("'%c': %s instead of %s\n", separator, text.c_str(), expected.c_str());
  });
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%lld values compared, %lld different, %.1f s\n",
              static_cast<long long>(comparison.compared()), static_cast<long long>(mismatches),
              seconds.count());
  return mismatches == 0 ? 0 : 1;
}
