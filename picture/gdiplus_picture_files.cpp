// The picture files on Windows: PNG alone, drawn with GDI+ into a bitmap
// and written by its PNG encoder. GDI+ has no SVG or PDF writer, and cairo
// is not built for Windows.

#include <objidl.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "picture/gdiplus_check.h"
#include "picture/gdiplus_painter.h"
#include "picture/picture_files.h"
#include "picture/turn_picture.h"

namespace velmaro {
namespace {

namespace flat = Gdiplus::DllExports;

/// GDI+ from startup to shutdown, around all that draws with it.
class GdiplusSession {
 public:
  // CheckGdiplus throws when startup fails; the destructor then never runs, so GdiplusShutdown
  // gets only a token that startup filled in.
  GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    CheckGdiplus(Gdiplus::GdiplusStartup(&token_, &input, nullptr), "GdiplusStartup");
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }
  // A copy would shut the same token down twice.
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

struct ImageDeleter {
  void operator()(Gdiplus::GpBitmap* bitmap) const { flat::GdipDisposeImage(bitmap); }
};
struct GraphicsDeleter {
  void operator()(Gdiplus::GpGraphics* graphics) const { flat::GdipDeleteGraphics(graphics); }
};
struct StreamDeleter {
  void operator()(IStream* stream) const { stream->Release(); }
};

// Finds the encoder by MIME type in two calls: the first gives the count and the size in bytes,
// the second fills the buffer. That size covers more than `count` structures, because the strings
// they point to, MimeType among them, lie in the same buffer. The CLSID is returned by value, as
// the buffer dies here.
CLSID PngEncoder() {
  UINT count = 0;
  UINT bytes = 0;
  CheckGdiplus(flat::GdipGetImageEncodersSize(&count, &bytes), "GdipGetImageEncodersSize");
  std::vector<unsigned char> buffer(bytes);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  CheckGdiplus(flat::GdipGetImageEncoders(count, bytes, encoders), "GdipGetImageEncoders");
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring_view(encoders[i].MimeType) == L"image/png") return encoders[i].Clsid;
  }
  throw std::runtime_error("Picture: GDI+ has no PNG encoder");
}

// Out of memory is tested first because FAILED holds for it too; success codes other than S_OK
// pass.
void CheckCom(HRESULT result, const char* what) {
  if (result == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(result)) throw std::runtime_error(std::string("Picture: ") + what + " failed");
}

/// Encodes `bitmap` as PNG (8-bit RGB) in memory and passes the bytes to
/// `out`.
void WritePngBytes(OutputTextFile& out, Gdiplus::GpBitmap* bitmap) {
  IStream* raw = nullptr;
  // TRUE hands the memory block to the stream, which frees it on its last Release, so nothing here
  // calls GlobalFree.
  CheckCom(CreateStreamOnHGlobal(nullptr, TRUE, &raw), "CreateStreamOnHGlobal");
  const std::unique_ptr<IStream, StreamDeleter> stream(raw);
  const CLSID encoder = PngEncoder();
  CheckGdiplus(flat::GdipSaveImageToStream(bitmap, stream.get(), &encoder, nullptr),
               "GdipSaveImageToStream");
  // The length comes from the stream, since its memory block may be larger than what was written.
  // STATFLAG_NONAME leaves out the name, which the caller would have to free.
  STATSTG stat{};
  CheckCom(stream->Stat(&stat, STATFLAG_NONAME), "IStream::Stat");
  HGLOBAL memory = nullptr;
  CheckCom(GetHGlobalFromStream(stream.get(), &memory), "GetHGlobalFromStream");
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) throw std::runtime_error("Picture: GlobalLock failed");
  // Write may throw, and the block must be unlocked before the stream's deleter releases it during
  // unwinding.
  try {
    out.Write(std::string_view(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart)));
  } catch (...) {
    GlobalUnlock(memory);
    throw;
  }
  GlobalUnlock(memory);
}

void WritePng(OutputTextFile& out, const TurnPicture& picture, const PictureView& view) {
  // Declared first so that it is destroyed last: the bitmap and graphics must be gone before GDI+
  // shuts down, also when something throws.
  const GdiplusSession session;
  Gdiplus::GpBitmap* raw_bitmap = nullptr;
  // With stride 0 and no pixel pointer, GDI+ allocates the pixels itself and frees them with the
  // bitmap.
  CheckGdiplus(flat::GdipCreateBitmapFromScan0(view.width, view.height, 0, PixelFormat24bppRGB,
                                               nullptr, &raw_bitmap),
               "GdipCreateBitmapFromScan0");
  const std::unique_ptr<Gdiplus::GpBitmap, ImageDeleter> bitmap(raw_bitmap);
  {
    // This scope ends the painter, then the graphics it points to, before the bitmap is encoded,
    // so no drawing is still pending on it.
    Gdiplus::GpGraphics* raw_graphics = nullptr;
    CheckGdiplus(flat::GdipGetImageGraphicsContext(bitmap.get(), &raw_graphics),
                 "GdipGetImageGraphicsContext");
    const std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter> graphics(raw_graphics);
    GdiplusPainter painter(graphics.get(), view.width, view.height);
    DrawPicture(painter, picture, view);
  }
  WritePngBytes(out, bitmap.get());
}

}  // namespace

bool WritesPictureFormat(PictureFormat format) {
  return format == PictureFormat::kPng;
}

std::string_view PictureNameRule() {
  return "the name must end in .png (on Windows pictures are PNG only)";
}

// The format is ignored: any value yields PNG, so callers ask WritesPictureFormat first.
void WritePictureFile(OutputTextFile& out, PictureFormat /*PNG, the one written*/,
                      const TurnPicture& picture, const PictureView& view) {
  WritePng(out, picture, view);
}

}  // namespace velmaro
