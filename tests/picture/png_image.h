#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "picture/layer_colours.h"

namespace velmaro::testing_support {

/// A PNG file read back with cairo, for looking at single pixels.
class PngImage {
 public:
  explicit PngImage(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str())) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface_);
      throw std::runtime_error("not a PNG image: " + path);
    }
  }
  ~PngImage() { cairo_surface_destroy(surface_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  /// The colour of the pixel that covers the point (x, y) of the image.
  Colour At(double x, double y) const {
    const int column = std::clamp(static_cast<int>(std::floor(x)), 0, width() - 1);
    const int row = std::clamp(static_cast<int>(std::floor(y)), 0, height() - 1);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    std::uint32_t pixel;
    std::memcpy(&pixel, data + row * cairo_image_surface_get_stride(surface_) + column * 4, 4);
    return Colour{((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0,
                  (pixel & 0xff) / 255.0};
  }

 private:
  cairo_surface_t* surface_;
};

/// Whether two colours differ by at most `tolerance` in each channel.
inline bool Near(const Colour& a, const Colour& b, double tolerance = 0.02) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace velmaro::testing_support
