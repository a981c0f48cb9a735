#pragma once

#include <cstdint>
#include <vector>

#include "widgets/board_image.h"

/// A picture of a run as the Win32 board view shows it: 32-bit pixels,
/// premultiplied blue, green, red and alpha, the top row first, as a
/// top-down DIB holds them.
class BoardImageData {
 public:
  BoardImageData(int width, int height)
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height) {}

  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};
