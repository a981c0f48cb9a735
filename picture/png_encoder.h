#pragma once

#include <cairo.h>

#include <functional>
#include <string_view>

namespace velmaro {

/// Writes an RGB24 image surface as a PNG file, 8-bit RGB, through `write`,
/// with libpng. Rows go unfiltered at zlib's fastest level: for the pictures
/// here that takes a third of the time of cairo's own PNG writer (libpng's
/// filter search and zlib's default level), whose files come out no smaller.
void EncodePng(cairo_surface_t* image, const std::function<void(std::string_view)>& write);

}  // namespace velmaro
