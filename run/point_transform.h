#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "arithmetic/extended.h"
#include "arithmetic/numbers.h"
#include "run/last_text_reading.h"

namespace velmaro {

/// A floating-point error of the point transform.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "Floating point overflow": a value too large for a double was stored.
class EOverflow : public EMathError {
 public:
  EOverflow();
};

/// "Invalid floating point operation": a result does not fit 64 bits.
class EInvalidOp : public EMathError {
 public:
  EInvalidOp();
};

/// The rotation parameters as the turning path uses them.
struct Rotation {
  double radians;
  std::int32_t center_x;
  std::int32_t center_y;
  std::int32_t x_offset;
  std::int32_t y_offset;
};

class ParameterSource;

/// Reads the parameters, angle first, then centre X and Y, then the offsets.
Rotation ReadRotation(ParameterSource& parameters);

/// Where the five rotation parameters come from. Asked afresh for every
/// point, so a change of a text takes effect at the next point. One run at a
/// time asks a source: it keeps what it last read.
class ParameterSource {
 public:
  enum class Field { kXOffset, kYOffset, kAngle, kCenterX, kCenterY };
  virtual ~ParameterSource() = default;
  /// The field's current text; valid until the next call for that field.
  virtual std::string_view Text(Field field) = 0;

 private:
  friend Rotation ReadRotation(ParameterSource& parameters);

  // The readings of the texts asked last: a run mostly asks the same texts
  // at every point, and the angle's reading is dear.
  LastTextReading<double> radians_;
  LastTextReading<std::int32_t> center_x_;
  LastTextReading<std::int32_t> center_y_;
  LastTextReading<std::int32_t> x_offset_;
  LastTextReading<std::int32_t> y_offset_;
};

/// The five texts held as strings, starting with the window's defaults.
class ParameterTexts : public ParameterSource {
 public:
  std::string x_offset = "0";
  std::string y_offset = "0";
  std::string angle = "90";
  std::string center_x = "2000";
  std::string center_y = "2000";

  std::string_view Text(Field field) override;
};

/// Where the log lines go, one call per turned point.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Append(std::string_view line) = 0;
  /// False for a sink that drops every line: no line is built for it, and
  /// Append is not called.
  virtual bool TakesLines() const { return true; }
  /// Delivers the lines it holds back, if any: a run calls it before it puts
  /// its output in place, so that a log that fails fails the run.
  virtual void Flush() {}
};

/// What AdjustPoint needs besides the point.
struct PointEnvironment {
  ParameterSource& parameters;
  LogSink& log;
  /// The log's, whole; a char gives a one-byte one.
  DecimalSeparatorText decimal_separator;
};

/// A point turned about the centre, before rounding and offsets.
struct TurnedPoint {
  double radius;
  double polar_angle;  // the new polar angle, in radians
  double x;
  double y;
};

/// The angle in degrees that the point transform turns by for the angle's text.
double AngleInDegrees(std::string_view angle_text);

/// The turning path's geometry for a point off the centre.
TurnedPoint TurnPoint(const Rotation& rotation, double x, double y);

/// Rounds half to even into 64 bits; EInvalidOp when it does not fit.
std::int64_t RoundToInt64(double value);

/// Stores an extended value as a double; EOverflow when it is too large.
inline double StoreDouble(Extended value) {
  const double stored = value.ToDouble();
  if (std::isinf(stored)) [[unlikely]]
    throw EOverflow();
  return stored;
}

/// A point's coordinates as written.
struct Coordinates {
  std::int64_t x;
  std::int64_t y;
};

/// Turns and shifts the point given by the two coordinate texts and replaces
/// them by the new coordinates, which it also gives; logs a line unless the
/// point is the centre.
Coordinates AdjustPoint(const PointEnvironment& environment, std::string& x, std::string& y);

}  // namespace velmaro
