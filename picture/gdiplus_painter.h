#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/gdiplus_check.h"
#include "picture/painter.h"

namespace velmaro {

namespace gdiplus_objects {
struct Deleter {
  void operator()(Gdiplus::GpPath* path) const;
  void operator()(Gdiplus::GpFontFamily* family) const;
};
using Path = std::unique_ptr<Gdiplus::GpPath, Deleter>;
using FontFamily = std::unique_ptr<Gdiplus::GpFontFamily, Deleter>;
}  // namespace gdiplus_objects

/// Paints with GDI+ (Windows) into an image's graphics of `width` x
/// `height` pixels, anti-aliased, with pixel (0, 0) covering (0, 0) to
/// (1, 1) as with cairo. Paths are made in the device's pixels, the board's
/// mils mapped as they come: GDI+ takes single floats, which hold pixels
/// well. Raises as CheckGdiplus does when GDI+ fails.
/// Texts are outlines of Consolas, else Courier New, else DejaVu Sans Mono, else the generic
/// monospace family; without any of them (wine may have none) nothing is written.
class GdiplusPainter final : public Painter {
 public:
  GdiplusPainter(Gdiplus::GpGraphics* graphics, int width, int height);

  void Save() override;
  void Restore() override;
  void UseBoard(const BoardToDevice& to_device) override;
  bool TakesShapesTogether() const override;
  DeviceBox Visible() const override;
  void SetColour(const Colour& colour) override;
  void SetLineWidth(double width) override;
  void SetLineEnds(LineEnds ends) override;
  void SetDash(double on, double off) override;
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void NewSubPath() override;
  void Arc(double centre_x, double centre_y, double radius, double from, double to) override;
  void ClosePath() override;
  void Rectangle(double x, double y, double width, double height) override;
  void Fill() override;
  void Stroke() override;
  void StrokeKeepingPath() override;
  FontMetrics MeasureFont() override;
  void ShowText(double x, double y, double size, const std::string& text) override;
  void ShowBoardText(double x, double y, double angle, bool mirrored, double size_x, double size_y,
                     const std::string& text) override;

 private:
  /// What Save keeps; the defaults are cairo's.
  struct State {
    Colour colour{0, 0, 0};
    double line_width = 2;  // pixels, as the dash
    LineEnds ends = LineEnds::kPlain;
    std::optional<std::pair<double, double>> dash;
    std::optional<BoardToDevice> board;  // none: the device's coordinates
  };

  DevicePoint Device(double x, double y) const;
  double DeviceLength(double length) const;
  void DeviceMoveTo(DevicePoint point);
  void DeviceLineTo(DevicePoint point);
  /// The text's outline, its baseline from the origin, scaled by `scale_x`
  /// along the line and `scale_y` across it (y down) per em, turned by
  /// `angle` and moved to (x, y); filled in the colour.
  void FillText(double x, double y, double angle, double scale_x, double scale_y,
                const std::string& text);
  /// Adds `text` at kEm units to the em, its line box's top left at the
  /// origin.
  void AddText(Gdiplus::GpPath* path, const std::string& text);
  void StrokePath();
  void ClearPath();

  Gdiplus::GpGraphics* graphics_;
  int width_;
  int height_;
  State state_;
  std::vector<State> saved_;
  gdiplus_objects::Path path_;
  // The path's current point, as cairo keeps it: where the next line starts.
  DevicePoint current_{0, 0};
  DevicePoint figure_{0, 0};  // where the current figure started
  bool has_current_ = false;
  bool moved_ = false;                // a MoveTo that no segment has followed yet
  gdiplus_objects::FontFamily font_;  // none found: no texts
  FontMetrics font_metrics_{};
  double baseline_ = 0;  // per em, from the line box's top
};

}  // namespace velmaro
