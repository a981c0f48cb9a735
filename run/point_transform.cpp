#include "run/point_transform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "arithmetic/numbers.h"
#include "arithmetic/rounded_trig.h"

namespace velmaro {
namespace {

// Extended-precision constants: the nearest 64-bit-significand values.
const Extended kTwoPi = Extended::FromScaled(0xC90FDAA22168C235u, -61);
const Extended kPi = Extended::FromScaled(0xC90FDAA22168C235u, -62);
const Extended kNearAxis = Extended::FromScaled(0xCCCCCCCCCCCCCCCDu, -67);  // 0.1
const Extended kDegreesPerTurn = 360.0;
// The near-axis rule's fixed polar angles are doubles.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPiDouble = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;
// From here on the x87 sine and cosine give up; the tool counts them as 0.
constexpr double kTrigLimit = 9223372036854775808.0;  // 2^63

std::int32_t Wrapped32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int64_t Wrapped64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

/// The text of a whole number in place of `text`, in the buffer it has.
void ReplaceByDecimalText(std::string& text, std::int64_t value) {
  char digits[20];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Mostly as long as the text it replaces: no bytes to move or fill.
  text.resize(static_cast<std::size_t>(end - digits));
  std::copy(digits, end, text.data());
}

char* Append(char* out, std::string_view text) {
  return std::copy(text.begin(), text.end(), out);
}

}  // namespace

EOverflow::EOverflow() : EMathError("Floating point overflow") {}

EInvalidOp::EInvalidOp() : EMathError("Invalid floating point operation") {}

std::string_view ParameterTexts::Text(Field field) {
  switch (field) {
    case Field::kXOffset:
      return x_offset;
    case Field::kYOffset:
      return y_offset;
    case Field::kAngle:
      return angle;
    case Field::kCenterX:
      return center_x;
    case Field::kCenterY:
      return center_y;
  }
  return {};
}

std::int64_t RoundToInt64(double value) {
  // A double's nearest whole number is a double: no wider type is needed.
  const double rounded = std::nearbyint(value);  // half to even
  if (!(rounded >= -kTrigLimit && rounded < kTrigLimit)) throw EInvalidOp();
  return static_cast<std::int64_t>(rounded);
}

double AngleInDegrees(std::string_view angle_text) {
  return StoreDouble(FloatingReading(angle_text));
}

Rotation ReadRotation(ParameterSource& parameters) {
  using Field = ParameterSource::Field;
  Rotation rotation;
  rotation.radians =
      parameters.radians_.Of(parameters.Text(Field::kAngle), [](std::string_view text) {
        return StoreDouble(Extended(AngleInDegrees(text)) / kDegreesPerTurn * kTwoPi);
      });
  rotation.center_x = parameters.center_x_.Of(parameters.Text(Field::kCenterX), IntegerReading);
  rotation.center_y = parameters.center_y_.Of(parameters.Text(Field::kCenterY), IntegerReading);
  rotation.x_offset = parameters.x_offset_.Of(parameters.Text(Field::kXOffset), IntegerReading);
  rotation.y_offset = parameters.y_offset_.Of(parameters.Text(Field::kYOffset), IntegerReading);
  return rotation;
}

TurnedPoint TurnPoint(const Rotation& rotation, double x, double y) {
  const Extended center_x(std::int64_t{rotation.center_x});
  const Extended center_y(std::int64_t{rotation.center_y});
  // dx and dy point from the point to the centre.
  const Extended dx = center_x - x;
  const Extended dy = center_y - y;
  TurnedPoint turned;
  turned.radius = StoreDouble(Sqrt(dx * dx + dy * dy));

  double polar;
  if (Abs(dx) < kNearAxis) {
    polar = dy >= 0.0 ? kThreeHalvesPi : kHalfPi;
  } else if (Abs(dy) < kNearAxis) {
    polar = dx > 0.0 ? kPiDouble : 0.0;
  } else {
    const double q = StoreDouble(dy / dx);
    polar = UseArctangent(q, StoreDouble);
    if (dx > 0.0) polar = StoreDouble(polar + kPi);
  }
  turned.polar_angle = StoreDouble(Extended(polar) + rotation.radians);

  // sin and cos stay within +-1: the products never overflow.
  const auto times_radius = [&turned](Extended f) { return StoreDouble(f * turned.radius); };
  double rotated_y = times_radius(0.0);
  double rotated_x = rotated_y;
  const double angle = turned.polar_angle;
  if (std::fabs(angle) < kTrigLimit) {
    const SineCosineUses rotated = UseSineAndCosine(angle, times_radius);
    rotated_y = rotated.sine;
    rotated_x = rotated.cosine;
  }
  turned.x = StoreDouble(center_x + rotated_x);
  turned.y = StoreDouble(center_y + rotated_y);
  return turned;
}

Coordinates AdjustPoint(const PointEnvironment& environment, std::string& x, std::string& y) {
  const Rotation rotation = ReadRotation(environment.parameters);
  const BothReadings x_read = ReadBoth(x);
  const BothReadings y_read = ReadBoth(y);
  const double float_x = StoreDouble(x_read.floating);
  const double float_y = StoreDouble(y_read.floating);
  const std::int32_t int_x = x_read.integer;
  const std::int32_t int_y = y_read.integer;

  if (int_x == rotation.center_x && int_y == rotation.center_y) {
    const Coordinates shifted{Wrapped32(int_x, rotation.x_offset),
                              Wrapped32(int_y, rotation.y_offset)};
    ReplaceByDecimalText(x, shifted.x);
    ReplaceByDecimalText(y, shifted.y);
    return shifted;
  }

  const TurnedPoint turned = TurnPoint(rotation, float_x, float_y);
  // X is replaced before Y is rounded: a Y that does not fit leaves the new X.
  Coordinates moved;
  moved.x = Wrapped64(RoundToInt64(turned.x), rotation.x_offset);
  ReplaceByDecimalText(x, moved.x);
  moved.y = Wrapped64(RoundToInt64(turned.y), rotation.y_offset);
  ReplaceByDecimalText(y, moved.y);

  if (!environment.log.TakesLines()) return moved;
  const DecimalSeparatorText& separator = environment.decimal_separator;
  const Extended degrees = Extended(turned.polar_angle) / kTwoPi * kDegreesPerTurn;
  // "Rad = R angle = A X Y", built in place.
  char line[2 * kGeneralNumberTextRoom + 48];
  char* out = line;
  out = Append(out, "Rad = ");
  out = WriteGeneralNumberText(out, turned.radius, separator);
  out = Append(out, " angle = ");
  out = WriteGeneralNumberText(out, degrees, separator);
  *out++ = ' ';
  out = std::to_chars(out, out + 12, int_x).ptr;
  *out++ = ' ';
  out = std::to_chars(out, out + 12, int_y).ptr;
  environment.log.Append(std::string_view(line, static_cast<std::size_t>(out - line)));
  return moved;
}

}  // namespace velmaro
