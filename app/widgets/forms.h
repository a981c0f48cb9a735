#pragma once

// The window's components in the manner of the VCL: a form, its controls,
// the file dialogs and the message boxes, free of any toolkit. Each
// component is a thin object over its widget set's part (widget_set.h),
// which one folder per platform implements: qt/ on Linux, win32/ on
// Windows. The form's logic is written against this file alone.
//
// Texts are UTF-8. File names are as the file layer takes them: the bytes
// of the name on Linux, UTF-8 on Windows.

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/board_image.h"

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

/// 0xRRGGBB.
using TColor = std::uint32_t;

/// An event handler. The widget set calls every handler through
/// Application::HandleEvent: a failure in it shows the error box.
using TNotifyEvent = std::function<void()>;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TForm;
class WSControl;
class WSEdit;
class WSLabel;
class WSButton;
class WSCheckBox;
class WSProgressBar;
class WSMemo;
class WSBoardView;
class WSForm;
class WSTimer;
class WSMainThreadCalls;

/// A component owned by its form, which destroys it: created with `new` and
/// the form as owner, as in the VCL.
class TComponent : public TObject {
 protected:
  explicit TComponent(TForm* owner);
};

/// A control on the form: placed in client coordinates.
class TControl : public TComponent {
 public:
  ~TControl() override;

  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const { return BoundsRect().width; }
  int Height() const { return BoundsRect().height; }
  /// The size the control's text needs in its font.
  TSize PreferredSize() const;

  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  bool Focused() const;
  void SetFocus();
  /// The tool tip.
  void SetHint(std::string_view text);
  std::string Hint() const;

  /// The widget set's part: the platform's own control is reached through it.
  WSControl& Handle() const { return *handle_; }

 protected:
  TControl(TForm* owner, std::unique_ptr<WSControl> handle);

 private:
  std::unique_ptr<WSControl> handle_;
};

class TLabel : public TControl {
 public:
  TLabel(TForm* owner, std::string_view caption = {});
  void SetCaption(std::string_view text);
  std::string Caption() const;
  /// Long lines break at the label's width; the text stands at the top.
  void SetWordWrap(bool wrap);
  void SetFontColor(TColor color);
};

class TEdit : public TControl {
 public:
  TEdit(TForm* owner, std::string_view text = {});
  void SetText(std::string_view text);
  /// Kept by the component and made again only after a change: asking is
  /// cheap.
  const std::string& Text() const;
  /// Files dropped on the field go to the form, or nowhere.
  void SetAcceptDrops(bool accept);
  /// Called after every change of the text, by the user or the program.
  TNotifyEvent OnChange;

 private:
  friend class WSEdit;
  void TextChanged();
  WSEdit& edit_;
  mutable std::string text_;
  mutable bool text_known_ = false;
};

class TButton : public TControl {
 public:
  TButton(TForm* owner, std::string_view caption);
  std::string Caption() const;
  TNotifyEvent OnClick;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TForm* owner, std::string_view caption);
  std::string Caption() const;
  bool Checked() const;
  void SetChecked(bool checked);
  /// Called after every change of the state, by the user or the program.
  TNotifyEvent OnClick;
};

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TForm* owner);
  void SetMax(int max);
  int Max() const;
  void SetPosition(int position);
  int Position() const;
};

/// The multi-line log memo: editable, wrapped at its width, without scroll
/// bars; Tab moves the focus on. It holds its lines compactly in a
/// LineStore and lays out only the lines it shows, so that a log of
/// millions of lines costs little more than its characters.
class TMemo : public TControl {
 public:
  explicit TMemo(TForm* owner);
  /// Lines added between BeginLines() and EndLines() go after the memo's
  /// last line and reach the view as one change, however many they are.
  /// They are no edit of the user's: the undo history ends there. A caret
  /// at the end stays at the end, showing the newest line; elsewhere it
  /// stays where it is.
  void BeginLines();
  /// `line` is Latin-1, one byte a character, as the log's lines are.
  void AddLine(std::string_view line);
  void EndLines();
  void SetText(std::string_view text);
  std::string Text() const;
  void Clear();
  /// The text lines; an empty memo has one, as has a memo of one line.
  std::ptrdiff_t LineCount() const;
  std::string Line(std::ptrdiff_t index) const;
  /// Calls `take` with each line as shown, in turn: a wrapped text line
  /// gives one line per wrapped piece; an empty line after a final line
  /// break is no line.
  void ForEachDisplayLine(const std::function<void(std::string_view line)>& take) const;
  /// Puts the caret after the last character and shows it.
  void MoveCaretToEnd();
  /// Adds an entry to the memo's context menu, after its editing entries;
  /// `shortcut` ("Ctrl+S"), when not empty, is shown beside it. The key
  /// itself is the form's (TForm::AddShortcut).
  void AddMenuItem(std::string_view caption, std::string_view shortcut, TNotifyEvent action);

 private:
  WSMemo& memo_;
};

struct RunBoards;

/// The picture of a turn in the window, drawn by the picture library and
/// fitted to the view: the wheel zooms about the pointer, a drag with the
/// left button pans, a double click fits it again. With no run it is dark;
/// with one, a legend in its lower right corner tells what is what.
class TBoardView : public TControl {
 public:
  explicit TBoardView(TForm* owner);
  /// Keeps `run` and shows it fitted to the view.
  void ShowRun(RunBoards run);
  /// The same for a turn written to no file, marked as a preview; `picture`
  /// is DrawRunImage(run, size) of the view's size when it was drawn for
  /// the view's present size, else it is drawn again.
  void ShowPreview(RunBoards run, BoardImage picture);
  /// A preview is shown.
  bool ShowsPreview() const;
  /// Drops the run shown, if any: the view is dark again.
  void Clear();

 private:
  WSBoardView& view_;
};

/// Calls `OnTimer` every `Interval` milliseconds while enabled.
class TTimer : public TComponent {
 public:
  explicit TTimer(TForm* owner);
  ~TTimer() override;
  void SetInterval(int milliseconds);
  void SetEnabled(bool enabled);
  bool Enabled() const;
  TNotifyEvent OnTimer;

 private:
  std::unique_ptr<WSTimer> handle_;
};

/// Calls handed to the window's thread from any thread. A call still
/// waiting when the object is destroyed is dropped.
class TMainThreadCalls {
 public:
  TMainThreadCalls();
  ~TMainThreadCalls();
  TMainThreadCalls(const TMainThreadCalls&) = delete;
  TMainThreadCalls& operator=(const TMainThreadCalls&) = delete;
  /// From any thread.
  void Post(std::function<void()> call);

 private:
  std::unique_ptr<WSMainThreadCalls> handle_;
};

/// The top-level window. It keeps the decimal separator of the user's
/// locale, read when the window is created and again on every change of the
/// user's settings. The widget set calls the virtual handlers.
class TForm : public TObject {
 public:
  TForm();
  ~TForm() override;

  void SetCaption(std::string_view caption);
  std::string Caption() const;
  /// Places the window; `width` and `height` are its outer size, frame
  /// included.
  void SetBounds(int left, int top, int width, int height);
  /// Sizes the window, frame included, keeping its top left corner.
  void SetOuterSize(TSize size);
  TSize OuterSize() const;
  /// The window's place on the screen, frame included.
  TRect OuterBounds() const;
  /// The smallest outer size the user can give the window.
  void SetMinimumSize(TSize size);
  /// The work area (the screen less its task bars and docks) of the monitor
  /// that shows the window, in the units of OuterBounds().
  TRect WorkArea() const;
  /// Calls `action` when `shortcut` ("Ctrl+S", "F1") is pressed anywhere in
  /// the window.
  void AddShortcut(std::string_view shortcut, TNotifyEvent action);
  TSize ClientSize() const;
  /// The font of the form and of its controls.
  void SetFont(std::string_view family, int points);
  /// The order in which Tab moves the focus.
  void SetTabOrder(const std::vector<TControl*>& controls);
  /// Files dropped anywhere on the window reach DropFiles().
  void SetAcceptFiles(bool accept);
  void Show();
  void Close();
  char DecimalSeparator() const { return decimal_separator_; }

  /// The client area changed its size.
  virtual void Resize() {}
  /// The window is closing.
  virtual void Closing() {}
  /// Whether a drag of `files` may be dropped now.
  virtual bool AcceptsDrop(const std::vector<std::string>& /*files*/) { return false; }
  /// `files` were dropped on the window.
  virtual void DropFiles(const std::vector<std::string>& /*files*/) {}
  /// The user's settings changed: the decimal separator is read again.
  void SettingsChanged();

  WSForm& Handle() const { return *handle_; }

 private:
  friend class TComponent;
  std::unique_ptr<WSForm> handle_;
  std::vector<std::unique_ptr<TComponent>> components_;  // destroyed before the window
  char decimal_separator_;
};

/// The file dialogs. `Filter` is "Description|patterns|Description|patterns";
/// `FilterIndex` counts from 1, and 0 also selects the first entry. A
/// confirmed choice is remembered in `FileName` and `FilterIndex` for the
/// next time; a cancel keeps both. With a `FolderKey`, the folder of a
/// confirmed choice is kept across sessions too, and the dialog starts there
/// while it has no `FileName`. `FileNameLabel`, when set, stands before the
/// file name field in place of the platform's "File name:". An overwrite is
/// not confirmed by the dialog.
class TFileDialog : public TComponent {
 public:
  std::string Filter;
  int FilterIndex = 0;
  std::string DefaultExt;
  std::string FileName;
  std::string FolderKey;
  std::string FileNameLabel;

  /// Shows the dialog; true when the user confirmed a file.
  bool Execute();

 protected:
  TFileDialog(TForm* owner, bool save);

 private:
  TForm* owner_;
  bool save_;
};

class TOpenDialog : public TFileDialog {
 public:
  explicit TOpenDialog(TForm* owner) : TFileDialog(owner, false) {}
};

class TSaveDialog : public TFileDialog {
 public:
  explicit TSaveDialog(TForm* owner) : TFileDialog(owner, true) {}
};

enum class TModalResult { mrOk, mrCancel, mrYes, mrNo };
enum class TMsgDlgType { mtInformation, mtWarning, mtError, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };

/// A modal message box centred on the screen of the active window. The
/// first of `buttons` is the default one; Escape presses Cancel, or No, or
/// OK, whichever the box has first; closing it from its title bar gives
/// mrCancel.
TModalResult MessageDlg(std::string_view caption, std::string_view text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons);

/// `text` in a box titled with the application title, with one "OK".
void ShowMessage(std::string_view text);

/// Opens `file_name` as the system opens a file of its kind: a page in the
/// user's browser. False when the system has nothing to open it with.
bool OpenDocument(std::string_view file_name);

namespace Application {

/// The executable's file name cut before its first ".", every character
/// after the first in lower case.
std::string Title();

/// The running program's file name with its folder, as the file layer
/// takes names.
std::string ExeName();

/// The text of the error box for `failure`, as ShowException shows it; on
/// any thread.
std::string FailureText(const std::exception& failure);

/// The default handler of a failure in an event handler: the error box
/// with the failure's message, ended by a full stop.
void ShowException(const std::exception& failure);

/// Runs an event handler: a failure ends the handler here and is shown; the
/// tool goes on.
void HandleEvent(const std::function<void()>& handler);

/// Handles the window's events until `done` gives true; `done` is asked
/// after each event and after each call posted through TMainThreadCalls.
void ProcessMessagesUntil(const std::function<bool()>& done);

/// Handles the window's events until the last form has closed; the exit
/// code.
int Run();

}  // namespace Application
