#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/widget_set.h"
#include "win32_widgets/window.h"

namespace win32 {

/// The form's top-level window: it holds the controls, gives them its font,
/// their tool tips and their text colours, and passes the system controls'
/// notifications to them.
class Form final : public WSForm, public Window {
 public:
  explicit Form(TForm& form);
  ~Form() override;

  void SetCaption(std::string_view caption) override;
  std::string Caption() const override;
  void SetBounds(int left, int top, int outer_width, int outer_height) override;
  void SetOuterSize(TSize size) override;
  TSize OuterSize() const override;
  TRect OuterBounds() const override;
  void SetMinimumSize(TSize size) override;
  TRect WorkArea() const override;
  void AddShortcut(std::string_view shortcut, TNotifyEvent action) override;
  TSize ClientSize() const override;
  void SetFont(std::string_view family, int points) override;
  void SetTabOrder(const std::vector<TControl*>& controls) override;
  void SetAcceptFiles(bool accept) override;
  void Show() override;
  void Close() override;

  HFONT Font() const { return font_; }
  /// Gives a control made on the form the form's font.
  void Adopt(HWND control) const;
  void SetToolTip(HWND control, const std::wstring& text);
  void SetTextColour(HWND control, COLORREF colour);

  /// Lets the form with `message`'s window handle it as a dialog does: its
  /// shortcuts run their actions, Tab and Shift+Tab move the focus in the
  /// tab order, Enter presses the default button. True when it was handled.
  static bool DialogMessage(MSG& message);
  /// The forms shown and not closed.
  static int OpenForms();

 protected:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Dropped(HDROP drop);
  void Closed();
  void FocusFirst();
  void ShowIcon();

  TForm& form_;
  HFONT font_ = nullptr;
  bool own_font_ = false;
  HWND tool_tips_ = nullptr;
  std::map<HWND, COLORREF> text_colours_;
  bool open_ = false;
  HWND focused_ = nullptr;  // while the window is inactive
  TSize minimum_size_{0, 0};
  std::vector<ACCEL> shortcut_keys_;
  std::vector<TNotifyEvent> shortcut_actions_;  // by shortcut_keys_' command ids
  HACCEL shortcuts_ = nullptr;                  // of shortcut_keys_
};

/// The part of `owner`.
Form& FormOf(TForm& owner);

}  // namespace win32
