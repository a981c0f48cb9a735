// The board view: the picture of a run drawn by the picture library with
// GDI+ into a 32-bit image and shown as a DIB, fitted to the view; the
// wheel zooms about the pointer, a drag with the left button pans, a double
// click fits it again.

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "picture/layer_colours.h"
#include "picture/turn_picture.h"
#include "picture/view_bounds.h"
#include "widgets/run_boards.h"
#include "win32_widgets/board_image_data.h"
#include "win32_widgets/controls.h"

namespace win32 {
namespace {

// Keeps a run, a view of it (size, zoom and pan) and a finished image in step. Whatever changes
// the run or the view ends in Render, which draws the image anew and asks for a repaint; the
// exception is a preview whose ready picture already has the view's size. WM_PAINT draws no board
// itself: it copies the image and lays the legend and the preview mark over it. DrawRunImage makes
// the same kind of image without a window, so a picture can be drawn ahead and handed to
// ShowPreview.
constexpr int kPadding = 6;
constexpr int kSample = 22;  // the width of a legend's sample line
constexpr int kGap = 6;
constexpr int kMarkSample = 10;  // the side of the outside mark's square
constexpr std::array<const wchar_t*, 5> kLegend = {L"input", L"output (layer colours)", L"centre",
                                                   L"area 0 to 32000 mil", L"outside the area"};
constexpr wchar_t kPreviewMark[] = L"preview - not written";

// Scales each part by 255 and rounds it, so 0.5 becomes 127.5 and then 128. The parts must lie
// between 0 and 1, since the cast to BYTE keeps the low eight bits alone.
COLORREF ToColorRef(const velmaro::Colour& colour) {
  const auto byte = [](double part) { return static_cast<BYTE>(std::lround(part * 255)); };
  return RGB(byte(colour.red), byte(colour.green), byte(colour.blue));
}

// The picture points into `run` and copies neither board, so the run must outlive it. A run
// without an output gives a null second board.
velmaro::TurnPicture PictureOf(const RunBoards& run) {
  return {&run.before, run.after ? &*run.after : nullptr, run.centre_x, run.centre_y,
          run.why_no_output};
}

// The buffer is allocated at exactly the view's size, because DrawPicturePixels gets a bare
// pointer and takes the extent from the view. Both callers rule out a width or height of zero or
// less first.
BoardImage DrawImage(const velmaro::TurnPicture& picture, const velmaro::PictureView& view) {
  auto image = std::make_shared<BoardImageData>(view.width, view.height);
  velmaro::DrawPicturePixels(image->pixels.data(), picture, view);
  return image;
}

void Line(HDC dc, COLORREF colour, int x1, int y, int x2, int style) {
  // CreatePen draws a dashed style with a pen one pixel wide alone; a wider pen would come out
  // solid.
  const HPEN pen = CreatePen(style, style == PS_SOLID ? 2 : 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y, nullptr);
  LineTo(dc, x2, y);
  // The old pen goes back first, since GDI does not delete an object that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The window comes from Window and the control's interface from ControlPart. Without a run, or
// while the view has no area, image_ is null and the view is plain background.
class BoardView final : public ControlPart<WSBoardView>, public Window {
 public:
  explicit BoardView(Form& form) : ControlPart(form) {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK. The two redraw styles repaint the
    // whole view on a change of size, which the legend needs because it hangs on the bottom right
    // corner.
    Create(L"VelmaroBoardView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, WS_CHILD | WS_VISIBLE, 0,
           form.hwnd());
    // Hands the window to ControlPart without marking it as a system control, so ControlPart's
    // destructor does not destroy it.
    SetWindow(hwnd());
    form.Adopt(hwnd());
  }

  void ShowRun(RunBoards run) override {
    run_ = std::move(run);
    preview_ = false;
    // Carries over the size alone; zoom and pan fall back to their defaults, so a new run starts
    // fitted to the view.
    view_ = velmaro::PictureView{view_.width, view_.height};
    Render();
  }
  void ShowPreview(RunBoards run, BoardImage picture) override {
    run_ = std::move(run);
    preview_ = true;
    view_ = velmaro::PictureView{view_.width, view_.height};
    // The picture was drawn for a size given earlier. If the view has another size by now, say 790
    // wide for a picture of 800, or no picture came, it is drawn here instead.
    if (picture == nullptr || picture->width != view_.width || picture->height != view_.height) {
      Render();
      return;
    }
    image_ = std::move(picture);
    InvalidateRect(hwnd(), nullptr, FALSE);
  }
  // Clear leaves preview_ as it was, so the flag counts only while there is a run.
  bool ShowsPreview() const override { return run_ && preview_; }
  void Clear() override {
    run_.reset();
    Render();
  }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_SETFONT:
        // The font is kept for Paint and for whoever asks with WM_GETFONT; it is not owned and so
        // not deleted here.
        font_ = CarriedIn<HFONT>(wparam);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_ERASEBKGND:
        // Claims the background as erased. Paint covers the view itself, and erasing first would
        // make it flicker during zooms and drags.
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_SIZE:
        view_.width = LOWORD(lparam);
        view_.height = HIWORD(lparam);
        // Zoom and pan survive a change of size; the image must be redrawn because it is copied to
        // the window without stretching.
        Application::HandleEvent([this] { Render(); });
        return 0;
      case WM_MOUSEWHEEL: {
        // ZoomedAbout dereferences run_, so the wheel must do nothing without one.
        if (!run_) return 0;
        POINT pointer{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The wheel's message carries screen coordinates, unlike the button and move messages,
        // which are already relative to the view.
        ScreenToClient(hwnd(), &pointer);
        // One notch is WHEEL_DELTA, and the zoom is the notch factor to the power of the notches:
        // two notches forward square it, one back inverts it, and a fine wheel's half notch takes
        // its square root.
        const double notches = GET_WHEEL_DELTA_WPARAM(wparam) / static_cast<double>(WHEEL_DELTA);
        Application::HandleEvent([&] {
          ChangeView(
              ZoomedAbout(pointer.x, pointer.y, std::pow(velmaro::kWheelNotchZoom, notches)));
        });
        return 0;
      }
      case WM_LBUTTONDOWN:
        drag_from_ = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // With the capture the moves and the release arrive even when the pointer leaves the view.
        SetCapture(hwnd());
        return 0;
      case WM_MOUSEMOVE: {
        // The button is checked as well, since drag_from_ stays set if the release never reached
        // this window.
        if (!drag_from_ || (wparam & MK_LBUTTON) == 0) return 0;
        const POINT to{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        velmaro::PictureView panned = view_;
        panned.pan_x += to.x - drag_from_->x;
        panned.pan_y += to.y - drag_from_->y;
        // The start moves along, so each message adds just its own step: from (100, 50) to (110,
        // 45) pans by 10 and -5, and the next move counts from (110, 45).
        drag_from_ = to;
        if (run_) Application::HandleEvent([&] { ChangeView(panned); });
        return 0;
      }
      case WM_LBUTTONUP:
        drag_from_.reset();
        ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK:
        if (run_) {
          // Windows sends the double click in place of the second button press, so no drag begins
          // with it.
          Application::HandleEvent([this] {
            ChangeView(velmaro::PictureView{view_.width, view_.height});
          });
        }
        return 0;
      default:
        return Window::Message(message, wparam, lparam);
    }
  }

 private:
  void Render() {
    // The one place that draws for the window. The size is tested because the view is 0 by 0 until
    // the first WM_SIZE.
    image_ =
        run_ && view_.width > 0 && view_.height > 0 ? DrawImage(PictureOf(*run_), view_) : nullptr;
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

  void ChangeView(velmaro::PictureView view) {
    // Wheel, drag and double click all pass through here, so that a view they make is held within
    // bounds before it is drawn.
    view_ = velmaro::WithinBounds(view);
    Render();
  }

  velmaro::PictureView ZoomedAbout(double x, double y, double factor) const {
    return velmaro::ZoomedAbout(PictureOf(*run_), view_, x, y, factor);
  }

  void Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(hwnd(), &paint);
    RECT client{};
    GetClientRect(hwnd(), &client);
    if (image_ == nullptr) {
      const HBRUSH dark = CreateSolidBrush(ToColorRef(velmaro::kBackground));
      FillRect(dc, &client, dark);
      DeleteObject(dark);
    } else {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = image_->width;
      info.bmiHeader.biHeight = -image_->height;  // the top row first
      info.bmiHeader.biPlanes = 1;
      // Rows of 32-bit pixels always end on the four-byte boundary a DIB asks for, so the vector
      // serves as it is. With BI_RGB the alpha byte is ignored.
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(
          dc, 0, 0, static_cast<DWORD>(image_->width), static_cast<DWORD>(image_->height), 0, 0, 0,
          static_cast<UINT>(image_->height), image_->pixels.data(), &info, DIB_RGB_COLORS);
      const HGDIOBJ old_font =
          SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
      // Otherwise each text would stand on a box in the device context's background colour.
      SetBkMode(dc, TRANSPARENT);
      DrawLegend(dc, client);
      if (preview_) DrawPreviewMark(dc, client);
      SelectObject(dc, old_font);
    }
    EndPaint(hwnd(), &paint);
  }

  // Measures the longest text to size the panel, so the font must already be selected into `dc`.
  // With rows of 16 pixels the panel is 2 * 6 + 5 * 16 = 92 high.
  static void DrawLegend(HDC dc, const RECT& view) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int row = metrics.tmHeight;
    int text_width = 0;
    for (const wchar_t* text : kLegend) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
      text_width = std::max(text_width, static_cast<int>(size.cx));
    }
    const int width = 2 * kPadding + kSample + kGap + text_width;
    const int height = 2 * kPadding + static_cast<int>(kLegend.size()) * row;
    const RECT place{view.right - width - kPadding, view.bottom - height - kPadding,
                     view.right - kPadding, view.bottom - kPadding};
    const HBRUSH panel = CreateSolidBrush(ToColorRef(velmaro::kBackground));
    FillRect(dc, &place, panel);
    DeleteObject(panel);
    const int x = place.left + kPadding;
    // The height at which entry i is centred: with rows of 16, entry 2 lies 6 + 32 + 8 = 46 pixels
    // below the panel's top.
    const auto middle = [&](int i) { return place.top + kPadding + i * row + row / 2; };
    Line(dc, ToColorRef(velmaro::kFaintBoard), x, middle(0), x + kSample, PS_SOLID);
    // Top copper and bottom copper, the colours most of a board shows.
    Line(dc, ToColorRef(velmaro::LayerColour(velmaro::Layer::kTopCopper)), x, middle(1),
         x + kSample / 2, PS_SOLID);
    Line(dc, ToColorRef(velmaro::LayerColour(velmaro::Layer::kBottomCopper)), x + kSample / 2,
         middle(1), x + kSample, PS_SOLID);
    const COLORREF annotation = ToColorRef(velmaro::kAnnotation);
    const int cross_x = x + kSample / 2;
    Line(dc, annotation, cross_x - 5, middle(2), cross_x + 5, PS_SOLID);
    // The upright stroke of the centre's cross is drawn here because Line draws level lines alone.
    const HPEN pen = CreatePen(PS_SOLID, 2, annotation);
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, cross_x, middle(2) - 5, nullptr);
    LineTo(dc, cross_x, middle(2) + 5);
    SelectObject(dc, old);
    DeleteObject(pen);
    Line(dc, ToColorRef(velmaro::kAreaFrame), x, middle(3), x + kSample, PS_DASH);
    // The mark that stands at a shape beyond the area: a square's outline.
    const HPEN mark_pen = CreatePen(PS_SOLID, 2, ToColorRef(velmaro::kOutsideMark));
    const HGDIOBJ old_pen = SelectObject(dc, mark_pen);
    // Rectangle fills its inside with the current brush; the null brush leaves the panel showing
    // through.
    const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // Rectangle leaves out the right and bottom edges it is given.
    Rectangle(dc, cross_x - kMarkSample / 2, middle(4) - kMarkSample / 2,
              cross_x + kMarkSample / 2 + 1, middle(4) + kMarkSample / 2 + 1);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(mark_pen);
    SetTextColor(dc, annotation);
    for (std::size_t i = 0; i < kLegend.size(); ++i) {
      // The extra pixel makes up for halves rounding down: a row of 15 reaches 7 above the middle
      // and 8 below.
      RECT text{x + kSample + kGap, middle(static_cast<int>(i)) - row / 2, place.right,
                middle(static_cast<int>(i)) + row / 2 + 1};
      DrawTextW(dc, kLegend[i], -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }

  static void DrawPreviewMark(HDC dc, const RECT& view) {
    SIZE size{};
    GetTextExtentPoint32W(dc, kPreviewMark, static_cast<int>(wcslen(kPreviewMark)), &size);
    // Leaves kPadding at each side of the text and half of it above and below: the box is size.cx
    // + 12 wide and size.cy + 6 high.
    RECT place{view.right - size.cx - 3 * kPadding, kPadding, view.right - kPadding,
               kPadding + size.cy + kPadding};
    const HBRUSH mark = CreateSolidBrush(RGB(0xe0, 0xb0, 0x00));
    FillRect(dc, &place, mark);
    DeleteObject(mark);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, kPreviewMark, -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  std::optional<RunBoards> run_;
  bool preview_ = false;
  velmaro::PictureView view_{0, 0};
  BoardImage image_;                // the picture of run_ in view_
  std::optional<POINT> drag_from_;  // while the left button drags
  HFONT font_ = nullptr;
};

}  // namespace
}  // namespace win32

namespace widget_set {

std::unique_ptr<WSBoardView> CreateBoardView(TForm& owner) {
  return std::make_unique<win32::BoardView>(win32::FormOf(owner));
}

BoardImage DrawRunImage(const RunBoards& run, TSize size) {
  // Null tells that there was nothing to draw; ShowPreview accepts it and draws for itself.
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // The view is the fitted one that ShowPreview starts from, so the two agree whenever the sizes
  // do.
  return win32::DrawImage(win32::PictureOf(run), velmaro::PictureView{size.width, size.height});
}

}  // namespace widget_set
