#include "picture/turn_picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "board/board_drawing.h"
#include "picture/layer_colours.h"
#include "png_image.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::Near;
using testing_support::PngImage;
using testing_support::TempFolder;

BoardDrawing Board(std::string_view text) {
  BoardReader reader;
  reader.Feed(text);
  return reader.Finish();
}

/// A picture written as PNG and read back, with the matrix that places the
/// board's points in it.
struct Written {
  TempFolder folder;
  std::optional<PngImage> image;
  cairo_matrix_t matrix;

  Written(const TurnPicture& picture) {
    WritePicture(SystemFileSystem(), folder / "picture.png", picture);
    image.emplace(folder / "picture.png");
    matrix = ViewMatrix(picture, PictureFileView(picture));
  }

  /// The colour where the board point (x, y) lands.
  Colour At(double x, double y) const {
    cairo_matrix_transform_point(&matrix, &x, &y);
    return image->At(x, y);
  }
};

const BoardDrawing kEmpty;

TEST(PictureFormatOf, GoesByTheExtensionInAnyCase) {
  const std::vector<std::pair<std::string, std::optional<PictureFormat>>> cases = {
      {"turn.svg", PictureFormat::kSvg},
      {"TURN.SVG", PictureFormat::kSvg},
      {"a/b.c/turn.Png", PictureFormat::kPng},
      {"turn.pdf", PictureFormat::kPdf},
      {"turn.pcb.pdf", PictureFormat::kPdf},
      {"turn.pdf.txt", std::nullopt},
      {"turn.svgz", std::nullopt},
      {"turn.", std::nullopt},
      {"svg", std::nullopt},
      {".svg", std::nullopt},
      {"svg.d/turn", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [name, format] : cases) EXPECT_EQ(PictureFormatOf(name), format) << name;
}

TEST(ViewMatrix, FitsThePictureUprightWithAMarginAndFollowsZoomAndPan) {
  const BoardDrawing board = Board("FT\r\n1000 1000 5000 3000 0 1\r\n");
  const TurnPicture picture{&board, nullptr, 3000, 2000};
  const PictureView view{800, 600};
  const cairo_matrix_t m = ViewMatrix(picture, view);
  double left = 1000, bottom = 1000, right = 5000, top = 3000;
  cairo_matrix_transform_point(&m, &left, &bottom);
  cairo_matrix_transform_point(&m, &right, &top);
  // Y up on the board is up in the picture too.
  EXPECT_LT(top, bottom);
  EXPECT_GT(right, left);
  // The longer side fills the width but for the margins, centred.
  EXPECT_GT(left, 10);
  EXPECT_LT(left, 60);
  EXPECT_NEAR(left + right, view.width, 1e-6);
  EXPECT_NEAR(top + bottom, view.height, 1e-6);
  EXPECT_NEAR(m.xx, -m.yy, 1e-12);

  const cairo_matrix_t zoomed = ViewMatrix(picture, {800, 600, 2, 30, -40});
  double x = 5000, y = 3000;
  cairo_matrix_transform_point(&zoomed, &x, &y);
  EXPECT_NEAR(x, 400 + 2 * (right - 400) + 30, 1e-6);
  EXPECT_NEAR(y, 300 + 2 * (top - 300) - 40, 1e-6);
}

TEST(PictureFileView, TakesThePicturesShape) {
  const BoardDrawing wide = Board("FT\r\n0 0 8000 2000 0 1\r\n");
  const BoardDrawing tall = Board("FT\r\n0 0 2000 8000 0 1\r\n");
  const BoardDrawing line = Board("FT\r\n0 0 8000 0 0 1\r\n");
  const PictureView w = PictureFileView({&wide, nullptr, 0, 0});
  const PictureView t = PictureFileView({&tall, nullptr, 0, 0});
  const PictureView l = PictureFileView({&line, nullptr, 0, 0});
  EXPECT_EQ(w.width, t.height);
  EXPECT_EQ(w.height, t.width);
  EXPECT_GT(w.width, 2 * w.height);
  EXPECT_LT(w.width, 5 * w.height);
  // A single line still gets room for the scale bar.
  EXPECT_EQ(l.width, w.width);
  EXPECT_GE(l.height, 300);
}

TEST(TurnPicturePng, TrackLandsWithRoundEnds) {
  const BoardDrawing after = Board("FT\r\n1000 1000 3000 1000 60 1\r\n");
  const Written png({&kEmpty, &after, 2000, 2000});
  const Colour red = LayerColour(Layer::kTopCopper);
  EXPECT_TRUE(Near(png.At(2000, 1000), red));
  EXPECT_TRUE(Near(png.At(1010, 1010), red));
  EXPECT_TRUE(Near(png.At(1000 - 20, 1000), red));               // inside the round end
  EXPECT_TRUE(Near(png.At(1000 - 20, 1000 + 26), kBackground));  // beyond the round end's edge
  EXPECT_TRUE(Near(png.At(2000, 1000 + 80), kBackground));
  EXPECT_TRUE(Near(png.At(2000, 1000 - 80), kBackground));
  EXPECT_TRUE(Near(png.At(3000 + 80, 1000), kBackground));
}

struct PadCase {
  const char* name;
  int shape;
  bool corner_filled;  // the point near the corner of the 400 x 200 pad
};

class PadPixelTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadPixelTest, LandsWithItsShapeAndHole) {
  const BoardDrawing after =
      Board("FP\r\n2000 2000 400 200 " + std::to_string(GetParam().shape) + " 80 0 13\r\n1\r\n");
  const Written png({&kEmpty, &after, 1000, 1000});
  const Colour pad = LayerColour(Layer::kMultiLayer);
  EXPECT_TRUE(Near(png.At(2000, 2000), kHole));
  EXPECT_TRUE(Near(png.At(2000 + 150, 2000), pad));
  EXPECT_TRUE(Near(png.At(2000 - 150, 2000), pad));
  EXPECT_TRUE(Near(png.At(2000, 2000 + 70), pad));
  EXPECT_TRUE(Near(png.At(2000 + 230, 2000), kBackground));
  EXPECT_TRUE(Near(png.At(2000, 2000 + 130), kBackground));
  EXPECT_TRUE(Near(png.At(2000 + 190, 2000 + 90), GetParam().corner_filled ? pad : kBackground));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, PadPixelTest, testing::Values(
    PadCase{"Oval", 1, false},
    PadCase{"Rectangle", 2, true},
    PadCase{"Octagon", 3, false},
    PadCase{"RoundedRectangle", 4, false}),
    [](const testing::TestParamInfo<PadCase>& info) { return info.param.name; });
// clang-format on

struct ArcCase {
  int mask;
  std::array<bool, 4> drawn;  // at 45, 135, 225 and 315 degrees
};

class ArcPixelTest : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcPixelTest, QuadrantsLandCounterClockwiseFromUpperRight) {
  const BoardDrawing after =
      Board("FA\r\n2000 2000 500 " + std::to_string(GetParam().mask) + " 40 6\r\n");
  const Written png({&kEmpty, &after, 2000, 2000});
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    const double angle = (45 + 90 * quadrant) * std::numbers::pi / 180;
    const Colour colour = png.At(2000 + 500 * std::cos(angle), 2000 + 500 * std::sin(angle));
    const Colour expected =
        GetParam().drawn[quadrant] ? LayerColour(Layer::kBottomCopper) : kBackground;
    EXPECT_TRUE(Near(colour, expected)) << "quadrant " << quadrant;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Masks, ArcPixelTest, testing::Values(
    ArcCase{1, {true, false, false, false}},
    ArcCase{2, {false, true, false, false}},
    ArcCase{4, {false, false, true, false}},
    ArcCase{8, {false, false, false, true}},
    ArcCase{9, {true, false, false, true}},
    ArcCase{6, {false, true, true, false}},
    ArcCase{0, {true, true, true, true}}),
    [](const testing::TestParamInfo<ArcCase>& info) { return std::to_string(info.param.mask); });
// clang-format on

/// Where a text of four characters, 200 mils high, at 1000 1000 must lie
/// for a rotation field: along its line from the position, and up from it.
Box TextPlace(int rotation) {
  return Board("FS\r\n1000 1000 200 " + std::to_string(rotation) + " 10 7\r\nHHHH\r\n").bounds;
}

constexpr std::array<int, 8> kRotations = {0, 1, 2, 3, 16, 17, 18, 19};

class TextPixelTest : public testing::TestWithParam<int> {};

TEST_P(TextPixelTest, LandsAlongItsDirectionAndMirror) {
  // A keep-out square around every place the text could take keeps the view
  // the same for all rotations.
  const std::string square =
      "FT\r\n0 0 2000 0 10 12\r\nFT\r\n2000 0 2000 2000 10 12\r\n"
      "FT\r\n2000 2000 0 2000 10 12\r\nFT\r\n0 2000 0 0 10 12\r\n";
  const BoardDrawing after =
      Board(square + "FS\r\n1000 1000 200 " + std::to_string(GetParam()) + " 10 7\r\nHHHH\r\n");
  const Written png({&kEmpty, &after, 1000, 1000});
  const Box place = TextPlace(GetParam());
  const Colour yellow = LayerColour(Layer::kTopOverlay);

  // Samples over the inner part of a box: how many show the text's colour.
  const auto inked = [&](const Box& box, const Box& skip) {
    int count = 0;
    for (int i = 1; i < 10; ++i) {
      for (int j = 1; j < 5; ++j) {
        const double x = box.left + (box.right - box.left) * i / 10;
        const double y = box.bottom + (box.top - box.bottom) * j / 5;
        if (!skip.Contains({static_cast<Mils>(x), static_cast<Mils>(y)})) {
          count += Near(png.At(x, y), yellow, 0.1);
        }
      }
    }
    return count;
  };
  EXPECT_GE(inked(place, Box{}), 6);
  for (int other : kRotations) {
    if (other == GetParam()) continue;
    EXPECT_EQ(inked(TextPlace(other), place), 0) << "rotation " << other;
  }
}

INSTANTIATE_TEST_SUITE_P(Rotations, TextPixelTest, testing::ValuesIn(kRotations));

TEST(TurnPicturePng, InputIsFaintUnderTheOutput) {
  const BoardDrawing before = Board("FT\r\n1000 1000 3000 1000 60 1\r\n");
  const BoardDrawing after = Board("FT\r\n1000 2000 3000 2000 60 1\r\n");
  const Written png({&before, &after, 0, 0});
  EXPECT_TRUE(Near(png.At(2000, 1000), kFaintBoard));
  EXPECT_TRUE(Near(png.At(2000, 2000), LayerColour(Layer::kTopCopper)));
}

TEST(TurnPicturePng, WithoutOutputTheInputShowsInColour) {
  const BoardDrawing before = Board("FT\r\n1000 1000 3000 1000 60 1\r\n");
  const Written png({&before, nullptr, 2000, 2000});
  EXPECT_TRUE(Near(png.At(2000, 1000), LayerColour(Layer::kTopCopper)));
}

/// Whether some pixel on rings about the board point (x, y), from `inner` to
/// `outer` pixels away, has the colour.
bool RingHas(const Written& png, double x, double y, double inner, double outer,
             const Colour& colour) {
  cairo_matrix_transform_point(&png.matrix, &x, &y);
  for (double radius = inner; radius <= outer; radius += 1) {
    for (int step = 0; step < 32; ++step) {
      const double angle = step * std::numbers::pi / 16;
      if (Near(png.image->At(x + radius * std::cos(angle), y + radius * std::sin(angle)), colour,
               0.25)) {
        return true;
      }
    }
  }
  return false;
}

/// Whether some pixel near the line x = 0 of the board, between the two y
/// values, has the frame's colour.
bool FrameAtLeftEdge(const Written& png, double from_y, double to_y) {
  for (double y = from_y; y <= to_y; y += 5) {
    double px = 0, py = y;
    cairo_matrix_transform_point(&png.matrix, &px, &py);
    for (int dx = -1; dx <= 1; ++dx) {
      if (Near(png.image->At(px + dx, py), kAreaFrame, 0.25)) return true;
    }
  }
  return false;
}

TEST(TurnPicturePng, AreaFrameAndMarksWhenAShapeIsOutside) {
  const BoardDrawing after = Board("FV\r\n-500 1000 100 0\r\nFV\r\n1000 1000 100 0\r\n");
  const Written png({&kEmpty, &after, 500, 500});
  EXPECT_TRUE(FrameAtLeftEdge(png, 200, 1200));
  EXPECT_TRUE(RingHas(png, -500, 1000, 5, 15, kOutsideMark));
  EXPECT_FALSE(RingHas(png, 1000, 1000, 5, 15, kOutsideMark));
}

TEST(TurnPicturePng, MarksTheInputsShapesOutsideToo) {
  const BoardDrawing before = Board("FV\r\n1000 -300 100 0\r\n");
  const BoardDrawing after = Board("FV\r\n1000 300 100 0\r\n");
  const Written png({&before, &after, 1000, 0});
  EXPECT_TRUE(RingHas(png, 1000, -300, 5, 15, kOutsideMark));
  EXPECT_FALSE(RingHas(png, 1000, 300, 5, 15, kOutsideMark));
}

/// How many pixels of the image's box (left, top to right, bottom) have the
/// colour.
int PixelsOf(const PngImage& image, int left, int top, int right, int bottom,
             const Colour& colour) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += Near(image.At(x, y), colour, 0.25) ? 1 : 0;
  }
  return count;
}

TEST(TurnPicturePng, MarksStayOffTheScaleBar) {
  // Short tracks far outside along the bottom of the picture: their marks,
  // as large as a mark gets, reach down into the scale bar's place.
  std::string text;
  for (int i = 0; i < 20; ++i) {
    text += "FT\r\n" + std::to_string(-3000 + 100 * i) + " -3000 " +
            std::to_string(-2900 + 100 * i) + " -3000 10 1\r\n";
  }
  const BoardDrawing after = Board(text + "FV\r\n-1000 -1000 50 25\r\n");
  const Written png({&kEmpty, &after, -2000, -2000});
  const int height = png.image->height();
  // The marks' row, and none where the bar and its label stand.
  EXPECT_GT(PixelsOf(*png.image, 240, height - 60, 700, height - 25, kOutsideMark), 100);
  EXPECT_EQ(PixelsOf(*png.image, 20, height - 34, 160, height - 12, kOutsideMark), 0);
}

TEST(TurnPicturePng, WithoutOutputTheReasonStandsBeneathNoOutputWrappedToTheWidth) {
  const BoardDrawing before = Board("FV\r\n1000 1000 50 25\r\n");
  const std::string why(300, 'x');  // no space to break at: cut at the width
  const Written bare({&before, nullptr, 1000, 1000});
  const Written with_why({&before, nullptr, 1000, 1000, why + " " + why});
  const int width = with_why.image->width();
  // Beneath "no output" and nowhere else: the lines end within the margin.
  EXPECT_EQ(PixelsOf(*bare.image, 0, 40, width - 1, 120, kAnnotation), 0);
  EXPECT_GT(PixelsOf(*with_why.image, 0, 40, width - 1, 120, kAnnotation), 1000);
  EXPECT_EQ(PixelsOf(*with_why.image, width - 16, 0, width - 1, 120, kAnnotation), 0);
  EXPECT_EQ(PixelsOf(*with_why.image, 0, 0, width - 1, 30, kAnnotation),
            PixelsOf(*bare.image, 0, 0, width - 1, 30, kAnnotation));
}

TEST(TurnPicturePng, NoFrameWhenEverythingIsInside) {
  const BoardDrawing after = Board("FV\r\n100 100 100 0\r\nFV\r\n1000 1000 100 0\r\n");
  // The centre lies outside, which is no point of a board: the line x = 0
  // is in view, and no frame is on it.
  const Written png({&kEmpty, &after, -300, 500});
  EXPECT_FALSE(FrameAtLeftEdge(png, 200, 1000));
  EXPECT_FALSE(RingHas(png, 100, 100, 5, 15, kOutsideMark));
}

TEST(TurnPicturePng, CentreCrossLandsOnTheCentre) {
  const BoardDrawing after = Board("FV\r\n0 0 10 0\r\nFV\r\n4000 4000 10 0\r\n");
  const Written png({&kEmpty, &after, 1000, 3000});
  double x = 1000, y = 3000;
  cairo_matrix_transform_point(&png.matrix, &x, &y);
  EXPECT_TRUE(Near(png.image->At(x + 8, y), kAnnotation, 0.1));
  EXPECT_TRUE(Near(png.image->At(x, y - 8), kAnnotation, 0.1));
  EXPECT_TRUE(Near(png.image->At(x + 30, y + 30), kBackground));
}

}  // namespace
}  // namespace velmaro
