/*
 * Turns a point about a centre and then shifts it, with coordinates and parameters given as texts.
 * AdjustPoint reads the parameters anew for each point, has TurnPoint go through polar
 * coordinates, writes the results back into the texts and logs the point. Values are computed in
 * long double but rounded to double at fixed steps, so moving or merging those steps can change
 * results. A value too large for a double throws EOverflow, a rounded one outside 64 bits
 * EInvalidOp.
 */
#include "point_transform.h"

#include <cmath>

#include "numbers.h"

namespace velmaro {
namespace {

// Extended-precision constants: the nearest 64-bit-significand values.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;
constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kNearAxis = 0.1L;
// The near-axis rule's fixed polar angles are doubles.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPiDouble = 3.141592653589793;
constexpr double kThreeHalvesPi = 4.71238898038469;
// From here on the x87 sine and cosine give up; the tool counts them as 0.
constexpr long double kTrigLimit = 9223372036854775808.0L;  // 2^63

// Signed overflow would be undefined, so the sum is taken unsigned and wraps: 2147483647 + 1 gives
// -2147483648.
std::int32_t Wrapped32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int64_t Wrapped64(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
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

double StoreDouble(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw EOverflow();
  return stored;
}

std::int64_t RoundToInt64(double value) {
  const long double rounded = std::rint(static_cast<long double>(value));  // half to even
  // Written as a negation so that NaN throws too. 2^63 itself is refused, being one above the
  // largest int64, while -2^63 fits.
  if (!(rounded >= -kTrigLimit && rounded < kTrigLimit)) throw EInvalidOp();
  return static_cast<std::int64_t>(rounded);
}

double AngleInDegrees(std::string_view angle_text) {
  return StoreDouble(FloatingReading(angle_text));
}

Rotation ReadRotation(ParameterSource& parameters) {
  using Field = ParameterSource::Field;
  Rotation rotation;
  const double degrees = AngleInDegrees(parameters.Text(Field::kAngle));
  rotation.radians = StoreDouble(degrees / 360.0L * kTwoPi);
  rotation.center_x = IntegerReading(parameters.Text(Field::kCenterX));
  rotation.center_y = IntegerReading(parameters.Text(Field::kCenterY));
  rotation.x_offset = IntegerReading(parameters.Text(Field::kXOffset));
  rotation.y_offset = IntegerReading(parameters.Text(Field::kYOffset));
  return rotation;
}

TurnedPoint TurnPoint(const Rotation& rotation, double x, double y) {
  // dx and dy point from the point to the centre.
  const long double dx = static_cast<long double>(rotation.center_x) - x;
  const long double dy = static_cast<long double>(rotation.center_y) - y;
  TurnedPoint turned;
  turned.radius = StoreDouble(std::sqrt(dx * dx + dy * dy));

  double polar;
  // Within 0.1 of the vertical axis the angle is fixed, which also keeps a zero dx out of the
  // division below. With the centre at 0, the point (0.05, 10) has dy = -10 and gets half pi.
  if (std::fabs(dx) < kNearAxis) {
    polar = dy >= 0 ? kThreeHalvesPi : kHalfPi;
  } else if (std::fabs(dy) < kNearAxis) {
    polar = dx > 0 ? kPiDouble : 0.0;
  } else {
    const double q = StoreDouble(dy / dx);
    polar = StoreDouble(std::atan(static_cast<long double>(q)));
    // atan covers only the half plane right of the centre; a positive dx means the point lies
    // left, half a turn further. For (-1, -1) about 0, q is 1 and the angle pi/4 + pi.
    if (dx > 0) polar = StoreDouble(polar + kPi);
  }
  turned.polar_angle = StoreDouble(static_cast<long double>(polar) + rotation.radians);

  long double sine = 0;
  long double cosine = 0;
  const long double angle = turned.polar_angle;
  // Beyond the limit both stay 0, so the turned point falls on the centre.
  if (std::fabs(angle) < kTrigLimit) {
    sine = std::sin(angle);
    cosine = std::cos(angle);
  }
  const double rotated_y = StoreDouble(sine * turned.radius);
  const double rotated_x = StoreDouble(cosine * turned.radius);
  turned.x = StoreDouble(static_cast<long double>(rotation.center_x) + rotated_x);
  turned.y = StoreDouble(static_cast<long double>(rotation.center_y) + rotated_y);
  return turned;
}

Coordinates AdjustPoint(const PointEnvironment& environment, std::string& x, std::string& y) {
  const Rotation rotation = ReadRotation(environment.parameters);
  const double float_x = StoreDouble(FloatingReading(x));
  const double float_y = StoreDouble(FloatingReading(y));
  const std::int32_t int_x = IntegerReading(x);
  const std::int32_t int_y = IntegerReading(y);

  // The integer readings decide: "10.4" reads as 10, so with a centre of 10 it counts as the
  // centre. Such a point is shifted without turning, loses its fraction and gets no log line.
  if (int_x == rotation.center_x && int_y == rotation.center_y) {
    const Coordinates shifted{Wrapped32(int_x, rotation.x_offset),
                              Wrapped32(int_y, rotation.y_offset)};
    x = DecimalText(shifted.x);
    y = DecimalText(shifted.y);
    return shifted;
  }

  const TurnedPoint turned = TurnPoint(rotation, float_x, float_y);
  // X is replaced before Y is rounded: a Y that does not fit leaves the new X.
  Coordinates moved;
  moved.x = Wrapped64(RoundToInt64(turned.x), rotation.x_offset);
  x = DecimalText(moved.x);
  moved.y = Wrapped64(RoundToInt64(turned.y), rotation.y_offset);
  y = DecimalText(moved.y);

  const char separator = environment.decimal_separator;
  // One buffer for every log line of the thread: no allocation per point.
  thread_local std::string line;
  line = "Rad = ";
  AppendGeneralNumberText(line, turned.radius, separator);
  line += " angle = ";
  // The polar angle already includes the rotation and is not brought back into one turn: 270
  // degrees turned by 180 is logged as 450.
  AppendGeneralNumberText(line, turned.polar_angle / kTwoPi * 360, separator);
  line += ' ';
  AppendDecimalText(line, int_x);
  line += ' ';
  AppendDecimalText(line, int_y);
  // Logging comes last, so a point whose rounding throws leaves no line.
  environment.log.Append(line);
  return moved;
}

}  // namespace velmaro
