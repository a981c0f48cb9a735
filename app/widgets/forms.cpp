/*
 * Puts a toolkit-free component layer over a platform's own widgets. A control's constructor asks
 * widget_set for a platform part, the base class keeps that part as its handle, and later calls
 * are forwarded to it. Ownership runs from the form to its components and from each of those to
 * its part, so a component must not be used after its form is gone. State kept on this side is
 * small: an edit's cached text, a form's decimal separator and a dialog's choices. Event handlers
 * run through HandleEvent, which turns a standard exception into an error box built by FailureText
 * and shown by MessageDlg.
 */
#include "widgets/forms.h"

#include <utility>

#include "files/failure_message.h"
#include "files/in_out_error.h"
#include "widgets/run_boards.h"
#include "widgets/widget_set.h"

namespace {

// The cast is unchecked, so `Part` must be the type the control's own constructor created: TLabel
// asks for WSLabel because it was built with CreateLabel. A mismatch compiles and is undefined
// behaviour.
template <class Part>
Part& PartOf(WSControl& handle) {
  return static_cast<Part&>(handle);
}

}  // namespace

// The owner's list takes the new object into a unique_ptr, so an owned component must come from
// `new` and must not be deleted by hand. With a null owner nothing is registered and the creator
// keeps the ownership.
TComponent::TComponent(TForm* owner) {
  if (owner != nullptr) owner->components_.emplace_back(this);
}

// ---------------------------------------------------------------------------

TControl::TControl(TForm* owner, std::unique_ptr<WSControl> handle)
    : TComponent(owner), handle_(std::move(handle)) {}

// Defined here rather than in the header, where WSControl is only declared: destroying the
// unique_ptr needs the complete type.
TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  handle_->SetBounds({left, top, width, height});
}
TRect TControl::BoundsRect() const {
  return handle_->Bounds();
}
TSize TControl::PreferredSize() const {
  return handle_->PreferredSize();
}
void TControl::SetVisible(bool visible) {
  handle_->SetVisible(visible);
}
bool TControl::Visible() const {
  return handle_->Visible();
}
void TControl::SetEnabled(bool enabled) {
  handle_->SetEnabled(enabled);
}
bool TControl::Enabled() const {
  return handle_->Enabled();
}
bool TControl::Focused() const {
  return handle_->Focused();
}
void TControl::SetFocus() {
  handle_->SetFocus();
}
void TControl::SetHint(std::string_view text) {
  handle_->SetHint(text);
}
std::string TControl::Hint() const {
  return handle_->Hint();
}

// ---------------------------------------------------------------------------

TLabel::TLabel(TForm* owner, std::string_view caption)
    : TControl(owner, widget_set::CreateLabel(*owner, caption)) {}
void TLabel::SetCaption(std::string_view text) {
  PartOf<WSLabel>(Handle()).SetCaption(text);
}
std::string TLabel::Caption() const {
  return PartOf<WSLabel>(Handle()).Caption();
}
void TLabel::SetWordWrap(bool wrap) {
  PartOf<WSLabel>(Handle()).SetWordWrap(wrap);
}
void TLabel::SetFontColor(TColor color) {
  PartOf<WSLabel>(Handle()).SetFontColor(color);
}

// `edit_` is bound after the base is constructed, when Handle() is valid, and refers to the object
// the base owns. `*this` is handed to CreateEdit before the edit's own members exist.
TEdit::TEdit(TForm* owner, std::string_view text)
    : TControl(owner, widget_set::CreateEdit(*owner, *this, text)),
      edit_(PartOf<WSEdit>(Handle())) {}
// The cached text is not touched here; it stays in use until TextChanged marks it stale.
void TEdit::SetText(std::string_view text) {
  edit_.SetText(text);
}
// The first call after a change fetches the text from the platform, and later calls return the
// stored copy. The reference is to that member, so its contents change when Text() next refetches:
// a caller that needs the old text across an edit must copy it.
const std::string& TEdit::Text() const {
  if (!text_known_) {
    text_ = edit_.Text();
    text_known_ = true;
  }
  return text_;
}
void TEdit::SetAcceptDrops(bool accept) {
  edit_.SetAcceptDrops(accept);
}
void TEdit::TextChanged() {
  // Marked stale before the handler runs, so that a handler calling Text() gets the new text.
  text_known_ = false;
  // Calling an empty std::function throws std::bad_function_call, which HandleEvent would show as
  // an error box; hence the test.
  if (OnChange) Application::HandleEvent(OnChange);
}

TButton::TButton(TForm* owner, std::string_view caption)
    : TControl(owner, widget_set::CreateButton(*owner, *this, caption)) {}
std::string TButton::Caption() const {
  return PartOf<WSButton>(Handle()).Caption();
}

TCheckBox::TCheckBox(TForm* owner, std::string_view caption)
    : TControl(owner, widget_set::CreateCheckBox(*owner, *this, caption)) {}
std::string TCheckBox::Caption() const {
  return PartOf<WSCheckBox>(Handle()).Caption();
}
bool TCheckBox::Checked() const {
  return PartOf<WSCheckBox>(Handle()).Checked();
}
void TCheckBox::SetChecked(bool checked) {
  PartOf<WSCheckBox>(Handle()).SetChecked(checked);
}

TProgressBar::TProgressBar(TForm* owner) : TControl(owner, widget_set::CreateProgressBar(*owner)) {}
void TProgressBar::SetMax(int max) {
  PartOf<WSProgressBar>(Handle()).SetMax(max);
}
int TProgressBar::Max() const {
  return PartOf<WSProgressBar>(Handle()).Max();
}
void TProgressBar::SetPosition(int position) {
  PartOf<WSProgressBar>(Handle()).SetPosition(position);
}
int TProgressBar::Position() const {
  return PartOf<WSProgressBar>(Handle()).Position();
}

// The typed reference is taken once, so the memo's calls need no cast. It stays valid as long as
// the handle in the base.
TMemo::TMemo(TForm* owner)
    : TControl(owner, widget_set::CreateMemo(*owner)), memo_(PartOf<WSMemo>(Handle())) {}
void TMemo::BeginLines() {
  memo_.BeginLines();
}
void TMemo::AddLine(std::string_view line) {
  memo_.AddLine(line);
}
void TMemo::EndLines() {
  memo_.EndLines();
}
void TMemo::SetText(std::string_view text) {
  memo_.SetText(text);
}
std::string TMemo::Text() const {
  return memo_.Text();
}
void TMemo::Clear() {
  memo_.Clear();
}
std::ptrdiff_t TMemo::LineCount() const {
  return memo_.LineCount();
}
std::string TMemo::Line(std::ptrdiff_t index) const {
  return memo_.Line(index);
}
void TMemo::ForEachDisplayLine(const std::function<void(std::string_view line)>& take) const {
  memo_.ForEachDisplayLine(take);
}
void TMemo::MoveCaretToEnd() {
  memo_.MoveCaretToEnd();
}
void TMemo::AddMenuItem(std::string_view caption, std::string_view shortcut, TNotifyEvent action) {
  memo_.AddMenuItem(caption, shortcut, std::move(action));
}

TBoardView::TBoardView(TForm* owner)
    : TControl(owner, widget_set::CreateBoardView(*owner)), view_(PartOf<WSBoardView>(Handle())) {}
// `run` is taken by value and moved on: a caller that moves its boards in avoids a copy.
void TBoardView::ShowRun(RunBoards run) {
  view_.ShowRun(std::move(run));
}
void TBoardView::ShowPreview(RunBoards run, BoardImage picture) {
  view_.ShowPreview(std::move(run), std::move(picture));
}
bool TBoardView::ShowsPreview() const {
  return view_.ShowsPreview();
}
void TBoardView::Clear() {
  view_.Clear();
}

// ---------------------------------------------------------------------------

TTimer::TTimer(TForm* owner) : TComponent(owner), handle_(widget_set::CreateTimer(*this)) {}
TTimer::~TTimer() = default;
void TTimer::SetInterval(int milliseconds) {
  handle_->SetInterval(milliseconds);
}
void TTimer::SetEnabled(bool enabled) {
  handle_->SetEnabled(enabled);
}
bool TTimer::Enabled() const {
  return handle_->Enabled();
}

TMainThreadCalls::TMainThreadCalls() : handle_(widget_set::CreateMainThreadCalls()) {}
TMainThreadCalls::~TMainThreadCalls() = default;
void TMainThreadCalls::Post(std::function<void()> call) {
  handle_->Post(std::move(call));
}

// ---------------------------------------------------------------------------

TForm::TForm()
    : handle_(widget_set::CreateForm(*this)),
      decimal_separator_(widget_set::ReadDecimalSeparator(*this)) {}

// The derived form's part is already destroyed here, so a virtual handler called during the
// clearing would run TForm's own version.
TForm::~TForm() {
  // The controls go before the window that holds them.
  components_.clear();
}

void TForm::SetCaption(std::string_view caption) {
  handle_->SetCaption(caption);
}
std::string TForm::Caption() const {
  return handle_->Caption();
}
void TForm::SetBounds(int left, int top, int width, int height) {
  handle_->SetBounds(left, top, width, height);
}
void TForm::SetOuterSize(TSize size) {
  handle_->SetOuterSize(size);
}
TSize TForm::OuterSize() const {
  return handle_->OuterSize();
}
TSize TForm::ClientSize() const {
  return handle_->ClientSize();
}
TRect TForm::OuterBounds() const {
  return handle_->OuterBounds();
}
void TForm::SetMinimumSize(TSize size) {
  handle_->SetMinimumSize(size);
}
TRect TForm::WorkArea() const {
  return handle_->WorkArea();
}
void TForm::AddShortcut(std::string_view shortcut, TNotifyEvent action) {
  handle_->AddShortcut(shortcut, std::move(action));
}
void TForm::SetFont(std::string_view family, int points) {
  handle_->SetFont(family, points);
}
void TForm::SetTabOrder(const std::vector<TControl*>& controls) {
  handle_->SetTabOrder(controls);
}
void TForm::SetAcceptFiles(bool accept) {
  handle_->SetAcceptFiles(accept);
}
void TForm::Show() {
  handle_->Show();
}
void TForm::Close() {
  handle_->Close();
}
// DecimalSeparator() returns the stored character, so a changed setting is seen only after this
// call.
void TForm::SettingsChanged() {
  decimal_separator_ = widget_set::ReadDecimalSeparator(*this);
}

// ---------------------------------------------------------------------------

TFileDialog::TFileDialog(TForm* owner, bool save) : TComponent(owner), owner_(owner), save_(save) {}

// The dialog passes itself, giving the widget set its filter and file name fields. The owner is
// dereferenced, so a dialog needs a form.
bool TFileDialog::Execute() {
  return widget_set::ExecuteFileDialog(*this, *owner_, save_);
}

TModalResult MessageDlg(std::string_view caption, std::string_view text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
  return widget_set::MessageDlg(caption, text, type, buttons);
}

void ShowMessage(std::string_view text) {
  MessageDlg(Application::Title(), text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK});
}

bool OpenDocument(std::string_view file_name) {
  return widget_set::OpenDocument(file_name);
}

namespace Application {

std::string Title() {
  const std::string name = widget_set::ExecutableName();
  // Without a dot, find gives npos and substr keeps the whole name; a name that begins with a dot
  // gives an empty title. "PcbTurn.v2.exe" becomes "PcbTurn", then "Pcbturn" after the loop.
  std::string title = name.substr(0, name.find('.'));
  // Lower case after the first character, as the VCL's Application.Title
  // shows an executable's name; names are ASCII in practice, others keep
  // their bytes.
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  }
  return title;
}

std::string ExeName() {
  return widget_set::ExecutablePath();
}

std::string FailureText(const std::exception& failure) {
  std::string text;
  // The pointer form of dynamic_cast gives null for another kind of failure instead of throwing,
  // which selects the branch below.
  if (const auto* file_failure = dynamic_cast<const velmaro::EInOutError*>(&failure)) {
    // A file's failure in the command line's words, the file by its full
    // name, as a sentence: "The output /home/ann/in.pcb: ...".
    text = velmaro::FileFailureText(*file_failure, file_failure->file());
    // The empty test must come first, as text[0] is read next. Comparing with plain ASCII letters
    // leaves the first byte of a UTF-8 sequence as it is: "the output" becomes "The output".
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
      text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
  } else {
    text = velmaro::WithFullStop(failure.what());
  }
  return widget_set::FailureText(text);
}

void ShowException(const std::exception& failure) {
  MessageDlg(Title(), FailureText(failure), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// Only exceptions derived from std::exception stop here; a thrown value of another type passes on
// to the caller, as does an exception from ShowException itself.
void HandleEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowException(failure);
  }
}

// Event handlers can run while the caller waits here, so state they share with it may have changed
// on return.
void ProcessMessagesUntil(const std::function<bool()>& done) {
  widget_set::ProcessMessagesUntil(done);
}

int Run() {
  return widget_set::Run();
}

}  // namespace Application
