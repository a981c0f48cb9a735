#include "files/byte_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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

/// The plain lines as the walk would find them line by line.
PlainLines PlainLinesOneByOne(const std::string& text) {
  PlainLines plain{text.data(), 0};
  for (std::size_t at = 0;;) {
    const std::size_t cr = text.find_first_of("\r\n\x1a", at);
    if (cr == std::string::npos || text[cr] != '\r' || cr + 1 == text.size() ||
        text[cr + 1] != '\n') {
      return plain;
    }
    const std::string_view line(text.data() + at, cr - at);
    if (line.starts_with('C') || line.starts_with('F') || line.ends_with(' ')) return plain;
    at = cr + 2;
    plain = {text.data() + at, plain.count + 1};
  }
}

// Every way a line can stop being plain, at every place of a run of plain
// lines long enough for several blocks and a tail.
TEST(FindPlainLines, StopsAtTheFirstLineThatIsNotPlain) {
  std::string plain;
  for (int i = 0; i < 9; ++i) plain += std::string(i % 4, '7') + (i % 3 == 0 ? " x" : "") + "\r\n";
  const char* const breakers[] = {"\n", "\r", "\x1a", " \r\n", "C", "F", "\rx", "\r\r\n"};
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    for (const char* breaker : breakers) {
      const std::string text = plain.substr(0, at) + breaker + plain.substr(at);
      const PlainLines expected = PlainLinesOneByOne(text);
      for (std::size_t start = 0; start < 2; ++start) {
        // A block that starts after the text's first byte too.
        const std::string shifted = std::string(start, '7') + text;
        const PlainLines found =
            FindPlainLines(shifted.data() + start, shifted.data() + shifted.size());
        EXPECT_EQ(found.end - (shifted.data() + start), expected.end - text.data())
            << at << " " << testing::PrintToString(std::string(breaker));
        EXPECT_EQ(found.count, expected.count);
      }
    }
  }
  // A letter C or F inside a line, and bytes above 127, keep it plain.
  const std::string fine = "1 CF 2\r\n\xc3\xa9F\r\n";
  EXPECT_EQ(FindPlainLines(fine.data(), fine.data() + fine.size()).count, 2u);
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
