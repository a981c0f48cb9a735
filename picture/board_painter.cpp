#include "picture/board_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <unordered_set>

#include "picture/layer_colours.h"

namespace velmaro {
namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

// Pad shapes that the format names but does not measure.
constexpr double kRoundedCornerPart = 0.25;                       // of the smaller side
const double kOctagonCornerPart = 1 / (2 + std::numbers::sqrt2);  // a regular octagon's
constexpr double kTargetStrokePart = 0.08;                        // of the smaller side

// A text smaller than this many pixels is not legible: it is left out.
constexpr double kSmallestText = 1.5;

/// Adds a closed rectangle of the given size about `centre` with rounded
/// corners.
void AddRoundedRectangle(Painter& painter, const Point& centre, double width, double height,
                         double radius) {
  const double left = centre.x - width / 2;
  const double right = centre.x + width / 2;
  const double bottom = centre.y - height / 2;
  const double top = centre.y + height / 2;
  painter.NewSubPath();
  painter.Arc(right - radius, bottom + radius, radius, -kQuarterTurn, 0);
  painter.Arc(right - radius, top - radius, radius, 0, kQuarterTurn);
  painter.Arc(left + radius, top - radius, radius, kQuarterTurn, 2 * kQuarterTurn);
  painter.Arc(left + radius, bottom + radius, radius, 2 * kQuarterTurn, 3 * kQuarterTurn);
  painter.ClosePath();
}

void AddOctagon(Painter& painter, const Pad& pad) {
  const double cut = std::min(pad.x_size, pad.y_size) * kOctagonCornerPart;
  const double left = pad.centre.x - pad.x_size / 2.0;
  const double right = pad.centre.x + pad.x_size / 2.0;
  const double bottom = pad.centre.y - pad.y_size / 2.0;
  const double top = pad.centre.y + pad.y_size / 2.0;
  painter.MoveTo(left + cut, bottom);
  painter.LineTo(right - cut, bottom);
  painter.LineTo(right, bottom + cut);
  painter.LineTo(right, top - cut);
  painter.LineTo(right - cut, top);
  painter.LineTo(left + cut, top);
  painter.LineTo(left, top - cut);
  painter.LineTo(left, bottom + cut);
  painter.ClosePath();
}

void AddCircle(Painter& painter, const Point& centre, double radius) {
  painter.NewSubPath();
  painter.Arc(centre.x, centre.y, radius, 0, 4 * kQuarterTurn);
  painter.ClosePath();
}

/// A photo target: a cross over the pad's size, with one ring (cross hair)
/// or three (moire).
void StrokeTarget(Painter& painter, const Pad& pad) {
  const double smaller = std::min(pad.x_size, pad.y_size);
  const double stroke = smaller * kTargetStrokePart;
  painter.MoveTo(pad.centre.x - pad.x_size / 2.0, pad.centre.y);
  painter.LineTo(pad.centre.x + pad.x_size / 2.0, pad.centre.y);
  painter.MoveTo(pad.centre.x, pad.centre.y - pad.y_size / 2.0);
  painter.LineTo(pad.centre.x, pad.centre.y + pad.y_size / 2.0);
  const int rings = pad.shape == PadShape::kMoireTarget ? 3 : 1;
  for (int ring = 1; ring <= rings; ++ring) {
    AddCircle(painter, pad.centre, (smaller - stroke) / 2 * ring / (rings + 1));
  }
  painter.SetLineWidth(stroke);
  painter.Stroke();
}

bool IsTarget(const Pad& pad) {
  return pad.shape == PadShape::kCrossHairTarget || pad.shape == PadShape::kMoireTarget;
}

/// The text's bytes with each one outside printable ASCII as "?": the board
/// says nothing about its character set, and a painter takes only ASCII.
void Legible(std::string_view text, std::string& legible) {
  legible.assign(text);
  for (char& c : legible) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
}

/// Each shape is filled or stroked by itself where the painter takes them
/// so (an image: cairo works through the box that a path covers, and a path
/// of shapes spread over the board would cost a mask of the whole picture
/// each time), else shapes of one style together (one element in a vector
/// file for all, instead of an element with its style for each).
class BoardPainter {
 public:
  BoardPainter(Painter& painter, const BoardToDevice& to_device, const BoardDrawing& drawing,
               BoardStyle style)
      : painter_(painter),
        to_device_(to_device),
        drawing_(drawing),
        style_(style),
        together_(painter.TakesShapesTogether()) {}

  void Paint() {
    painter_.Save();
    painter_.UseBoard(to_device_);
    painter_.SetLineEnds(LineEnds::kRound);
    font_ = painter_.MeasureFont();
    for (Layer layer : kLayersBelowHoles) PaintLayer(layer);
    PaintHoles();
    for (Layer layer : kLayersAboveHoles) PaintLayer(layer);
    painter_.Restore();
  }

 private:
  void PaintLayer(Layer layer) {
    painter_.SetColour(style_ == BoardStyle::kFaint ? kFaintBoard : LayerColour(layer));
    for (const Fill& fill : drawing_.fills) {
      if (fill.layer != layer) continue;
      painter_.Rectangle(fill.box.left, fill.box.bottom, fill.box.right - fill.box.left,
                         fill.box.top - fill.box.bottom);
      Filled();
    }
    for (const Track& track : drawing_.tracks) {
      if (track.layer != layer) continue;
      Width(track.width);
      painter_.MoveTo(track.from.x, track.from.y);
      painter_.LineTo(track.to.x, track.to.y);
      Stroked();
    }
    for (const Arc& arc : drawing_.arcs) {
      if (arc.layer != layer) continue;
      Width(arc.width);
      painter_.NewSubPath();
      painter_.Arc(arc.centre.x, arc.centre.y, arc.radius, arc.first_quadrant * kQuarterTurn,
                   (arc.first_quadrant + arc.quadrants) * kQuarterTurn);
      Stroked();
    }
    EndStrokes();
    for (const Pad& pad : drawing_.pads) {
      if (pad.layer == layer) AddPad(pad);
    }
    if (layer == Layer::kMultiLayer) {
      for (const Via& via : drawing_.vias) {
        AddCircle(painter_, via.centre, via.diameter / 2.0);
        Filled();
      }
    }
    painter_.Fill();
    for (const Pad& pad : drawing_.pads) {
      if (pad.layer == layer && IsTarget(pad)) StrokeTarget(painter_, pad);
    }
    for (const Text& text : drawing_.texts) {
      if (text.layer == layer) PaintText(text);
    }
  }

  // Every closed shape runs counter-clockwise, so that shapes filled
  // together add up.
  void Filled() {
    if (!together_) painter_.Fill();
  }
  void Stroked() {
    if (!together_) painter_.Stroke();
  }
  /// Sets the width of the strokes to come; what waits for a stroke of
  /// another width gets it first.
  void Width(double width) {
    if (together_ && width != width_) painter_.Stroke();
    painter_.SetLineWidth(width);
    width_ = width;
  }
  void EndStrokes() {
    painter_.Stroke();
    width_ = -1;
  }

  void AddPad(const Pad& pad) {
    const double smaller = std::min(pad.x_size, pad.y_size);
    switch (pad.shape) {
      case PadShape::kRectangle:
        AddRoundedRectangle(painter_, pad.centre, pad.x_size, pad.y_size, 0);
        break;
      case PadShape::kOctagon:
        AddOctagon(painter_, pad);
        break;
      case PadShape::kRoundedRectangle:
        AddRoundedRectangle(painter_, pad.centre, pad.x_size, pad.y_size,
                            smaller * kRoundedCornerPart);
        break;
      case PadShape::kRound:
        // A circle, or an oval when the sizes differ.
        AddRoundedRectangle(painter_, pad.centre, pad.x_size, pad.y_size, smaller / 2);
        break;
      case PadShape::kCrossHairTarget:
      case PadShape::kMoireTarget:
        return;  // stroked after the fills
    }
    Filled();
  }

  void PaintHoles() {
    painter_.SetColour(kHole);
    for (const Pad& pad : drawing_.pads) {
      if (pad.drill <= 0) continue;
      AddCircle(painter_, pad.centre, pad.drill / 2.0);
      Filled();
    }
    for (const Via& via : drawing_.vias) {
      if (via.drill <= 0) continue;
      AddCircle(painter_, via.centre, via.drill / 2.0);
      Filled();
    }
    painter_.Fill();
  }

  void PaintText(const Text& text) {
    // A font without capitals or advance (none found at all) writes nothing.
    if (!(font_.advance > 0 && font_.capitals > 0)) return;
    if (std::abs(to_device_.scale * text.height) < kSmallestText) return;
    Legible(text.text, legible_);
    painter_.ShowBoardText(text.position.x, text.position.y, text.direction * kQuarterTurn,
                           text.mirrored, kCharacterAdvance * text.height / font_.advance,
                           text.height / font_.capitals, legible_);
  }

  Painter& painter_;
  BoardToDevice to_device_;
  const BoardDrawing& drawing_;
  BoardStyle style_;
  bool together_;
  double width_ = -1;
  FontMetrics font_{};
  std::string legible_;
};

}  // namespace

void PaintBoard(Painter& painter, const BoardToDevice& to_device, const BoardDrawing& drawing,
                BoardStyle style) {
  BoardPainter(painter, to_device, drawing, style).Paint();
}

void PaintOutsideMarks(Painter& painter, const BoardToDevice& to_device,
                       const BoardDrawing& drawing, const DeviceBox& kept_clear) {
  // Pixels. A square about the shape's point outside, a little wider than
  // the shape but no wider than a marker: a long track is marked at its end.
  // Squares on whole pixels are the cheapest thing to stroke, and each
  // one is stroked once, however many shapes share it: a board far outside
  // has a mark for every shape.
  constexpr double kSmallestMark = 5;
  constexpr double kLargestMark = 12;
  constexpr double kMarkGap = 3;
  constexpr double kMarkStroke = 2;
  painter.Save();
  const DeviceBox view = painter.Visible();
  painter.SetColour(kOutsideMark);
  painter.SetLineWidth(kMarkStroke);
  painter.SetLineEnds(LineEnds::kPlain);
  const bool together = painter.TakesShapesTogether();
  std::unordered_set<std::uint64_t> marked;
  for (const OutsideShape& shape : drawing.outside_area) {
    const DevicePoint corner = ToDevice(to_device, shape.box.left, shape.box.bottom);
    const DevicePoint opposite = ToDevice(to_device, shape.box.right, shape.box.top);
    const DevicePoint point = ToDevice(to_device, shape.point.x, shape.point.y);
    const double half = std::round(
        std::clamp(std::hypot(opposite.x - corner.x, opposite.y - corner.y) / 2 + kMarkGap,
                   kSmallestMark, kLargestMark));
    const double x = std::round(point.x);
    const double y = std::round(point.y);
    if (x + half < view.left || x - half > view.right || y + half < view.top ||
        y - half > view.bottom) {
      continue;
    }
    if (x + half >= kept_clear.left && x - half <= kept_clear.right && y + half >= kept_clear.top &&
        y - half <= kept_clear.bottom) {
      continue;
    }
    // Within the view the offsets are whole, at least 0 and below 2^28 (an
    // unbounded surface reaches 2^24), and `half` is below 2^8.
    const std::uint64_t key = (static_cast<std::uint64_t>(x + half - view.left) << 36) |
                              (static_cast<std::uint64_t>(y + half - view.top) << 8) |
                              static_cast<std::uint64_t>(half);
    if (!marked.insert(key).second) continue;
    painter.Rectangle(x - half, y - half, 2 * half, 2 * half);
    if (!together) painter.Stroke();
  }
  painter.Stroke();
  painter.Restore();
}

}  // namespace velmaro
