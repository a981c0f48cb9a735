#include "png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmaro {
namespace {

constexpr std::size_t kChunkData = 64 * 1024;  // the IDAT chunks' size

void AppendBigEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

/// One chunk: its length, type and data, and the CRC of type and data.
void WriteChunk(const std::function<void(std::string_view)>& write, std::string_view type,
                std::string_view data) {
  std::string chunk;
  chunk.reserve(12 + data.size());
  AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.append(type).append(data);
  const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
  AppendBigEndian(chunk, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), typed,
                                                          static_cast<uInt>(4 + data.size()))));
  write(chunk);
}

/// Compresses rows into IDAT chunks as the compressed bytes come.
class ImageData {
 public:
  explicit ImageData(const std::function<void(std::string_view)>& write)
      : write_(write), out_(kChunkData) {
    if (deflateInit(&stream_, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
  }
  ~ImageData() { deflateEnd(&stream_); }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  void Add(const std::vector<unsigned char>& row) { Deflate(row.data(), row.size(), Z_NO_FLUSH); }
  void Finish() {
    Deflate(nullptr, 0, Z_FINISH);
    if (held_ > 0) WriteHeld();
  }

 private:
  void Deflate(const unsigned char* in, std::size_t size, int flush) {
    stream_.next_in = const_cast<Bytef*>(in);
    stream_.avail_in = static_cast<uInt>(size);
    // zlib may hold more than fits while the output is full.
    do {
      stream_.next_out = out_.data() + held_;
      stream_.avail_out = static_cast<uInt>(out_.size() - held_);
      if (deflate(&stream_, flush) == Z_STREAM_ERROR)
        throw std::runtime_error("Picture: zlib failed");
      held_ = out_.size() - stream_.avail_out;
      if (held_ == out_.size()) WriteHeld();
    } while (stream_.avail_out == 0);
  }

  void WriteHeld() {
    WriteChunk(write_, "IDAT", std::string_view(reinterpret_cast<char*>(out_.data()), held_));
    held_ = 0;
  }

  const std::function<void(std::string_view)>& write_;
  z_stream stream_{};
  std::vector<unsigned char> out_;
  std::size_t held_ = 0;
};

}  // namespace

void EncodePng(cairo_surface_t* image, const std::function<void(std::string_view)>& write) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* pixels = cairo_image_surface_get_data(image);

  write(std::string_view("\x89PNG\r\n\x1a\n", 8));
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, rows filtered, no interlace
  WriteChunk(write, "IHDR", header);

  ImageData data(write);
  // Each row: filter type 0 (none), then red, green and blue of each pixel;
  // cairo keeps a pixel as one native 32-bit word, x r g b from the top.
  std::vector<unsigned char> row(1 + 3 * static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    unsigned char* out = row.data() + 1;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, line + 4 * x, 4);
      *out++ = static_cast<unsigned char>(pixel >> 16);
      *out++ = static_cast<unsigned char>(pixel >> 8);
      *out++ = static_cast<unsigned char>(pixel);
    }
    data.Add(row);
  }
  data.Finish();
  WriteChunk(write, "IEND", {});
}

}  // namespace velmaro
