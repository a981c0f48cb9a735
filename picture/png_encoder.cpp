#include "picture/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmaro {
namespace {

using Write = std::function<void(std::string_view)>;

/// What libpng's callbacks share with the encoder. libpng leaves a failure
/// by longjmp, which C++ frames must not be skipped by: the callbacks keep
/// the failure here, and the frame with setjmp holds only plain values.
struct Sink {
  const Write* write;
  std::exception_ptr failure;
  std::string message;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    (*sink->write)(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (...) {
    sink->failure = std::current_exception();
    failed = true;
  }
  if (failed) png_error(png, "the file cannot be written");
}

void FlushNothing(png_structp) {}

void KeepMessage(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  sink->message = message;
  png_longjmp(png, 1);
}

/// Writes the rows; false when libpng failed. No object with a destructor
/// lives in this frame.
bool WriteRows(png_structp png, png_infop info, const unsigned char* pixels, int width, int height,
               int stride, unsigned char* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // cairo keeps a pixel as one native 32-bit word, x r g b; PNG wants bytes.
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    unsigned char* out = row;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, line + 4 * x, 4);
      *out++ = static_cast<unsigned char>(pixel >> 16);
      *out++ = static_cast<unsigned char>(pixel >> 8);
      *out++ = static_cast<unsigned char>(pixel);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void EncodePng(cairo_surface_t* image, const Write& write) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  std::vector<unsigned char> row(3 * static_cast<std::size_t>(width));

  Sink sink{&write, nullptr, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, KeepMessage, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushNothing);
  const bool written = WriteRows(png, info, cairo_image_surface_get_data(image), width, height,
                                 cairo_image_surface_get_stride(image), row.data());
  png_destroy_write_struct(&png, &info);
  if (sink.failure) std::rethrow_exception(sink.failure);
  if (!written) throw std::runtime_error("Picture: libpng: " + sink.message);
}

}  // namespace velmaro
