/*
 * Encodes generated images to PNG, decodes them with cairo's own reader and compares the pixels,
 * so the encoder is held to an independent decoder. Pattern makes the image, a lambda gathers the
 * encoder's pieces into one string, and ReadBytes deals that string out again through a Reading
 * that remembers the position.
 */
#include "picture/png_encoder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace velmaro {
namespace {

/// An RGB24 image whose pixels are a function of their place.
cairo_surface_t* Pattern(int width, int height, std::uint32_t seed) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(image);
  std::uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps, so a seed gives the same noise on each run. The state moves on
      // even for pixels in the flat stretches.
      state = state * 1664525u + 1013904223u;
      // Stretches of one colour and stretches of noise, as pictures have.
      const std::uint32_t pixel = (x / 7 + y / 5) % 3 == 0 ? 0x00123456u : state & 0x00ffffffu;
      // Rows are a stride apart, which cairo chooses and which may exceed 4 * width.
      std::memcpy(data + y * cairo_image_surface_get_stride(image) + 4 * x, &pixel, 4);
    }
  }
  // Cairo has to be told when pixels were written behind its back.
  cairo_surface_mark_dirty(image);
  return image;
}

struct Reading {
  const std::string* bytes;
  std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reading = static_cast<Reading*>(closure);
  // The position never passes the size, so the unsigned difference can't wrap.
  if (reading->bytes->size() - reading->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reading->bytes->data() + reading->at, length);
  reading->at += length;
  return CAIRO_STATUS_SUCCESS;
}

TEST(EncodePng, ReadsBackPixelForPixel) {
  // From one pixel to images whose data takes many chunks.
  for (auto [width, height] :
       {std::pair{1, 1}, std::pair{3, 2}, std::pair{641, 479}, std::pair{1000, 300}}) {
    cairo_surface_t* image = Pattern(width, height, static_cast<std::uint32_t>(width));
    std::string png;
    EncodePng(image, [&png](std::string_view bytes) { png.append(bytes); });
    Reading reading{&png};
    cairo_surface_t* back = cairo_image_surface_create_from_png_stream(ReadBytes, &reading);
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS) << width << "x" << height;
    // The decoder must have used up the whole string, with nothing after the image's end.
    EXPECT_EQ(reading.at, png.size());
    ASSERT_EQ(cairo_image_surface_get_width(back), width);
    ASSERT_EQ(cairo_image_surface_get_height(back), height);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t a, b;
        std::memcpy(
            &a,
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + 4 * x,
            4);
        std::memcpy(
            &b,
            cairo_image_surface_get_data(back) + y * cairo_image_surface_get_stride(back) + 4 * x,
            4);
        // The top byte of an RGB24 pixel is unused and may differ.
        differing += (a & 0x00ffffffu) != (b & 0x00ffffffu);
      }
    }
    EXPECT_EQ(differing, 0) << width << "x" << height;
    cairo_surface_destroy(back);
    cairo_surface_destroy(image);
  }
}

}  // namespace
}  // namespace velmaro
