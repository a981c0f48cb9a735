#include "board/tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

struct SplitCase {
  std::string line;
  std::vector<std::string> tokens;
  std::string written;
};

class SplitLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineTest, SplitsOnSpacesAndWritesBack) {
  const SplitCase& c = GetParam();
  Tokens tokens;
  TokenCount count = -7;
  SplitLine(c.line, count, tokens);
  ASSERT_EQ(count, static_cast<TokenCount>(c.tokens.size()));
  for (std::size_t i = 0; i < c.tokens.size(); ++i) EXPECT_EQ(tokens[i], c.tokens[i]) << i;

  TempFolder folder;
  {
    OutputTextFile out(SystemFileSystem(), folder / "out");
    WriteTokens(out, tokens, count);
    out.Close();
  }
  EXPECT_EQ(ReadFile(folder / "out"), c.written);
}

// The walk writes the lines it does not split with JoinedLine, whole, or
// with TokenJoin, in the pieces it reads them in: both must write exactly
// what the split and the writer give.
TEST_P(SplitLineTest, JoinedLineWritesTheSame) {
  EXPECT_EQ(JoinedLine(GetParam().line), GetParam().written);
}

/// The places a line is cut at: everywhere in a short line; in a long one
/// near its ends, its middle and its spaces.
std::vector<std::size_t> Cuts(const std::string& line) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    const bool near_space =
        (at > 0 && line[at - 1] == ' ') || (at < line.size() && line[at] == ' ');
    if (line.size() <= 200 || at < 3 || line.size() - at < 3 || at == line.size() / 2 ||
        near_space) {
      cuts.push_back(at);
    }
  }
  return cuts;
}

TEST_P(SplitLineTest, TokenJoinWritesTheSameInPieces) {
  // The text before `start` is the walk's, whose spaces the join is told;
  // the rest comes in two pieces, cut at `cut`, the last of them maybe empty.
  const std::string& line = GetParam().line;
  const std::string& written = GetParam().written;
  for (const std::size_t start : Cuts(line)) {
    if (start > written.size()) continue;
    const std::size_t spaces_before = std::count(line.begin(), line.begin() + start, ' ');
    for (const std::size_t cut : Cuts(line)) {
      if (cut < start) continue;
      TokenJoin join(spaces_before);
      std::string out;
      join.Write(std::string_view(line).substr(start, cut - start), out);
      join.Write(std::string_view(line).substr(cut), out);
      join.End(out);
      ASSERT_EQ(out, written.substr(start)) << "from " << start << ", cut at " << cut;
    }
  }
}

std::string Numbered(int from, int to, const char* separator = " ") {
  std::string text;
  for (int i = from; i <= to; ++i) text += (i > from ? separator : "") + std::to_string(i);
  return text;
}

std::vector<std::string> NumberedTokens(int from, int to) {
  std::vector<std::string> tokens;
  for (int i = from; i <= to; ++i) tokens.push_back(std::to_string(i));
  return tokens;
}

/// The tokens of numbers separated by two spaces: each number, then an empty token.
std::vector<std::string> DoubleSpaced(int from, int to) {
  std::vector<std::string> tokens;
  for (int i = from; i <= to; ++i) {
    tokens.push_back(std::to_string(i));
    tokens.push_back("");
  }
  return tokens;
}

std::vector<std::string> Plus(std::vector<std::string> tokens, std::string last) {
  tokens.push_back(std::move(last));
  return tokens;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, SplitLineTest, testing::Values(
    SplitCase{"", {}, ""},
    SplitCase{"a b", {"a", "b"}, "a b"},
    SplitCase{" a", {"", "a"}, " a"},
    SplitCase{"a  b", {"a", "", "b"}, "a  b"},
    SplitCase{"a ", {"a"}, "a"},
    SplitCase{"a  ", {"a", ""}, "a "},
    SplitCase{" ", {""}, ""},
    SplitCase{"   ", {"", "", ""}, "  "},
    SplitCase{"a\tb", {"a\tb"}, "a\tb"},
    SplitCase{"CP ", {"CP"}, "CP"},
    SplitCase{std::string(1500, 'x'), {std::string(1500, 'x')}, std::string(1500, 'x')},
    SplitCase{"a " + std::string(20000, 'y'), {"a", std::string(20000, 'y')}, "a " + std::string(20000, 'y')},
    SplitCase{Numbered(1, 32) + " ", NumberedTokens(1, 32), Numbered(1, 32)},
    SplitCase{Numbered(1, 32, " ") + "  ", Plus(NumberedTokens(1, 32), ""), Numbered(1, 32) + " "},
    // 33 tokens fill the array exactly; a final space still yields none.
    SplitCase{Numbered(1, 33), NumberedTokens(1, 33), Numbered(1, 33)},
    SplitCase{Numbered(1, 33) + " ", NumberedTokens(1, 33), Numbered(1, 33)},
    // Beyond 33 the last entry keeps the rest of the line, spaces included.
    SplitCase{Numbered(1, 40), Plus(NumberedTokens(1, 32), Numbered(33, 40)), Numbered(1, 40)},
    SplitCase{Numbered(1, 33, " ") + "  ", Plus(NumberedTokens(1, 32), "33  "), Numbered(1, 33) + "  "},
    SplitCase{Numbered(1, 34, "  "), Plus(DoubleSpaced(1, 16), Numbered(17, 34, "  ")), Numbered(1, 34, "  ")}));
// clang-format on

TEST(SplitLine, LeavesEntriesBeyondTheLineAsTheyWere) {
  Tokens tokens;
  TokenCount count;
  SplitLine("a b c d", count, tokens);
  SplitLine("e", count, tokens);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tokens[0], "e");
  EXPECT_EQ(tokens[1], "b");
  SplitLine("", count, tokens);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tokens[0], "");
}

TEST(ParseLine, GivesMinusOneAtTheEndAndAgainAfter) {
  TempFolder folder;
  WriteFile(folder / "in", "FP\r\n\x1aMORE\r\n");
  InputTextFile in(SystemFileSystem(), folder / "in");
  Tokens tokens;
  TokenCount count;
  ParseLine(in, count, tokens);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tokens[0], "FP");
  for (int i = 0; i < 2; ++i) {
    ParseLine(in, count, tokens);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(tokens[0], "");
  }
}

}  // namespace
}  // namespace velmaro
