// The picture as Windows writes it: a PNG drawn with GDI+, read back here
// with GDI+'s decoder for its pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_drawing.h"
#include "files/in_out_error.h"
#include "picture/gdiplus_check.h"
#include "picture/layer_colours.h"
#include "picture/turn_picture.h"
#include "support/fault_file_system.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"

namespace velmaro {
namespace {

namespace flat = Gdiplus::DllExports;
using testing_support::FaultFileSystem;
using testing_support::FullDisk;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

BoardDrawing Board(std::string_view text) {
  BoardReader reader;
  reader.Feed(text);
  return reader.Finish();
}

// Wide shapes on three layers, a text, and a via outside the area.
const BoardDrawing kBoard = Board(
    "PCB FILE 4\r\nFT\r\n1000 1000 3000 1000 80 1\r\nFT\r\n1000 2000 3000 2000 80 6\r\n"
    "FP\r\n2000 3000 200 200 1 0 0 13\r\n1\r\nFS\r\n1000 3500 200 0 10 7\r\nTEXT\r\n"
    "FV\r\n-100 1500 50 20\r\n");

/// A PNG file decoded by GDI+, for looking at single pixels.
class DecodedPng {
 public:
  // Each instance starts GDI+ for itself, since nothing can be decoded before that, and keeps the
  // token for its own shutdown.
  explicit DecodedPng(const std::string& path) {
    const Gdiplus::GdiplusStartupInput input;
    CheckGdiplus(Gdiplus::GdiplusStartup(&token_, &input, nullptr), "GdiplusStartup");
    // Each byte becomes one wide character of the same value, which names the right file only
    // while the path is plain ASCII.
    const std::wstring wide(path.begin(), path.end());
    CheckGdiplus(flat::GdipCreateBitmapFromFile(wide.c_str(), &bitmap_), "reading the PNG");
  }
  // The bitmap goes first, because its GDI+ must still be running when it is disposed of.
  ~DecodedPng() {
    flat::GdipDisposeImage(bitmap_);
    Gdiplus::GdiplusShutdown(token_);
  }
  // A copy would dispose of the same bitmap and shut down the same token a second time.
  DecodedPng(const DecodedPng&) = delete;
  DecodedPng& operator=(const DecodedPng&) = delete;

  /// The colour of the pixel that covers the point (x, y) of the image.
  Colour At(double x, double y) const {
    Gdiplus::ARGB pixel = 0;
    // Floor takes the pixel whose square holds the point: (10.7, 3.2) gives (10, 3). A cast alone
    // would cut -0.5 to pixel 0, while floor makes it -1, outside the image.
    CheckGdiplus(flat::GdipBitmapGetPixel(bitmap_, static_cast<INT>(std::floor(x)),
                                          static_cast<INT>(std::floor(y)), &pixel),
                 "GdipBitmapGetPixel");
    // Alpha, in the top byte, is dropped. 0xff804000 gives 128 / 255 = 0.502 red, 64 / 255 = 0.251
    // green and 0 blue.
    return Colour{((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0,
                  (pixel & 0xff) / 255.0};
  }

 private:
  ULONG_PTR token_ = 0;
  Gdiplus::GpBitmap* bitmap_ = nullptr;
};

// Pixels come back in steps of 1 / 255, so colours can't match exactly. A channel may be off by
// five steps (0.0196) but not by six (0.0235).
bool Near(const Colour& a, const Colour& b) {
  constexpr double kTolerance = 0.02;
  return std::abs(a.red - b.red) <= kTolerance && std::abs(a.green - b.green) <= kTolerance &&
         std::abs(a.blue - b.blue) <= kTolerance;
}

// PNG puts the high byte first: 00 00 07 d0 builds up 0, 0, 7 and then 7 * 256 + 208 = 2000. The
// cast keeps bytes from 0x80 up from turning negative, and at() throws past the end.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

TEST(GdiplusPicturePng, IsAnRgbPngOfTheFilesSize) {
  TempFolder folder;
  const TurnPicture picture{&kBoard, &kBoard, 2000, 2000};
  WritePicture(SystemFileSystem(), folder / "picture.png", picture);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"picture.png"});
  const std::string png = ReadFile(folder / "picture.png");
  const PictureView view = PictureFileView(picture);
  // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4). A
  // shorter file ends the test here, before png[24] and png[25] are indexed.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(BigEndian(png, 8), 13u);  // the header chunk comes first
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), static_cast<std::uint32_t>(view.width));
  EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(view.height));
  EXPECT_EQ(png[24], 8);  // bits a channel
  EXPECT_EQ(png[25], 2);  // RGB
  // IEND carries no data, so its checksum is the same in each PNG and can be compared as fixed
  // bytes.
  EXPECT_TRUE(png.ends_with(std::string("IEND\xae\x42\x60\x82", 8)));
}

TEST(GdiplusPicturePng, ShapesHaveTheirLayersColoursOnTheBackground) {
  TempFolder folder;
  const TurnPicture picture{&kBoard, &kBoard, 2000, 4000};
  WritePicture(SystemFileSystem(), folder / "picture.png", picture);
  const DecodedPng png(folder / "picture.png");
  // The transform must come from the view the file was drawn with, or the board points below would
  // land on other pixels.
  const BoardToDevice to_device = ViewTransform(picture, PictureFileView(picture));
  struct Place {
    double x;
    double y;
    Colour colour;
  };
  // The first two points lie halfway along a track. The third is 50 off the pad's centre both
  // ways, about 71 in all and still within its half width of 100. The last lies clear of the
  // shapes.
  const Place places[] = {{2000, 1000, LayerColour(Layer::kTopCopper)},
                          {2000, 2000, LayerColour(Layer::kBottomCopper)},
                          {2050, 3050, LayerColour(Layer::kMultiLayer)},
                          {2500, 2500, kBackground}};
  for (const Place& place : places) {
    const DevicePoint pixel = ToDevice(to_device, place.x, place.y);
    const Colour found = png.At(pixel.x, pixel.y);
    EXPECT_TRUE(Near(found, place.colour)) << place.x << " " << place.y << ": " << found.red << " "
                                           << found.green << " " << found.blue;
  }
  EXPECT_TRUE(Near(png.At(1, 1), kBackground));
}

TEST(GdiplusPicture, WritesPngOnly) {
  TempFolder folder;
  EXPECT_EQ(PictureNameProblem("turn.png"), "");
  EXPECT_EQ(PictureNameProblem("TURN.PNG"), "");
  for (const char* name : {"turn.svg", "turn.pdf", "turn.gif", "turn"}) {
    EXPECT_EQ(PictureNameProblem(name),
              "the name must end in .png (on Windows pictures are PNG only)")
        << name;
    // A name that PictureNameProblem objects to must be refused before a file is created: one
    // folder serves the four names and has to be empty after the loop.
    EXPECT_THROW(WritePicture(SystemFileSystem(), folder / name, {&kBoard, &kBoard, 0, 0}),
                 std::invalid_argument)
        << name;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

// The PNG goes through the durable write, in one piece: its failure keeps
// the old file and leaves no temporary.
TEST(GdiplusPicture, FullDiskKeepsTheOldPicture) {
  const BoardDrawing board =
      ReadBoardDrawing(SystemFileSystem(), testing_support::TestBoardPath("kicad_DEMO.PCB"));
  TempFolder folder;
  WriteFile(folder / "picture.png", "old picture");
  FaultFileSystem fs(SystemFileSystem(), {FullDisk(1)});
  try {
    WritePicture(fs, folder / "picture.png", {&board, &board, 500, 500});
    FAIL() << "no failure";
  } catch (const EInOutError& e) {
    // The code is the system's own number for a full disk, ERROR_DISK_FULL on Windows.
    EXPECT_EQ(e.code(), 112);
    EXPECT_EQ(e.role(), kPictureRole);
    EXPECT_EQ(e.cause(), cause::kDiskFull);
  }
  EXPECT_TRUE(ReadFile(folder / "picture.png") == "old picture");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"picture.png"});
}

TEST(GdiplusPicture, ExtremeBoardsDrawWithoutFailing) {
  // Coordinates at the ends of 64 bits, sizes far beyond any board, a lone
  // point, and nothing at all: every picture comes out.
  const std::vector<std::string> boards = {
      "FT\r\n-9223372036854775808 -9223372036854775808 9223372036854775807 9223372036854775807 "
      "9223372036854775807 1\r\nFS\r\n0 0 9223372036854775807 3 1 7\r\nHUGE\r\n",
      "FP\r\n5 5 9223372036854775807 1 3 9223372036854775807 0 13\r\nx\r\n"
      "FA\r\n0 0 9223372036854775807 7 9223372036854775807 1\r\n",
      "FV\r\n100 100 0 0\r\nFS\r\n100 100 0 0 0 7\r\nzero\r\n", ""};
  for (const std::string& text : boards) {
    const BoardDrawing board = Board(text);
    TempFolder folder;
    EXPECT_NO_THROW(WritePicture(SystemFileSystem(), folder / "a.png", {&board, &board, 0, 0}))
        << text;
    // The second picture has no output board, and its last two values lie just inside the 64 bit
    // range, which ends near 9.22e18.
    EXPECT_NO_THROW(
        WritePicture(SystemFileSystem(), folder / "b.png", {&board, nullptr, -9.2e18, 9.2e18}))
        << text;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.png", "b.png"})) << text;
  }
}

}  // namespace
}  // namespace velmaro
