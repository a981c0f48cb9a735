/*
 * Checks the turning of a whole board, in which the fields that carry a direction (pad sizes, arc
 * quadrants, text rotations, fill corners) turn along with the positions. The tests climb in
 * layers: first the arithmetic on angles, masks and rotations, then TurnLineDirection on one split
 * line, then RotateRun from an input file to an output file. The file tests run the whole-board
 * mode and, for comparison, the mode that turns positions alone. Angles that are no multiple of 90
 * degrees must be refused as soon as an object depends on direction, and an existing output must
 * survive that. The last tests compare runs over real boards, where no expected output is written
 * down.
 */
#include "board/whole_board.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "run/rotate_run.h"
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
using testing_support::WriteFile;

// An angle and the quarter turns it must count as. No value means the angle is refused, either
// because it is no exact multiple of 90 or because it lies beyond a million full turns: 360e6 is
// still taken, 360e6 + 90 is not.
struct QuarterTurnCase {
  double degrees;
  // From 0 to 3 when present, for negative angles too: -450 is five quarter turns backwards, which
  // end where three forwards do.
  std::optional<int> turns;
};

class QuarterTurnsTest : public testing::TestWithParam<QuarterTurnCase> {};

// There is no tolerance around a multiple of 90: 89.99999999999999 and 1e-300 must give no value.
// A rounding reader would turn directed fields by an angle that differs from the one the positions
// turn by.
TEST_P(QuarterTurnsTest, CountsWholeQuarterTurnsModuloFour) {
  EXPECT_EQ(QuarterTurnsOf(GetParam().degrees), GetParam().turns) << GetParam().degrees;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Angles, QuarterTurnsTest, testing::Values(
    QuarterTurnCase{0, 0}, QuarterTurnCase{-0.0, 0}, QuarterTurnCase{90, 1}, QuarterTurnCase{180, 2},
    QuarterTurnCase{270, 3}, QuarterTurnCase{360, 0}, QuarterTurnCase{450, 1},
    QuarterTurnCase{-90, 3}, QuarterTurnCase{-180, 2}, QuarterTurnCase{-450, 3},
    QuarterTurnCase{360e6, 0}, QuarterTurnCase{-360e6 + 90, 1},
    QuarterTurnCase{45, std::nullopt}, QuarterTurnCase{90.5, std::nullopt},
    QuarterTurnCase{89.99999999999999, std::nullopt}, QuarterTurnCase{1e-300, std::nullopt},
    QuarterTurnCase{360e6 + 90, std::nullopt}, QuarterTurnCase{9e15, std::nullopt},
    QuarterTurnCase{1e300, std::nullopt}));
// clang-format on

TEST(WholeDecimalReading, TakesASignAndDigitsOnly) {
  EXPECT_EQ(WholeDecimalReading("12"), 12);
  EXPECT_EQ(WholeDecimalReading("-3"), -3);
  EXPECT_EQ(WholeDecimalReading("+4"), 4);
  // Leading zeros do not switch to octal, and the value does not keep them. A caller that wants
  // the text unchanged has to hold on to the text itself.
  EXPECT_EQ(WholeDecimalReading("007"), 7);
  // The whole text has to be the number: a space, a second sign or anything after the digits
  // spoils it. The last entry has only digits but is too large for 64 bits, so overflow must also
  // give no value instead of a wrapped or clamped one.
  for (const char* text : {"", "+", "-", "+-4", "1.0", "0x10", "$10", " 1", "1 ", "1e3", "x",
                           "99999999999999999999"}) {
    EXPECT_EQ(WholeDecimalReading(text), std::nullopt) << text;
  }
}

TEST(TurnedArcMask, QuadrantsTurnCounterClockwise) {
  // 1 upper right, 2 upper left, 4 lower left, 8 lower right.
  struct Case {
    // One bit per quadrant. A quarter turn moves each bit to the next higher one, and 8 wraps
    // round to 1: mask 9 (8 + 1, the right half) becomes 1 + 2 = 3, the upper half.
    std::int64_t mask;
    int turns;
    std::int64_t turned;
  };
  // clang-format off
  const std::vector<Case> cases{
      {1, 1, 2}, {2, 1, 4}, {4, 1, 8}, {8, 1, 1}, {9, 1, 3}, {3, 1, 6}, {12, 1, 9},
      {1, 2, 4}, {6, 2, 9}, {7, 2, 13}, {14, 2, 11},
      {1, 3, 8}, {3, 3, 9}, {11, 3, 13},
      {5, 0, 5}, {13, 0, 13},
      // Full circles to every reader.
      {0, 1, 0}, {15, 1, 15}, {16, 1, 16}, {17, 3, 17}, {-1, 1, -1}, {-6, 2, -6}};
  // clang-format on
  for (const Case& c : cases) {
    // Only masks from 1 to 14 describe a partial arc and turn. 0, 15 and everything outside the
    // four bits, negative numbers included, must come back unchanged, even where the low bits
    // alone would turn, as in 17.
    EXPECT_EQ(TurnedArcMask(c.mask, c.turns), c.turned) << c.mask << " by " << c.turns;
  }
}

// Runs over every partial arc, so a wrong wrap at bit 8 cannot hide behind the chosen cases above.
// Besides the full circle, one turn followed by two must equal three at once, which ties the turn
// counts to each other.
TEST(TurnedArcMask, FourQuarterTurnsGiveEveryMaskBack) {
  for (std::int64_t mask = 1; mask <= 14; ++mask) {
    std::int64_t turned = mask;
    for (int i = 0; i < 4; ++i) turned = TurnedArcMask(turned, 1);
    EXPECT_EQ(turned, mask);
    EXPECT_EQ(TurnedArcMask(TurnedArcMask(mask, 1), 2), TurnedArcMask(mask, 3));
  }
}

TEST(TurnedTextRotation, DirectionTurnsForwardsOrMirroredBackwards) {
  struct Case {
    // The two lowest bits are the direction, and the bit of value 16 marks mirrored text, whose
    // direction counts down. 0 by one turn gives 1, but 16 gives 19: direction 0 steps back to 3
    // and the 16 stays. In 20 the bit of value 4 stays as well, giving 16 + 4 + 3 = 23. Negative
    // rotations are left as they are.
    std::int64_t rotation;
    int turns;
    std::int64_t turned;
  };
  // clang-format off
  const std::vector<Case> cases{
      {0, 1, 1}, {1, 1, 2}, {3, 1, 0}, {0, 2, 2}, {1, 3, 0}, {2, 0, 2},
      {16, 1, 19}, {17, 1, 16}, {19, 2, 17}, {18, 3, 19},
      // Bits above the direction stay.
      {5, 1, 6}, {7, 1, 4}, {20, 1, 23}, {33, 2, 35}, {1024, 3, 1027},
      {-1, 1, -1}, {-4, 2, -4}};
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(TurnedTextRotation(c.rotation, c.turns), c.turned) << c.rotation << " by " << c.turns;
  }
}

// One data line and what TurnLineDirection must make of it. The positions in the line are taken as
// already turned, so they are the same before and after, except for a fill, whose corners are
// themselves the directed field.
struct DirectedLineCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  DirectedField field;
  std::string line;  // a data line, its positions turned
  double degrees;
  std::string turned;   // the line afterwards, or as it was when it fails
  std::string failure;  // the message, or empty when the line turns
  // Whether the angle must be asked for. A line too short to hold its field, such as a pad line
  // ending after one size, leaves it unasked and therefore passes at 45 degrees. A component text
  // without a rotation does ask, but is not refused.
  bool asks_angle;
  // Used for the angle in the failure message. It stands last with a default so that a case needs
  // to give it only when it differs.
  char decimal_separator = '.';
};

class TurnLineDirectionTest : public testing::TestWithParam<DirectedLineCase> {};

/// What names the line's object in a failure: its record's keyword, or a
/// component's designator.
const char* RecordOf(DirectedField field) {
  // There is no default label: kNone leaves the switch and gets the name of a via, a record
  // without a directed field. No expected message contains that name, because such a line is never
  // refused.
  switch (field) {
    case DirectedField::kPadSizes:
      return "FP";
    case DirectedField::kArcMask:
      return "CA";
    case DirectedField::kTextDirection:
      return "FS";
    case DirectedField::kComponentText:
      return "R7";
    case DirectedField::kFillCorners:
      return "FF";
    case DirectedField::kNone:
      break;
  }
  return "FV";
}

TEST_P(TurnLineDirectionTest, TurnsTheFieldOrRefusesTheAngle) {
  const DirectedLineCase& c = GetParam();
  Tokens tokens;
  TokenCount count = 0;
  SplitLine(c.line, count, tokens);
  // Counts the calls of the angle callback. The check at the end asks for exactly one or none, so
  // asking twice for the same line fails too.
  int asked = 0;
  std::string failure;
  try {
    // Changes the tokens in place. The 12 is the line number that Refusal expects at the start of
    // the message.
    TurnLineDirection(
        c.field, tokens, count,
        [&] {
          ++asked;
          return TurnAngle(c.degrees);
        },
        RecordOf(c.field), 12, c.decimal_separator);
  } catch (const EWholeBoardAngle& e) {
    // The failure is kept instead of ending the test here, because the tokens are still compared
    // afterwards: a refused line must be left as it was, not half turned.
    failure = e.what();
  }
  std::string turned;
  // Joins with single spaces, which restores the leading space of a component text. Its first
  // token is empty, so all its fields sit one place further right than in the other records.
  for (TokenCount i = 0; i < count; ++i) turned += (i > 0 ? " " : "") + tokens[i];
  EXPECT_EQ(turned, c.turned);
  EXPECT_EQ(failure, c.failure);
  EXPECT_EQ(asked, c.asks_angle ? 1 : 0);
}

// Builds the full expected message. The angle comes as text, not as a number, so that a case can
// demand the decimal comma, as in 22,5.
std::string Refusal(const std::string& object, const std::string& degrees) {
  return "Line 12: " + object + " cannot turn by " + degrees +
         " degrees; the whole board turns only by multiples of 90 degrees (up to a million "
         "turns), the default mode turns positions at any angle";
}

using enum DirectedField;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, TurnLineDirectionTest, testing::Values(
    DirectedLineCase{"PadBy90", kPadSizes, "3000 2000 62 70 2 30 1 13", 90, "3000 2000 70 62 2 30 1 13", "", true},
    DirectedLineCase{"PadBy180", kPadSizes, "3000 2000 62 70 2 30 1 13", 180, "3000 2000 62 70 2 30 1 13", "", true},
    DirectedLineCase{"PadBy450", kPadSizes, "3000 2000 62 70 2", 450, "3000 2000 70 62 2", "", true},
    DirectedLineCase{"PadByMinus90", kPadSizes, "3000 2000 62 70 2", -90, "3000 2000 70 62 2", "", true},
    DirectedLineCase{"PadSizesOfOneValueSwapAsTexts", kPadSizes, "3000 2000 062 62 1", 270, "3000 2000 62 062 1", "", true},
    DirectedLineCase{"PadWithoutSizes", kPadSizes, "3000 2000 62", 45, "3000 2000 62", "", false},
    DirectedLineCase{"RoundPadByAnyAngle", kPadSizes, "3000 2000 62 62 1 30", 45, "3000 2000 62 62 1 30", "", true},
    DirectedLineCase{"OblongPadBy45", kPadSizes, "3000 2000 62 70 1 30", 45, "3000 2000 62 70 1 30", Refusal("the FP pad of 62 x 70, shape 1", "45"), true},
    DirectedLineCase{"SquarePadBy45", kPadSizes, "3000 2000 62 62 2", 45, "3000 2000 62 62 2", Refusal("the FP pad of 62 x 62, shape 2", "45"), true},
    DirectedLineCase{"ArcBy90", kArcMask, "3000 2000 50 9 10 7", 90, "3000 2000 50 3 10 7", "", true},
    DirectedLineCase{"ArcByMinus90", kArcMask, "3000 2000 50 9 10 7", -90, "3000 2000 50 12 10 7", "", true},
    DirectedLineCase{"ArcBy720", kArcMask, "3000 2000 50 9 10 7", 720, "3000 2000 50 9 10 7", "", true},
    DirectedLineCase{"ArcMaskWrittenAnew", kArcMask, "3000 2000 50 01", 180, "3000 2000 50 4", "", true},
    DirectedLineCase{"ArcMaskTextKeptByZero", kArcMask, "3000 2000 50 +02", 0, "3000 2000 50 +02", "", true},
    DirectedLineCase{"FullCircleTextKept", kArcMask, "3000 2000 50 015 10", 90, "3000 2000 50 015 10", "", true},
    DirectedLineCase{"ArcMaskNoNumber", kArcMask, "3000 2000 50 x", 90, "3000 2000 50 x", "", true},
    DirectedLineCase{"PartialArcBy45", kArcMask, "3000 2000 50 9", 45, "3000 2000 50 9", Refusal("the CA arc with quadrants 9", "45"), true},
    DirectedLineCase{"FullCircleBy45", kArcMask, "3000 2000 50 15", 45, "3000 2000 50 15", "", true},
    DirectedLineCase{"StringBy90", kTextDirection, "3000 2000 60 0 10 7", 90, "3000 2000 60 1 10 7", "", true},
    DirectedLineCase{"StringByMinus270", kTextDirection, "3000 2000 60 3 10 7", -270, "3000 2000 60 0 10 7", "", true},
    DirectedLineCase{"MirroredStringBy90", kTextDirection, "3000 2000 60 17 10 7", 90, "3000 2000 60 16 10 7", "", true},
    DirectedLineCase{"NegativeRotationStays", kTextDirection, "3000 2000 60 -1 10 7", 90, "3000 2000 60 -1 10 7", "", true},
    DirectedLineCase{"RotationTextKeptBy360", kTextDirection, "3000 2000 60 002", 360, "3000 2000 60 002", "", true},
    DirectedLineCase{"StringWithoutRotation", kTextDirection, "3000 2000 60", 45, "3000 2000 60", "", false},
    DirectedLineCase{"StringBy45", kTextDirection, "3000 2000 60 0", 45, "3000 2000 60 0", Refusal("the FS string", "45"), true},
    DirectedLineCase{"StringByDecimalComma", kTextDirection, "3000 2000 60 0", 22.5, "3000 2000 60 0", Refusal("the FS string", "22,5"), true, ','},
    DirectedLineCase{"ComponentTextBy90", kComponentText, " 3000 2000 60 3 10 7", 90, " 3000 2000 60 0 10 7", "", true},
    DirectedLineCase{"ComponentTextWithoutRotation", kComponentText, " 3000 2000 60", 45, " 3000 2000 60", "", true},
    DirectedLineCase{"ComponentTextBy45", kComponentText, " 3000 2000 60 3", 45, " 3000 2000 60 3", Refusal("a text of component R7", "45"), true},
    DirectedLineCase{"FillCornersBy90", kFillCorners, "2000 3000 1800 3100 1", 90, "1800 3000 2000 3100 1", "", true},
    DirectedLineCase{"FillCornersBy180", kFillCorners, "1000 2000 900 1800 1", 180, "900 1800 1000 2000 1", "", true},
    DirectedLineCase{"FillCornersInOrder", kFillCorners, "900 1800 1000 2000", 270, "900 1800 1000 2000", "", true},
    DirectedLineCase{"FillWithOneCornerBy45", kFillCorners, "3000 2000", 45, "3000 2000", Refusal("the FF fill", "45"), true},
    DirectedLineCase{"FillWithoutACorner", kFillCorners, "3000", 45, "3000", "", false},
    DirectedLineCase{"NoDirectedField", kNone, "3000 2000 62 70 2", 45, "3000 2000 62 70 2", "", false}),
    [](const testing::TestParamInfo<DirectedLineCase>& info) { return info.param.name; });
// clang-format on

struct TurnedBoard {
  std::string output;
  std::vector<std::string> log;
};

// Runs the complete rotation on a board given as text, in a folder of its own, so that cases
// cannot see each other's files. Only the angle is set in the fields; the expected positions rely
// on the other defaults of Fields.
TurnedBoard RotateWholeBoard(const std::string& board, const std::string& angle,
                             TurnMode mode = TurnMode::kWholeBoard) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", board);
  Fields fields;
  // Text, as the run itself has to read the number from it.
  fields.angle = angle;
  RecordingLog log;
  RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, '.'}, mode);
  return {ReadFile(folder / "out.pcb"), log.lines};
}

// A small board and the exact bytes expected back. Every expected output ends in one more empty
// line than its input, because the run adds it.
struct RecordCase {
  const char* name;
  const char* angle;
  std::string input;
  std::string output;
};

class WholeBoardWalkTest : public testing::TestWithParam<RecordCase> {};

// Goes through reading, splitting, turning and writing, so the cases also fix how texts survive.
// In "a  2" the pad sizes are "a" and an empty token; swapped, they are written as "  a 2". For a
// fill by 90 degrees, 3000 2000 and 3100 2200 turn to 2000 3000 and 1800 3100; then each
// coordinate is put lower first, giving 1800 3000 2000 3100. The ends of a track are not
// reordered.
TEST_P(WholeBoardWalkTest, TurnsDirectedFieldsWithThePositions) {
  EXPECT_EQ(RotateWholeBoard(GetParam().input, GetParam().angle).output, GetParam().output);
}

// About (2000, 2000): by 90 degrees 3000 2000 -> 2000 3000, by 180 -> 1000 2000, by 270 -> 2000
// 1000.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, WholeBoardWalkTest, testing::Values(
    RecordCase{"PadBy90", "90", "FP\r\n3000 2000 62 70 2 30 1 13\r\n1\r\n", "FP\r\n2000 3000 70 62 2 30 1 13\r\n1\r\n\r\n"},
    RecordCase{"PadBy180", "180", "CP\r\n3000 2000 62 70 2 30 1 13\r\n", "CP\r\n1000 2000 62 70 2 30 1 13\r\n\r\n"},
    RecordCase{"PadBy270", "270", "CP\r\n3000 2000 62 070 2\r\n", "CP\r\n2000 1000 070 62 2\r\n\r\n"},
    RecordCase{"PadSizesSwapAsTexts", "-90", "FP\r\n3000 2000 a  2\r\n", "FP\r\n2000 1000  a 2\r\n\r\n"},
    RecordCase{"PadWithoutSizes", "90", "FP\r\n3000 2000 62\r\n", "FP\r\n2000 3000 62\r\n\r\n"},
    RecordCase{"ArcBy90", "90", "FA\r\n3000 2000 50 9 10 7\r\n", "FA\r\n2000 3000 50 3 10 7\r\n\r\n"},
    RecordCase{"ArcBy450", "450", "CA\r\n3000 2000 50 12 10 7\r\n", "CA\r\n2000 3000 50 9 10 7\r\n\r\n"},
    RecordCase{"ArcFullCircle", "90", "CA\r\n3000 2000 50 15 10 7\r\n", "CA\r\n2000 3000 50 15 10 7\r\n\r\n"},
    RecordCase{"ArcMaskNoNumber", "90", "FA\r\n3000 2000 50 0x1 10 7\r\n", "FA\r\n2000 3000 50 0x1 10 7\r\n\r\n"},
    RecordCase{"ArcMaskWithLeadingZero", "180", "FA\r\n3000 2000 50 01\r\n", "FA\r\n1000 2000 50 4\r\n\r\n"},
    RecordCase{"StringBy90", "90", "FS\r\n3000 2000 60 0 10 7\r\nTEXT\r\n", "FS\r\n2000 3000 60 1 10 7\r\nTEXT\r\n\r\n"},
    RecordCase{"StringBy270", "270", "CS\r\n3000 2000 60 2 10 7\r\n", "CS\r\n2000 1000 60 1 10 7\r\n\r\n"},
    RecordCase{"MirroredString", "90", "FS\r\n3000 2000 60 16 10 8\r\n", "FS\r\n2000 3000 60 19 10 8\r\n\r\n"},
    RecordCase{"NegativeRotation", "90", "FS\r\n3000 2000 60 -1 10 8\r\n", "FS\r\n2000 3000 60 -1 10 8\r\n\r\n"},
    RecordCase{"StringWithoutRotation", "90", "FS\r\n3000 2000 60\r\n", "FS\r\n2000 3000 60\r\n\r\n"},
    RecordCase{"Via", "90", "FV\r\n3000 2000 50 28\r\n", "FV\r\n2000 3000 50 28\r\n\r\n"},
    RecordCase{"Track", "90", "FT\r\n3000 2000 2000 3000 10 1\r\n", "FT\r\n2000 3000 1000 2000 10 1\r\n\r\n"},
    RecordCase{"FillBy90", "90", "FF\r\n3000 2000 3100 2200 1\r\n", "FF\r\n1800 3000 2000 3100 1\r\n\r\n"},
    RecordCase{"FillBy180", "180", "CF\r\n3000 2000 3100 2200 6\r\n", "CF\r\n900 1800 1000 2000 6\r\n\r\n"},
    RecordCase{"FillWithOneCorner", "180", "FF\r\n3000 2000\r\n", "FF\r\n1000 2000\r\n\r\n"},
    RecordCase{"Component", "90",
               "COMP\r\nR7\r\nAXIAL0.4\r\n4k7\r\n 3000 2000 60 3 10 7\r\n 3000 2000 60 16 10 7\r\n3000 2000 1 1 2\r\n",
               "COMP\r\nR7\r\nAXIAL0.4\r\n4k7\r\n 2000 3000 60 0 10 7\r\n 2000 3000 60 19 10 7\r\n2000 3000 1 1 2\r\n\r\n"},
    RecordCase{"QuarterTurnByZero", "0", "FP\r\n3000 2000 62 70\r\nFA\r\n3000 2000 50 3\r\n",
               "FP\r\n3000 2000 62 70\r\nFA\r\n3000 2000 50 3\r\n\r\n"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });
// clang-format on

TEST(WholeBoard, FillsAreNoRecordsInTheDefaultMode) {
  const std::string board = "FF\r\n3000 2000 3100 2200 1\r\n";
  const TurnedBoard run = RotateWholeBoard(board, "90", TurnMode::kPositions);
  // The fill's lines pass through untouched, and only the final empty line is added.
  EXPECT_EQ(run.output, board + "\r\n");
  EXPECT_TRUE(run.log.empty());
}

TEST(WholeBoard, FillCornersAreLoggedAsATracksAre) {
  const TurnedBoard whole = RotateWholeBoard("FF\r\n3000 2000 3100 2200 1\r\n", "90");
  const TurnedBoard track = RotateWholeBoard("FT\r\n3000 2000 3100 2200 1\r\n", "90");
  // The same coordinates as a track must log the same, so the reordering of a fill's corners must
  // not show in the log.
  EXPECT_EQ(whole.log, track.log);
  // Without this, two empty logs would pass as equal.
  EXPECT_EQ(whole.log.size(), 2u);
}

// A board turned by 45 degrees, with the message of its first object that cannot turn so. Line
// numbers start at 1, count empty lines and point at the data line, not at the keyword before it.
struct RefusalCase {
  const char* name;
  std::string board;
  std::string message;  // empty: the board turns
};

class NoQuarterTurnTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(NoQuarterTurnTest, RefusesTheFirstDirectedObject) {
  const std::string& board = GetParam().board;
  TempFolder folder;
  WriteFile(folder / "in.pcb", board);
  // An earlier output, there to show that a refused run does not overwrite it.
  WriteFile(folder / "out.pcb", "previous");
  Fields fields;
  fields.angle = "45";
  RecordingLog log;
  const auto run = [&](TurnMode mode) {
    RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, '.'}, mode);
  };
  // Nothing on this board depends on direction: pads are round, arcs are full circles or fields
  // are missing. Both modes must then write the same bytes. Round means shape 1 with sizes equal
  // as numbers, so 062 and 62 count as equal.
  if (GetParam().message.empty()) {
    run(TurnMode::kWholeBoard);
    // Read before the second run, which writes to the same path.
    const std::string whole = ReadFile(folder / "out.pcb");
    run(TurnMode::kPositions);
    EXPECT_EQ(whole, ReadFile(folder / "out.pcb"));
    return;
  }
  try {
    run(TurnMode::kWholeBoard);
    FAIL() << "no failure";
  } catch (const EWholeBoardAngle& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
  EXPECT_EQ(ReadFile(folder / "out.pcb"), "previous");
  // Only the input and the earlier output may remain; a leftover working file would make a third
  // entry.
  EXPECT_EQ(folder.Entries().size(), 2u);
}

const std::string kRest =
    " cannot turn by 45 degrees; the whole board turns only by multiples of 90 degrees (up to a "
    "million turns), the default mode turns positions at any angle";
const std::string kTracksAndVias =
    "PCB FILE 4\r\nFT\r\n3000 2000 2000 3000 10 1\r\nFV\r\n10 20 50 28\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Boards, NoQuarterTurnTest, testing::Values(
    RefusalCase{"TracksViasAndRoundPads", kTracksAndVias + "CP\r\n3000 2000 62 62 1 30 1 13\r\nFP\r\n3000 2000 062 62 1\r\n", ""},
    RefusalCase{"FullCircles", "FA\r\n3000 2000 50 15 1\r\nCA\r\n3000 2000 50 0 1\r\nCA\r\n3000 2000 50 -3 1\r\nCA\r\n3000 2000 50 16\r\nFA\r\n3000 2000 50 x\r\n", ""},
    RefusalCase{"ShortLines", "FS\r\n3000 2000 60\r\nFA\r\n3000 2000 50\r\nFP\r\n3000 2000 62\r\nFF\r\n3000\r\n", ""},
    RefusalCase{"OblongPad", kTracksAndVias + "FP\r\n3000 2000 62 70 1 30 1 13\r\n", "Line 7: the FP pad of 62 x 70, shape 1" + kRest},
    RefusalCase{"SquarePad", "CP\r\n3000 2000 62 62 2\r\n", "Line 2: the CP pad of 62 x 62, shape 2" + kRest},
    RefusalCase{"PartialArc", "CA\r\n3000 2000 50 15 1\r\nFA\r\n3000 2000 50 9 1\r\n", "Line 4: the FA arc with quadrants 9" + kRest},
    RefusalCase{"String", "\r\nFS\r\n3000 2000 60 0 10 7\r\nTEXT\r\n", "Line 3: the FS string" + kRest},
    RefusalCase{"Fill", "CF\r\n3000 2000 3100 2200 1\r\n", "Line 2: the CF fill" + kRest},
    RefusalCase{"FillWithOneCorner", "FF\r\n3000 2000 1\r\n", "Line 2: the FF fill" + kRest},
    RefusalCase{"ComponentText", "COMP\r\nR7\r\nAXIAL0.4\r\n4k7\r\n 3000 2000 60 3 10 7\r\n", "Line 5: a text of component R7" + kRest}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });
// clang-format on

TEST(WholeBoard, TheRefusalNamesTheAngleAsRead) {
  TempFolder folder;
  WriteFile(folder / "in.pcb", "FS\r\n3000 2000 60 0\r\n");
  Fields fields;
  // The message must show the number the run used, not the text that was typed.
  fields.angle = "12.5x";  // read leniently: 125
  RecordingLog log;
  try {
    RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, ','},
              TurnMode::kWholeBoard);
    FAIL() << "no failure";
  } catch (const EWholeBoardAngle& e) {
    EXPECT_EQ(e.line(), 2u);
    EXPECT_EQ(e.reason(),
              "the FS string cannot turn by 125 degrees; the whole board turns only "
              "by multiples of 90 degrees (up to a million turns), the default mode "
              "turns positions at any angle");
  }
  // A well-formed number with a point is read as 22.5 although the run's separator is a comma. The
  // separator shows only when the angle is written into the message.
  fields.angle = "22.5";
  EXPECT_THROW(
      try {
        RotateRun(SystemFileSystem(), folder / "in.pcb", folder / "out.pcb", {fields, log, ','},
                  TurnMode::kWholeBoard);
      } catch (const EWholeBoardAngle& e) {
        EXPECT_NE(std::string(e.what()).find(" 22,5 degrees"), std::string::npos) << e.what();
        // Thrown on so that EXPECT_THROW still sees the exception after its text has been checked.
        throw;
      },
      EWholeBoardAngle);
}

// Real boards: four quarter turns of the whole board give every line back as
// a turn by 0 writes it, and two give what one half turn gives.
class RealBoardTest : public testing::TestWithParam<const char*> {};

// Takes off the line end that each run adds. Without this, every further run on its own output
// would lengthen the board by an empty line.
std::string WithoutFinalLine(const std::string& output) {
  return output.substr(0, output.size() - 2);
}

TEST_P(RealBoardTest, QuarterTurnsAddUp) {
  const std::string file = ReadFile(testing_support::TestBoardPath(GetParam()));
  ASSERT_FALSE(file.empty());
  // Some boards write component text positions without their leading space,
  // which the first run adds: from then on every run reads the same tokens.
  const std::string board = WithoutFinalLine(RotateWholeBoard(file, "0").output);
  // Two chains start from the same board and go through the same number of runs, so whatever a run
  // changes apart from turning happens to both and cancels out.
  std::string quarter = board;
  std::string none = board;
  for (int i = 1; i <= 4; ++i) {
    quarter = WithoutFinalLine(RotateWholeBoard(quarter, "90").output);
    none = WithoutFinalLine(RotateWholeBoard(none, "0").output);
    if (i == 2) {
      const std::string half = WithoutFinalLine(RotateWholeBoard(board, "180").output);
      // The half turn took one run and the two quarter turns took two, so a turn by 0 is added to
      // make the counts equal.
      EXPECT_EQ(quarter, WithoutFinalLine(RotateWholeBoard(half, "0").output));
    }
  }
  EXPECT_EQ(quarter, none);
}

TEST_P(RealBoardTest, PositionsAndLogAreThoseOfTheDefaultMode) {
  const std::string board = ReadFile(testing_support::TestBoardPath(GetParam()));
  const TurnedBoard whole = RotateWholeBoard(board, "90");
  const TurnedBoard positions = RotateWholeBoard(board, "90", TurnMode::kPositions);
  // Turning directed fields must neither add log entries nor change any.
  EXPECT_EQ(whole.log, positions.log);
  // Line by line, only the directed fields differ: pad sizes, or one arc
  // mask or text rotation; never a line's first pair.
  std::istringstream whole_lines(whole.output);
  std::istringstream position_lines(positions.output);
  std::string a;
  std::string b;
  std::size_t lines = 0;
  std::size_t differing = 0;
  while (std::getline(whole_lines, a) && std::getline(position_lines, b)) {
    ++lines;
    if (a == b) continue;
    ++differing;
    Tokens ta;
    Tokens tb;
    TokenCount ca = 0;
    TokenCount cb = 0;
    SplitLine(a, ca, ta);
    SplitLine(b, cb, tb);
    // Stops the test on a mismatch, since the comparisons below pair the tokens by index.
    ASSERT_EQ(ca, cb) << a;
    EXPECT_EQ(ta[0], tb[0]) << "line " << lines << ": " << a;
    EXPECT_EQ(ta[1], tb[1]) << "line " << lines << ": " << a;
    int fields = 0;
    for (int i = 2; i < ca; ++i) fields += ta[i] != tb[i];
    // Two is the swap of a pad's sizes; an arc mask or a text rotation changes one token.
    EXPECT_LE(fields, 2) << "line " << lines << ": " << a;
  }
  EXPECT_FALSE(std::getline(whole_lines, a) || std::getline(position_lines, b));
  // The limits above would also hold if the whole-board mode turned no directed field at all, so
  // at least one line has to differ.
  EXPECT_GT(differing, 0u);
}

// A board added here must not contain FF or CF fills with corners: only the whole-board mode turns
// and logs them, so the logs would differ. A partial arc mask written as 01 would fail too, since
// four quarter turns write it back as 1 while turns by 0 keep the text.
INSTANTIATE_TEST_SUITE_P(Boards, RealBoardTest,
                         testing::Values("kicad_DEMO.PCB", "kicad_PRJ.PCB", "kicad_PRJ2.PCB",
                                         "pcbrnd_LCmeter_nopoly.pcb", "pcbrnd_fourLayerTestTwo.pcb",
                                         "pcbrnd_pcblib-map_nopoly.pcb"));

}  // namespace
}  // namespace velmaro
