/*
 * Ties Win32 windows to C++ objects and converts between device and layout pixels. Create passes
 * the object through CreateWindowExW; Procedure stores it in the window's user data at WM_NCCREATE
 * and from then on hands messages to its Message(). System controls keep a CommandTarget in that
 * same slot instead. The conversions share one screen DPI, read once.
 */
#include "win32_widgets/window.h"

#include <set>
#include <stdexcept>
#include <string>

namespace win32 {

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

namespace {

int ScreenDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int found = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The fallback of 96 makes the conversions the identity and keeps their divisor above zero.
    return found > 0 ? found : 96;
  }();
  return dpi;
}

}  // namespace

int ToDevice(int layout_pixels) {
  return MulDiv(layout_pixels, ScreenDpi(), 96);
}

int ToLayout(int device_pixels) {
  return MulDiv(device_pixels, 96, ScreenDpi());
}

namespace {

/// device_pixels * 96 / dpi, rounded down, or up.
int ToLayoutRounded(int device_pixels, bool up) {
  // Widened so the product cannot overflow. At 144 dpi, 100 gives 66 with rest 96: 67 up, 66 down;
  // -100 gives -66 with rest -96: -66 up, -67 down.
  const long long scaled = static_cast<long long>(device_pixels) * 96;
  const long long dpi = ScreenDpi();
  long long layout = scaled / dpi;  // toward zero
  const long long rest = scaled % dpi;
  if (up && rest > 0) ++layout;
  if (!up && rest < 0) --layout;
  return static_cast<int>(layout);
}

}  // namespace

TRect ToLayoutWithin(const RECT& device) {
  const int left = ToLayoutRounded(device.left, true);
  const int top = ToLayoutRounded(device.top, true);
  return {left, top, ToLayoutRounded(device.right, false) - left,
          ToLayoutRounded(device.bottom, false) - top};
}

void ThrowLastError(const char* what) {
  throw std::runtime_error(std::string(what) + " failed (error " + std::to_string(GetLastError()) +
                           ")");
}

Window::~Window() {
  if (hwnd_ == nullptr) return;
  // DestroyWindow still sends messages, and the derived part of the object is already gone; with
  // the pointer cleared, Procedure gives them to DefWindowProcW.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void Window::Create(const wchar_t* class_name, UINT class_style, DWORD style, DWORD ex_style,
                    HWND parent) {
  static std::set<std::wstring> registered;
  if (registered.insert(class_name).second) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = class_style;
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = Instance();
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.lpszClassName = class_name;
    if (RegisterClassExW(&window_class) == 0) {
      // Forgotten again, so that a later Create retries the registration.
      registered.erase(class_name);
      ThrowLastError("RegisterClassExW");
    }
  }
  // The window procedure keeps the handle from WM_NCCREATE on; a window
  // whose creation fails after that is gone.
  if (CreateWindowExW(ex_style, class_name, L"", style, 0, 0, 0, 0, parent, nullptr, Instance(),
                      this) == nullptr) {
    // Keeps the destructor from destroying a handle that no longer exists.
    hwnd_ = nullptr;
    ThrowLastError("CreateWindowExW");
  }
}

LRESULT Window::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Window*>(CarriedIn<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = CarriedIn<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet.
  if (window == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->Message(message, wparam, lparam);
}

// Only for system controls: on a Window's own handle this would overwrite the pointer Procedure
// reads. The target is not owned and must outlive its use here.
void BindCommands(HWND control, CommandTarget* target) {
  SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
}

CommandTarget* CommandTargetOf(HWND control) {
  return CarriedIn<CommandTarget*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

}  // namespace win32
