#pragma once

// The parts that every control shares, over its window.

#include <string>
#include <string_view>

#include "widgets/widget_set.h"
#include "win32_widgets/form.h"
#include "win32_widgets/text.h"

namespace win32 {

/// A control's window, whatever its part.
class ControlWindow {
 public:
  virtual HWND WindowOf() const = 0;

 protected:
  ~ControlWindow() = default;
};

HWND HwndOf(const TControl& control);

/// The size of `text` in `window`'s font, on one line or on several.
TSize TextSize(HWND window, const std::wstring& text);

/// The text of a window.
std::wstring WindowText(HWND window);

/// WSControl over the window `hwnd_`, which the derived part makes; the
/// part destroys it, or this does for a system control.
template <class Part>
class ControlPart : public Part, public ControlWindow {
 public:
  explicit ControlPart(Form& form) : form_(form) {}
  ~ControlPart() override {
    if (system_control_) {
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      DestroyWindow(hwnd_);
    }
  }

  HWND WindowOf() const override { return hwnd_; }
  void SetBounds(const TRect& bounds) override {
    MoveWindow(hwnd_, ToDevice(bounds.left), ToDevice(bounds.top), ToDevice(bounds.width),
               ToDevice(bounds.height), TRUE);
  }
  TRect Bounds() const override {
    RECT place{};
    GetWindowRect(hwnd_, &place);
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&place), 2);
    return {ToLayout(place.left), ToLayout(place.top), ToLayout(place.right - place.left),
            ToLayout(place.bottom - place.top)};
  }
  TSize PreferredSize() const override { return TextSize(hwnd_, WindowText(hwnd_)); }
  void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
  bool Visible() const override { return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetEnabled(bool enabled) override { EnableWindow(hwnd_, enabled ? TRUE : FALSE); }
  bool Enabled() const override { return IsWindowEnabled(hwnd_) != FALSE; }
  bool Focused() const override { return GetFocus() == hwnd_; }
  void SetFocus() override { ::SetFocus(hwnd_); }
  void SetHint(std::string_view text) override {
    hint_ = text;
    form_.SetToolTip(hwnd_, Wide(text));
  }
  std::string Hint() const override { return hint_; }

 protected:
  /// Makes a control of the system's class `class_name` on the form.
  void CreateSystemControl(const wchar_t* class_name, std::string_view text, DWORD style,
                           DWORD ex_style = 0) {
    hwnd_ = CreateWindowExW(ex_style, class_name, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                            0, 0, 0, 0, form_.hwnd(), nullptr, Instance(), nullptr);
    if (hwnd_ == nullptr) ThrowLastError("CreateWindowExW");
    system_control_ = true;
    form_.Adopt(hwnd_);
  }
  void SetWindow(HWND hwnd) { hwnd_ = hwnd; }

  Form& form_;
  HWND hwnd_ = nullptr;

 private:
  bool system_control_ = false;
  std::string hint_;
};

}  // namespace win32
