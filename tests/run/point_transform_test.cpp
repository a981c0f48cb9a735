/*
 * Checks how AdjustPoint rewrites a coordinate pair held as text: it turns the pair about a
 * centre, adds offsets, rounds to whole numbers and appends a line to a log. Angle, centre and
 * offsets come from a Fields source, which also records the order in which it is asked, and a
 * RecordingLog keeps the lines for comparison. A table of points covers the arithmetic and the
 * reading of odd texts; single tests then cover repeated calls on one source, sinks that take no
 * lines, decimal separators and failures. The last ones call RoundToInt64 and TurnPoint directly
 * at the limits of their ranges.
 */
#include "run/point_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fields.h"
#include "support/recording_log.h"

namespace velmaro {
namespace {

using testing_support::Fields;
using testing_support::RecordingLog;

// Coordinates stay texts because the way they are read is part of what is checked. In the row
// "Right", (3000, 2000) lies 1000 from the centre at 0 degrees; adding 90 gives 2000 + 1000 cos 90
// = 2000 and 2000 + 1000 sin 90 = 3000.
struct PointCase {
  const char* name;
  Fields fields;
  const char* x;
  const char* y;
  const char* new_x;
  const char* new_y;
  // The angle in the line is the point's own plus the field's, not reduced: a point below the
  // centre gives 270 + 90 = 360. The last two numbers are whole-number readings of the old
  // coordinates, so 2000.1 appears as 2000.
  const char* log;  // nullptr: no log line; "": one line, not checked
};

// All five parameters are strings, so swapped arguments still compile: offsets come first, then
// the angle, then the centre.
Fields With(std::string x_offset, std::string y_offset, std::string angle, std::string center_x,
            std::string center_y) {
  Fields fields;
  fields.x_offset = x_offset;
  fields.y_offset = y_offset;
  fields.angle = angle;
  fields.center_x = center_x;
  fields.center_y = center_y;
  return fields;
}

// A quarter turn without a shift takes (x, y) to (4000 - y, x), which lets the rows using it be
// checked by hand.
const Fields kDefaults = With("0", "0", "90", "2000", "2000");

// A point whose whole-number reading equals the centre is not turned and logs nothing, but still
// gets the offsets: 2000.4 counts as 2000, and offsets 100 and -50 give 2100 and 1950. The sum
// wraps at 32 bits, so 2147483647 + 1 becomes -2147483648.
class AdjustPointTest : public testing::TestWithParam<PointCase> {};

// Texts that are no plain number still give a value instead of a failure: the angle "12.5x" turns
// by 125, "-45 " by 45, "a90" and an empty text by 0, and the offset "$64" adds 100.
TEST_P(AdjustPointTest, TurnsShiftsAndLogs) {
  const PointCase& c = GetParam();
  // GetParam returns a const reference, while the source notes the fields asked of it, so the test
  // works on its own copy.
  Fields fields = c.fields;
  RecordingLog log;
  std::string x = c.x, y = c.y;
  AdjustPoint({fields, log, '.'}, x, y);
  EXPECT_EQ(x, c.new_x);
  EXPECT_EQ(y, c.new_y);
  if (c.log == nullptr) {
    EXPECT_TRUE(log.lines.empty());
  } else {
    // ASSERT leaves the test here on a wrong count, so lines[0] is not read from an empty vector.
    ASSERT_EQ(log.lines.size(), 1u);
    if (*c.log != '\0') {
      EXPECT_EQ(log.lines[0], c.log);
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, AdjustPointTest, testing::Values(
    PointCase{"OnTheCentre", kDefaults, "2000", "2000", "2000", "2000", nullptr},
    PointCase{"OnTheCentreShifted", With("100", "-50", "90", "2000", "2000"), "2000", "2000", "2100", "1950", nullptr},
    PointCase{"CentreByIntegerReading", kDefaults, "2000.4", "2000", "2000", "2000", nullptr},
    PointCase{"Right", kDefaults, "3000", "2000", "2000", "3000", "Rad = 1000 angle = 90 3000 2000"},
    PointCase{"Above", kDefaults, "2000", "3000", "1000", "2000", "Rad = 1000 angle = 180 2000 3000"},
    PointCase{"Left", kDefaults, "1000", "2000", "2000", "1000", "Rad = 1000 angle = 270 1000 2000"},
    PointCase{"BelowNotReduced", kDefaults, "2000", "1000", "3000", "2000", "Rad = 1000 angle = 360 2000 1000"},
    PointCase{"Diagonal", kDefaults, "3000", "3000", "1000", "3000", "Rad = 1414.2135623731 angle = 135 3000 3000"},
    PointCase{"NearAxis005", kDefaults, "2000.05", "3000", "1000", "2000", "Rad = 1000.00000125 angle = 180 2000 3000"},
    PointCase{"NearAxis01", kDefaults, "2000.1", "3000", "1000", "2000", "Rad = 1000.000005 angle = 180 2000 3000"},
    PointCase{"Arctangent0125", kDefaults, "2000.125", "3000", "1000", "2000", "Rad = 1000.0000078125 angle = 179.992838027598 2000 3000"},
    PointCase{"Angle0", With("0", "0", "0", "2000", "2000"), "3000", "2000", "3000", "2000", "Rad = 1000 angle = 0 3000 2000"},
    PointCase{"AngleEmpty", With("0", "0", "", "2000", "2000"), "3000", "2000", "3000", "2000", "Rad = 1000 angle = 0 3000 2000"},
    PointCase{"AngleLetter", With("0", "0", "a90", "2000", "2000"), "3000", "2000", "3000", "2000", "Rad = 1000 angle = 0 3000 2000"},
    PointCase{"Angle360", With("0", "0", "360", "2000", "2000"), "3000", "2000", "3000", "2000", "Rad = 1000 angle = 360 3000 2000"},
    PointCase{"AngleMinus90", With("0", "0", "-90", "2000", "2000"), "3000", "2000", "2000", "1000", "Rad = 1000 angle = -90 3000 2000"},
    PointCase{"Angle30", With("0", "0", "30", "2000", "2000"), "3000", "2000", "2866", "2500", ""},
    PointCase{"Angle45", With("0", "0", "45", "2000", "2000"), "3000", "2000", "2707", "2707", ""},
    PointCase{"HalfToEvenUp", With("0", "0", "0", "0", "0"), "3.5", "0", "4", "0", "Rad = 3.5 angle = 0 3 0"},
    PointCase{"HalfToEvenDown", With("0", "0", "0", "0", "0"), "2.5", "0", "2", "0", ""},
    PointCase{"NegativeHalf", With("0", "0", "0", "0", "0"), "-2.5", "0", "-2", "0", "Rad = 2.5 angle = 180 2 0"},
    PointCase{"OffsetsOnTurningPath", With("100", "-50", "90", "2000", "2000"), "3000", "2000", "2100", "2950", "Rad = 1000 angle = 90 3000 2000"},
    PointCase{"LenientAngle", With("0", "0", "12.5x", "2000", "2000"), "3000", "2000", "1426", "2819", "Rad = 1000 angle = 125 3000 2000"},
    PointCase{"ReadingsDisagree", kDefaults, "2e3", "2e3", "2000", "2000", "Rad = 0 angle = 360 2 2"},
    PointCase{"EmptyTexts", kDefaults, "", "", "4000", "0", "Rad = 2828.42712474619 angle = 315 0 0"},
    PointCase{"HugeAngle", With("0", "0", "1E300", "2000", "2000"), "3000", "2000", "2000", "2000", "Rad = 1000 angle = 1E300 3000 2000"},
    PointCase{"CentrePathWraps", With("1", "0", "90", "2147483647", "2000"), "2147483647", "2000", "-2147483648", "2000", nullptr},
    PointCase{"LenientOffsets", With("abc", "$64", "90", "2000.7", "2000"), "3000", "2000", "2000", "3100", "Rad = 1000 angle = 90 3000 2000"},
    PointCase{"SignAfterJunk", With("0", "0", "-45 ", "2000", "2000"), "3000", "2000", "2707", "2707", "Rad = 1000 angle = 45 3000 2000"}),
    [](const testing::TestParamInfo<PointCase>& info) { return info.param.name; });
// clang-format on

TEST(AdjustPoint, ReadsEveryFieldAfreshAtEachCallAngleFirst) {
  Fields fields;
  RecordingLog log;
  std::string x = "3000", y = "2000";
  AdjustPoint({fields, log, '.'}, x, y);
  using F = ParameterSource::Field;
  // The order is part of the contract: a source sees the angle asked first and the offsets last.
  const std::vector<F> order = {F::kAngle, F::kCenterX, F::kCenterY, F::kXOffset, F::kYOffset};
  EXPECT_EQ(fields.asked, order);

  // The same source now holds another angle. A value kept from the first call would give 2000 3000
  // again instead of 2000 1000.
  fields.angle = "-90";
  // The first call overwrote both texts, so the starting point has to be set again.
  x = "3000", y = "2000";
  AdjustPoint({fields, log, '.'}, x, y);
  EXPECT_EQ(x + " " + y, "2000 1000");
}

/// Takes no lines: AdjustPoint must not build one for it.
class NoLines : public LogSink {
 public:
  // ADD_FAILURE records the failure without throwing, so the coordinates are still compared
  // afterwards.
  void Append(std::string_view line) override {
    ADD_FAILURE() << "a line for a sink that takes none: " << line;
  }
  bool TakesLines() const override { return false; }
};

/// What AdjustPoint leaves and throws for a point, with a log sink of either kind.
struct Outcome {
  std::string x;
  std::string y;
  // Message of the caught EMathError, or empty when the call returned normally.
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

// Works on the texts inside the outcome, so after a throw they show how far the call had come: for
// x = 1e19 the new X "2612" stands beside the old Y "2000". Fields is taken by value, so both runs
// of a case start from the same source state.
Outcome Adjusted(Fields fields, LogSink& log, const char* x, const char* y) {
  Outcome outcome{x, y, ""};
  try {
    AdjustPoint({fields, log, '.'}, outcome.x, outcome.y);
  } catch (const EMathError& e) {
    outcome.failure = e.what();
  }
  return outcome;
}

TEST(AdjustPoint, ForASinkThatTakesNoLinesGivesTheSameCoordinatesAndFailures) {
  struct {
    Fields fields;
    const char* x;
    const char* y;
  } cases[] = {
      {kDefaults, "3000", "3000"},
      {kDefaults, "2000", "2000"},
      {With("100", "-50", "30", "2000", "2000"), "3000", "-2000.5"},
      {kDefaults, "1e19", "2000"},                                // Y does not fit: the new X stays
      {kDefaults, "1e400", "2000"},                               // overflow of the reading
      {With("0", "0", "1e400", "2000", "2000"), "3000", "2000"},  // of the angle
      {kDefaults, "-1.7e308", "-1.7e308"},                        // of the radius
  };
  for (const auto& c : cases) {
    RecordingLog lines;
    NoLines none;
    const Outcome logged = Adjusted(c.fields, lines, c.x, c.y);
    // The logged run is the reference; skipping the line must change neither the texts nor the
    // failure, including the half-finished pair.
    EXPECT_EQ(Adjusted(c.fields, none, c.x, c.y), logged) << c.x << " " << c.y;
  }
}

TEST(AdjustPoint, ReadsATextChangedInPlaceAgain) {
  // Each field's text changed in its own buffer, keeping its length, between
  // two points of one source: the source gives what a new one would.
  std::string ParameterTexts::*const texts[] = {
      &ParameterTexts::angle, &ParameterTexts::center_x, &ParameterTexts::center_y,
      &ParameterTexts::x_offset, &ParameterTexts::y_offset};
  for (const auto text : texts) {
    Fields fields;
    RecordingLog log;
    std::string x = "3000", y = "2500";
    AdjustPoint({fields, log, '.'}, x, y);
    // A reference into the source itself, so the edit below reaches the very string the first call
    // has read.
    std::string& changed = fields.*text;
    // The replacement always differs from the old last character and keeps the length: "90" would
    // become "97". Comparing only address and size would miss such a change.
    changed.back() = changed.back() == '0' ? '7' : '0';
    // A second source with the same texts that has not been asked before gives the expected
    // result.
    Fields unread =
        With(fields.x_offset, fields.y_offset, fields.angle, fields.center_x, fields.center_y);
    std::string kept_x = "3000", kept_y = "2500", new_x = "3000", new_y = "2500";
    RecordingLog new_log;
    AdjustPoint({fields, log, '.'}, kept_x, kept_y);
    AdjustPoint({unread, new_log, '.'}, new_x, new_y);
    EXPECT_EQ(kept_x + " " + kept_y, new_x + " " + new_y) << changed;
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], new_log.lines.at(0)) << changed;
    // Guards against an edit without effect, which would let the comparisons above pass for
    // nothing. Log and coordinates are joined because an offset shows only in the coordinates.
    EXPECT_NE(log.lines[1] + kept_x + kept_y, log.lines[0] + x + y) << changed;
    // Every field is still asked at every point, in the same order.
    using F = ParameterSource::Field;
    const std::vector<F> once = {F::kAngle, F::kCenterX, F::kCenterY, F::kXOffset, F::kYOffset};
    std::vector<F> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(fields.asked, twice);
  }
}

TEST(AdjustPoint, FailsAtEveryPointWhileTheAngleOverflows) {
  Fields fields;
  RecordingLog log;
  // One source runs through the whole sequence: a failure repeated, a recovery, a failure after a
  // success and a second recovery. Neither a failure nor a good angle may stick.
  const char* angles[] = {"1e400", "1e400", "90", "1e400", "90"};
  for (const char* angle : angles) {
    fields.angle = angle;
    std::string x = "3000", y = "2000";
    // The string_view makes this a comparison of characters; two const char* would be compared by
    // address.
    if (std::string_view(angle) == "90") {
      AdjustPoint({fields, log, '.'}, x, y);
      EXPECT_EQ(x + " " + y, "2000 3000");
    } else {
      EXPECT_THROW(AdjustPoint({fields, log, '.'}, x, y), EOverflow);
      // The angle fails before either coordinate is written.
      EXPECT_EQ(x + " " + y, "3000 2000");
    }
  }
  // One line for each of the two "90" entries; the three failing calls add none.
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(AdjustPoint, LogsWithTheGivenDecimalSeparator) {
  Fields fields;
  RecordingLog log;
  std::string x = "3000", y = "3000";
  AdjustPoint({fields, log, ','}, x, y);
  ASSERT_EQ(log.lines.size(), 1u);
  // The separator appears only where a number has a fraction, so the angle 135 has none.
  EXPECT_EQ(log.lines[0], "Rad = 1414,2135623731 angle = 135 3000 3000");
}

// U+066B, the Arabic decimal separator (ps_AF), is two bytes of UTF-8: both
// go into the log, in each number that has a fraction.
TEST(AdjustPoint, LogsASeparatorOfSeveralBytesWhole) {
  Fields fields;
  RecordingLog log;
  const PointEnvironment environment{fields, log, DecimalSeparatorText("\xd9\xab")};
  std::string x = "3000", y = "2500";
  AdjustPoint(environment, x, y);
  ASSERT_EQ(log.lines.size(), 1u);
  // The literals are split because a hex escape takes in following hex digits: "\xab" directly
  // before "03" would be read as one longer escape. The numbers come from sqrt(1000² + 500²) =
  // 1118.03... and 26.565... + 90.
  EXPECT_EQ(log.lines[0],
            "Rad = 1118\xd9\xab"
            "03398874989 angle = 116\xd9\xab"
            "565051177078 3000 2500");
  EXPECT_EQ(x + " " + y, "1500 3000");
}

TEST(AdjustPoint, RoundingFailureOfYLeavesNewXAndOldY) {
  Fields fields;
  RecordingLog log;
  std::string x = "1e19", y = "2000";
  // Y would be about 2000 + 1e19, beyond the 64-bit limit of about 9.22e18. X is rounded and
  // stored first, so the failure leaves a mixed pair.
  EXPECT_THROW(AdjustPoint({fields, log, '.'}, x, y), EInvalidOp);
  EXPECT_EQ(x, "2612");  // 2000 + cos(pi/2 as a double) * 1e19
  EXPECT_EQ(y, "2000");
  // The line is appended only after both coordinates have been rounded.
  EXPECT_TRUE(log.lines.empty());
}

TEST(AdjustPoint, OverflowsAreReportedWithTheirMessages) {
  struct {
    const char* angle;
    // 1e400 exceeds the largest double, about 1.8e308, whichever text holds it and whatever its
    // sign.
    const char* x;
  } cases[] = {{"90", "1e400"}, {"1e400", "3000"}, {"90", "-1e400"}, {"1e99999", "3000"}};
  for (const auto& c : cases) {
    Fields fields;
    fields.angle = c.angle;
    RecordingLog log;
    std::string x = c.x, y = "2000";
    try {
      AdjustPoint({fields, log, '.'}, x, y);
      ADD_FAILURE() << c.angle << " " << c.x << ": no failure";
    } catch (const EOverflow& e) {
      EXPECT_STREQ(e.what(), "Floating point overflow");
      // Reading fails before X is stored, so the caller's text is unchanged.
      EXPECT_EQ(x, c.x);
    }
  }
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
}

TEST(AdjustPoint, RadiusAndQuotientOverflowOnHugeCoordinates) {
  Fields fields;
  RecordingLog log;
  std::string x = "-1.7e308", y = "-1.7e308";  // radius 2.4e308
  // Each coordinate fits a double by itself; the distance, larger by the square root of 2, does
  // not.
  EXPECT_THROW(AdjustPoint({fields, log, '.'}, x, y), EOverflow);
}

TEST(RoundToInt64, RoundsHalfToEvenWithinSixtyFourBits) {
  EXPECT_EQ(RoundToInt64(0.5), 0);
  EXPECT_EQ(RoundToInt64(1.5), 2);
  EXPECT_EQ(RoundToInt64(-2.5), -2);
  // The range is not symmetric: -2^63 is a valid result, while +2^63 is one more than the largest
  // 64-bit integer and throws.
  EXPECT_EQ(RoundToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(RoundToInt64(9223372036854775808.0), EInvalidOp);
  EXPECT_THROW(RoundToInt64(-1e19), EInvalidOp);
}

// Both angles are neighbouring doubles, 1024 apart, which pins the limit exactly. From there on
// the point falls onto the centre, as the table row with the angle 1E300 shows with 2000 2000.
TEST(TurnPoint, CountsSineAndCosineAsZeroFromTwoToTheSixtyThree) {
  const Rotation below{9223372036854774784.0, 0, 0, 0, 0};  // largest double under 2^63
  const Rotation at{9223372036854775808.0, 0, 0, 0, 0};
  EXPECT_NE(TurnPoint(below, 1000, 0).x, 0);
  EXPECT_EQ(TurnPoint(at, 1000, 0).x, 0);
  EXPECT_EQ(TurnPoint(at, 1000, 0).y, 0);
}

}  // namespace
}  // namespace velmaro
