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

void SetColour(cairo_t* cr, const Colour& colour) {
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

/// Adds a closed rectangle of the given size about `centre` with rounded
/// corners.
void AddRoundedRectangle(cairo_t* cr, const Point& centre, double width, double height,
                         double radius) {
  const double left = centre.x - width / 2;
  const double right = centre.x + width / 2;
  const double bottom = centre.y - height / 2;
  const double top = centre.y + height / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - radius, bottom + radius, radius, -kQuarterTurn, 0);
  cairo_arc(cr, right - radius, top - radius, radius, 0, kQuarterTurn);
  cairo_arc(cr, left + radius, top - radius, radius, kQuarterTurn, 2 * kQuarterTurn);
  cairo_arc(cr, left + radius, bottom + radius, radius, 2 * kQuarterTurn, 3 * kQuarterTurn);
  cairo_close_path(cr);
}

void AddOctagon(cairo_t* cr, const Pad& pad) {
  const double cut = std::min(pad.x_size, pad.y_size) * kOctagonCornerPart;
  const double left = pad.centre.x - pad.x_size / 2.0;
  const double right = pad.centre.x + pad.x_size / 2.0;
  const double bottom = pad.centre.y - pad.y_size / 2.0;
  const double top = pad.centre.y + pad.y_size / 2.0;
  cairo_move_to(cr, left + cut, bottom);
  cairo_line_to(cr, right - cut, bottom);
  cairo_line_to(cr, right, bottom + cut);
  cairo_line_to(cr, right, top - cut);
  cairo_line_to(cr, right - cut, top);
  cairo_line_to(cr, left + cut, top);
  cairo_line_to(cr, left, top - cut);
  cairo_line_to(cr, left, bottom + cut);
  cairo_close_path(cr);
}

void AddCircle(cairo_t* cr, const Point& centre, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 4 * kQuarterTurn);
  cairo_close_path(cr);
}

/// A photo target: a cross over the pad's size, with one ring (cross hair)
/// or three (moire).
void StrokeTarget(cairo_t* cr, const Pad& pad) {
  const double smaller = std::min(pad.x_size, pad.y_size);
  const double stroke = smaller * kTargetStrokePart;
  cairo_move_to(cr, pad.centre.x - pad.x_size / 2.0, pad.centre.y);
  cairo_line_to(cr, pad.centre.x + pad.x_size / 2.0, pad.centre.y);
  cairo_move_to(cr, pad.centre.x, pad.centre.y - pad.y_size / 2.0);
  cairo_line_to(cr, pad.centre.x, pad.centre.y + pad.y_size / 2.0);
  const int rings = pad.shape == PadShape::kMoireTarget ? 3 : 1;
  for (int ring = 1; ring <= rings; ++ring) {
    AddCircle(cr, pad.centre, (smaller - stroke) / 2 * ring / (rings + 1));
  }
  cairo_set_line_width(cr, stroke);
  cairo_stroke(cr);
}

/// On an image each shape is filled or stroked by itself: cairo works
/// through the box that a path covers, and a path of shapes spread over the
/// board would cost a mask of the whole picture each time. A vector surface
/// takes shapes of one style together, one element in the file for all,
/// instead of an element with its style for each.
bool TakesShapesTogether(cairo_t* cr) {
  return cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE;
}

bool IsTarget(const Pad& pad) {
  return pad.shape == PadShape::kCrossHairTarget || pad.shape == PadShape::kMoireTarget;
}

/// The text's bytes with each one outside printable ASCII as "?": the board
/// says nothing about its character set, and cairo takes only UTF-8.
void Legible(std::string_view text, std::string& legible) {
  legible.assign(text);
  for (char& c : legible) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
}

class Painter {
 public:
  Painter(cairo_t* cr, const BoardDrawing& drawing, BoardStyle style)
      : cr_(cr), drawing_(drawing), style_(style), together_(TakesShapesTogether(cr)) {}

  void Paint() {
    cairo_save(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    SelectPictureFont(cr_);
    MeasureFont();
    for (Layer layer : kLayersBelowHoles) PaintLayer(layer);
    PaintHoles();
    for (Layer layer : kLayersAboveHoles) PaintLayer(layer);
    cairo_restore(cr_);
  }

 private:
  void PaintLayer(Layer layer) {
    SetColour(cr_, style_ == BoardStyle::kFaint ? kFaintBoard : LayerColour(layer));
    for (const Fill& fill : drawing_.fills) {
      if (fill.layer != layer) continue;
      cairo_rectangle(cr_, fill.box.left, fill.box.bottom, fill.box.right - fill.box.left,
                      fill.box.top - fill.box.bottom);
      Filled();
    }
    for (const Track& track : drawing_.tracks) {
      if (track.layer != layer) continue;
      Width(track.width);
      cairo_move_to(cr_, track.from.x, track.from.y);
      cairo_line_to(cr_, track.to.x, track.to.y);
      Stroked();
    }
    for (const Arc& arc : drawing_.arcs) {
      if (arc.layer != layer) continue;
      Width(arc.width);
      cairo_new_sub_path(cr_);
      cairo_arc(cr_, arc.centre.x, arc.centre.y, arc.radius, arc.first_quadrant * kQuarterTurn,
                (arc.first_quadrant + arc.quadrants) * kQuarterTurn);
      Stroked();
    }
    EndStrokes();
    for (const Pad& pad : drawing_.pads) {
      if (pad.layer == layer) AddPad(pad);
    }
    if (layer == Layer::kMultiLayer) {
      for (const Via& via : drawing_.vias) {
        AddCircle(cr_, via.centre, via.diameter / 2.0);
        Filled();
      }
    }
    cairo_fill(cr_);
    for (const Pad& pad : drawing_.pads) {
      if (pad.layer == layer && IsTarget(pad)) StrokeTarget(cr_, pad);
    }
    for (const Text& text : drawing_.texts) {
      if (text.layer == layer) PaintText(text);
    }
  }

  // Every closed shape runs counter-clockwise, so that shapes filled
  // together add up.
  void Filled() {
    if (!together_) cairo_fill(cr_);
  }
  void Stroked() {
    if (!together_) cairo_stroke(cr_);
  }
  /// Sets the width of the strokes to come; what waits for a stroke of
  /// another width gets it first.
  void Width(double width) {
    if (together_ && width != width_) cairo_stroke(cr_);
    cairo_set_line_width(cr_, width);
    width_ = width;
  }
  void EndStrokes() {
    cairo_stroke(cr_);
    width_ = -1;
  }

  void AddPad(const Pad& pad) {
    const double smaller = std::min(pad.x_size, pad.y_size);
    switch (pad.shape) {
      case PadShape::kRectangle:
        AddRoundedRectangle(cr_, pad.centre, pad.x_size, pad.y_size, 0);
        break;
      case PadShape::kOctagon:
        AddOctagon(cr_, pad);
        break;
      case PadShape::kRoundedRectangle:
        AddRoundedRectangle(cr_, pad.centre, pad.x_size, pad.y_size, smaller * kRoundedCornerPart);
        break;
      case PadShape::kRound:
        // A circle, or an oval when the sizes differ.
        AddRoundedRectangle(cr_, pad.centre, pad.x_size, pad.y_size, smaller / 2);
        break;
      case PadShape::kCrossHairTarget:
      case PadShape::kMoireTarget:
        return;  // stroked after the fills
    }
    Filled();
  }

  /// The font's advance and the height of its capitals, per unit of size.
  void MeasureFont() {
    constexpr double kSize = 1000;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_font_size(cr_, kSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, "H", &extents);
    cairo_restore(cr_);
    font_advance_ = extents.x_advance / kSize;
    font_capitals_ = -extents.y_bearing / kSize;
  }

  void PaintHoles() {
    SetColour(cr_, kHole);
    for (const Pad& pad : drawing_.pads) {
      if (pad.drill <= 0) continue;
      AddCircle(cr_, pad.centre, pad.drill / 2.0);
      Filled();
    }
    for (const Via& via : drawing_.vias) {
      if (via.drill <= 0) continue;
      AddCircle(cr_, via.centre, via.drill / 2.0);
      Filled();
    }
    cairo_fill(cr_);
  }

  void PaintText(const Text& text) {
    // A font without capitals or advance (none found at all) writes nothing.
    if (!(font_advance_ > 0 && font_capitals_ > 0)) return;
    double pixels_x = 0;
    double pixels_y = text.height;
    cairo_user_to_device_distance(cr_, &pixels_x, &pixels_y);
    if (std::hypot(pixels_x, pixels_y) < kSmallestText) return;
    Legible(text.text, legible_);
    cairo_save(cr_);
    cairo_translate(cr_, text.position.x, text.position.y);
    cairo_rotate(cr_, text.direction * kQuarterTurn);
    // Glyphs are drawn with y down; the board's y is up. A mirrored text
    // runs the other way along its line.
    cairo_scale(cr_, text.mirrored ? -1 : 1, -1);
    cairo_matrix_t font;
    cairo_matrix_init_scale(&font, kCharacterAdvance * text.height / font_advance_,
                            text.height / font_capitals_);
    cairo_set_font_matrix(cr_, &font);
    cairo_move_to(cr_, 0, 0);
    cairo_show_text(cr_, legible_.c_str());
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  const BoardDrawing& drawing_;
  BoardStyle style_;
  bool together_;
  double width_ = -1;
  double font_advance_ = 0;
  double font_capitals_ = 0;
  std::string legible_;
};

}  // namespace

void SelectPictureFont(cairo_t* cr) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The font's own metrics, not ones rounded to whole pixels: a text keeps
  // its length at every scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

void PaintBoard(cairo_t* cr, const BoardDrawing& drawing, BoardStyle style) {
  Painter(cr, drawing, style).Paint();
}

void PaintOutsideMarks(cairo_t* cr, const cairo_matrix_t& board_to_device,
                       const BoardDrawing& drawing) {
  // Pixels. A square about the shape's point outside, a little wider than
  // the shape but no wider than a marker: a long track is marked at its end.
  // Squares on whole pixels are the cheapest thing cairo strokes, and each
  // one is stroked once, however many shapes share it: a board far outside
  // has a mark for every shape.
  constexpr double kSmallestMark = 5;
  constexpr double kLargestMark = 12;
  constexpr double kMarkGap = 3;
  constexpr double kMarkStroke = 2;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  double view_left, view_top, view_right, view_bottom;
  cairo_clip_extents(cr, &view_left, &view_top, &view_right, &view_bottom);
  SetColour(cr, kOutsideMark);
  cairo_set_line_width(cr, kMarkStroke);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  const bool together = TakesShapesTogether(cr);
  std::unordered_set<std::uint64_t> marked;
  for (const OutsideShape& shape : drawing.outside_area) {
    double left = shape.box.left, bottom = shape.box.bottom;
    double right = shape.box.right, top = shape.box.top;
    double x = shape.point.x, y = shape.point.y;
    cairo_matrix_transform_point(&board_to_device, &left, &bottom);
    cairo_matrix_transform_point(&board_to_device, &right, &top);
    cairo_matrix_transform_point(&board_to_device, &x, &y);
    const double half = std::round(std::clamp(std::hypot(right - left, top - bottom) / 2 + kMarkGap,
                                              kSmallestMark, kLargestMark));
    x = std::round(x);
    y = std::round(y);
    if (x + half < view_left || x - half > view_right || y + half < view_top ||
        y - half > view_bottom) {
      continue;
    }
    // Within the view the offsets are whole, at least 0 and below 2^28 (an
    // unbounded surface reaches 2^24), and `half` is below 2^8.
    const std::uint64_t key = (static_cast<std::uint64_t>(x + half - view_left) << 36) |
                              (static_cast<std::uint64_t>(y + half - view_top) << 8) |
                              static_cast<std::uint64_t>(half);
    if (!marked.insert(key).second) continue;
    cairo_rectangle(cr, x - half, y - half, 2 * half, 2 * half);
    if (!together) cairo_stroke(cr);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace velmaro
