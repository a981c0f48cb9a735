#pragma once

#include <cairo.h>

#include <functional>
#include <string_view>

namespace velmaro {

/// Writes an RGB24 image surface as a PNG file, 8-bit RGB, through `write`.
/// Rows go unfiltered through zlib at its fastest level: for the pictures
/// here that takes a third of the time of cairo's own writer (zlib's default
/// level after libpng's filter search), whose files come out no smaller.
void EncodePng(cairo_surface_t* image, const std::function<void(std::string_view)>& write);

}  // namespace velmaro
