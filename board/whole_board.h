#pragma once

// Turning the whole board: besides the positions, the fields of a record
// that have a direction. Autotrax stores pads, partial arcs, texts and fills
// only in the four quarter-turn directions, so they turn by whole quarter
// turns and by nothing else.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "arithmetic/numbers.h"
#include "board/tokens.h"

namespace velmaro {

/// What a rotate run turns: the coordinate pairs alone, or the whole board.
enum class TurnMode { kPositions, kWholeBoard };

/// The field of a record's data line that has a direction, and so how the
/// line changes in a whole-board turn beyond its positions.
enum class DirectedField {
  kNone,
  kPadSizes,       // FP, CP: x y xsize ysize shape drill planes layer
  kArcMask,        // FA, CA: cx cy radius mask width layer
  kTextDirection,  // FS, CS: x y height rotation width layer
  kComponentText,  // component text position: " x y height rotation width layer"
  kFillCorners,    // FF, CF: x1 y1 x2 y2 layer
};

/// The counter-clockwise quarter turns, 0 to 3, that an angle in degrees
/// amounts to: none unless it is a whole multiple of 90 of at most a million
/// full turns. The angle is the value the point transform turns by, so the
/// fields turn exactly with the positions; beyond a million turns the turned
/// angle in radians is no longer close enough to a quarter turn for that.
std::optional<int> QuarterTurnsOf(double degrees);

/// The value of a whole decimal number: an optional sign and ASCII digits,
/// nothing else, within 64 bits; none for any other text.
std::optional<std::int64_t> WholeDecimalReading(std::string_view text);

/// An arc's quadrant mask (bits 1 upper right, 2 upper left, 4 lower left,
/// 8 lower right) turned counter-clockwise: the bits rotate left. Masks
/// outside 1 to 14 are full circles and stay.
std::int64_t TurnedArcMask(std::int64_t mask, int quarter_turns);

/// A text's rotation field turned: its direction (the low two bits) turns
/// forwards, or backwards when it is mirrored (16); the other bits stay, and
/// so does a negative value.
std::int64_t TurnedTextRotation(std::int64_t rotation, int quarter_turns);

/// Whether the line holds a directed field that only a quarter turn keeps:
/// pad sizes that differ or a shape other than round, a partial arc, a
/// text's rotation, a fill's corners.
bool HoldsDirection(DirectedField field, const Tokens& tokens, TokenCount count);

/// Turns the directed field of a line whose positions have been turned.
/// Fields that are not whole decimal numbers, or that the line does not
/// hold, stay as they are.
void TurnDirectedField(DirectedField field, Tokens& tokens, TokenCount count, int quarter_turns);

/// The object of a line with a directed field, for messages: "the FP pad of
/// 62 x 70 (shape 2)". `record` is the record's keyword, or for a component
/// text the component's designator.
std::string DirectedObjectName(DirectedField field, std::string_view record, const Tokens& tokens,
                               TokenCount count);

/// The failure of a whole-board turn by an angle that is no quarter turn,
/// at the first object that such a turn would break.
class EWholeBoardAngle : public std::runtime_error {
 public:
  /// `object` names it ("the FP pad of 62 x 70"); `line` is its data line in
  /// the input, counted from 1; `angle` the angle's text as read.
  EWholeBoardAngle(const std::string& object, std::uint64_t line, const std::string& angle);
  std::uint64_t line() const noexcept { return line_; }
  /// The message without its line number.
  const std::string& reason() const noexcept { return reason_; }

 private:
  EWholeBoardAngle(std::uint64_t line, std::string reason);

  std::uint64_t line_;
  std::string reason_;
};

/// The angle of a whole-board turn: the degrees the point transform turns
/// by, and the quarter turns they amount to, if any.
struct TurnAngle {
  explicit TurnAngle(double degrees_turned = 0)
      : degrees(degrees_turned), quarter_turns(QuarterTurnsOf(degrees_turned)) {}

  double degrees;
  std::optional<int> quarter_turns;
};

/// One data line's step in a whole-board turn, once its positions have
/// turned: its directed field turns by the angle's quarter turns. By an
/// angle that is none, a line that holds a direction fails with
/// EWholeBoardAngle, naming its object (`record` as DirectedObjectName takes
/// it), its `line` in the input and the angle, written with
/// `decimal_separator`. `ask_angle()` gives the angle, a TurnAngle; only a
/// line long enough to hold its field asks it, as asking reads the angle's
/// text again.
template <class AskAngle>
void TurnLineDirection(DirectedField field, Tokens& tokens, TokenCount count, AskAngle&& ask_angle,
                       std::string_view record, std::uint64_t line,
                       const DecimalSeparatorText& decimal_separator) {
  // Every directed field stands after the line's first pair, and so does a
  // fill's second corner.
  if (field == DirectedField::kNone) return;
  if (count <= 3 && !HoldsDirection(field, tokens, count)) return;
  const TurnAngle& angle = ask_angle();
  if (angle.quarter_turns) {
    TurnDirectedField(field, tokens, count, *angle.quarter_turns);
  } else if (HoldsDirection(field, tokens, count)) {
    throw EWholeBoardAngle(DirectedObjectName(field, record, tokens, count), line,
                           GeneralNumberText(angle.degrees, decimal_separator));
  }
}

}  // namespace velmaro
