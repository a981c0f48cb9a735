// The board view over the Win32 widget set: the picture drawn with GDI+ on
// any thread, and what the view shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "board/board_drawing.h"
#include "files/file_system.h"
#include "picture/layer_colours.h"
#include "support/test_boards.h"
#include "widgets/forms.h"
#include "widgets/run_boards.h"
#include "widgets/widget_set.h"
#include "win32_widgets/board_image_data.h"
#include "window_test_support.h"

namespace {

// One board stands for both sides of the run, so a test gets two pictures without turning
// anything. Each call gives a new value that a test may change or move from.
RunBoards Demo() {
  velmaro::BoardDrawing board = velmaro::ReadBoardDrawing(
      velmaro::SystemFileSystem(), velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB"));
  return {board, board, 2000, 2000, {}};
}

/// The pixel as a COLORREF of the view's screen.
COLORREF ShownAt(HWND view, int x, int y) {
  // Paints what is still pending, so the pixel shows the view's present state and not an earlier
  // one.
  UpdateWindow(view);
  HDC dc = GetDC(view);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(view, dc);
  return pixel;
}

/// What the view shows, pixel by pixel.
std::vector<std::uint32_t> Shown(HWND view) {
  UpdateWindow(view);
  RECT client{};
  GetClientRect(view, &client);
  HDC dc = GetDC(view);
  HDC copy = CreateCompatibleDC(dc);
  // Compatible with the window's DC; made from the memory DC it would be monochrome, as that
  // starts with a 1 x 1 monochrome bitmap.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  const HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(copy, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  // A negative height asks for rows from top to bottom, so pixel (x, y) is at y * width + x. With
  // 32 bits a pixel the rows have no padding.
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.right) * client.bottom);
  GetDIBits(copy, bitmap, 0, static_cast<UINT>(client.bottom), pixels.data(), &info,
            DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(view, dc);
  return pixels;
}

COLORREF Background() {
  const auto byte = [](double part) { return static_cast<BYTE>(part * 255 + 0.5); };
  return RGB(byte(velmaro::kBackground.red), byte(velmaro::kBackground.green),
             byte(velmaro::kBackground.blue));
}

TEST(BoardViewTest, ThePictureIsDrawnOnAnyThreadAtTheSizeAsked) {
  const RunBoards run = Demo();
  // launch::async forces another thread. get() waits for it, so `run`, captured by reference,
  // outlives the drawing.
  BoardImage image = std::async(std::launch::async, [&] {
                       return widget_set::DrawRunImage(run, {448, 300});
                     }).get();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 448);
  EXPECT_EQ(image->height, 300);
  // The background fills the corners; the board shows in colours of its own.
  const std::uint32_t corner = image->pixels.front();
  // A COLORREF holds red in its lowest byte, the picture holds blue there, so the colour is put
  // together again in the picture's order. The mask drops the top byte.
  EXPECT_EQ(corner & 0xFFFFFF,
            static_cast<std::uint32_t>((GetRValue(Background()) << 16) |
                                       (GetGValue(Background()) << 8) | GetBValue(Background())));
  std::size_t drawn = 0;
  for (const std::uint32_t pixel : image->pixels) drawn += pixel != corner ? 1 : 0;
  // At 448 x 300 there are 134400 pixels, so more than 2688 must differ from the corner.
  EXPECT_GT(drawn, image->pixels.size() / 50);
  // An empty size gives no picture, here a null pointer.
  EXPECT_EQ(widget_set::DrawRunImage(run, {0, 300}), nullptr);
}

TEST(BoardViewTest, APictureWithoutAnOutputSaysWhy) {
  RunBoards run = Demo();
  run.after.reset();
  const BoardImage bare = widget_set::DrawRunImage(run, {448, 300});
  run.why_no_output = "Floating point overflow.";
  // Differs from `bare` in the reason alone, so the pixels that changed are those of its text.
  const BoardImage told = widget_set::DrawRunImage(run, {448, 300});
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(told, nullptr);
  // The reason is written beneath "no output", in the upper left.
  std::size_t changed = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 448; ++x) {
      const auto at = static_cast<std::size_t>(y) * 448 + x;
      if (bare->pixels[at] == told->pixels[at]) continue;
      ++changed;
      EXPECT_LT(y, 150) << "changed at " << x << ", " << y;
    }
  }
  EXPECT_GT(changed, 50u);
}

TEST(BoardViewTest, DarkWithoutARunAndMarkedWhilePreviewing) {
  TForm form;
  auto* view = new TBoardView(&form);
  view->SetBounds(0, 0, 448, 448);
  form.SetOuterSize({700, 600});
  form.Show();
  const HWND window = app_win32_test::WindowOf(*view);
  EXPECT_EQ(ShownAt(window, 224, 224), Background());
  EXPECT_FALSE(view->ShowsPreview());

  RunBoards run = Demo();
  BoardImage picture = widget_set::DrawRunImage(run, {448, 448});
  view->ShowPreview(run, picture);
  EXPECT_TRUE(view->ShowsPreview());
  // The mark in the upper right corner is yellow.
  InvalidateRect(window, nullptr, FALSE);
  const COLORREF mark = ShownAt(window, 440, 12);
  EXPECT_EQ(mark, RGB(0xe0, 0xb0, 0x00));

  view->ShowRun(std::move(run));
  EXPECT_FALSE(view->ShowsPreview());
  // UpdateWindow paints just what is marked as invalid. Marking the whole client area makes
  // ShownAt read a fresh picture.
  InvalidateRect(window, nullptr, FALSE);
  EXPECT_NE(ShownAt(window, 440, 12), RGB(0xe0, 0xb0, 0x00));

  view->Clear();
  EXPECT_FALSE(view->ShowsPreview());
  InvalidateRect(window, nullptr, FALSE);
  EXPECT_EQ(ShownAt(window, 224, 224), Background());
}

TEST(BoardViewTest, TheLegendShowsTheMarkOfShapesOutsideTheArea) {
  TForm form;
  auto* view = new TBoardView(&form);
  view->SetBounds(0, 0, 448, 448);
  form.SetOuterSize({700, 600});
  form.Show();
  RunBoards run = Demo();
  ASSERT_TRUE(run.before.outside_area.empty()) << "the board's own marks would be counted";
  view->ShowRun(std::move(run));
  const std::vector<std::uint32_t> shown = Shown(app_win32_test::WindowOf(*view));
  const auto byte = [](double part) { return static_cast<std::uint32_t>(part * 255 + 0.5); };
  const std::uint32_t mark = (byte(velmaro::kOutsideMark.red) << 16) |
                             (byte(velmaro::kOutsideMark.green) << 8) |
                             byte(velmaro::kOutsideMark.blue);
  // The sample's pixels: the outline of a small square, in the legend at
  // the lower right.
  int left = 448, top = 448, right = -1, bottom = -1;
  // Finds the box around the marked pixels. The limits start outside the view, so `right` is still
  // -1 when nothing matched, which the assertion after the loops catches.
  for (int y = 0; y < 448; ++y) {
    for (int x = 0; x < 448; ++x) {
      if ((shown[static_cast<std::size_t>(y) * 448 + x] & 0xFFFFFF) != mark) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "no sample of the mark";
  EXPECT_GT(left, 224);
  EXPECT_GT(top, 224);
  EXPECT_EQ(right - left, bottom - top);
  // The difference of the outermost pixels is one less than the side, so 8 to 16 means a square of
  // 9 to 17 pixels.
  EXPECT_GE(right - left, 8);
  EXPECT_LE(right - left, 16);
  // The middle of the box has to show another colour, which tells an outline from a filled square.
  const int middle = ((top + bottom) / 2) * 448 + (left + right) / 2;
  EXPECT_NE(shown[static_cast<std::size_t>(middle)] & 0xFFFFFF, mark) << "a filled square";
}

TEST(BoardViewTest, TheWheelZoomsADragPansAndADoubleClickFitsAgain) {
  TForm form;
  auto* view = new TBoardView(&form);
  view->SetBounds(0, 0, 300, 300);
  form.SetOuterSize({400, 400});
  form.Show();
  const HWND window = app_win32_test::WindowOf(*view);
  view->ShowRun(Demo());
  const std::vector<std::uint32_t> fitted = Shown(window);

  POINT middle{150, 150};
  // WM_MOUSEWHEEL carries screen coordinates, while the button and move messages below carry
  // client coordinates.
  ClientToScreen(window, &middle);
  // The high word is the wheel's movement, here two notches forward.
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA),
               MAKELPARAM(middle.x, middle.y));
  const std::vector<std::uint32_t> zoomed = Shown(window);
  EXPECT_NE(zoomed, fitted);

  // A drag by 40 pixels to the right and 20 down. It is compared with the zoomed picture, so the
  // change comes from the drag and not from the wheel.
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 120));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(140, 120));
  EXPECT_NE(Shown(window), zoomed);

  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // Equality in each pixel means that the double click has undone both the zoom and the pan.
  EXPECT_EQ(Shown(window), fitted);
}

}  // namespace
