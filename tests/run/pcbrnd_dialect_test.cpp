// pcb-rnd writes Autotrax files in a dialect of its own: pads on one line
// ("CP x y ..."), and a component's text positions without their leading
// space. Both must turn as the original form does, and nothing of the
// original form may change.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board/board_drawing.h"
#include "run/rotate_run.h"
#include "support/fields.h"
#include "support/memory_file_system.h"
#include "support/recording_log.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::MemoryFileSystem;
using testing_support::RecordingLog;

// What one run leaves behind. The file system and the log are local to Rotate, so the results are
// copied in here to outlive them.
struct Turned {
  std::string output;
  std::vector<std::string> log;
  RunReport report;
};

// Runs a board through RotateRun wholly in memory. Only the angle is set, so the centre is the one
// that Fields starts with. The expected values below rest on it being (2000, 2000): a turn by 90
// degrees takes (x, y) to (4000 - y, x), for example (3000, 2000) to (2000, 3000).
Turned Rotate(const std::string& board, TurnMode mode, const std::string& angle) {
  MemoryFileSystem fs;
  fs.files["in"] = board;
  Fields fields;
  fields.angle = angle;
  RecordingLog log;
  Turned run;
  RotateRun(fs, "in", "out", {fields, log, '.'}, RunSettings(mode), &run.report);
  run.output = fs.files["out"];
  run.log = log.lines;
  return run;
}

struct Record {
  const char* keyword;
  const char* data;   // the data line: its points, then what the whole board turns
  const char* after;  // the line that follows the data line
};

// One record in one mode at one angle. The test builds both the two-line and the one-line form
// from it, so the two boards cannot drift apart.
struct DialectCase {
  Record record;
  TurnMode mode;
  const char* angle;
};

class OneLineRecordTest : public testing::TestWithParam<DialectCase> {};

TEST_P(OneLineRecordTest, TurnsAsTheTwoLineForm) {
  const auto& [record, mode, angle] = GetParam();
  const std::string keyword = record.keyword;
  // The part that both forms share. It ends with a bare FT, so both boards also close on a keyword
  // that has no data line after it.
  const std::string rest = std::string(record.data) + "\r\n" + record.after + "\r\nFT\r\n";
  const Turned two_lines = Rotate("PCB FILE 4\r\n" + keyword + "\r\n" + rest, mode, angle);
  const Turned one_line = Rotate("PCB FILE 4\r\n" + keyword + " " + rest, mode, angle);

  // The keyword's line end becomes one space; all else is the same.
  std::string expected = two_lines.output;
  // The first match is the record's own keyword line, since the header before it holds no such
  // text and the other keyword lines come later. The two extra characters are the carriage return
  // and line feed: "FV", line end, "3000 2000" becomes "FV 3000 2000".
  expected.replace(expected.find(keyword + "\r\n"), keyword.size() + 2, keyword + " ");
  EXPECT_EQ(one_line.output, expected);
  EXPECT_EQ(one_line.log, two_lines.log);
  EXPECT_EQ(one_line.report.points, two_lines.report.points);
  // Guards the comparisons above: if neither form were taken as a record, both logs would be empty
  // and still equal.
  EXPECT_FALSE(two_lines.log.empty());
  EXPECT_EQ(one_line.report.unread_records, 0u);
}

std::vector<DialectCase> EveryRecordInBothModesAtQuarterTurns() {
  // Directed fields that a whole-board turn changes: pad sizes and shape, an
  // arc's quadrants, a string's rotation, a fill's corners. The line after a
  // pad (its name) or a string (its text) is read as in the two-line form,
  // a keyword there included.
  const Record records[] = {
      {"CP", "3000 2000 62 70 2 30 1 13", "1"},
      {"FP", "1392 2615 80 80 2 50 1 13", "FT"},
      {"FA", "3000 2000 50 3 10 1", "x"},
      {"CA", "-40 +2500 50 9 10 1", "x"},
      {"FV", "3000 2000 50 28", "x"},
      {"CV", "3000 2000 50 28 7", "x"},
      {"FS", "3000 2000 60 1 7 6", "TEXT"},
      {"CS", "3000 2000 60 17 7 6", "CP"},
      {"FT", "3000 2000 2000 3000 10 1", "x"},
      {"CT", "3000 2000 2000 3000 10 1 extra tokens beyond", "x"},
  };
  // Ten records at four angles in two modes give 80 cases, and the two fills below add 8.
  std::vector<DialectCase> cases;
  for (const Record& record : records) {
    for (const char* angle : {"0", "90", "180", "270"}) {
      cases.push_back({record, TurnMode::kPositions, angle});
      cases.push_back({record, TurnMode::kWholeBoard, angle});
    }
  }
  // Fills are left out of the positions mode, where their corners do not turn and no log line
  // would appear, so the check for a log that is not empty would fail.
  for (const char* angle : {"0", "90", "180", "270"}) {
    cases.push_back({{"FF", "3000 2000 2000 3000 1", "x"}, TurnMode::kWholeBoard, angle});
    cases.push_back({{"CF", "1000 1000 1500 3000 1", "x"}, TurnMode::kWholeBoard, angle});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, OneLineRecordTest,
                         testing::ValuesIn(EveryRecordInBothModesAtQuarterTurns()));

TEST(OneLineRecord, TurnsWhatItSays) {
  const Turned run =
      Rotate("CP 3000 2000 62 70 2 30 1 13\r\n1\r\nFT -4 +5 x\r\n", TurnMode::kWholeBoard, "90");
  // The pad moves from (3000, 2000) to (2000, 3000) and its sizes 62 and 70 change places. The FT
  // line has too few numbers for a track's two ends, so it is copied as it stands, plus sign
  // included. The additional line end at the close is part of what a run writes.
  EXPECT_EQ(run.output, "CP 2000 3000 70 62 2 30 1 13\r\n1\r\nFT -4 +5 x\r\n\r\n");
  // The log tells the point before its turn. It lies 1000 to the right of the centre, hence the
  // radius.
  EXPECT_EQ(run.log, std::vector<std::string>{"Rad = 1000 angle = 90 3000 2000"});
}

struct UnreadCase {
  const char* name;
  std::string line;
  // Decides whether the line is counted in the report; the output is a plain copy in either case.
  bool warned;  // it begins with a keyword followed by more
};

class NoRecordTest : public testing::TestWithParam<UnreadCase> {};

TEST_P(NoRecordTest, IsCopiedAsAnOrdinaryLine) {
  // Whatever follows is an ordinary line too.
  const std::string board = "x\r\n" + GetParam().line + "\r\n3000 2000 1 1\r\n";
  for (const TurnMode mode : {TurnMode::kPositions, TurnMode::kWholeBoard}) {
    const Turned run = Rotate(board, mode, "90");
    std::string joined = GetParam().line;
    // Just one space goes, so "CP 3000 " loses its end while the line of CP and two spaces keeps
    // one of them.
    if (joined.ends_with(' ')) joined.pop_back();  // the one final space, as for any line
    // The last line would change if the line before it were taken for a keyword that waits for its
    // data, because "3000 2000" would then turn. That it stays shows that no record was opened.
    EXPECT_EQ(run.output, "x\r\n" + joined + "\r\n3000 2000 1 1\r\n\r\n");
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.report.unread_records, GetParam().warned ? 1u : 0u);
    // Line numbers start at 1 and the "x" takes the first, so the line under test is 2. Zero
    // stands for none.
    EXPECT_EQ(run.report.first_unread_record, GetParam().warned ? 2u : 0u);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, NoRecordTest, testing::Values(
    UnreadCase{"OneNumber", "CP 3000", true},
    UnreadCase{"OneNumberAndAFinalSpace", "CP 3000 ", true},
    UnreadCase{"Letters", "FP x y 62 70", true},
    UnreadCase{"Fraction", "FV 3000.5 2000 50 28", true},
    UnreadCase{"Exponent", "FA 3e3 2000 50 3 10 1", true},
    UnreadCase{"SignAlone", "FS - 2000 60 0 7 6", true},
    UnreadCase{"TrackOfThreeNumbers", "FT 3000 2000 2000", true},
    UnreadCase{"EmptyToken", "CP  3000 2000", true},
    UnreadCase{"KeywordAndTwoSpaces", "CP  ", true},
    UnreadCase{"TabAfterANumber", "CP 3000\t2000", true},
    UnreadCase{"ComponentWithMore", "COMP 3000 2000", true},
    UnreadCase{"TabAfterTheKeyword", "CP\t3000 2000", false},
    UnreadCase{"LowerCase", "cp 3000 2000", false},
    UnreadCase{"LeadingSpace", " CP 3000 2000", false},
    UnreadCase{"LongerWord", "CPU 3000 2000", false},
    UnreadCase{"NoKeyword", "XY 3000 2000", false}),
    [](const testing::TestParamInfo<UnreadCase>& info) { return info.param.name; });
// clang-format on

TEST(OneLineRecord, FillIsOneOnlyWhenTheWholeBoardTurns) {
  const std::string board = "FF 3000 2000 2000 3000 1\r\n";
  const Turned positions = Rotate(board, TurnMode::kPositions, "90");
  EXPECT_EQ(positions.output, board + "\r\n");
  // A fill left alone in this mode is not an unread record, so it must not raise the count.
  EXPECT_EQ(positions.report.unread_records, 0u);
  // The corners turn to (2000, 3000) and (1000, 2000), and are then written with the lower x and
  // the lower y first: 1000 2000 2000 3000.
  EXPECT_EQ(Rotate(board, TurnMode::kWholeBoard, "90").output, "FF 1000 2000 2000 3000 1\r\n\r\n");
}

TEST(OneLineRecord, CountsEveryUnreadLineAndNamesTheFirst) {
  const Turned run = Rotate("PCB FILE 4\r\nCP 1\r\nCP\r\nCP x\r\nFT 1 2 3 4\r\nCOMP R1\r\n",
                            TurnMode::kPositions, "90");
  EXPECT_EQ(run.report.unread_records, 2u);  // the line after CP is its data line
  EXPECT_EQ(run.report.first_unread_record, 2u);
  EXPECT_EQ(run.log.size(), 3u);
}

// The two text positions of a component, both without the leading space; the test adds the space
// itself for the original form.
struct ComponentTextCase {
  const char* designator;  // its position: "x y height rotation width layer"
  const char* comment;
  TurnMode mode;
  const char* angle;
};

struct PointsCase {
  const char* name;
  std::string board;
  std::uint64_t lines;  // that do not hold their points
  // Counted from 1 over the whole board, or 0 if no line is counted.
  std::uint64_t first;
};

class DataLinePointsTest : public testing::TestWithParam<PointsCase> {};

TEST_P(DataLinePointsTest, ARecordLineWithoutItsPointsIsCounted) {
  for (const TurnMode mode : {TurnMode::kPositions, TurnMode::kWholeBoard}) {
    const Turned run = Rotate(GetParam().board, mode, "90");
    EXPECT_EQ(run.report.lines_without_points, GetParam().lines);
    EXPECT_EQ(run.report.first_line_without_points, GetParam().first);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, DataLinePointsTest, testing::Values(
    PointsCase{"WholeNumbers", "FT\r\n-1 +2 3 4 10 1\r\nCOMP\r\nU1\r\nx\r\ny\r\n 1 2 60\r\n3 4 60\r\n5 6\r\n", 0, 0},
    PointsCase{"PadNamedAsAKeyword", "CP 1 2 60 60 1 28 1 13\r\nCT\r\nCP 1 2 60 60 1 28 1 13\r\nx\r\n", 1, 3},
    PointsCase{"TextThatIsAKeyword", "FS\r\n1 2 60 0 7 6\r\nFT\r\nCOMP\r\nFV\r\n1.5 2\r\n", 2, 4},
    PointsCase{"TooFewNumbers", "x\r\nFT\r\n1 2 3\r\nCOMP\r\na\r\nb\r\nc\r\n 1 2\r\n\r\n", 2, 3},
    PointsCase{"CutShortByTheEnd", "FT\r\n", 0, 0}),
    [](const testing::TestParamInfo<PointsCase>& info) { return info.param.name; });
// clang-format on

class ComponentTextTest : public testing::TestWithParam<ComponentTextCase> {};

TEST_P(ComponentTextTest, WithoutItsLeadingSpaceTurnsAsWithIt) {
  const auto& [designator, comment, mode, angle] = GetParam();
  const std::string start = "PCB FILE 4\r\nCOMP\r\nU1\r\nDIP14\r\nNE555\r\n";
  // Starts with the component's own position, which must still be found as the third line of
  // points after the texts. The pad behind it shows that reading goes on normally once the
  // component's positions are done.
  const std::string end = "1650 1290 0 0\r\nCP 3000 2000 62 70 2 30 1 13\r\n1\r\nENDCOMP\r\n";
  const Turned original =
      Rotate(start + " " + designator + "\r\n " + comment + "\r\n" + end, mode, angle);
  const Turned pcb_rnd = Rotate(start + designator + "\r\n" + comment + "\r\n" + end, mode, angle);
  // The outputs are equal as a whole, so the missing spaces must have been written in.
  EXPECT_EQ(pcb_rnd.output, original.output);
  EXPECT_EQ(pcb_rnd.log, original.log);
  // Two texts, the component's position and the pad.
  EXPECT_EQ(pcb_rnd.report.points, 4u);
  // Written with its space, the output turns again as the original form.
  EXPECT_EQ(Rotate(pcb_rnd.output, mode, angle).output,
            Rotate(original.output, mode, angle).output);
}

std::vector<ComponentTextCase> ComponentTextsInBothModesAtQuarterTurns() {
  // The rotation turns with the whole board, a mirrored one (16) backwards.
  const std::pair<const char*, const char*> texts[] = {
      {"1763 3125 100 0 10 7", "1763 2925 100 1 10 7"},
      {"3000 2000 60 17 7 6", "-5 +5 60 2 7 6 and more"},
  };
  // Two pairs of texts at four angles in two modes give 16 cases. The second pair adds a mirrored
  // rotation, signed coordinates and tokens beyond the usual six.
  std::vector<ComponentTextCase> cases;
  for (const auto& [designator, comment] : texts) {
    for (const char* angle : {"0", "90", "180", "270"}) {
      cases.push_back({designator, comment, TurnMode::kPositions, angle});
      cases.push_back({designator, comment, TurnMode::kWholeBoard, angle});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(BothTexts, ComponentTextTest,
                         testing::ValuesIn(ComponentTextsInBothModesAtQuarterTurns()));

TEST(ComponentText, WithoutItsLeadingSpaceTurnsItsFirstTwoTokens) {
  const Turned run =
      Rotate("COMP\r\nU1\r\nDIP\r\nx\r\n3000 2000 100 0 10 7\r\n1763 3125 100 0 10 7\r\n0 0\r\n",
             TurnMode::kWholeBoard, "90");
  // The points go from (3000, 2000) to (2000, 3000), from (1763, 3125) to (875, 1763) and from (0,
  // 0) to (4000, 0). Both rotations step from 0 to 1, and each text line gains its leading space.
  EXPECT_EQ(
      run.output,
      "COMP\r\nU1\r\nDIP\r\nx\r\n 2000 3000 100 1 10 7\r\n 875 1763 100 1 10 7\r\n4000 0\r\n\r\n");
}

/// The board file `name` of the test boards.
std::string TestBoard(const std::string& name) {
  return testing_support::ReadFile(testing_support::TestBoardPath(name));
}

BoardDrawing Drawing(const std::string& board) {
  BoardReader reader;
  reader.Feed(board);
  return reader.Finish();
}

// Text without the separator comes back as one part, and a separator at the very end gives an
// empty last part. The separator must not be empty: the search would then find it at the same
// place for ever.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    // When nothing more is found the length is far too large, and substr cuts it at the end of the
    // text.
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + separator.size();
  }
}

/// The height and stroke width of every component text, in file order.
std::vector<std::string> TextSizes(const std::string& board) {
  const std::vector<std::string> lines = Split(board, "\r\n");
  std::vector<std::string> sizes;
  // The bound keeps the second position line, i + 5, within the file, so a component cut short
  // near the end is passed over.
  for (std::size_t i = 0; i + 5 < lines.size(); ++i) {
    if (lines[i] != "COMP") continue;
    // Three texts, then their positions: "x y height rotation width layer".
    for (const std::size_t at : {i + 4, i + 5}) {
      std::string position = lines[at];
      // The board may lack this space while the output has it. Left in, it would make an empty
      // first field and move all the others by one.
      if (position.starts_with(' ')) position.erase(0, 1);
      const std::vector<std::string> fields = Split(position, " ");
      // "1763 3125 100 0 10 7" gives "100 10". A line with too few fields is kept whole, so that a
      // change in it still shows.
      sizes.push_back(fields.size() > 4 ? fields[2] + " " + fields[4] : position);
    }
  }
  return sizes;
}

class PcbRndBoardTest : public testing::TestWithParam<const char*> {};

TEST_P(PcbRndBoardTest, EveryPadTurnsWithItsComponent) {
  const std::string board = TestBoard(GetParam());
  const Turned run = Rotate(board, TurnMode::kWholeBoard, "90");
  const BoardDrawing before = Drawing(board);
  const BoardDrawing after = Drawing(run.output);
  // Without pads the loop below would check nothing and the test would pass for any output.
  ASSERT_FALSE(before.pads.empty());
  ASSERT_EQ(after.pads.size(), before.pads.size());
  for (std::size_t i = 0; i < before.pads.size(); ++i) {
    // 90 degrees about (2000, 2000): (x, y) goes to (4000 - y, x), and the
    // sizes swap.
    const Pad& pad = before.pads[i];
    const Pad turned{{4000 - pad.centre.y, pad.centre.x},
                     pad.y_size,
                     pad.x_size,
                     pad.shape,
                     pad.drill,
                     pad.layer};
    EXPECT_EQ(after.pads[i], turned) << i;
  }
  // A turn may change a text's place and rotation, but its height and stroke width must stay.
  EXPECT_EQ(TextSizes(run.output), TextSizes(board));
  EXPECT_EQ(run.report.unread_records, 0u);
}

TEST_P(PcbRndBoardTest, FourQuarterTurnsGiveTheBoardBack) {
  const std::string board = TestBoard(GetParam());
  std::string turned = board;
  // Each turn reads the output of the one before. A point goes from (x, y) over (4000 - y, x),
  // (4000 - x, 4000 - y) and (y, 4000 - x) back to (x, y), in whole numbers throughout.
  for (int i = 0; i < 4; ++i) turned = Rotate(turned, TurnMode::kWholeBoard, "90").output;
  const BoardDrawing before = Drawing(board);
  const BoardDrawing after = Drawing(turned);
  // The drawings are compared and not the files, since a run may alter spaces and line ends
  // without moving a shape.
  EXPECT_EQ(after.pads, before.pads);
  EXPECT_EQ(after.tracks, before.tracks);
  EXPECT_EQ(after.arcs, before.arcs);
  EXPECT_EQ(after.vias, before.vias);
  EXPECT_EQ(after.fills, before.fills);
  // A text line's final space goes, as on any line: only the texts' places
  // are compared.
  ASSERT_EQ(after.texts.size(), before.texts.size());
  for (std::size_t i = 0; i < before.texts.size(); ++i) {
    Text text = after.texts[i];
    // Takes over the original wording, so the comparison below covers all the other fields of the
    // text.
    text.text = before.texts[i].text;
    EXPECT_EQ(text, before.texts[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, PcbRndBoardTest,
                         testing::Values("pcbrnd_LCmeter_nopoly.pcb",
                                         "pcbrnd_pcblib-map_nopoly.pcb",
                                         "pcbrnd_fourLayerTestTwo.pcb", "pcbrnd_LED2_nopoly.pcb",
                                         "pcbrnd_tut15_step4.pcb", "pcbrnd_djopt_viatrim.pcb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "pcblib-map" becomes "pcblib_map" and the dot before the
                           // extension an underscore as well. Two files whose names differ only in
                           // such characters would clash.
                           for (char& c : name) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char may hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace velmaro
