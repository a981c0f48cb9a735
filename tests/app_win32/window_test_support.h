#pragma once

// Driving the Win32 widget set from a test: the messages the user's actions
// send, the keyboard's state, and the modal boxes answered by a thread of
// the test as a user would answer them.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "widgets/forms.h"

namespace app_win32_test {

/// The window of a control.
HWND WindowOf(const TControl& control);
HWND WindowOf(const TForm& form);

/// Handles every message waiting, without waiting for more.
void HandleWaitingMessages();

/// Holds Ctrl and/or Shift down for the keys sent meanwhile.
class HeldKeys {
 public:
  HeldKeys(bool control, bool shift);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE before_[256];
};

/// A key pressed on `window` as the keyboard sends it: WM_KEYDOWN, the
/// character it makes, WM_KEYUP, through the window's message loop.
void PressKey(HWND window, UINT key, bool control = false, bool shift = false);
/// A click on the button `window` with the pointer over it, as the system's
/// button takes a click only where the pointer is.
void Click(HWND window);
/// Characters typed on `window`.
void Type(HWND window, const std::wstring& text);

/// What a modal box that the answering thread met showed.
struct BoxSeen {
  std::wstring caption;
  std::wstring text;         // of its static texts, joined by line breaks
  std::vector<int> buttons;  // the ids of its buttons
  int default_button = 0;    // the id of the button with the default style
};

/// A thread that waits for the modal boxes of the window's thread, one
/// after another, notes what each shows and answers it with the next of
/// `answers` (run on the thread, with the box's window); joined on
/// destruction.
class ModalAnswer {
 public:
  using Answer = std::function<void(HWND box)>;
  explicit ModalAnswer(Answer answer) : ModalAnswer(std::vector<Answer>{std::move(answer)}) {}
  explicit ModalAnswer(std::vector<Answer> answers);
  ~ModalAnswer();
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;

  /// Waits for the thread; what the first box showed.
  const BoxSeen& Seen();
  /// Waits for the thread; what each box showed.
  const std::vector<BoxSeen>& AllSeen();

 private:
  DWORD window_thread_;
  std::vector<Answer> answers_;
  std::vector<BoxSeen> seen_;
  std::thread thread_;
};

/// A thread that waits for the pop-up menu of the window's thread, notes
/// its entries' texts (a separator as an empty text) and chooses the entry
/// whose text is `choice` with the keys a user would press; joined on
/// destruction.
class MenuAnswer {
 public:
  explicit MenuAnswer(std::wstring choice);
  ~MenuAnswer();
  MenuAnswer(const MenuAnswer&) = delete;
  MenuAnswer& operator=(const MenuAnswer&) = delete;

  /// Waits for the thread; the entries the menu showed.
  const std::vector<std::wstring>& Entries();

 private:
  DWORD window_thread_;
  std::wstring choice_;
  std::vector<std::wstring> entries_;
  std::thread thread_;
};

/// The path of a program of the build as Windows names it: a build made on
/// the machine that runs wine has Linux paths, which are under Z:.
std::wstring BuiltProgram(std::string path);

/// A program of the build started with `arguments`; ended on destruction
/// if it still runs.
class Program {
 public:
  Program(const std::string& path, const std::vector<std::wstring>& arguments);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Its visible top-level window of the class `class_name`, waited for;
  /// null when none came within 30 s.
  HWND WaitForWindow(const wchar_t* class_name) const;
  /// Waits for it to end; its exit code.
  DWORD Wait();

 private:
  PROCESS_INFORMATION process_{};
};

/// Types `name` into the file name field of a file dialog.
void TypeFileName(HWND dialog, const std::wstring& name);

/// Presses the button `id` of a box.
void PressButton(HWND box, int id);

}  // namespace app_win32_test
