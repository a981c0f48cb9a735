#include "byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// FindLineStops gives the stops that FindLineStop finds one after another,
// however few it may give at a time.
TEST(FindLineStops, GivesEveryStopInOrderInSteps) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    const char bytes[] = {'\r', '\n', '\x1a', '\x19', '\xff', ' ', '7'};
    text += bytes[(i * 7 + i / 5) % 7];
  }
  const char* const end = text.data() + text.size();
  std::vector<const char*> expected;
  for (const char* p = FindLineStop(text.data(), end); p != end; p = FindLineStop(p + 1, end)) {
    expected.push_back(p);
  }
  for (const std::size_t most : {1, 2, 5, 64, 1000}) {
    std::vector<const char*> found;
    std::vector<const char*> stops(most);
    LineStops step{0, text.data()};
    do {
      step = FindLineStops(step.searched, end, stops.data(), most);
      ASSERT_LE(step.count, most);
      found.insert(found.end(), stops.begin(), stops.begin() + step.count);
    } while (step.searched != end);
    EXPECT_EQ(found, expected) << most;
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
