// The picture of arbitrary boards: drawing any board the reader gives, as
// input and as output and with the centre anywhere, never leaves cairo in a
// failed state (which DrawPicture raises as an exception).
//
// Input layout: two 8-byte little-endian integers for the centre, then the
// board.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "board/board_drawing.h"
#include "picture/turn_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t centre[2] = {0, 0};
  if (size >= sizeof centre) {
    std::memcpy(centre, data, sizeof centre);
    data += sizeof centre;
    size -= sizeof centre;
  }
  velmaro::BoardReader reader;
  reader.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
  const velmaro::BoardDrawing drawing = reader.Finish();

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 120);
  cairo_t* cr = cairo_create(surface);
  const velmaro::PictureView view{160, 120};
  velmaro::DrawPicture(cr, {&drawing, &drawing, double(centre[0]), double(centre[1])}, view);
  velmaro::DrawPicture(cr, {&drawing, nullptr, double(centre[1]), double(centre[0])}, view);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
