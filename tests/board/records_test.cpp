#include "board/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/byte_scan.h"

namespace velmaro {
namespace {

bool SomeKeywordStartsWith(char c) {
  return std::any_of(kRecordTypes.begin(), kRecordTypes.end(),
                     [c](const RecordType& type) { return type.keyword.front() == c; });
}

TEST(MayStartWithKeyword, TakesAKeywordFollowedByMore) {
  struct Case {
    std::string line;
    bool may;
  };
  const std::vector<Case> cases{
      {"CP 1392 2615 80 80 2 50 1 13", true},
      {"FA x", true},
      {"CX 1", true},  // no keyword, but the cheap test cannot tell
      {"COMP 1", true},
      {"CP ", false},  // the keyword and its space, nothing more
      {"CP", false},
      {"", false},
      {"CPX 1", false},
      {"COMPX 1", false},
      {"cp 1 2", false},
      {"XP 1 2", false},
      {" CP 1 2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MayStartWithKeyword(c.line), c.may) << c.line;
}

TEST(MayStartWithKeyword, KnowsTheFirstLetterOfEveryKeywordAndNoOther) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string line = std::string(1, c) + "P 1 2";
    EXPECT_EQ(MayStartWithKeyword(line), SomeKeywordStartsWith(c)) << byte;
  }
}

TEST(RecordTypeOf, FindsEveryKeywordOfTheTable) {
  for (const RecordType& type : kRecordTypes) {
    EXPECT_EQ(RecordTypeOf(type.keyword, TurnMode::kWholeBoard), &type) << type.keyword;
    const bool fill = type.kind == RecordKind::kFill;
    EXPECT_EQ(RecordTypeOf(type.keyword, TurnMode::kPositions), fill ? nullptr : &type)
        << type.keyword;
  }
}

TEST(FindPlainLines, StopsAtALineStartingAsAKeywordDoes) {
  // The byte scan finds the lines the walk copies unlooked-at: a line that
  // may hold a keyword must not be one of them.
  for (const RecordType& type : kRecordTypes) {
    const std::string block = "plain\r\n" + std::string(type.keyword) + "\r\nplain\r\n";
    const PlainLines plain = FindPlainLines(block.data(), block.data() + block.size());
    EXPECT_EQ(plain.count, 1u) << type.keyword;
  }
}

}  // namespace
}  // namespace velmaro
