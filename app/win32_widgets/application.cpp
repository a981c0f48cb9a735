// The message loop, the timers, the calls handed over from other threads,
// and what the program knows of itself and its user's locale.

#include <cwchar>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "widgets/widget_set.h"
#include "win32_widgets/form.h"
#include "win32_widgets/text.h"
#include "win32_widgets/window.h"

namespace win32 {
namespace {

/// Handles one message, waiting for it; WM_QUIT's exit code when it was
/// that.
std::optional<int> HandleMessage() {
  MSG message{};
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) return static_cast<int>(message.wParam);
  if (!Form::DialogMessage(message)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return std::nullopt;
}

class Timer final : public WSTimer, public Window {
 public:
  explicit Timer(TTimer& timer) : timer_(timer) { Create(L"VelmaroTimer", 0, 0, 0, HWND_MESSAGE); }
  void SetInterval(int milliseconds) override {
    interval_ = milliseconds;
    if (enabled_) SetTimer(hwnd(), 1, static_cast<UINT>(interval_), nullptr);
  }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (enabled_) {
      SetTimer(hwnd(), 1, static_cast<UINT>(interval_), nullptr);
    } else {
      KillTimer(hwnd(), 1);
    }
  }
  bool Enabled() const override { return enabled_; }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != WM_TIMER) return Window::Message(message, wparam, lparam);
    if (enabled_ && timer_.OnTimer) Application::HandleEvent(timer_.OnTimer);
    return 0;
  }

 private:
  TTimer& timer_;
  int interval_ = 1000;  // the VCL's
  bool enabled_ = false;
};

/// Calls from other threads wait in a queue; one message at most stands in
/// the window's queue for them, and each call is run by a message of its
/// own, so that a loop asks whether it is done after each.
class MainThreadCalls final : public WSMainThreadCalls, public Window {
 public:
  MainThreadCalls() { Create(L"VelmaroCalls", 0, 0, 0, HWND_MESSAGE); }
  void Post(std::function<void()> call) override {
    const std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(call));
    if (waiting_.size() == 1) PostMessageW(hwnd(), kRunOne, 0, 0);
  }

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message != kRunOne) return Window::Message(message, wparam, lparam);
    std::function<void()> call;
    {
      const std::lock_guard lock(mutex_);
      if (waiting_.empty()) return 0;
      call = std::move(waiting_.front());
      waiting_.pop_front();
      if (!waiting_.empty()) PostMessageW(hwnd(), kRunOne, 0, 0);
    }
    Application::HandleEvent(call);
    return 0;
  }

 private:
  static constexpr UINT kRunOne = WM_APP + 1;
  std::mutex mutex_;
  std::deque<std::function<void()>> waiting_;  // dropped with the object
};

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

/// The product's name in the version resource of the program at `path`, in
/// the resource's first language; empty without one.
std::wstring ProductName(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<BYTE> version(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, version.data())) return {};
  struct Translation {
    WORD language;
    WORD code_page;
  };
  Translation* translations = nullptr;
  UINT bytes = 0;
  if (!VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translations), &bytes) ||
      bytes < sizeof(Translation)) {
    return {};
  }
  wchar_t query[64];
  swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", translations->language,
           translations->code_page);
  wchar_t* product = nullptr;
  UINT characters = 0;
  if (!VerQueryValueW(version.data(), query, reinterpret_cast<void**>(&product), &characters) ||
      characters == 0) {
    return {};
  }
  return std::wstring(product, wcsnlen(product, characters));
}

}  // namespace
}  // namespace win32

namespace widget_set {

std::unique_ptr<WSForm> CreateForm(TForm& form) {
  return std::make_unique<win32::Form>(form);
}

std::unique_ptr<WSTimer> CreateTimer(TTimer& timer) {
  return std::make_unique<win32::Timer>(timer);
}

std::unique_ptr<WSMainThreadCalls> CreateMainThreadCalls() {
  return std::make_unique<win32::MainThreadCalls>();
}

char ReadDecimalSeparator(const TForm& /*form*/) {
  wchar_t separator[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2 ||
      separator[0] > 0xFF) {
    return '.';
  }
  return static_cast<char>(separator[0]);
}

std::string ExecutableName() {
  const std::wstring path = win32::ProgramPath();
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  // Windows' file names ignore case: a program named as its product takes
  // the product's spelling from its version resource ("velmaro.exe" is
  // "Velmaro.exe"), as its boxes' title then shows it.
  const std::wstring product = win32::ProductName(path);
  const int length = static_cast<int>(product.size());
  if (length > 0 && name.size() > product.size() && name[product.size()] == L'.' &&
      CompareStringOrdinal(name.c_str(), length, product.c_str(), length, TRUE) == CSTR_EQUAL) {
    name.replace(0, product.size(), product);
  }
  return win32::Utf8(name);
}

std::string ExecutablePath() {
  return win32::Utf8(win32::ProgramPath());
}

std::string FailureText(std::string_view what) {
  // Messages are UTF-8 on Windows, as file names are; a byte that is no
  // UTF-8 shows as U+FFFD.
  return win32::Utf8(win32::Wide(what));
}

void ProcessMessagesUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (const std::optional<int> quit = win32::HandleMessage()) {
      // WM_QUIT is the outer loop's to end.
      PostQuitMessage(*quit);
      return;
    }
  }
}

int Run() {
  while (win32::Form::OpenForms() > 0) {
    if (const std::optional<int> quit = win32::HandleMessage()) return *quit;
  }
  return 0;
}

}  // namespace widget_set
