/*
 * Backs a TForm with a top-level Win32 window, turning the form's calls into system calls and
 * window messages back into events on the form. Sizes and places pass through ToDevice on the way
 * in and ToLayout on the way out. DialogMessage looks up a message's form in the shared list and
 * tries its accelerators, then the dialog keys; a matching accelerator returns to Message as
 * WM_COMMAND and runs the stored action. Show, Closed and the destructor keep the shared count of
 * open forms by each form's open_ flag, and closing hides the window rather than destroying it.
 */
#include "win32_widgets/form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>

#include "win32_widgets/controls.h"
#include "win32_widgets/text.h"

namespace win32 {
namespace {

// Not owned here: the constructor adds each form as its last step and the destructor takes it out,
// so DialogMessage finds fully made forms.
std::vector<Form*> forms;
// Raised by Show and lowered by Closed or the destructor, each time only when open_ changes, so a
// second Show or a close of a hidden form does not count twice.
int open_forms = 0;

// The program's icon: the first of its resources (packaging/windows/
// resources.rc.in), which Explorer shows for the file too.
constexpr WORD kProgramIcon = 1;

HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  // The call reads the structure's size to know its layout, so it must be set beforehand.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *CarriedIn<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool HasFamily(const std::wstring& family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  // At most 31 characters are taken; the zeroed structure supplies the terminator.
  family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

/// The virtual key named "S", "7" or "F1"; 0 for a name of none of these.
WORD KeyNamed(std::string_view name) {
  // The virtual keys of capitals and digits are their characters' codes.
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<WORD>(name[0]);
  int number = 0;
  if (name.size() > 1 && name[0] == 'F') {
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + 1, end, number);
    // "F12" reads 12 and gives VK_F1 + 11, which is VK_F12. "F1x" fails because the number stops
    // before the end, and "F0" and "F25" are out of range. A lone "F" has been taken above as the
    // letter.
    if (error == std::errc() && stop == end && number >= 1 && number <= 24)
      return static_cast<WORD>(VK_F1 + number - 1);
  }
  return 0;
}

/// "Ctrl+S", "Shift+F1": the key of a shortcut with its modifiers, for the
/// command `command`.
ACCEL AcceleratorOf(std::string_view shortcut, WORD command) {
  // FVIRTKEY makes the key a virtual key rather than a character code, which is what the FCONTROL,
  // FALT and FSHIFT flags go with.
  ACCEL accelerator{FVIRTKEY, 0, command};
  std::string_view key = shortcut;
  // Each prefix is looked for once and in this order, so modifiers must be written Ctrl, Alt,
  // Shift. "Ctrl+Shift+S" comes down to "S"; "Shift+Ctrl+S" leaves "Ctrl+S", which names no key
  // and throws.
  for (const auto& [name, flag] :
       {std::pair{std::string_view("Ctrl+"), FCONTROL}, std::pair{std::string_view("Alt+"), FALT},
        std::pair{std::string_view("Shift+"), FSHIFT}}) {
    if (key.starts_with(name)) {
      accelerator.fVirt = static_cast<BYTE>(accelerator.fVirt | flag);
      key.remove_prefix(name.size());
    }
  }
  accelerator.key = KeyNamed(key);
  if (accelerator.key == 0) {
    throw std::invalid_argument("The shortcut \"" + std::string(shortcut) +
                                "\" names no key of the window's");
  }
  return accelerator;
}

}  // namespace

Form::Form(TForm& form) : form_(form) {
  // Registered once for the process, by the first form. The outcome is kept, so after a failure
  // later forms throw as well.
  static const bool common_controls = [] {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  if (!common_controls) throw std::runtime_error("InitCommonControlsEx failed");
  Create(L"VelmaroForm", CS_DBLCLKS, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
         nullptr);
  font_ = MessageFont();
  own_font_ = true;
  ShowIcon();
  forms.push_back(this);
}

Form::~Form() {
  // The constructor's last step put the form in the list, so the search finds it here.
  forms.erase(std::find(forms.begin(), forms.end(), this));
  // A form destroyed while still shown gives its count back here, since Closed has not run for it.
  if (open_) --open_forms;
  if (tool_tips_ != nullptr) DestroyWindow(tool_tips_);
  if (own_font_) DeleteObject(font_);
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
}

void Form::ShowIcon() {
  // The title bar and the task bar take the small and the big icon, each in
  // the size the system draws it, so that the icon's own image of that size
  // is chosen rather than another scaled.
  for (const auto& [which, width, height] : {std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON},
                                             std::tuple{ICON_BIG, SM_CXICON, SM_CYICON}}) {
    // LR_SHARED leaves the icon to the system, so the handle is neither kept nor destroyed here.
    const HANDLE icon = LoadImageW(Instance(), MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                   GetSystemMetrics(width), GetSystemMetrics(height), LR_SHARED);
    SendMessageW(hwnd(), WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
  }
}

void Form::SetCaption(std::string_view caption) {
  SetWindowTextW(hwnd(), Wide(caption).c_str());
}

std::string Form::Caption() const {
  // One more than the length, as GetWindowTextW writes a terminator too. The length may be an
  // overestimate, so the text is then cut to the count really copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd())) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

void Form::SetBounds(int left, int top, int outer_width, int outer_height) {
  // The far edges are scaled themselves, not the size added to the scaled
  // place: two roundings could pass an edge that the layout keeps to.
  const int device_left = ToDevice(left);
  const int device_top = ToDevice(top);
  // Width and height are the differences of the scaled edges, so forms given the same layout edge
  // get the same device edge.
  SetWindowPos(hwnd(), nullptr, device_left, device_top, ToDevice(left + outer_width) - device_left,
               ToDevice(top + outer_height) - device_top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetOuterSize(TSize size) {
  SetWindowPos(hwnd(), nullptr, 0, 0, ToDevice(size.width), ToDevice(size.height),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

TSize Form::OuterSize() const {
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  return {ToLayout(outer.right - outer.left), ToLayout(outer.bottom - outer.top)};
}

TRect Form::OuterBounds() const {
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  return {ToLayout(outer.left), ToLayout(outer.top), ToLayout(outer.right - outer.left),
          ToLayout(outer.bottom - outer.top)};
}

void Form::SetMinimumSize(TSize size) {
  // Stored before the resizing below, because the WM_GETMINMAXINFO that it brings reads this
  // field.
  minimum_size_ = size;
  // Sized again in place, a smaller window grows to the minimum, as the
  // system keeps every size of it within WM_GETMINMAXINFO's.
  RECT outer{};
  GetWindowRect(hwnd(), &outer);
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

TRect Form::WorkArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The nearest monitor is asked for, so a window lying off every screen still gets a work area.
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    ThrowLastError("GetMonitorInfoW");
  }
  return ToLayoutWithin(monitor.rcWork);
}

void Form::AddShortcut(std::string_view shortcut, TNotifyEvent action) {
  // Command ids from 1: the accelerator's WM_COMMAND names its entry.
  shortcut_keys_.push_back(
      AcceleratorOf(shortcut, static_cast<WORD>(shortcut_actions_.size() + 1)));
  // Entry i of both vectors belongs to command id i + 1. A shortcut that names no key throws
  // before either vector has grown, which keeps them in step.
  shortcut_actions_.push_back(std::move(action));
  // An accelerator table cannot be extended, so it is made anew from the kept keys with each
  // shortcut added.
  if (shortcuts_ != nullptr) DestroyAcceleratorTable(shortcuts_);
  shortcuts_ =
      CreateAcceleratorTableW(shortcut_keys_.data(), static_cast<int>(shortcut_keys_.size()));
  if (shortcuts_ == nullptr) ThrowLastError("CreateAcceleratorTableW");
}

TSize Form::ClientSize() const {
  RECT client{};
  GetClientRect(hwnd(), &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  return {ToLayout(client.right), ToLayout(client.bottom)};
}

void Form::SetFont(std::string_view family, int points) {
  const std::wstring name = Wide(family);
  LOGFONTW font{};
  if (HasFamily(name)) {
    name.copy(font.lfFaceName, LF_FACESIZE - 1);
    font.lfCharSet = DEFAULT_CHARSET;
  } else {
    // A family the system lacks ("MS Sans Serif" on a new Windows, or under
    // wine) gives way to the system's dialog font, in the size asked for.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font = metrics.lfMessageFont;
  }
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height without the internal leading, which is how
  // point sizes are meant. 8 points at 96 dots an inch give 8 * 96 / 72 = 10.67, rounded to 11, so
  // -11.
  font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  // Zero lets the system choose the width that suits the new height; the dialog font's own width
  // would belong to its old one.
  font.lfWidth = 0;
  // Made before the old font is given up, so that a failure leaves the form with the font it had.
  HFONT made = CreateFontIndirectW(&font);
  if (made == nullptr) throw std::runtime_error("CreateFontIndirectW failed");
  if (own_font_) DeleteObject(font_);
  font_ = made;
  own_font_ = true;
  SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // Controls made before this call get the font here; those made later get it through Adopt. The
  // enumeration also reaches children of children, and goes on as long as the callback returns
  // TRUE.
  EnumChildWindows(
      hwnd(),
      [](HWND child, LPARAM font) {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font_));
}

void Form::Adopt(HWND control) const {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

void Form::SetTabOrder(const std::vector<TControl*>& controls) {
  // The dialog manager moves the focus through the children in their order,
  // over those with WS_TABSTOP.
  HWND after = HWND_TOP;
  for (TControl* control : controls) {
    const HWND child = HwndOf(*control);
    SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
    // The first control goes to the top of the z-order and each next one just below the one before
    // it. Children not in the list end up after them.
    SetWindowPos(child, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = child;
  }
}

void Form::SetAcceptFiles(bool accept) {
  DragAcceptFiles(hwnd(), accept ? TRUE : FALSE);
}

void Form::Show() {
  // Read before open_ is set, as it tells a first showing, or one after a close, from a repeated
  // call. open_ itself is set before ShowWindow, so that a WM_SIZE sent by the showing is passed
  // on.
  const bool was_open = open_;
  if (!open_) ++open_forms;
  open_ = true;
  ShowWindow(hwnd(), SW_SHOW);
  if (!was_open) Application::HandleEvent([this] { form_.Resize(); });
  UpdateWindow(hwnd());
  // Focus that already lies somewhere inside this form is left alone.
  if (GetFocus() == nullptr || GetAncestor(GetFocus(), GA_ROOT) != hwnd()) FocusFirst();
}

void Form::FocusFirst() {
  if (const HWND first = GetNextDlgTabItem(hwnd(), nullptr, FALSE)) ::SetFocus(first);
}

void Form::Close() {
  // Goes the way of the title bar's close button: the form's Closing runs first, then the window
  // is hidden.
  SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void Form::SetToolTip(HWND control, const std::wstring& text) {
  if (tool_tips_ == nullptr) {
    tool_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(),
                                 nullptr, Instance(), nullptr);
    if (tool_tips_ == nullptr) throw std::runtime_error("The tool tips could not be made");
    SendMessageW(tool_tips_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is named by its window handle, and the tip window watches that window's mouse
  // messages itself, so none need be relayed to it.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // Any earlier tip of the control is removed first, so a new text replaces it and an empty text
  // just takes it away.
  SendMessageW(tool_tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (text.empty()) return;
  std::wstring shown = text;
  tool.lpszText = shown.data();
  SendMessageW(tool_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::SetTextColour(HWND control, COLORREF colour) {
  text_colours_[control] = colour;
  // The repaint makes the control ask for its colours again, which Message answers from the map.
  InvalidateRect(control, nullptr, TRUE);
}

bool Form::DialogMessage(MSG& message) {
  // A message to the thread rather than to a window belongs to no form.
  if (message.hwnd == nullptr) return false;
  const HWND root = GetAncestor(message.hwnd, GA_ROOT);
  for (Form* form : forms) {
    if (form->hwnd() != root) continue;
    // Accelerators come before the dialog keys, so a shortcut wins over what the dialog manager
    // would do with the same key. The command goes to the form's window, whichever control has the
    // focus.
    if (form->shortcuts_ != nullptr && TranslateAcceleratorW(root, form->shortcuts_, &message)) {
      return true;
    }
    return IsDialogMessageW(root, &message) != FALSE;
  }
  return false;
}

int Form::OpenForms() {
  return open_forms;
}

LRESULT Form::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(hwnd(), &client);
      FillRect(CarriedIn<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = CarriedIn<HDC>(wparam);
      const auto colour = text_colours_.find(CarriedIn<HWND>(lparam));
      SetTextColor(dc, colour != text_colours_.end() ? colour->second : GetSysColor(COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      // The control paints its background with this brush. It is the system's own and must not be
      // deleted.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      if (lparam == 0 && HIWORD(wparam) == 1) {
        // A shortcut, by its accelerator.
        const std::size_t shortcut = LOWORD(wparam) - 1u;
        // An id of 0 wraps round to a huge index and is turned away by this bound like any other
        // id without an action.
        if (shortcut < shortcut_actions_.size() && shortcut_actions_[shortcut]) {
          Application::HandleEvent(shortcut_actions_[shortcut]);
        }
        return 0;
      }
      if (lparam != 0) {
        // The control's window handle leads to its part, which gets the notification code. Where
        // there is none, the message takes the default way.
        if (CommandTarget* target = CommandTargetOf(CarriedIn<HWND>(lparam))) {
          target->Command(HIWORD(wparam));
          return 0;
        }
      }
      break;
    case WM_SIZE:
      // A form that is being made, or placed before it is shown, hears of
      // its size when it is shown, as its controls then all stand.
      if (open_) Application::HandleEvent([this] { form_.Resize(); });
      return 0;
    case WM_GETMINMAXINFO: {
      auto& limits = *CarriedIn<MINMAXINFO*>(lparam);
      // The larger of the two stands, so a minimum of 0 leaves the system's own.
      limits.ptMinTrackSize.x =
          std::max<LONG>(limits.ptMinTrackSize.x, ToDevice(minimum_size_.width));
      limits.ptMinTrackSize.y =
          std::max<LONG>(limits.ptMinTrackSize.y, ToDevice(minimum_size_.height));
      return 0;
    }
    case WM_SETTINGCHANGE:
      Application::HandleEvent([this] { form_.SettingsChanged(); });
      break;
    case WM_DROPFILES:
      Dropped(CarriedIn<HDROP>(wparam));
      return 0;
    case WM_ACTIVATE:
      // The control that had the focus gets it back with the window.
      if (LOWORD(wparam) == WA_INACTIVE) {
        focused_ = GetFocus();
      } else if (focused_ != nullptr && IsChild(hwnd(), focused_)) {
        ::SetFocus(focused_);
        // Ends here, as the default handling would move the focus to the form's own window.
        return 0;
      }
      break;
    case WM_SETFOCUS:
      FocusFirst();
      return 0;
    case WM_CLOSE:
      Application::HandleEvent([this] { form_.Closing(); });
      Closed();
      return 0;
    default:
      break;
  }
  return Window::Message(message, wparam, lparam);
}

void Form::Dropped(HDROP drop) {
  std::vector<std::string> files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Without a buffer the call gives the length less the terminator, hence the one more; the
    // resize below drops it again.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
    files.push_back(Utf8(name));
  }
  // The names are copied by now, so the drop's memory is released before the form's handlers run.
  DragFinish(drop);
  // The names are captured by reference, which needs HandleEvent to run this before it returns.
  Application::HandleEvent([&] {
    if (form_.AcceptsDrop(files)) form_.DropFiles(files);
  });
}

void Form::Closed() {
  ShowWindow(hwnd(), SW_HIDE);
  // The flag guards the count: closing a form that is not open leaves it as it is.
  if (open_) --open_forms;
  open_ = false;
}

Form& FormOf(TForm& owner) {
  // The cast is unchecked, so the owner's handle must be a Form of this widget set.
  return static_cast<Form&>(owner.Handle());
}

}  // namespace win32
