// The window's image drawn with GDI+: a bitmap over the caller's pixels,
// which GDI+'s 32bppPARGB lays out as a DIB section does.

#include <memory>

#include "picture/gdiplus_check.h"
#include "picture/gdiplus_painter.h"
#include "picture/turn_picture.h"

namespace velmaro {
namespace {

namespace flat = Gdiplus::DllExports;

/// GDI+ for the rest of the process, started by the first picture: a window
/// draws many, and shutting GDI+ down between them would cost each a start.
void StartGdiplus() {
  static const ULONG_PTR token = [] {
    ULONG_PTR started = 0;
    const Gdiplus::GdiplusStartupInput input;
    CheckGdiplus(Gdiplus::GdiplusStartup(&started, &input, nullptr), "GdiplusStartup");
    return started;
  }();
  (void)token;
}

}  // namespace

void DrawPicturePixels(std::uint32_t* pixels, const TurnPicture& picture, const PictureView& view) {
  StartGdiplus();
  Gdiplus::GpBitmap* raw_bitmap = nullptr;
  CheckGdiplus(flat::GdipCreateBitmapFromScan0(view.width, view.height, view.width * 4,
                                               PixelFormat32bppPARGB,
                                               reinterpret_cast<BYTE*>(pixels), &raw_bitmap),
               "GdipCreateBitmapFromScan0");
  const std::unique_ptr<Gdiplus::GpBitmap, decltype(&flat::GdipDisposeImage)> bitmap(
      raw_bitmap, &flat::GdipDisposeImage);
  Gdiplus::GpGraphics* raw_graphics = nullptr;
  CheckGdiplus(flat::GdipGetImageGraphicsContext(bitmap.get(), &raw_graphics),
               "GdipGetImageGraphicsContext");
  const std::unique_ptr<Gdiplus::GpGraphics, decltype(&flat::GdipDeleteGraphics)> graphics(
      raw_graphics, &flat::GdipDeleteGraphics);
  GdiplusPainter painter(graphics.get(), view.width, view.height);
  DrawPicture(painter, picture, view);
  flat::GdipFlush(graphics.get(), Gdiplus::FlushIntentionSync);
}

}  // namespace velmaro
