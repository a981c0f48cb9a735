#include "picture/gdiplus_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace velmaro {
namespace {

namespace flat = Gdiplus::DllExports;

// Texts are laid out this many units to the em and then scaled: GDI+ takes
// single floats, and an outline at a large size keeps its shape.
constexpr double kEm = 1000;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

struct PenDeleter {
  void operator()(Gdiplus::GpPen* pen) const { flat::GdipDeletePen(pen); }
};
struct BrushDeleter {
  void operator()(Gdiplus::GpBrush* brush) const { flat::GdipDeleteBrush(brush); }
};
struct MatrixDeleter {
  void operator()(Gdiplus::GpMatrix* matrix) const { flat::GdipDeleteMatrix(matrix); }
};
using Pen = std::unique_ptr<Gdiplus::GpPen, PenDeleter>;
using Brush = std::unique_ptr<Gdiplus::GpBrush, BrushDeleter>;
using Matrix = std::unique_ptr<Gdiplus::GpMatrix, MatrixDeleter>;

gdiplus_objects::Path NewPath() {
  Gdiplus::GpPath* path = nullptr;
  CheckGdiplus(flat::GdipCreatePath(Gdiplus::FillModeWinding, &path), "GdipCreatePath");
  return gdiplus_objects::Path(path);
}

/// The matrix that maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy).
Matrix NewMatrix(double m11, double m12, double m21, double m22, double dx, double dy) {
  Gdiplus::GpMatrix* matrix = nullptr;
  CheckGdiplus(flat::GdipCreateMatrix2(
                   static_cast<Gdiplus::REAL>(m11), static_cast<Gdiplus::REAL>(m12),
                   static_cast<Gdiplus::REAL>(m21), static_cast<Gdiplus::REAL>(m22),
                   static_cast<Gdiplus::REAL>(dx), static_cast<Gdiplus::REAL>(dy), &matrix),
               "GdipCreateMatrix2");
  return Matrix(matrix);
}

Gdiplus::ARGB Argb(const Colour& colour) {
  const auto channel = [](double value) {
    return static_cast<Gdiplus::ARGB>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  return 0xff000000u | channel(colour.red) << 16 | channel(colour.green) << 8 |
         channel(colour.blue);
}

/// The first of the fixed-pitch families that is installed, or none:
/// Windows' own, then the font of the pictures drawn with cairo, which wine
/// takes from its host, then GDI+'s choice.
gdiplus_objects::FontFamily PictureFontFamily() {
  for (const wchar_t* name : {L"Consolas", L"Courier New", L"DejaVu Sans Mono"}) {
    Gdiplus::GpFontFamily* family = nullptr;
    const Gdiplus::GpStatus status = flat::GdipCreateFontFamilyFromName(name, nullptr, &family);
    if (status == Gdiplus::Ok) return gdiplus_objects::FontFamily(family);
    if (status != Gdiplus::FontFamilyNotFound) CheckGdiplus(status, "GdipCreateFontFamilyFromName");
  }
  Gdiplus::GpFontFamily* family = nullptr;
  if (flat::GdipGetGenericFontFamilyMonospace(&family) != Gdiplus::Ok) return nullptr;
  // The generic family belongs to GDI+; a clone is the painter's own.
  Gdiplus::GpFontFamily* clone = nullptr;
  CheckGdiplus(flat::GdipCloneFontFamily(family, &clone), "GdipCloneFontFamily");
  return gdiplus_objects::FontFamily(clone);
}

Gdiplus::GpRectF Bounds(Gdiplus::GpPath* path) {
  Gdiplus::GpRectF bounds{};
  CheckGdiplus(flat::GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr),
               "GdipGetPathWorldBounds");
  return bounds;
}

}  // namespace

namespace gdiplus_objects {
void Deleter::operator()(Gdiplus::GpPath* path) const {
  flat::GdipDeletePath(path);
}
void Deleter::operator()(Gdiplus::GpFontFamily* family) const {
  flat::GdipDeleteFontFamily(family);
}
}  // namespace gdiplus_objects

GdiplusPainter::GdiplusPainter(Gdiplus::GpGraphics* graphics, int width, int height)
    : graphics_(graphics),
      width_(width),
      height_(height),
      path_(NewPath()),
      font_(PictureFontFamily()) {
  CheckGdiplus(flat::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeAntiAlias),
               "GdipSetSmoothingMode");
  CheckGdiplus(flat::GdipSetPixelOffsetMode(graphics_, Gdiplus::PixelOffsetModeHalf),
               "GdipSetPixelOffsetMode");
  if (font_ == nullptr) return;
  // A capital H stands on the baseline and reaches the capitals' height; two
  // of them are one advance longer than one.
  const gdiplus_objects::Path one = NewPath();
  const gdiplus_objects::Path two = NewPath();
  AddText(one.get(), "H");
  AddText(two.get(), "HH");
  const Gdiplus::GpRectF h = Bounds(one.get());
  const Gdiplus::GpRectF hh = Bounds(two.get());
  font_metrics_ = {(hh.Width - h.Width) / kEm, h.Height / kEm};
  baseline_ = (h.Y + h.Height) / kEm;
}

void GdiplusPainter::Save() {
  saved_.push_back(state_);
}

void GdiplusPainter::Restore() {
  state_ = saved_.back();
  saved_.pop_back();
}

void GdiplusPainter::UseBoard(const BoardToDevice& to_device) {
  state_.board = to_device;
}

DevicePoint GdiplusPainter::Device(double x, double y) const {
  return state_.board ? ToDevice(*state_.board, x, y) : DevicePoint{x, y};
}

double GdiplusPainter::DeviceLength(double length) const {
  return state_.board ? length * state_.board->scale : length;
}

bool GdiplusPainter::TakesShapesTogether() const {
  return false;
}

DeviceBox GdiplusPainter::Visible() const {
  return {0, 0, static_cast<double>(width_), static_cast<double>(height_)};
}

void GdiplusPainter::SetColour(const Colour& colour) {
  state_.colour = colour;
}

void GdiplusPainter::SetLineWidth(double width) {
  state_.line_width = DeviceLength(width);
}

void GdiplusPainter::SetLineEnds(LineEnds ends) {
  state_.ends = ends;
}

void GdiplusPainter::SetDash(double on, double off) {
  state_.dash = std::pair(DeviceLength(on), DeviceLength(off));
}

void GdiplusPainter::MoveTo(double x, double y) {
  DeviceMoveTo(Device(x, y));
}

void GdiplusPainter::LineTo(double x, double y) {
  DeviceLineTo(Device(x, y));
}

void GdiplusPainter::DeviceMoveTo(DevicePoint point) {
  CheckGdiplus(flat::GdipStartPathFigure(path_.get()), "GdipStartPathFigure");
  current_ = figure_ = point;
  has_current_ = true;
  moved_ = true;
}

void GdiplusPainter::DeviceLineTo(DevicePoint point) {
  if (!has_current_) {
    DeviceMoveTo(point);
    return;
  }
  // A line from the figure's last point, which GDI+ joins to the figure.
  CheckGdiplus(flat::GdipAddPathLine(path_.get(), static_cast<Gdiplus::REAL>(current_.x),
                                     static_cast<Gdiplus::REAL>(current_.y),
                                     static_cast<Gdiplus::REAL>(point.x),
                                     static_cast<Gdiplus::REAL>(point.y)),
               "GdipAddPathLine");
  current_ = point;
  moved_ = false;
}

void GdiplusPainter::NewSubPath() {
  CheckGdiplus(flat::GdipStartPathFigure(path_.get()), "GdipStartPathFigure");
  has_current_ = false;
  moved_ = false;
}

void GdiplusPainter::Arc(double centre_x, double centre_y, double radius, double from, double to) {
  while (to < from) to += 2 * std::numbers::pi;
  const DevicePoint centre = Device(centre_x, centre_y);
  const double device_radius = DeviceLength(radius);
  // As cairo: a circle of no size is its centre.
  if (!(device_radius > 0)) {
    DeviceLineTo(centre);
    return;
  }
  // The board's y is up, the device's down: there the arc runs the other way.
  const double way = state_.board ? -1 : 1;
  const double start = way * from;
  const double sweep = way * (to - from);
  const auto at = [&](double angle) {
    return DevicePoint{centre.x + device_radius * std::cos(angle),
                       centre.y + device_radius * std::sin(angle)};
  };
  // As cairo: a line from the current point to the arc's start.
  if (!has_current_) {
    figure_ = at(start);
  } else if (moved_) {
    DeviceLineTo(at(start));
  }
  CheckGdiplus(
      flat::GdipAddPathArc(path_.get(), static_cast<Gdiplus::REAL>(centre.x - device_radius),
                           static_cast<Gdiplus::REAL>(centre.y - device_radius),
                           static_cast<Gdiplus::REAL>(2 * device_radius),
                           static_cast<Gdiplus::REAL>(2 * device_radius),
                           static_cast<Gdiplus::REAL>(start * kDegreesPerRadian),
                           static_cast<Gdiplus::REAL>(sweep * kDegreesPerRadian)),
      "GdipAddPathArc");
  current_ = at(start + sweep);
  has_current_ = true;
  moved_ = false;
}

void GdiplusPainter::ClosePath() {
  CheckGdiplus(flat::GdipClosePathFigure(path_.get()), "GdipClosePathFigure");
  // cairo goes on from the figure's start.
  current_ = figure_;
  moved_ = has_current_;
}

void GdiplusPainter::Rectangle(double x, double y, double width, double height) {
  MoveTo(x, y);
  LineTo(x + width, y);
  LineTo(x + width, y + height);
  LineTo(x, y + height);
  ClosePath();
}

void GdiplusPainter::Fill() {
  Gdiplus::GpSolidFill* brush = nullptr;
  CheckGdiplus(flat::GdipCreateSolidFill(Argb(state_.colour), &brush), "GdipCreateSolidFill");
  const Brush owned(brush);
  CheckGdiplus(flat::GdipFillPath(graphics_, brush, path_.get()), "GdipFillPath");
  ClearPath();
}

void GdiplusPainter::Stroke() {
  StrokePath();
  ClearPath();
}

void GdiplusPainter::StrokeKeepingPath() {
  StrokePath();
}

void GdiplusPainter::ClearPath() {
  // Emptied, the path fills alternately again.
  CheckGdiplus(flat::GdipResetPath(path_.get()), "GdipResetPath");
  CheckGdiplus(flat::GdipSetPathFillMode(path_.get(), Gdiplus::FillModeWinding),
               "GdipSetPathFillMode");
  has_current_ = false;
  moved_ = false;
}

void GdiplusPainter::StrokePath() {
  Gdiplus::GpPen* pen = nullptr;
  CheckGdiplus(
      flat::GdipCreatePen1(Argb(state_.colour), static_cast<Gdiplus::REAL>(state_.line_width),
                           Gdiplus::UnitWorld, &pen),
      "GdipCreatePen1");
  const Pen owned(pen);
  const bool round = state_.ends == LineEnds::kRound;
  const Gdiplus::GpLineCap cap = round ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat;
  CheckGdiplus(flat::GdipSetPenLineCap197819(pen, cap, cap,
                                             round ? Gdiplus::DashCapRound : Gdiplus::DashCapFlat),
               "GdipSetPenLineCap197819");
  CheckGdiplus(
      flat::GdipSetPenLineJoin(pen, round ? Gdiplus::LineJoinRound : Gdiplus::LineJoinMiter),
      "GdipSetPenLineJoin");
  if (state_.dash && state_.line_width > 0) {
    // GDI+ measures dashes in line widths.
    const Gdiplus::REAL dashes[] = {
        static_cast<Gdiplus::REAL>(state_.dash->first / state_.line_width),
        static_cast<Gdiplus::REAL>(state_.dash->second / state_.line_width)};
    CheckGdiplus(flat::GdipSetPenDashArray(pen, dashes, 2), "GdipSetPenDashArray");
  }
  CheckGdiplus(flat::GdipDrawPath(graphics_, pen, path_.get()), "GdipDrawPath");
}

FontMetrics GdiplusPainter::MeasureFont() {
  return font_metrics_;
}

void GdiplusPainter::ShowText(double x, double y, double size, const std::string& text) {
  FillText(x, y, 0, size, size, text);
}

void GdiplusPainter::ShowBoardText(double x, double y, double angle, bool mirrored, double size_x,
                                   double size_y, const std::string& text) {
  // Glyphs are laid out with y down; the board's y is up. A mirrored text
  // runs the other way along its line.
  FillText(x, y, angle, mirrored ? -size_x : size_x, -size_y, text);
}

void GdiplusPainter::AddText(Gdiplus::GpPath* path, const std::string& text) {
  const std::wstring wide(text.begin(), text.end());  // printable ASCII
  Gdiplus::GpStringFormat* format = nullptr;          // GDI+'s own: not to be deleted
  CheckGdiplus(flat::GdipStringFormatGetGenericTypographic(&format),
               "GdipStringFormatGetGenericTypographic");
  const Gdiplus::GpRectF layout{0, 0, 0, 0};  // no box: one line, unclipped
  CheckGdiplus(flat::GdipAddPathString(path, wide.c_str(), static_cast<INT>(wide.size()),
                                       font_.get(), Gdiplus::FontStyleRegular,
                                       static_cast<Gdiplus::REAL>(kEm), &layout, format),
               "GdipAddPathString");
}

void GdiplusPainter::FillText(double x, double y, double angle, double scale_x, double scale_y,
                              const std::string& text) {
  if (font_ == nullptr || text.empty()) return;
  const gdiplus_objects::Path outline = NewPath();
  AddText(outline.get(), text);
  // The outline at kEm, its baseline moved to y = 0, scaled, turned and
  // moved to (x, y).
  const double sx = scale_x / kEm;
  const double sy = scale_y / kEm;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double baseline = baseline_ * kEm;
  double m11 = c * sx, m12 = s * sx, m21 = -s * sy, m22 = c * sy;
  double dx = x + s * sy * baseline, dy = y - c * sy * baseline;
  if (state_.board) {
    // Then from the board to the device.
    const BoardToDevice& board = *state_.board;
    m11 *= board.scale;
    m21 *= board.scale;
    m12 *= -board.scale;
    m22 *= -board.scale;
    const DevicePoint origin = ToDevice(board, dx, dy);
    dx = origin.x;
    dy = origin.y;
  }
  const Matrix matrix = NewMatrix(m11, m12, m21, m22, dx, dy);
  CheckGdiplus(flat::GdipTransformPath(outline.get(), matrix.get()), "GdipTransformPath");
  Gdiplus::GpSolidFill* brush = nullptr;
  CheckGdiplus(flat::GdipCreateSolidFill(Argb(state_.colour), &brush), "GdipCreateSolidFill");
  const Brush owned(brush);
  CheckGdiplus(flat::GdipFillPath(graphics_, brush, outline.get()), "GdipFillPath");
}

}  // namespace velmaro
