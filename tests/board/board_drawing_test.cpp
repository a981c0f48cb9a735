/*
 * Feeds short board texts and the real test boards to BoardReader and checks the BoardDrawing that
 * Finish returns: its shapes, bounds, marks for shapes outside the area, and the header and record
 * flags. The table tests go through Read, which hands over a board in one chunk; two other tests
 * cut boards into pieces, since the place of a cut must not matter. For the real boards the
 * expected numbers of shapes come from a separate count of keyword lines, not from the reader.
 * ReadBoardDrawing is compared with Read on the same bytes, so its results are as good as the
 * reader's own tests.
 */
#include "board/board_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/in_out_error.h"
#include "run/rotate_run.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {

// Readable failure messages for the shapes.
void PrintTo(const Point& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
// GoogleTest finds these overloads by argument-dependent lookup, so they have to be in the
// namespace of the shapes. In the unnamed namespace below they would not be found.
void PrintTo(const Box& b, std::ostream* os) {
  *os << "box " << b.left << " " << b.bottom << " " << b.right << " " << b.top;
}
void PrintTo(const OutsideShape& o, std::ostream* os) {
  *os << "outside at " << testing::PrintToString(o.point) << " " << testing::PrintToString(o.box);
}
// The cast prints the layer as its number after the L.
void PrintTo(const Track& t, std::ostream* os) {
  *os << "track " << testing::PrintToString(t.from) << "-" << testing::PrintToString(t.to) << " w"
      << t.width << " L" << int(t.layer);
}
// A full circle shows as q0+4: it starts at quadrant 0 and covers four quadrants.
void PrintTo(const Arc& a, std::ostream* os) {
  *os << "arc " << testing::PrintToString(a.centre) << " r" << a.radius << " q"
      << int(a.first_quadrant) << "+" << int(a.quadrants) << " w" << a.width << " L"
      << int(a.layer);
}
void PrintTo(const Pad& p, std::ostream* os) {
  *os << "pad " << testing::PrintToString(p.centre) << " " << p.x_size << "x" << p.y_size << " s"
      << int(p.shape) << " d" << p.drill << " L" << int(p.layer);
}
void PrintTo(const Via& v, std::ostream* os) {
  *os << "via " << testing::PrintToString(v.centre) << " " << v.diameter << " d" << v.drill;
}
void PrintTo(const Fill& f, std::ostream* os) {
  *os << "fill " << testing::PrintToString(f.box) << " L" << int(f.layer);
}
// The quotes make leading and final spaces visible, which belong to the text.
void PrintTo(const Text& t, std::ostream* os) {
  *os << "text " << testing::PrintToString(t.position) << " h" << t.height << " d"
      << int(t.direction) << (t.mirrored ? " mirrored" : "") << " L" << int(t.layer) << " \""
      << t.text << "\"";
}

namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

// A reader serves one board: Feed gets the text in one piece, and Finish also takes in a last line
// that has no line end.
BoardDrawing Read(std::string_view board) {
  BoardReader reader;
  reader.Feed(board);
  return reader.Finish();
}

/// The shapes of a drawing, without its bounds and marks.
struct Shapes {
  // A case names the lists that it fills and leaves the others empty. All six are compared, so a
  // shape of an unexpected kind fails the case too.
  std::vector<Track> tracks = {};
  std::vector<Arc> arcs = {};
  std::vector<Pad> pads = {};
  std::vector<Via> vias = {};
  std::vector<Fill> fills = {};
  std::vector<Text> texts = {};
  // The vectors compare element by element, so a case must give shapes of one kind in the order of
  // their records.
  bool operator==(const Shapes&) const = default;
};

// Shapes is declared in the unnamed namespace, so its overload must be here for the lookup to find
// it.
void PrintTo(const Shapes& s, std::ostream* os) {
  *os << testing::PrintToString(s.tracks) << testing::PrintToString(s.arcs)
      << testing::PrintToString(s.pads) << testing::PrintToString(s.vias)
      << testing::PrintToString(s.fills) << testing::PrintToString(s.texts);
}

// The braces fill Shapes by position, so this order must follow the order of its members.
Shapes ShapesOf(const BoardDrawing& d) {
  return {d.tracks, d.arcs, d.pads, d.vias, d.fills, d.texts};
}

constexpr Layer kTop = Layer::kTopCopper;
constexpr Layer kBottom = Layer::kBottomCopper;
constexpr Layer kOverlay = Layer::kTopOverlay;
constexpr Layer kMulti = Layer::kMultiLayer;
constexpr Layer kOther = Layer::kOther;

struct RecordCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  std::string board;
  Shapes shapes;
};

// In the table, a component's first and third lines become texts, placed by its fourth and fifth
// lines: R7 stands at 855 2922 and 4k7 at 935 2922, while AXIAL0.4 and the sixth line draw
// nothing. A position line with a word in it, or with a number too few, gives no text.
class BoardRecordTest : public testing::TestWithParam<RecordCase> {};

// Data that does not parse drops the record, so such a case expects no shapes: a fraction, a plus
// sign, a hexadecimal number, a doubled or leading space, a missing field, or a value of 2^63.
// Out-of-range values that do parse keep the shape: a length below zero becomes 0, and a layer
// outside 1 to 13 becomes kOther.
TEST_P(BoardRecordTest, GivesTheShapes) {
  EXPECT_EQ(ShapesOf(Read(GetParam().board)), GetParam().shapes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, BoardRecordTest, testing::Values(
    RecordCase{"FreeTrack", "FT\r\n100 200 300 -400 12 1\r\n", {.tracks = {{{100, 200}, {300, -400}, 12, kTop}}}},
    RecordCase{"ComponentTrackWithItsFlagToken", "CT\r\n1 2 3 4 10 6 1\r\n", {.tracks = {{{1, 2}, {3, 4}, 10, kBottom}}}},
    RecordCase{"Arc", "FA\r\n500 600 50 15 8 7\r\n", {.arcs = {{{500, 600}, 50, 0, 4, 8, kOverlay}}}},
    RecordCase{"ComponentArc", "CA\r\n500 600 50 1 8 7\r\n", {.arcs = {{{500, 600}, 50, 0, 1, 8, kOverlay}}}},
    RecordCase{"Via", "FV\r\n5350 1650 50 15\r\n", {.vias = {{{5350, 1650}, 50, 15}}}},
    RecordCase{"ComponentVia", "CV\r\n1 2 3 4\r\n", {.vias = {{{1, 2}, 3, 4}}}},
    RecordCase{"Pad", "FP\r\n800 2875 62 70 1 30 4 13\r\n1\r\n", {.pads = {{{800, 2875}, 62, 70, PadShape::kRound, 30, kMulti}}}},
    RecordCase{"SurfacePad", "CP\r\n10 20 40 60 2 0 0 1\r\nA1\r\n", {.pads = {{{10, 20}, 40, 60, PadShape::kRectangle, 0, kTop}}}},
    RecordCase{"Fill", "FF\r\n100 200 300 400 6\r\n", {.fills = {{{100, 200, 300, 400}, kBottom}}}},
    RecordCase{"FillCornersInAnyOrder", "CF\r\n300 200 100 400 1\r\n", {.fills = {{{100, 200, 300, 400}, kTop}}}},
    RecordCase{"String", "FS\r\n650 87 65 0 4 7\r\nthe LCR meter\r\n", {.texts = {{{650, 87}, 65, 0, false, kOverlay, "the LCR meter"}}}},
    RecordCase{"ComponentStringKeepsItsSpaces", "CS\r\n1 2 3 0 4 7\r\n a  b \r\n", {.texts = {{{1, 2}, 3, 0, false, kOverlay, " a  b "}}}},
    RecordCase{"ComponentTexts",
               "COMP\r\nR7\r\nAXIAL0.4\r\n4k7\r\n 855 2922 60 3 10 7\r\n 935 2922 60 1 10 8\r\n800 2875 1 1 2\r\nENDCOMP\r\n",
               {.texts = {{{855, 2922}, 60, 3, false, kOverlay, "R7"}, {{935, 2922}, 60, 1, false, Layer::kBottomOverlay, "4k7"}}}},
    RecordCase{"ComponentPositionLinesWithoutLeadingSpace",
               "COMP\r\nU1\r\nDIP\r\nx\r\n1 2 3 0 5 7\r\n6 7 8 0 9 7\r\n1 1\r\n",
               {.texts = {{{1, 2}, 3, 0, false, kOverlay, "U1"}, {{6, 7}, 8, 0, false, kOverlay, "x"}}}},
    RecordCase{"ComponentWithItsRecords",
               "COMP\r\nJ1\r\nFLY4\r\nPower\r\n 302 2782 60 3 10 7\r\n 382 2782 60 3 10 7\r\n175 2225 1 1 2\r\n"
               "CP\r\n175 2675 62 70 1 30 1 13\r\n4\r\nCT\r\n275 2125 275 2775 12 7\r\nENDCOMP\r\n",
               {.tracks = {{{275, 2125}, {275, 2775}, 12, kOverlay}},
                .pads = {{{175, 2675}, 62, 70, PadShape::kRound, 30, kMulti}},
                .texts = {{{302, 2782}, 60, 3, false, kOverlay, "J1"}, {{382, 2782}, 60, 3, false, kOverlay, "Power"}}}},
    RecordCase{"ComponentTextPositionsThatAreNoNumbers", "COMP\r\nU1\r\nDIP\r\nx\r\n a 1 2 3 4 5\r\n 1 2 3 4 5\r\n1 1\r\n", {}},
    RecordCase{"LayersOutsideOneToThirteen", "FT\r\n0 0 1 1 1 0\r\nFT\r\n0 0 1 1 1 14\r\nFT\r\n0 0 1 1 1 -1\r\nFT\r\n0 0 1 1 1 13\r\n",
               {.tracks = {{{0, 0}, {1, 1}, 1, kOther}, {{0, 0}, {1, 1}, 1, kOther}, {{0, 0}, {1, 1}, 1, kOther}, {{0, 0}, {1, 1}, 1, kMulti}}}},
    RecordCase{"LengthsBelowZeroAreZero", "FT\r\n0 0 1 1 -5 1\r\nFV\r\n0 0 -50 -15\r\nFA\r\n0 0 -9 15 -2 1\r\n",
               {.tracks = {{{0, 0}, {1, 1}, 0, kTop}}, .arcs = {{{0, 0}, 0, 0, 4, 0, kTop}}, .vias = {{{0, 0}, 0, 0}}}},
    RecordCase{"LargeCoordinatesOfATurnedBoard", "FT\r\n-9223372036854775808 9223372036854775807 -1 0 1 1\r\n",
               {.tracks = {{{-9223372036854775808.0f, 9223372036854775807.0f}, {-1, 0}, 1, kTop}}}},
    RecordCase{"FieldsBeyondSixtyFourBits", "FT\r\n9223372036854775808 0 1 1 1 1\r\n", {}},
    RecordCase{"TooFewFields", "FT\r\n1 2 3 4 5\r\nFA\r\n1 2 3 4 5\r\nFV\r\n1 2 3\r\nFP\r\n1 2 3 4 5 6 7\r\nx\r\nFF\r\n1 2 3 4\r\nFS\r\n1 2 3 4 5\r\nx\r\n", {}},
    RecordCase{"FieldsThatAreNoWholeNumbers", "FT\r\n1 2 3 4.5 5 1\r\nFT\r\n1 2 3 +4 5 1\r\nFT\r\n1 2 3 0x4 5 1\r\nFT\r\n1 2  3 4 5 1\r\nFT\r\n 1 2 3 4 5 1\r\nFT\r\n1 2 3 4 5 1x\r\n", {}},
    RecordCase{"UnusedFieldsNeedNoNumbers", "FP\r\n1 2 3 4 1 0 planes 6\r\nx\r\nFS\r\n1 2 3 0 width 7\r\nx\r\n",
               {.pads = {{{1, 2}, 3, 4, PadShape::kRound, 0, kBottom}}, .texts = {{{1, 2}, 3, 0, false, kOverlay, "x"}}}},
    RecordCase{"OneFinalSpaceOfTheDataLine", "FT\r\n1 2 3 4 5 1 \r\n", {.tracks = {{{1, 2}, {3, 4}, 5, kTop}}}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });
// clang-format on

struct ArcMaskCase {
  int mask;
  std::vector<std::array<int, 2>> runs;  // first quadrant, quadrants
};

class ArcMaskTest : public testing::TestWithParam<ArcMaskCase> {};

// The quadrants form a ring. Mask 9 has bits 1 and 8, quadrants 0 and 3, which meet across the end
// and give one run that starts at 3 and covers two. Mask 5 has gaps on both sides and gives two
// arcs. The masks 0, below zero and above 15 are expected to give the full circle.
TEST_P(ArcMaskTest, GivesRunsOfAdjacentQuadrants) {
  const BoardDrawing d = Read("FA\r\n0 0 100 " + std::to_string(GetParam().mask) + " 10 1\r\n");
  std::vector<std::array<int, 2>> runs;
  for (const Arc& arc : d.arcs) runs.push_back({arc.first_quadrant, arc.quadrants});
  EXPECT_EQ(runs, GetParam().runs);
}

// Bit 1 upper right, 2 upper left, 4 lower left, 8 lower right.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, ArcMaskTest, testing::Values(
    ArcMaskCase{1, {{0, 1}}}, ArcMaskCase{2, {{1, 1}}}, ArcMaskCase{4, {{2, 1}}}, ArcMaskCase{8, {{3, 1}}},
    ArcMaskCase{3, {{0, 2}}}, ArcMaskCase{6, {{1, 2}}}, ArcMaskCase{12, {{2, 2}}}, ArcMaskCase{9, {{3, 2}}},
    ArcMaskCase{5, {{0, 1}, {2, 1}}}, ArcMaskCase{10, {{1, 1}, {3, 1}}},
    ArcMaskCase{7, {{0, 3}}}, ArcMaskCase{14, {{1, 3}}}, ArcMaskCase{13, {{2, 3}}}, ArcMaskCase{11, {{3, 3}}},
    ArcMaskCase{15, {{0, 4}}}, ArcMaskCase{0, {{0, 4}}}, ArcMaskCase{-1, {{0, 4}}}, ArcMaskCase{-8, {{0, 4}}},
    ArcMaskCase{16, {{0, 4}}}, ArcMaskCase{17, {{0, 4}}}, ArcMaskCase{100000, {{0, 4}}}),
    [](const testing::TestParamInfo<ArcMaskCase>& info) {
      // A test name cannot hold a minus sign, so -8 becomes Minus8, which also keeps it apart from
      // 8.
      return (info.param.mask < 0 ? "Minus" : "") + std::to_string(std::abs(info.param.mask));
    });
// clang-format on

struct RotationCase {
  // 0 to 3 are quarter turns, and 16 to 19 the same turns mirrored. Of the values beyond these, 4
  // is expected to give direction 0, 37 direction 1, and the negative ones direction 0 without a
  // mirror.
  int rotation;
  int direction;
  bool mirrored;
  Box box;  // of a text of two characters, height 100, at 1000 1000
};

class TextRotationTest : public testing::TestWithParam<RotationCase> {};

// The board has this one text, so its bounds are the text's box. The position 1000 1000 stays a
// corner of it: in direction 1 the 160 mils run upwards from there and the height of 100 goes to
// the left, which gives 900 1000 1000 1160.
TEST_P(TextRotationTest, GivesDirectionMirrorAndBox) {
  const RotationCase& c = GetParam();
  const BoardDrawing d =
      Read("FS\r\n1000 1000 100 " + std::to_string(c.rotation) + " 5 7\r\nAB\r\n");
  // Ends the test when the text is missing, since texts[0] would then be out of range.
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].direction, c.direction);
  EXPECT_EQ(d.texts[0].mirrored, c.mirrored);
  EXPECT_EQ(d.bounds, c.box);
}

// Two characters take 160 mils along the line, counter-clockwise turns; a
// mirrored text runs the other way along its line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rotations, TextRotationTest, testing::Values(
    RotationCase{0, 0, false, {1000, 1000, 1160, 1100}},
    RotationCase{1, 1, false, {900, 1000, 1000, 1160}},
    RotationCase{2, 2, false, {840, 900, 1000, 1000}},
    RotationCase{3, 3, false, {1000, 840, 1100, 1000}},
    RotationCase{16, 0, true, {840, 1000, 1000, 1100}},
    RotationCase{17, 1, true, {900, 840, 1000, 1000}},
    RotationCase{18, 2, true, {1000, 900, 1160, 1000}},
    RotationCase{19, 3, true, {1000, 1000, 1100, 1160}},
    RotationCase{4, 0, false, {1000, 1000, 1160, 1100}},
    RotationCase{37, 1, false, {900, 1000, 1000, 1160}},
    RotationCase{-1, 0, false, {1000, 1000, 1160, 1100}},
    RotationCase{-15, 0, false, {1000, 1000, 1160, 1100}}),
    [](const testing::TestParamInfo<RotationCase>& info) {
      return (info.param.rotation < 0 ? "Minus" : "") + std::to_string(std::abs(info.param.rotation));
    });
// clang-format on

TEST(BoardReader, PadShapesByTheirNumbersAndRoundForOthers) {
  // Numbers 1 to 6 have shapes of their own. With 0, 7 and -2 the pad must still be there, drawn
  // round.
  const std::vector<std::pair<int, PadShape>> shapes = {
      {1, PadShape::kRound},           {2, PadShape::kRectangle},
      {3, PadShape::kOctagon},         {4, PadShape::kRoundedRectangle},
      {5, PadShape::kCrossHairTarget}, {6, PadShape::kMoireTarget},
      {0, PadShape::kRound},           {7, PadShape::kRound},
      {-2, PadShape::kRound}};
  for (auto [number, shape] : shapes) {
    // The x is the pad's name, which stands on the line after its data.
    const BoardDrawing d = Read("FP\r\n0 0 10 10 " + std::to_string(number) + " 0 0 1\r\nx\r\n");
    ASSERT_EQ(d.pads.size(), 1u) << number;
    EXPECT_EQ(d.pads[0].shape, shape) << number;
  }
}

// Half the width is added around a track: ends at 0 and 100 with width 10 give -5 to 105. An arc
// counts as its whole circle: mask 1 draws the upper right quadrant alone, yet radius 100 and
// width 10 give -105 to 105 both ways.
TEST(BoardReader, BoundsEncloseEveryShapeAsDrawn) {
  const std::vector<std::pair<std::string, Box>> cases = {
      {"FT\r\n0 0 100 0 10 1\r\n", {-5, -5, 105, 5}},
      {"FA\r\n0 0 100 1 10 1\r\n", {-105, -105, 105, 105}},
      {"FP\r\n100 100 60 40 2 0 0 1\r\nx\r\n", {70, 80, 130, 120}},
      {"FV\r\n100 100 50 10\r\n", {75, 75, 125, 125}},
      {"FF\r\n10 20 30 40 1\r\n", {10, 20, 30, 40}},
      {"FV\r\n0 0 10 1\r\nFV\r\n1000 -1000 20 1\r\n", {-5, -1010, 1010, 5}},
      {"PCB FILE 4\r\nENDPCB\r\n", Box{}}};
  // The two vias check that bounds grow to take in both shapes; the board without shapes must keep
  // a default Box.
  for (const auto& [board, bounds] : cases) EXPECT_EQ(Read(board).bounds, bounds) << board;
}

struct WalkCase {
  const char* name;
  // A std::string with an explicit length can hold the NUL case: a plain literal would be cut off
  // at the NUL, while its 18 bytes are all needed.
  std::string board;
  // Counts are enough here, because the cases differ in which lines are taken as keywords and not
  // in the numbers.
  std::size_t tracks;
  std::size_t texts;
};

class BoardWalkTest : public testing::TestWithParam<WalkCase> {};

// A record's data line, a pad's name, a string's text and the six lines after COMP are taken
// without a look for keywords. So FT, FT, 1 2 3 4 5 1 gives no track: the second FT is the data of
// the first, and the numbers are then an ordinary line. After FF it is different: an FT in place
// of the fill's data still starts a record, and one track results.
TEST_P(BoardWalkTest, TakesTheLinesAsTheRotateRunDoes) {
  const BoardDrawing d = Read(GetParam().board);
  EXPECT_EQ(d.tracks.size(), GetParam().tracks);
  // A string cut short before its text line still gives one text, while a component cut short
  // before its position lines gives none.
  EXPECT_EQ(d.texts.size(), GetParam().texts);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, BoardWalkTest, testing::Values(
    WalkCase{"KeywordWithOneFinalSpace", "FT \r\n1 2 3 4 5 1\r\n", 1, 0},
    WalkCase{"NoKeywords", "FT  \r\n1 2 3 4 5 1\r\n FT\r\n1 2 3 4 5 1\r\nft\r\n1 2 3 4 5 1\r\nFT 1\r\n1 2 3 4 5 1\r\n", 0, 0},
    WalkCase{"PadNameThatIsAKeyword", "FP\r\n1 2 3 4 1 0 0 1\r\nFT\r\n1 2 3 4 5 1\r\n", 1, 0},
    WalkCase{"StringTextThatIsAKeyword", "FS\r\n1 2 3 0 5 7\r\nFT\r\n1 2 3 4 5 1\r\n", 1, 1},
    WalkCase{"DataLineIsNoKeyword", "FT\r\nFT\r\n1 2 3 4 5 1\r\n", 0, 0},
    WalkCase{"FillDataLineIsOrdinaryForTheRotateRun", "FF\r\nFT\r\n1 2 3 4 5 1\r\n", 1, 0},
    WalkCase{"ComponentLinesAreNoKeywords", "COMP\r\nFT\r\nFT\r\nFT\r\nFT\r\nFT\r\nFT\r\n1 2 3 4 5 1\r\n", 0, 0},
    WalkCase{"RecordsInsideAComponent", "COMP\r\na\r\nb\r\nc\r\n 1 2 3 0 5 7\r\n 1 2 3 0 5 7\r\n1 2\r\nCT\r\n1 2 3 4 5 1\r\nENDCOMP\r\n", 1, 2},
    WalkCase{"ComponentCutShort", "COMP\r\na\r\nb", 0, 0},
    WalkCase{"StringCutShortBeforeItsText", "FS\r\n1 2 3 0 5 7", 0, 1},
    WalkCase{"LfLineEnds", "FT\n1 2 3 4 5 1\nFT\n1 2 3 4 5 1", 2, 0},
    WalkCase{"CrLineEnds", "FT\r1 2 3 4 5 1\rFT\r1 2 3 4 5 1\r", 2, 0},
    WalkCase{"CrCrIsAnEmptyLine", "FT\r\r1 2 3 4 5 1\r", 0, 0},
    WalkCase{"CtrlZEndsTheInput", "FT\r\n1 2 3 4 5 1\r\n\x1a" "FT\r\n1 2 3 4 5 1\r\n", 1, 0},
    WalkCase{"CtrlZInsideTheDataLine", "FT\r\n1 2 3 4 5 1\x1a" "0\r\n", 1, 0},
    WalkCase{"NulIsText", std::string("FT\r\n1 2 3 4 5 1\0\r\n", 18), 0, 0}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });
// clang-format on

TEST(BoardReader, ReadsTheRotateRunsKeywordsAndTheFills) {
  // The walk's keywords decide which lines are turned: the picture must see
  // records where the rotate run does.
  for (const std::string token :
       {"CP",   "FP", "FA", "CA",      "FV",  "CV",  "FS", "CS", "CT",    "FT",
        "COMP", "FF", "CF", "ENDCOMP", "PCB", "CPX", "C",  "",   "COMP1", "XX"}) {
    // Fills are records for the reader whatever RecordKindOf says of them, so they are added to
    // the expectation here.
    const bool fill = token == "FF" || token == "CF";
    // The token has no data after it: the keyword line by itself must set the flag.
    EXPECT_EQ(Read(token + "\r\n").has_records, fill || RecordKindOf(token) != RecordKind::kNone)
        << token;
  }
}

TEST(BoardReader, ReadsPcbRndsFormsAsTheOriginalOnes) {
  // Records on one line, and component texts placed without their leading
  // space, draw as the original form does; a line that only looks like a
  // record draws nothing.
  const std::string rest = "\r\n1\r\nFS\r\n10 20 60 1 7 6\r\nTEXT\r\n";
  // COMP is followed by six lines. Three are here; the two text positions and the component's own
  // position are added below.
  const std::string component = "COMP\r\nU1\r\nDIP\r\nNE555\r\n";
  const char* const records[][2] = {
      {"CP", "3000 2000 62 70 2 30 1 13"}, {"FA", "3000 2000 50 3 10 1"},
      {"FV", "3000 2000 50 28"},           {"CS", "3000 2000 60 17 7 6"},
      {"FT", "3000 2000 2000 3000 10 1"},  {"CF", "1000 1000 1500 3000 1"},
  };
  for (const auto& [keyword, data] : records) {
    const std::string original = std::string(keyword) + "\r\n" + data + rest;
    const BoardDrawing drawing = Read(original);
    EXPECT_EQ(Read(std::string(keyword) + " " + data + rest), drawing) << keyword;
    // A number after the keyword is not enough: with x among the data the record's shape is
    // missing, so the drawings must differ.
    EXPECT_TRUE(Read(std::string(keyword) + " 3000 x" + rest) != drawing) << keyword;
  }
  // The same lines as in with_spaces, but for the space before the two text positions.
  const std::string texts = "1763 3125 100 0 10 7\r\n1763 2925 100 1 10 7\r\n1650 1290\r\n";
  const BoardDrawing with_spaces =
      Read(component + " 1763 3125 100 0 10 7\r\n 1763 2925 100 1 10 7\r\n1650 1290\r\n");
  // Both texts must be there first, or two drawings that lack them would pass as equal.
  ASSERT_EQ(with_spaces.texts.size(), 2u);
  EXPECT_EQ(Read(component + texts), with_spaces);
}

TEST(BoardReader, HeaderAndRecordsSeen) {
  // The two flags are independent: a board can have a header without records, or records without a
  // header.
  EXPECT_TRUE(Read("PCB FILE 4\r\nFT\r\n").has_header);
  // The input ends right after the keyword, and it counts as a record even so.
  EXPECT_TRUE(Read("PCB FILE 4\r\nFT\r\n").has_records);
  EXPECT_FALSE(Read("PCB FILE 4\r\nENDPCB\r\n").has_records);
  EXPECT_FALSE(Read("FT\r\n1 2 3 4 5 1\r\n").has_header);
  EXPECT_FALSE(Read("Dear user,\r\nthis is a letter.\r\n").has_header);
  EXPECT_FALSE(Read("Dear user,\r\nthis is a letter.\r\n").has_records);
  // A record that comes to nothing was a record all the same.
  EXPECT_TRUE(Read("FT\r\nnot numbers\r\n").has_records);
}

struct AreaCase {
  const char* name;
  std::string board;
  // One mark for a shape, with a point that lies outside and the box of the shape as drawn. A
  // track from -1 100 to -2 100 has both ends outside and still gets one mark, at its first end.
  std::vector<OutsideShape> marks;
};

class BoardAreaTest : public testing::TestWithParam<AreaCase> {};

// The area goes from 0 to 32000 both ways, limits included: 32000 is inside, while 32001 and -1
// are not. What counts is the shape's own points and not its size: a pad at 10 10 that is 100 wide
// reaches to -40 and gets no mark. The mark's box does include the width, so a track of width 10
// that ends at x -1 has its left edge at -6.
TEST_P(BoardAreaTest, MarksEveryShapeWithAPointOutside) {
  EXPECT_EQ(Read(GetParam().board).outside_area, GetParam().marks);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, BoardAreaTest, testing::Values(
    AreaCase{"Inside", "FT\r\n0 0 32000 32000 10 1\r\nFV\r\n0 32000 100 20\r\n", {}},
    AreaCase{"SizesReachingOutsideDoNotCount", "FP\r\n10 10 100 100 1 0 0 1\r\nx\r\n", {}},
    AreaCase{"TrackEnd", "FT\r\n100 100 -1 100 10 1\r\nFT\r\n0 0 10 10 2 1\r\n", {{{-1, 100}, {-6, 95, 105, 105}}}},
    AreaCase{"BothTrackEnds", "FT\r\n-1 100 -2 100 2 1\r\n", {{{-1, 100}, {-3, 99, 0, 101}}}},
    AreaCase{"BeyondTheTop", "FV\r\n100 32001 50 10\r\n", {{{100, 32001}, {75, 31976, 125, 32026}}}},
    AreaCase{"ArcCentre", "FA\r\n-100 0 50 5 10 1\r\n", {{{-100, 0}, {-155, -55, -45, 55}}}},
    AreaCase{"PadCentre", "CP\r\n32100 100 20 40 2 0 0 1\r\nx\r\n", {{{32100, 100}, {32090, 80, 32110, 120}}}},
    AreaCase{"FillCorner", "FF\r\n40000 100 100 200 1\r\n", {{{40000, 100}, {100, 100, 40000, 200}}}},
    AreaCase{"TextPosition", "FS\r\n-50 100 100 0 5 7\r\nA\r\n", {{{-50, 100}, {-50, 100, 30, 200}}}},
    AreaCase{"ComponentText", "COMP\r\nA\r\nB\r\nC\r\n 1 2 100 0 5 7\r\n 1 -2 100 0 5 7\r\n1 1\r\n", {{{1, -2}, {1, -2, 81, 98}}}}),
    [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });
// clang-format on

std::string BoardPath(const std::string& name) {
  return testing_support::TestBoardPath(name);
}

std::vector<std::string> BoardNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VELMARO_TEST_BOARDS)) {
    // Whatever is not a .md file counts as a board, so a board put into the folder takes part in
    // the tests below without being listed.
    if (entry.path().extension() != ".md") names.push_back(entry.path().filename().string());
  }
  // The directory is iterated in an unspecified order; sorting makes the order of the boards the
  // same on every system.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Content(const std::string& path) {
  return testing_support::ReadFile(path);
}

/// The lines of a real board, which ends its lines with CR LF or LF alone.
std::vector<std::string_view> LinesOf(const std::string& board) {
  // The views point into the caller's string, which must outlive them and stay unchanged.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < board.size()) {
    std::size_t end = board.find('\n', start);
    // A last line without LF ends where the board ends.
    if (end == std::string::npos) end = board.size();
    std::string_view line(board.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // After a final LF, start equals the size and the loop ends, so no empty line is added.
    start = end + 1;
  }
  return lines;
}

/// How many records of the board start with one of `keywords`, counted
/// apart from the reader: real boards put their keywords on lines of their
/// own, or (pcb-rnd) before the record's numbers, and no data line starts
/// with a keyword.
std::size_t KeywordLines(const std::string& board,
                         std::initializer_list<std::string_view> keywords) {
  const std::vector<std::string_view> lines = LinesOf(board);
  return std::count_if(lines.begin(), lines.end(), [&](std::string_view line) {
    // Without a space, find gives npos and substr takes the whole line.
    const std::string_view first = line.substr(0, line.find(' '));
    // A minus or digit must follow the first space directly. For FT 100 200 the search starts at
    // index 3 and must hit there; for PCB FILE 4 it starts at 4 and hits at 9, so that line does
    // not qualify.
    const bool one_line = first.size() < line.size() &&
                          line.find_first_of("-0123456789", first.size() + 1) == first.size() + 1;
    return std::find(keywords.begin(), keywords.end(), first) != keywords.end() &&
           (first == line || one_line);
  });
}

/// The text-position lines of the components, two each, with their leading
/// space or (pcb-rnd) without.
std::size_t ComponentTextLines(const std::string& board) {
  return 2 * KeywordLines(board, {"COMP"});
}

// A record dropped as malformed would make a count too low, and a data line taken for a keyword
// would make it too high.
TEST(BoardReader, RealBoardsGiveAShapeForEveryRecord) {
  for (const std::string& name : BoardNames()) {
    const std::string board = Content(BoardPath(name));
    const BoardDrawing d = Read(board);
    EXPECT_TRUE(d.has_header) << name;
    EXPECT_TRUE(d.has_records) << name;
    EXPECT_EQ(d.tracks.size(), KeywordLines(board, {"FT", "CT"})) << name;
    EXPECT_EQ(d.pads.size(), KeywordLines(board, {"FP", "CP"})) << name;
    EXPECT_EQ(d.vias.size(), KeywordLines(board, {"FV", "CV"})) << name;
    EXPECT_EQ(d.fills.size(), KeywordLines(board, {"FF", "CF"})) << name;
    // A mask with gaps, such as 5, gives two arcs for one record, so there can be more arcs than
    // records.
    EXPECT_GE(d.arcs.size(), KeywordLines(board, {"FA", "CA"})) << name;
    // Component texts have no keyword of their own: each COMP adds two to the FS and CS records.
    EXPECT_EQ(d.texts.size(), KeywordLines(board, {"FS", "CS"}) + ComponentTextLines(board))
        << name;
    EXPECT_TRUE(d.outside_area.empty()) << name;
    EXPECT_FALSE(d.bounds.IsEmpty()) << name;
  }
}

TEST(BoardReader, ChunksOfAnySizeGiveTheSameDrawing) {
  for (const std::string& name : BoardNames()) {
    const std::string board = Content(BoardPath(name));
    const BoardDrawing whole = Read(board);
    // Chunks of one byte put a border inside each keyword, number and CR LF; the larger sizes let
    // a chunk hold parts of several lines.
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 4096u}) {
      BoardReader reader;
      for (std::size_t at = 0; at < board.size(); at += chunk) {
        // For the last chunk, substr stops at the end of the board.
        reader.Feed(std::string_view(board).substr(at, chunk));
      }
      // On a failure this prints the board's name and the chunk size instead of two whole
      // drawings.
      EXPECT_TRUE(reader.Finish() == whole) << name << " in chunks of " << chunk;
    }
  }
}

// A CR at the end of a chunk must be remembered. If the LF that opens the next chunk counted as a
// second line end, the first FT would get an empty data line and its track would be lost.
TEST(BoardReader, LineEndsSplitAcrossChunks) {
  const std::string board = "FT\r\n1 2 3 4 5 1\r\nFT\r1 2 3 4 5 1\rFT\n1 2 3 4 5 1\n";
  // The first and the last cut leave one of the two chunks empty, which must change nothing.
  for (std::size_t cut = 0; cut <= board.size(); ++cut) {
    BoardReader reader;
    reader.Feed(std::string_view(board).substr(0, cut));
    reader.Feed(std::string_view(board).substr(cut));
    EXPECT_EQ(reader.Finish().tracks.size(), 3u) << "cut at " << cut;
  }
}

TEST(ReadBoardDrawing, ReadsAFileAsTheReaderReadsItsBytes) {
  TempFolder folder;
  // The literal is split after the Ctrl-Z because the F of FT is a hexadecimal digit and would
  // otherwise become part of the escape.
  const std::string board =
      "PCB FILE 4\rFT\n1 2 3 4 5 1\r\nFS\r\n1 2 3 0 5 7\r\ntext\x1a"
      "FT\r\n";
  WriteFile(folder / "board.pcb", board);
  EXPECT_TRUE(ReadBoardDrawing(SystemFileSystem(), folder / "board.pcb") == Read(board));
  for (const std::string& name : BoardNames()) {
    EXPECT_TRUE(ReadBoardDrawing(SystemFileSystem(), BoardPath(name)) ==
                Read(Content(BoardPath(name))))
        << name;
  }
}

TEST(ReadBoardDrawing, RaisesTheFileErrors) {
  TempFolder folder;
  try {
    ReadBoardDrawing(SystemFileSystem(), folder / "missing.pcb");
    // Reached when the call raised nothing; without it, a missing exception would let the test
    // pass.
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    // The code tells what went wrong, and the role which of the run's files it concerns.
    EXPECT_EQ(e.code(), 2);
    EXPECT_EQ(e.role(), kBoardToTurnRole);
  }
}

}  // namespace
}  // namespace velmaro
