// The picture files that cairo writes: SVG, PNG and PDF.

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "files/text_file.h"
#include "picture/cairo_check.h"
#include "picture/cairo_painter.h"
#include "picture/picture_files.h"
#include "picture/picture_parts.h"
#include "picture/png_encoder.h"
#include "picture/svg_groups.h"
#include "picture/turn_picture.h"

namespace velmaro {
namespace {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

/// Where cairo's stream functions write to. cairo calls back from C (and
/// through libpng), which no exception may cross: the first failure is kept
/// and raised once cairo has returned.
template <typename Write>
class Sink {
 public:
  explicit Sink(Write write) : write_(std::move(write)) {}

  static cairo_status_t Callback(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    if (sink->failure_) return CAIRO_STATUS_WRITE_ERROR;
    try {
      sink->write_(std::string_view(reinterpret_cast<const char*>(data), length));
      return CAIRO_STATUS_SUCCESS;
    } catch (...) {
      sink->failure_ = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
  }

  /// Raises the failure of a write first, else the one cairo reports.
  void Check(cairo_status_t status) const {
    if (failure_) std::rethrow_exception(failure_);
    CheckCairo(status);
  }

 private:
  Write write_;
  std::exception_ptr failure_;
};

/// Finishes a surface that writes through a sink, which flushes what it
/// still holds; reports how that went.
cairo_status_t Finish(Surface& surface) {
  cairo_surface_finish(surface.get());
  return cairo_surface_status(surface.get());
}

void WritePng(OutputTextFile& out, const TurnPicture& picture, const PictureView& view) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width, view.height));
  CheckCairo(cairo_surface_status(surface.get()));
  {
    Context cr(cairo_create(surface.get()));
    DrawPicture(cr.get(), picture, view);
  }
  EncodePng(surface.get(), [&out](std::string_view bytes) { out.Write(bytes); });
}

void WritePdf(OutputTextFile& out, const TurnPicture& picture, const PictureView& view) {
  auto sink = Sink([&out](std::string_view bytes) { out.Write(bytes); });
  Surface surface(cairo_pdf_surface_create_for_stream(decltype(sink)::Callback, &sink, view.width,
                                                      view.height));
  {
    Context cr(cairo_create(surface.get()));
    DrawPicture(cr.get(), picture, view);
  }
  sink.Check(Finish(surface));
}

void WriteSvg(OutputTextFile& out, const TurnPicture& picture, const PictureView& view) {
  // Each part is a document of its own, which goes on as a group of the one
  // written.
  for (PicturePart part : kPictureParts) {
    SvgGroupWriter group(std::string(PartId(part)), part == kPictureParts.front(),
                         [&out](std::string_view bytes) { out.Write(bytes); });
    auto sink = Sink([&group](std::string_view bytes) { group.Write(bytes); });
    Surface surface(cairo_svg_surface_create_for_stream(decltype(sink)::Callback, &sink, view.width,
                                                        view.height));
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    {
      Context cr(cairo_create(surface.get()));
      CairoPainter painter(cr.get());
      DrawPicturePart(painter, picture, view, part);
      CheckCairo(cairo_status(cr.get()));
    }
    sink.Check(Finish(surface));
    group.Close();
  }
  out.Write("</svg>\n");
}

}  // namespace

bool WritesPictureFormat(PictureFormat) {
  return true;
}

std::string_view PictureNameRule() {
  return "the name must end in .svg, .png or .pdf";
}

void WritePictureFile(OutputTextFile& out, PictureFormat format, const TurnPicture& picture,
                      const PictureView& view) {
  switch (format) {
    case PictureFormat::kSvg:
      WriteSvg(out, picture, view);
      break;
    case PictureFormat::kPng:
      WritePng(out, picture, view);
      break;
    case PictureFormat::kPdf:
      WritePdf(out, picture, view);
      break;
  }
}

}  // namespace velmaro
