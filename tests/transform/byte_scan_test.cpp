#include "byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace velmaro {
namespace {

// Every stop byte at every place of lines long enough for two blocks and a
// tail, among bytes that lie near the stops: other control characters, and
// bytes above 127, which are negative as signed chars.
TEST(FindLineStop, FindsTheFirstStopAtEveryPlace) {
  for (const char filler : {'7', ' ', '\t', '\x19', '\x1b', '\x80', '\x9a', '\xff'}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string line(length, filler);
      EXPECT_EQ(FindLineStop(line.data(), line.data() + length), line.data() + length);
      for (const char stop : {'\r', '\n', '\x1a'}) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string text = line;
          text[at] = stop;
          if (at + 3 < length) text[at + 3] = '\n';  // a later stop does not count
          EXPECT_EQ(FindLineStop(text.data(), text.data() + length) - text.data(),
                    static_cast<std::ptrdiff_t>(at))
              << int(filler) << " " << length << " " << int(stop);
        }
      }
    }
  }
}

TEST(CountSpaces, CountsEverySpaceInBlocksAndTail) {
  std::string text;
  std::size_t spaces = 0;
  for (std::size_t length = 0; length <= 70; ++length) {
    EXPECT_EQ(CountSpaces(text.data(), text.data() + text.size()), spaces) << length;
    const bool space = length % 3 == 0 || length % 7 == 0;
    text += space ? ' ' : '\xa0';  // a non-breaking space of Latin-1 is no separator
    spaces += space;
  }
}

}  // namespace
}  // namespace velmaro
