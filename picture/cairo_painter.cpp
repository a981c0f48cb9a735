/*
 * Carries out the painter's calls on a cairo context that it does not own. The context holds the
 * path, colour, line style and matrix, so the painter keeps nothing but the pointer. Shapes gather
 * in the context's path until a fill or a stroke uses it up, with the colour and width in force by
 * then. The painter's methods check no status: DrawPicture asks the context once at the end, since
 * cairo draws nothing more after its first error.
 */
#include "picture/cairo_painter.h"

#include "picture/cairo_check.h"
#include "picture/turn_picture.h"

namespace velmaro {

CairoPainter::CairoPainter(cairo_t* cr) : cr_(cr) {
  cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  // The font's own metrics, not ones rounded to whole pixels: a text keeps
  // its length at every scale.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

void CairoPainter::Save() {
  cairo_save(cr_);
}

void CairoPainter::Restore() {
  cairo_restore(cr_);
}

void CairoPainter::UseBoard(const BoardToDevice& to_device) {
  const cairo_matrix_t matrix = CairoMatrix(to_device);
  // Multiplies onto the matrix already in force, so a second call without a Restore between them
  // would scale twice.
  cairo_transform(cr_, &matrix);
}

bool CairoPainter::TakesShapesTogether() const {
  return cairo_surface_get_type(cairo_get_target(cr_)) != CAIRO_SURFACE_TYPE_IMAGE;
}

DeviceBox CairoPainter::Visible() const {
  DeviceBox box;
  // Clip extents come in user units, so the matrix is set aside to get device units even after
  // UseBoard.
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_clip_extents(cr_, &box.left, &box.top, &box.right, &box.bottom);
  cairo_restore(cr_);
  return box;
}

void CairoPainter::SetColour(const Colour& colour) {
  cairo_set_source_rgb(cr_, colour.red, colour.green, colour.blue);
}

void CairoPainter::SetLineWidth(double width) {
  cairo_set_line_width(cr_, width);
}

void CairoPainter::SetLineEnds(LineEnds ends) {
  const bool round = ends == LineEnds::kRound;
  cairo_set_line_cap(cr_, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

void CairoPainter::SetDash(double on, double off) {
  const double dashes[] = {on, off};
  cairo_set_dash(cr_, dashes, 2, 0);
}

void CairoPainter::MoveTo(double x, double y) {
  cairo_move_to(cr_, x, y);
}

void CairoPainter::LineTo(double x, double y) {
  cairo_line_to(cr_, x, y);
}

// With no current point, an Arc that follows starts by itself; otherwise cairo would join it to
// the last shape by a line.
void CairoPainter::NewSubPath() {
  cairo_new_sub_path(cr_);
}

void CairoPainter::Arc(double centre_x, double centre_y, double radius, double from, double to) {
  cairo_arc(cr_, centre_x, centre_y, radius, from, to);
}

void CairoPainter::ClosePath() {
  cairo_close_path(cr_);
}

void CairoPainter::Rectangle(double x, double y, double width, double height) {
  cairo_rectangle(cr_, x, y, width, height);
}

void CairoPainter::Fill() {
  cairo_fill(cr_);
}

void CairoPainter::Stroke() {
  cairo_stroke(cr_);
}

void CairoPainter::StrokeKeepingPath() {
  cairo_stroke_preserve(cr_);
}

FontMetrics CairoPainter::MeasureFont() {
  constexpr double kSize = 1000;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_font_size(cr_, kSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, "H", &extents);
  cairo_restore(cr_);
  // Divided back to a size of 1. The bearing is negative for a glyph above the baseline: -700 at
  // size 1000 gives capitals of 0.7.
  return {extents.x_advance / kSize, -extents.y_bearing / kSize};
}

void CairoPainter::ShowText(double x, double y, double size, const std::string& text) {
  // This size stays set in the context after the call, unlike the font matrix in ShowBoardText.
  cairo_set_font_size(cr_, size);
  cairo_move_to(cr_, x, y);
  cairo_show_text(cr_, text.c_str());
}

void CairoPainter::ShowBoardText(double x, double y, double angle, bool mirrored, double size_x,
                                 double size_y, const std::string& text) {
  cairo_save(cr_);
  // cairo applies the last of these to the glyphs first: flip, then turn, then move to (x, y).
  cairo_translate(cr_, x, y);
  cairo_rotate(cr_, angle);
  // Glyphs are drawn with y down; the board's y is up. A mirrored text runs
  // the other way along its line.
  cairo_scale(cr_, mirrored ? -1 : 1, -1);
  cairo_matrix_t font;
  cairo_matrix_init_scale(&font, size_x, size_y);
  cairo_set_font_matrix(cr_, &font);
  cairo_move_to(cr_, 0, 0);
  cairo_show_text(cr_, text.c_str());
  cairo_restore(cr_);
}

cairo_matrix_t CairoMatrix(const BoardToDevice& to_device) {
  cairo_matrix_t matrix;
  // With scale 0.5, x0 10 and y0 200, the board point (100, 40) lands at (60, 180).
  cairo_matrix_init(&matrix, to_device.scale, 0, 0, -to_device.scale, to_device.x0, to_device.y0);
  return matrix;
}

// The picture drawn with cairo, declared with the picture (turn_picture.h).

cairo_matrix_t ViewMatrix(const TurnPicture& picture, const PictureView& view) {
  return CairoMatrix(ViewTransform(picture, view));
}

void DrawPicture(cairo_t* cr, const TurnPicture& picture, const PictureView& view) {
  cairo_save(cr);
  // Made after the save, so that the restore takes back the font and options its constructor sets.
  CairoPainter painter(cr);
  DrawPicture(painter, picture, view);
  cairo_restore(cr);
  CheckCairo(cairo_status(cr));
}

}  // namespace velmaro
