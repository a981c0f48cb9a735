#pragma once

// What a platform's widget set implements: the parts of the components of
// forms.h that its own toolkit provides. The components own their parts and
// forward to them; the parts call back into their components for events
// (TEdit::OnChange, TButton::OnClick, TForm::Resize, ...), each handler
// through Application::HandleEvent. One folder per platform defines the
// factories below and the part classes' derived types; the build picks the
// folder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/forms.h"

struct RunBoards;

class WSControl {
 public:
  virtual ~WSControl() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual TRect Bounds() const = 0;
  virtual TSize PreferredSize() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;
  virtual void SetHint(std::string_view text) = 0;
  virtual std::string Hint() const = 0;
};

class WSLabel : public WSControl {
 public:
  virtual void SetCaption(std::string_view text) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetWordWrap(bool wrap) = 0;
  virtual void SetFontColor(TColor color) = 0;
};

class WSEdit : public WSControl {
 public:
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  virtual void SetAcceptDrops(bool accept) = 0;

 protected:
  /// To be called by the part after every change of the text.
  static void Changed(TEdit& edit) { edit.TextChanged(); }
};

class WSButton : public WSControl {
 public:
  virtual std::string Caption() const = 0;
};

class WSCheckBox : public WSControl {
 public:
  virtual std::string Caption() const = 0;
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

class WSProgressBar : public WSControl {
 public:
  virtual void SetMax(int max) = 0;
  virtual int Max() const = 0;
  virtual void SetPosition(int position) = 0;
  virtual int Position() const = 0;
};

class WSMemo : public WSControl {
 public:
  virtual void BeginLines() = 0;
  virtual void AddLine(std::string_view latin1_line) = 0;
  virtual void EndLines() = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  virtual void Clear() = 0;
  virtual std::ptrdiff_t LineCount() const = 0;
  virtual std::string Line(std::ptrdiff_t index) const = 0;
  virtual void ForEachDisplayLine(const std::function<void(std::string_view line)>& take) const = 0;
  virtual void MoveCaretToEnd() = 0;
  virtual void AddMenuItem(std::string_view caption, std::string_view shortcut,
                           TNotifyEvent action) = 0;
};

class WSBoardView : public WSControl {
 public:
  virtual void ShowRun(RunBoards run) = 0;
  virtual void ShowPreview(RunBoards run, BoardImage picture) = 0;
  virtual bool ShowsPreview() const = 0;
  virtual void Clear() = 0;
};

class WSTimer {
 public:
  virtual ~WSTimer() = default;
  virtual void SetInterval(int milliseconds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

class WSMainThreadCalls {
 public:
  virtual ~WSMainThreadCalls() = default;
  virtual void Post(std::function<void()> call) = 0;
};

class WSForm {
 public:
  virtual ~WSForm() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetBounds(int left, int top, int outer_width, int outer_height) = 0;
  virtual void SetOuterSize(TSize size) = 0;
  virtual TSize OuterSize() const = 0;
  virtual TRect OuterBounds() const = 0;
  virtual void SetMinimumSize(TSize size) = 0;
  virtual TRect WorkArea() const = 0;
  virtual void AddShortcut(std::string_view shortcut, TNotifyEvent action) = 0;
  virtual TSize ClientSize() const = 0;
  virtual void SetFont(std::string_view family, int points) = 0;
  virtual void SetTabOrder(const std::vector<TControl*>& controls) = 0;
  virtual void SetAcceptFiles(bool accept) = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
};

namespace widget_set {

std::unique_ptr<WSForm> CreateForm(TForm& form);
std::unique_ptr<WSLabel> CreateLabel(TForm& owner, std::string_view caption);
std::unique_ptr<WSEdit> CreateEdit(TForm& owner, TEdit& edit, std::string_view text);
std::unique_ptr<WSButton> CreateButton(TForm& owner, TButton& button, std::string_view caption);
std::unique_ptr<WSCheckBox> CreateCheckBox(TForm& owner, TCheckBox& box, std::string_view caption);
std::unique_ptr<WSProgressBar> CreateProgressBar(TForm& owner);
std::unique_ptr<WSMemo> CreateMemo(TForm& owner);
std::unique_ptr<WSBoardView> CreateBoardView(TForm& owner);
std::unique_ptr<WSTimer> CreateTimer(TTimer& timer);
std::unique_ptr<WSMainThreadCalls> CreateMainThreadCalls();

/// The user's decimal separator as one Latin-1 byte; '.' when it has none.
char ReadDecimalSeparator(const TForm& form);

/// The picture of `run` fitted to a view of `size`, as the board view shows
/// it, its legend aside; on any thread. Raises std::runtime_error when the
/// drawing fails.
BoardImage DrawRunImage(const RunBoards& run, TSize size);

/// Shows `dialog` modal to `owner`; true when a file was confirmed, which it
/// then sets in dialog.FileName and dialog.FilterIndex.
bool ExecuteFileDialog(TFileDialog& dialog, TForm& owner, bool save);

/// The folder a file dialog last confirmed a file in, kept across sessions
/// in the platform's settings store by `key`; empty when none is kept or it
/// no longer exists.
std::string RememberedFolder(std::string_view key);
void RememberFolder(std::string_view key, std::string_view folder);

TModalResult MessageDlg(std::string_view caption, std::string_view text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons);

/// The running program's file name, without its folder.
std::string ExecutableName();
/// The running program's file name with its folder, as the file layer
/// takes names.
std::string ExecutablePath();

/// Opens `file_name` as the system opens a file of its kind; false when it
/// cannot.
bool OpenDocument(std::string_view file_name);

/// The failure's message as a text to show: the bytes of what() as the
/// platform's file names and messages are encoded.
std::string FailureText(std::string_view what);

void ProcessMessagesUntil(const std::function<bool()>& done);
int Run();

}  // namespace widget_set
