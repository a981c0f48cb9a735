/*
 * Plays the user for the window tests: it types and clicks, answers modal boxes and menus, and
 * runs whole programs. A modal box or menu holds the thread that opens it, so ModalAnswer and
 * MenuAnswer each start a thread that polls for the window, notes what it shows and then answers.
 * Both must be made on the window's thread, before the call that opens the window. Their notes are
 * read through methods that join the thread first, so no lock is needed. Waits for a window to
 * appear end after 1500 tries of 20 ms.
 */
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "win32_widgets/controls.h"
#include "win32_widgets/form.h"
#include "win32_widgets/text.h"

namespace app_win32_test {

HWND WindowOf(const TControl& control) {
  return win32::HwndOf(control);
}

// The cast is not checked: the form's handle must be a win32::Form.
HWND WindowOf(const TForm& form) {
  return static_cast<const win32::Form&>(form.Handle()).hwnd();
}

// Empties the queue and returns without waiting for more. A message that DialogMessage has taken
// must not be dispatched as well, or a key would act twice.
void HandleWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!win32::Form::DialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// Posted key messages do not change the key state a window reads with GetKeyState, so it is set
// here for this thread; 0x80 is the bit for "down". Ctrl and Shift are both written, so a key
// really held does not count.
HeldKeys::HeldKeys(bool control, bool shift) {
  GetKeyboardState(before_);
  BYTE held[256];
  std::copy(std::begin(before_), std::end(before_), held);
  held[VK_CONTROL] = control ? 0x80 : 0;
  held[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(held);
}

HeldKeys::~HeldKeys() {
  SetKeyboardState(before_);
}

// The lParam is built as the keyboard's would be: repeat count 1, the scan code from bit 16, and
// bits 30 and 31 set on release. Tab, scan code 0x0F, gives 0x000F0001 down and 0xC00F0001 up. The
// held keys stay in force until both messages are handled.
void PressKey(HWND window, UINT key, bool control, bool shift) {
  const HeldKeys held(control, shift);
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(window, WM_KEYDOWN, key, scan | 1);
  HandleWaitingMessages();
  PostMessageW(window, WM_KEYUP, key, scan | 1 | (3LL << 30));
  HandleWaitingMessages();
}

void Click(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  // BM_CLICK carries no position, so the cursor is put at the middle for a handler that asks where
  // it is.
  SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
  SendMessageW(window, BM_CLICK, 0, 0);
}

// Sends characters without key presses, so shortcuts need PressKey instead.
void Type(HWND window, const std::wstring& text) {
  for (const wchar_t c : text) {
    PostMessageW(window, WM_CHAR, c, 1);
    HandleWaitingMessages();
  }
}

namespace {

struct Search {
  HWND found = nullptr;
};

// "#32770" is the class of the system's dialogs. FALSE ends the enumeration at the first visible
// one.
BOOL CALLBACK FindBox(HWND window, LPARAM search) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    reinterpret_cast<Search*>(search)->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK NoteChild(HWND child, LPARAM seen_address) {
  auto& seen = *reinterpret_cast<BoxSeen*>(seen_address);
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  const std::wstring kind = name;
  // One more than the length, for the terminating null; the resize then cuts the string to what
  // was really copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
  if (_wcsicmp(kind.c_str(), L"Static") == 0 && !text.empty()) {
    if (!seen.text.empty()) seen.text += L'\n';
    seen.text += text;
  } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    const int id = GetDlgCtrlID(child);
    seen.buttons.push_back(id);
    // The low four bits of the style hold the kind of button.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) seen.default_button = id;
  }
  return TRUE;
}

}  // namespace

// The thread id is taken here, on the window's thread; inside the lambda it would be the answering
// thread's own. Each answer serves one box, in order.
ModalAnswer::ModalAnswer(std::vector<Answer> answers)
    : window_thread_(GetCurrentThreadId()), answers_(std::move(answers)) {
  thread_ = std::thread([this] {
    HWND previous = nullptr;
    for (const Answer& answer : answers_) {
      // The next box comes after the one before has gone.
      while (previous != nullptr && IsWindow(previous)) Sleep(20);
      Search search;
      // A box that never comes fails the test rather than hanging it.
      for (int tries = 0; search.found == nullptr; ++tries) {
        if (tries == 1500) {
          ADD_FAILURE() << "No modal box came within 30 s";
          return;
        }
        Sleep(20);
        EnumThreadWindows(window_thread_, FindBox, reinterpret_cast<LPARAM>(&search));
      }
      // The box is up once its buttons are.
      while (FindWindowExW(search.found, nullptr, L"Button", nullptr) == nullptr) Sleep(20);
      // Time for the box's other children to appear before they are noted.
      Sleep(100);
      BoxSeen seen;
      std::wstring caption(256, L'\0');
      caption.resize(static_cast<std::size_t>(GetWindowTextW(search.found, caption.data(), 256)));
      seen.caption = caption;
      EnumChildWindows(search.found, NoteChild, reinterpret_cast<LPARAM>(&seen));
      // Noted before the answer, which may close the box.
      seen_.push_back(std::move(seen));
      answer(search.found);
      previous = search.found;
    }
  });
}

// Destroying a thread not yet joined would end the program. If no box ever comes, this waits out
// the 30 s.
ModalAnswer::~ModalAnswer() {
  if (thread_.joinable()) thread_.join();
}

const BoxSeen& ModalAnswer::Seen() {
  static const BoxSeen none;
  return AllSeen().empty() ? none : seen_.front();
}

// Call it once the modal call has returned: joining earlier from the window's thread would keep
// the box from opening.
const std::vector<BoxSeen>& ModalAnswer::AllSeen() {
  if (thread_.joinable()) thread_.join();
  return seen_;
}

namespace {

BOOL CALLBACK FindMenu(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32768" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Only posts, unlike PressKey: the menu's own loop on the window's thread takes the keys.
void PostKey(HWND window, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(window, WM_KEYDOWN, key, scan | 1);
  PostMessageW(window, WM_KEYUP, key, scan | 1 | (3LL << 30));
}

}  // namespace

MenuAnswer::MenuAnswer(std::wstring choice)
    : window_thread_(GetCurrentThreadId()), choice_(std::move(choice)) {
  thread_ = std::thread([this] {
    HWND menu_window = nullptr;
    for (int tries = 0; menu_window == nullptr; ++tries) {
      if (tries == 1500) {
        ADD_FAILURE() << "No menu came within 30 s";
        return;
      }
      Sleep(20);
      EnumThreadWindows(window_thread_, FindMenu, reinterpret_cast<LPARAM>(&menu_window));
    }
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      // Separators are kept as empty texts, so an index in entries_ is also the position in the
      // menu.
      entries_.emplace_back(text);
      if (entries_.back() == choice_) chosen = i;
    }
    if (chosen < 0) {
      ADD_FAILURE() << "The menu has no entry of the text asked for";
      // Without Escape the menu would stay open and hold the window's thread for good.
      PostKey(menu_window, VK_ESCAPE);
      return;
    }
    // Up from no entry reaches the last; the keys pass over separators.
    PostKey(menu_window, VK_UP);
    // With entries at 0, 2, 4 and 5, separators at 1 and 3 and 2 chosen, the first Up reaches 5;
    // the loop then posts one for 5 and one for 4 and passes over 3, which ends on 2.
    for (int i = count - 1; i > chosen; --i) {
      if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
      PostKey(menu_window, VK_UP);
    }
    PostKey(menu_window, VK_RETURN);
  });
}

MenuAnswer::~MenuAnswer() {
  if (thread_.joinable()) thread_.join();
}

const std::vector<std::wstring>& MenuAnswer::Entries() {
  if (thread_.joinable()) thread_.join();
  return entries_;
}

namespace {

// EnumChildWindows goes into nested children too, so a field within a combo box is found.
BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  if (_wcsicmp(name, L"Edit") == 0 && IsWindowVisible(child)) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// "/build/app.exe" becomes "Z:\build\app.exe", Z: being where wine puts the root folder. The path
// must not be empty, as front() reads its first character.
std::wstring BuiltProgram(std::string path) {
  if (path.front() == '/') {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
  return win32::Wide(path);
}

Program::Program(const std::string& path, const std::vector<std::wstring>& arguments) {
  std::wstring command = L"\"" + BuiltProgram(path) + L"\"";
  // The quotes keep an argument with spaces whole; an argument must hold no quote of its own.
  for (const std::wstring& argument : arguments) command += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write to the command line, so it gets the string's own buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    ADD_FAILURE() << "The program did not start: error " << GetLastError();
  }
}

Program::~Program() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    // TerminateProcess returns before the process has ended.
    WaitForSingleObject(process_.hProcess, INFINITE);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

namespace {

struct ProcessWindowSearch {
  DWORD process;
  const wchar_t* class_name;
  HWND found = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<ProcessWindowSearch*>(search_address);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process == search.process && std::wstring(name) == search.class_name &&
      IsWindowVisible(window)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// Gives null as soon as the program has ended, or when the tries run out, so a program that fails
// early does not cost the whole wait.
HWND Program::WaitForWindow(const wchar_t* class_name) const {
  ProcessWindowSearch search{process_.dwProcessId, class_name};
  for (int tries = 0; tries < 1500 && search.found == nullptr; ++tries) {
    if (process_.hProcess == nullptr || WaitForSingleObject(process_.hProcess, 0) != WAIT_TIMEOUT) {
      return nullptr;
    }
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(20);
  }
  return search.found;
}

DWORD Program::Wait() {
  WaitForSingleObject(process_.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

void TypeFileName(HWND dialog, const std::wstring& name) {
  HWND edit = nullptr;
  EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
  // A failed ASSERT leaves only this function; the caller goes on.
  ASSERT_NE(edit, nullptr) << "The dialog has no file name field";
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Posted, so the answering thread does not wait while the box handles the press and closes. The
// message has the form of the button's own click notice.
void PressButton(HWND box, int id) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

}  // namespace app_win32_test
