#pragma once

#include <cairo.h>

#include "picture/painter.h"

namespace velmaro {

/// Paints with cairo into a context, on any of its surfaces (an image, SVG,
/// PDF). cairo keeps its first failure in the context: cairo_status tells it
/// once drawn. Texts are in DejaVu Sans Mono (fonts-dejavu-core), or what
/// fontconfig offers in its place.
class CairoPainter final : public Painter {
 public:
  /// Selects the picture's font in `cr`, which stays selected.
  explicit CairoPainter(cairo_t* cr);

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
  cairo_t* cr_;
};

/// `to_device` as cairo's matrix.
cairo_matrix_t CairoMatrix(const BoardToDevice& to_device);

}  // namespace velmaro
