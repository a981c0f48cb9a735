// velmaro-cli on the real boards of tests/boards.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "run/point_transform.h"
#include "support/fields.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::ReadFile;
using testing_support::RecordingLog;
using testing_support::TempFolder;

// Real boards: a walk written out here again, line by line, decides which
// lines are coordinate lines; every other line must come back as it went in.
std::vector<std::string> SplitBoardLines(const std::string& text) {
  // CR, LF and CR LF each end a line, the pair counting once: "a\r\nb\n\nc" gives a, b, an empty
  // line and c.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // Text after the last line end is still a line, but a text that ends with a line end adds no
  // empty one. The line count checked against the output relies on this.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Splits at every single space, so a run of spaces leaves empty tokens: " 5 6" gives "", "5", "6".
// Joining the tokens with one space restores the line exactly.
std::vector<std::string> SplitSpaces(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : line) {
    if (c == ' ') {
      tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  tokens.push_back(token);
  return tokens;
}

// Builds the line expected in the output. Each pair holds the token indexes of an x and a y, which
// must exist in the line. The numbers come from AdjustPoint with the default fields, as the
// program runs without options, so this pins down which tokens change rather than the arithmetic.
// It adds to points for each pair.
std::string Turned(const std::string& line, std::vector<std::pair<int, int>> pairs, bool position,
                   std::size_t& points) {
  std::vector<std::string> tokens = SplitSpaces(line);
  Fields defaults;
  // Needed only for the call; its lines are dropped.
  RecordingLog log;
  for (auto [x, y] : pairs) {
    AdjustPoint({defaults, log, '.'}, tokens[x], tokens[y]);
    ++points;
  }
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) joined += (i ? " " : "") + tokens[i];
  // A position line comes out with a leading space even if it had none: "3000 2000" becomes " 2000
  // 3000". A line that had one keeps it through its empty first token.
  return position && !joined.starts_with(' ') ? " " + joined : joined;
}

class RealBoardTest : public testing::TestWithParam<const char*> {};

TEST_P(RealBoardTest, ChangesOnlyTheCoordinatesOfRecords) {
  TempFolder folder;
  const std::string board = testing_support::TestBoardPath(GetParam());
  const CliRun run = RunCli({board, folder / "out.pcb"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> in = SplitBoardLines(ReadFile(board));
  const std::string output = ReadFile(folder / "out.pcb");
  ASSERT_TRUE(output.ends_with("\r\n\r\n"));
  std::vector<std::string> out;
  // Only CR LF ends a line here, so a lone CR or LF in the output stays inside a line and fails
  // the comparison below.
  for (std::size_t at = 0, end; (end = output.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(output.substr(at, end - at));
  // Fatal, because the walk below reads out at the indexes of in.
  ASSERT_EQ(out.size(), in.size() + 1);
  EXPECT_EQ(out.back(), "");

  // Maps each keyword to the coordinate pairs on its data line; CT and FT carry two points, the
  // others one.
  const std::map<std::string, std::vector<std::pair<int, int>>> one_line_records = {
      {"CP", {{0, 1}}},         {"FP", {{0, 1}}},        {"FA", {{0, 1}}}, {"CA", {{0, 1}}},
      {"FV", {{0, 1}}},         {"CV", {{0, 1}}},        {"FS", {{0, 1}}}, {"CS", {{0, 1}}},
      {"CT", {{0, 1}, {2, 3}}}, {"FT", {{0, 1}, {2, 3}}}};
  // pcb-rnd's pads: the keyword, a space, and the data line's whole numbers.
  const auto on_one_line = [&](const std::string& line) {
    // Without a space the lookup takes the whole line, which may well be a keyword; the test for
    // npos then leaves it to the two-line case below.
    const std::size_t space = line.find(' ');
    const auto record = one_line_records.find(line.substr(0, space));
    if (space == std::string::npos || record == one_line_records.end()) return false;
    const std::vector<std::string> data = SplitSpaces(line.substr(space + 1));
    for (const auto& [x, y] : record->second) {
      for (const int at : {x, y}) {
        if (static_cast<std::size_t>(at) >= data.size()) return false;
        // One sign is allowed, but digits must follow: "-5" passes, while "-", "12.5" and an empty
        // token do not.
        const std::size_t sign = data[at].starts_with('-') || data[at].starts_with('+') ? 1 : 0;
        if (data[at].size() == sign ||
            data[at].find_first_not_of("0123456789", sign) != std::string::npos) {
          return false;
        }
      }
    }
    return true;
  };
  std::size_t points = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Stays on the record's first line while i moves on, so the code after an increment reads
    // in[i] instead.
    const std::string& line = in[i];
    if (on_one_line(line)) {
      const std::size_t space = line.find(' ');
      EXPECT_EQ(out[i], line.substr(0, space + 1) +
                            Turned(line.substr(space + 1),
                                   one_line_records.at(line.substr(0, space)), false, points))
          << "line " << i + 1;
      continue;
    }
    // A line read as tokens loses one final space; nothing else changes.
    ASSERT_EQ(out[i], line.ends_with(' ') ? line.substr(0, line.size() - 1) : line)
        << "line " << i + 1;
    // Only a line that is exactly the keyword counts. Stepping on to its data line here also keeps
    // the loop from testing that line as a keyword.
    if (auto record = one_line_records.find(in[i]); record != one_line_records.end()) {
      ++i;
      EXPECT_EQ(out[i], Turned(in[i], record->second, false, points)) << "line " << i + 1;
    } else if (in[i] == "COMP") {
      for (int raw = 0; raw < 3; ++raw, ++i) EXPECT_EQ(out[i + 1], in[i + 1]) << "line " << i + 2;
      for (int position = 0; position < 2; ++position) {
        // With its leading space, or (pcb-rnd) without it and x first.
        ++i;
        const std::pair<int, int> xy = in[i].starts_with(' ') ? std::pair(1, 2) : std::pair(0, 1);
        EXPECT_EQ(out[i], Turned(in[i], {xy}, true, points)) << "line " << i + 1;
      }
      ++i;
      EXPECT_EQ(out[i], Turned(in[i], {{0, 1}}, false, points)) << "line " << i + 1;
    }
  }
  // Without this, a board in which the walk found no record would pass as a plain copy.
  EXPECT_GT(points, 0u);
  EXPECT_LE(SplitLf(run.out).size(), points);  // points on the centre log nothing
}

// With no name generator, a board's test is numbered by its place in this list, so inserting one
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Boards, RealBoardTest,
                         testing::Values("kicad_DEMO.PCB", "kicad_PRJ.PCB", "kicad_PRJ2.PCB",
                                         "pcbrnd_LCmeter_nopoly.pcb", "pcbrnd_fourLayerTestTwo.pcb",
                                         "pcbrnd_pcblib-map_nopoly.pcb", "pcbrnd_LED2_nopoly.pcb",
                                         "pcbrnd_tut15_step4.pcb", "pcbrnd_djopt_viatrim.pcb"));

}  // namespace
}  // namespace velmaro
