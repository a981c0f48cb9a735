#pragma once

#include <string>

#include "picture/layer_colours.h"

namespace velmaro {

/// The map from board mils (y up) to device pixels (y down) that a picture
/// is drawn with: one scale both ways, y turned over, and the device point
/// of the board's origin.
struct BoardToDevice {
  double scale;  // pixels per mil
  double x0;
  double y0;
};

struct DevicePoint {
  double x;
  double y;
};

inline DevicePoint ToDevice(const BoardToDevice& to_device, double x, double y) {
  return {to_device.scale * x + to_device.x0, -to_device.scale * y + to_device.y0};
}

/// What a device shows, in its pixels.
struct DeviceBox {
  double left;
  double top;
  double right;
  double bottom;
};

/// The picture's font measured per unit of its size.
struct FontMetrics {
  double advance;   // of a capital H
  double capitals;  // the height of a capital H
};

/// How strokes end and meet: butt caps and mitred corners, or round ones.
enum class LineEnds { kPlain, kRound };

/// Where a picture is drawn: one drawing (DrawPicture, PaintBoard) and a
/// back end for each way of drawing it, as with cairo or GDI+. The
/// coordinates are the device's pixels (y down) until UseBoard; a path is
/// filled or stroked in the coordinates it was made in. Closed shapes that
/// run the same way add up where they overlap (non-zero winding).
class Painter {
 public:
  virtual ~Painter() = default;

  /// Keeps the state (colour, line, coordinates) for the Restore that pairs
  /// with it.
  virtual void Save() = 0;
  virtual void Restore() = 0;
  /// Coordinates in board mils from now on, mapped by `to_device`.
  virtual void UseBoard(const BoardToDevice& to_device) = 0;

  /// Whether shapes of one style are better filled or stroked together, as
  /// one element of a vector file, than each by itself, as in an image.
  virtual bool TakesShapesTogether() const = 0;
  /// What the device shows.
  virtual DeviceBox Visible() const = 0;

  virtual void SetColour(const Colour& colour) = 0;
  virtual void SetLineWidth(double width) = 0;
  virtual void SetLineEnds(LineEnds ends) = 0;
  /// Strokes dashed from now on: `on`, then a gap of `off`, over again.
  virtual void SetDash(double on, double off) = 0;

  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  /// Ends the path's current piece without closing it: the next arc
  /// starts a piece of its own.
  virtual void NewSubPath() = 0;
  /// An arc about the centre from angle `from` to `to` (radians, from +x
  /// towards +y), joined by a line to the current piece of the path.
  virtual void Arc(double centre_x, double centre_y, double radius, double from, double to) = 0;
  virtual void ClosePath() = 0;
  virtual void Rectangle(double x, double y, double width, double height) = 0;
  /// Fill and Stroke take the path away; StrokeKeepingPath leaves it.
  virtual void Fill() = 0;
  virtual void Stroke() = 0;
  virtual void StrokeKeepingPath() = 0;

  /// The picture's font, of a fixed pitch; zero metrics when no font is
  /// found at all, and then nothing is written.
  virtual FontMetrics MeasureFont() = 0;
  /// Writes printable ASCII `text` upright in the device's coordinates,
  /// its baseline from (x, y), `size` pixels to the em.
  virtual void ShowText(double x, double y, double size, const std::string& text) = 0;
  /// Writes printable ASCII `text` in board coordinates, its baseline from
  /// (x, y) at `angle` (radians, counter-clockwise), the font scaled by
  /// `size_x` along the line and `size_y` across it; a mirrored text runs
  /// the other way along its line.
  virtual void ShowBoardText(double x, double y, double angle, bool mirrored, double size_x,
                             double size_y, const std::string& text) = 0;
};

}  // namespace velmaro
