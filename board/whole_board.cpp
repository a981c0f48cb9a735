/*
 * Turns the fields of a data line that have a direction, and settles which angles may do so. An
 * angle is first reduced to 0 to 3 quarter turns; with that count the line's field is rewritten in
 * place among its tokens, by swapping tokens or by arithmetic on their numbers. When the angle has
 * no such count, the caller asks whether the line holds a direction at all, and if it does, throws
 * the error built here around the object's name. The positions must be turned first, because the
 * fill case only puts turned corners back in order.
 */
#include "board/whole_board.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "arithmetic/numbers.h"

namespace velmaro {
namespace {

constexpr double kMostDegrees = 360.0 * 1'000'000;
constexpr std::int64_t kMirrored = 16;

// Where each directed field stands in its data line.
constexpr int kPadXSize = 2;
constexpr int kPadYSize = 3;
constexpr int kPadShape = 4;
constexpr int kArcMask = 3;
constexpr int kTextRotation = 3;
constexpr int kComponentTextRotation = 4;
constexpr std::int64_t kRoundShape = 1;

constexpr char kOnlyQuarterTurns[] =
    "the whole board turns only by multiples of 90 degrees (up to a million turns), the default "
    "mode turns positions at any angle";

bool IsPartialArc(std::int64_t mask) {
  return mask >= 1 && mask <= 14;
}

// Compared by value where both read as numbers, so "+62" and "62" are equal; otherwise the texts
// themselves decide.
bool SizesDiffer(std::string_view x_size, std::string_view y_size) {
  const auto x = WholeDecimalReading(x_size);
  const auto y = WholeDecimalReading(y_size);
  return x && y ? *x != *y : x_size != y_size;
}

/// Replaces a whole decimal field by `turn` of its value; the text stays
/// byte for byte when the value does.
template <class Turn>
void TurnNumberField(std::string& field, Turn turn) {
  const auto value = WholeDecimalReading(field);
  if (!value) return;
  const std::int64_t turned = turn(*value);
  if (turned != *value) field = DecimalText(turned);
}

// A component text line starts with a space, which splits into an empty token 0 and moves its
// rotation one place on.
int TextRotationIndex(DirectedField field) {
  return field == DirectedField::kComponentText ? kComponentTextRotation : kTextRotation;
}

}  // namespace

std::optional<int> QuarterTurnsOf(double degrees) {
  // The comparison is negated so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(degrees) <= kMostDegrees) || std::fmod(degrees, 90.0) != 0) return std::nullopt;
  // fmod is exact, and so is the division of a multiple of 90 below 360.
  const int turns = static_cast<int>(std::fmod(degrees, 360.0) / 90.0);
  // fmod keeps the sign of the angle: -90 gives -1, which becomes 3, while 450 gives 90 and so 1.
  return (turns + 4) % 4;
}

std::optional<std::int64_t> WholeDecimalReading(std::string_view text) {
  // from_chars takes a minus sign but no plus sign.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  // Without this, "+-5" would read as -5 once its plus is gone.
  if (plus && text.starts_with('-')) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Empty text and values beyond 64 bits set the error; trailing characters, as in "12a", leave
  // `stop` short of the end.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::int64_t TurnedArcMask(std::int64_t mask, int quarter_turns) {
  if (!IsPartialArc(mask)) return mask;
  // The bits pushed out at the top come back at the bottom: mask 9 by one turn is 18 | 1 = 19, and
  // & 15 leaves 3.
  return ((mask << quarter_turns) | (mask >> (4 - quarter_turns))) & 15;
}

std::int64_t TurnedTextRotation(std::int64_t rotation, int quarter_turns) {
  if (rotation < 0) return rotation;
  const std::int64_t direction = rotation & 3;
  const std::int64_t turned =
      (rotation & kMirrored) ? direction - quarter_turns : direction + quarter_turns;
  // The & 3 also wraps a negative direction: 16 by one turn gives -1, then 3, so 19; unmirrored, 3
  // by one turn gives 0.
  return (rotation & ~std::int64_t{3}) | (turned & 3);
}

bool HoldsDirection(DirectedField field, const Tokens& tokens, TokenCount count) {
  switch (field) {
    case DirectedField::kNone:
      return false;
    case DirectedField::kPadSizes: {
      if (count > kPadYSize && SizesDiffer(tokens[kPadXSize], tokens[kPadYSize])) return true;
      // A shape that is no number reads as none, which differs from round, so such a pad counts as
      // directed.
      return count > kPadShape && WholeDecimalReading(tokens[kPadShape]) != kRoundShape;
    }
    case DirectedField::kArcMask: {
      if (count <= kArcMask) return false;
      const auto mask = WholeDecimalReading(tokens[kArcMask]);
      return mask && IsPartialArc(*mask);
    }
    case DirectedField::kTextDirection:
    case DirectedField::kComponentText:
      return count > TextRotationIndex(field);
    case DirectedField::kFillCorners:
      return count > 1;  // any corner at all
  }
  return false;
}

void TurnDirectedField(DirectedField field, Tokens& tokens, TokenCount count, int quarter_turns) {
  switch (field) {
    case DirectedField::kNone:
      return;
    case DirectedField::kPadSizes:
      // A half turn leaves the sizes as they are; an odd count makes 62 x 70 into 70 x 62.
      if (quarter_turns % 2 == 1 && count > kPadYSize) {
        std::swap(tokens[kPadXSize], tokens[kPadYSize]);
      }
      return;
    case DirectedField::kArcMask:
      // Entries from `count` on may still hold an earlier line's text, so the field is touched
      // only when this line has it.
      if (count > kArcMask) {
        TurnNumberField(tokens[kArcMask],
                        [&](std::int64_t mask) { return TurnedArcMask(mask, quarter_turns); });
      }
      return;
    case DirectedField::kTextDirection:
    case DirectedField::kComponentText: {
      const int index = TextRotationIndex(field);
      if (count > index) {
        TurnNumberField(tokens[index], [&](std::int64_t rotation) {
          return TurnedTextRotation(rotation, quarter_turns);
        });
      }
      return;
    }
    case DirectedField::kFillCorners: {
      // Both corners were turned, so they are whole numbers: lower left
      // first, upper right second, as the format keeps them.
      if (count <= 3) return;
      const auto x1 = WholeDecimalReading(tokens[0]);
      const auto y1 = WholeDecimalReading(tokens[1]);
      const auto x2 = WholeDecimalReading(tokens[2]);
      const auto y2 = WholeDecimalReading(tokens[3]);
      // Each axis is ordered by itself: corners 0 0 and 10 20, turned once about the origin, read
      // 0 0 -20 10 and become -20 0 0 10.
      if (x1 && x2 && *x1 > *x2) std::swap(tokens[0], tokens[2]);
      if (y1 && y2 && *y1 > *y2) std::swap(tokens[1], tokens[3]);
      return;
    }
  }
}

// Meant for a line that HoldsDirection accepted: the arc case reads its mask without looking at
// `count`.
std::string DirectedObjectName(DirectedField field, std::string_view record, const Tokens& tokens,
                               TokenCount count) {
  std::string name(record);
  switch (field) {
    case DirectedField::kPadSizes:
      if (count > kPadYSize) {
        return "the " + name + " pad of " + tokens[kPadXSize] + " x " + tokens[kPadYSize] +
               (count > kPadShape ? ", shape " + tokens[kPadShape] : std::string());
      }
      return "the " + name + " pad";
    case DirectedField::kArcMask:
      return "the " + name + " arc with quadrants " + tokens[kArcMask];
    case DirectedField::kTextDirection:
      return "the " + name + " string";
    case DirectedField::kComponentText:
      return "a text of component " + name;
    case DirectedField::kFillCorners:
      return "the " + name + " fill";
    case DirectedField::kNone:
      break;
  }
  return name;
}

EWholeBoardAngle::EWholeBoardAngle(const std::string& object, std::uint64_t line,
                                   const std::string& angle)
    : EWholeBoardAngle(line,
                       object + " cannot turn by " + angle + " degrees; " + kOnlyQuarterTurns) {}

// The base class is initialised first, so the message has copied `reason` before the member takes
// it over by move.
EWholeBoardAngle::EWholeBoardAngle(std::uint64_t line, std::string reason)
    : std::runtime_error("Line " + std::to_string(line) + ": " + reason),
      line_(line),
      reason_(std::move(reason)) {}

}  // namespace velmaro
