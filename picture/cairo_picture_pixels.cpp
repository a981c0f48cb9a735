// The window's image drawn with cairo: an image surface over the caller's
// pixels, which cairo's ARGB32 lays out as the window's toolkit does.

#include <cairo.h>

#include <memory>

#include "picture/cairo_check.h"
#include "picture/turn_picture.h"

namespace velmaro {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

void DrawPicturePixels(std::uint32_t* pixels, const TurnPicture& picture, const PictureView& view) {
  const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                          CAIRO_FORMAT_ARGB32, view.width, view.height,
                                          view.width * 4));
  CheckCairo(cairo_surface_status(surface.get()));
  const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  DrawPicture(cr.get(), picture, view);
  cairo_surface_flush(surface.get());
}

}  // namespace velmaro
