#pragma once

// The program's own windows: each object owns its window, whose messages
// reach the object's Message(). The system's controls (EDIT, BUTTON, ...)
// tell their parent of changes by WM_COMMAND; the form passes each to the
// control's CommandTarget.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h takes its types from it.
#include <shellapi.h>

#include "widgets/forms.h"

namespace win32 {

HINSTANCE Instance();

/// The form's layout is in pixels at 96 dots per inch, as the VCL's forms
/// are designed; on a screen of more dots per inch the program (DPI-aware
/// by its manifest) scales it, so texts in fonts of their points fit it.
int ToDevice(int layout_pixels);
int ToLayout(int device_pixels);
/// The layout box that lies within the device box `device`: its edges
/// rounded inward, so that a place and a size taken from it never pass the
/// device box once scaled back.
TRect ToLayoutWithin(const RECT& device);

/// Raises std::runtime_error: `what` failed, with GetLastError()'s code.
[[noreturn]] void ThrowLastError(const char* what);

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }

 protected:
  /// Makes the window of the class `class_name`, registered on first use
  /// with `class_style`, the arrow cursor and no background brush: every
  /// window of the program paints all of itself.
  void Create(const wchar_t* class_name, UINT class_style, DWORD style, DWORD ex_style,
              HWND parent);
  virtual LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
};

/// What a system control tells its parent by WM_COMMAND goes here.
class CommandTarget {
 public:
  virtual void Command(WORD code) = 0;

 protected:
  ~CommandTarget() = default;
};

/// The pointer or handle that a message's WPARAM or LPARAM, the result of a
/// message or a window's stored LONG_PTR carries: Win32 hands pointers and
/// handles through these integers, and this is their one way back.
template <class Pointer, class Carrier>
Pointer CarriedIn(Carrier value) {
  // The integer is the pointer's own value, never one computed.
  return reinterpret_cast<Pointer>(value);  // NOLINT(performance-no-int-to-ptr)
}

void BindCommands(HWND control, CommandTarget* target);
/// The target bound to `control`, or null.
CommandTarget* CommandTargetOf(HWND control);

}  // namespace win32
