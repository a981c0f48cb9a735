// The system's own controls: STATIC, EDIT, BUTTON and the progress bar.

#include "win32_widgets/controls.h"

#include <commctrl.h>

#include <algorithm>

namespace win32 {

// Puts the system's window classes behind the widget set's control interfaces. Each class creates
// its window in its constructor and keeps no copy of text, check state or position: setters send
// them to the window and getters ask it again. Edit, Button and CheckBox also bind themselves to
// their window, so that its notification codes arrive in Command and go on to the widget's
// handlers. HwndOf gets from a widget to its window by a cast across to ControlWindow, which
// throws std::bad_cast for a handle of another kind.
HWND HwndOf(const TControl& control) {
  return dynamic_cast<const ControlWindow&>(control.Handle()).WindowOf();
}

TSize TextSize(HWND window, const std::wstring& text) {
  HDC dc = GetDC(window);
  // A fresh device context holds the system font, so the window's own font must be selected for
  // the measure to match what it shows.
  const HGDIOBJ old = SelectObject(dc, CarriedIn<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT box{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing. Empty text is measured as a space to get the height of a
  // line; its width is then returned as 0.
  DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &box, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return {text.empty() ? 0 : ToLayout(box.right), ToLayout(box.bottom)};
}

std::wstring WindowText(HWND window) {
  // One character more than the length, for the terminating null. "abc" takes a buffer of 4, and
  // the count GetWindowTextW returns, 3, cuts the null off again.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

namespace {

class Label final : public ControlPart<WSLabel> {
 public:
  Label(Form& form, std::string_view caption) : ControlPart(form) {
    // SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter. A label
    // starts without word wrap.
    CreateSystemControl(L"STATIC", caption, SS_LEFT | SS_NOPREFIX | SS_LEFTNOWORDWRAP);
  }
  void SetCaption(std::string_view text) override { SetWindowTextW(hwnd_, Wide(text).c_str()); }
  std::string Caption() const override { return Utf8(WindowText(hwnd_)); }
  void SetWordWrap(bool wrap) override {
    // SS_LEFT breaks at the width, SS_LEFTNOWORDWRAP does not; both stand
    // at the top.
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
    // The type bits were cleared above, so the new type replaces the old one, while SS_NOPREFIX
    // and the window's other styles stay.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style | (wrap ? SS_LEFT : SS_LEFTNOWORDWRAP));
    // Changing the style does not repaint the text by itself.
    InvalidateRect(hwnd_, nullptr, TRUE);
  }
  void SetFontColor(TColor color) override {
    // A static control asks its parent for its colours when it paints, so the form keeps them.
    // TColor has red in the high byte and COLORREF in the low one: 0xFF8000 becomes RGB(255, 128,
    // 0).
    form_.SetTextColour(hwnd_, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
  }
};

// Keeps a reference to the TEdit it reports to, which must therefore outlive it.
class Edit final : public ControlPart<WSEdit>, public CommandTarget {
 public:
  Edit(Form& form, TEdit& edit, std::string_view text) : ControlPart(form), edit_(edit) {
    CreateSystemControl(L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    BindCommands(hwnd_, this);
  }
  TSize PreferredSize() const override {
    const TSize text = TextSize(hwnd_, WindowText(hwnd_));
    // Adds room for the sunken edge and the inner margin: text of 100 by 16 asks for 108 by 24,
    // and an empty edit still gets the height of a line.
    return {text.width + 8, text.height + 8};
  }
  // A single-line edit sends EN_CHANGE for this too, so a change by the program reaches Changed
  // just as typing does.
  void SetText(std::string_view text) override { SetWindowTextW(hwnd_, Wide(text).c_str()); }
  std::string Text() const override { return Utf8(WindowText(hwnd_)); }
  // The system's edit takes no dropped files: a file dropped on it reaches
  // the form, which accepts files, whatever is asked here.
  void SetAcceptDrops(bool /*accept*/) override {}
  void Command(WORD code) override {
    if (code == EN_CHANGE) Changed(edit_);
  }

 private:
  TEdit& edit_;
};

class Button final : public ControlPart<WSButton>, public CommandTarget {
 public:
  Button(Form& form, TButton& button, std::string_view caption)
      : ControlPart(form), button_(button) {
    CreateSystemControl(L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON);
    BindCommands(hwnd_, this);
  }
  TSize PreferredSize() const override {
    const TSize text = TextSize(hwnd_, WindowText(hwnd_));
    return {text.width + 16, text.height + 10};
  }
  std::string Caption() const override { return Utf8(WindowText(hwnd_)); }
  void Command(WORD code) override {
    // A button without a handler is allowed; the click is then dropped.
    if (code == BN_CLICKED && button_.OnClick) Application::HandleEvent(button_.OnClick);
  }

 private:
  TButton& button_;
};

class CheckBox final : public ControlPart<WSCheckBox>, public CommandTarget {
 public:
  CheckBox(Form& form, TCheckBox& box, std::string_view caption) : ControlPart(form), box_(box) {
    // BS_AUTOCHECKBOX flips the mark before it sends BN_CLICKED, so OnClick already finds the new
    // state in Checked.
    CreateSystemControl(L"BUTTON", caption, WS_TABSTOP | BS_AUTOCHECKBOX);
    BindCommands(hwnd_, this);
  }
  TSize PreferredSize() const override {
    const TSize text = TextSize(hwnd_, WindowText(hwnd_));
    const int box = ToLayout(GetSystemMetrics(SM_CXMENUCHECK));
    // The mark, a gap of 4 and the text: a mark of 15 and a text of 60 ask for 79.
    return {box + 4 + text.width,
            std::max(text.height, ToLayout(GetSystemMetrics(SM_CYMENUCHECK)))};
  }
  std::string Caption() const override { return Utf8(WindowText(hwnd_)); }
  bool Checked() const override { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    // Setting the present state raises no event, so a handler that sets the box to the state it
    // has does not call itself again.
    if (checked == Checked()) return;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // The system tells of the user's clicks alone; the program's change is
    // a click too.
    Clicked();
  }
  void Command(WORD code) override {
    if (code == BN_CLICKED) Clicked();
  }

 private:
  void Clicked() {
    if (box_.OnClick) Application::HandleEvent(box_.OnClick);
  }
  TCheckBox& box_;
};

class ProgressBar final : public ControlPart<WSProgressBar> {
 public:
  explicit ProgressBar(Form& form) : ControlPart(form) {
    // The class belongs to the common controls library; if it is not registered,
    // CreateSystemControl throws.
    CreateSystemControl(PROGRESS_CLASSW, {}, 0);
    SetMax(100);
  }
  TSize PreferredSize() const override { return {150, 17}; }
  // The 32-bit message takes the whole range of an int, where the older PBM_SETRANGE stops at 16
  // bits.
  void SetMax(int max) override { SendMessageW(hwnd_, PBM_SETRANGE32, 0, max); }
  int Max() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETRANGE, FALSE, 0)); }
  // The bar holds a position to its range, so the maximum has to be set first: 300 under a maximum
  // of 100 stays at 100.
  void SetPosition(int position) override { SendMessageW(hwnd_, PBM_SETPOS, position, 0); }
  int Position() const override { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
};

}  // namespace
}  // namespace win32

namespace widget_set {

std::unique_ptr<WSLabel> CreateLabel(TForm& owner, std::string_view caption) {
  return std::make_unique<win32::Label>(win32::FormOf(owner), caption);
}

std::unique_ptr<WSEdit> CreateEdit(TForm& owner, TEdit& edit, std::string_view text) {
  return std::make_unique<win32::Edit>(win32::FormOf(owner), edit, text);
}

std::unique_ptr<WSButton> CreateButton(TForm& owner, TButton& button, std::string_view caption) {
  return std::make_unique<win32::Button>(win32::FormOf(owner), button, caption);
}

std::unique_ptr<WSCheckBox> CreateCheckBox(TForm& owner, TCheckBox& box, std::string_view caption) {
  return std::make_unique<win32::CheckBox>(win32::FormOf(owner), box, caption);
}

std::unique_ptr<WSProgressBar> CreateProgressBar(TForm& owner) {
  return std::make_unique<win32::ProgressBar>(win32::FormOf(owner));
}

}  // namespace widget_set
