// The components over the system's controls: texts in and out, states, and
// the events the user's actions and the program's changes give.

#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>
#include <stdexcept>

#include "widgets/forms.h"
#include "window_test_support.h"

namespace {

using app_win32_test::HandleWaitingMessages;
using app_win32_test::WindowOf;

// Stands in for an application's form: its hooks note what they were given, so a test can ask
// afterwards what reached the form. The counters are not reset, so a test about one step has to
// compare with the count before that step.
class RecordingForm : public TForm {
 public:
  void Resize() override { ++resized; }
  void Closing() override { ++closed; }
  // The offer is noted before the answer is given, so a refused drop still shows in `offered`
  // while `dropped` stays empty.
  bool AcceptsDrop(const std::vector<std::string>& files) override {
    offered = files;
    return accept;
  }
  void DropFiles(const std::vector<std::string>& files) override { dropped = files; }

  int resized = 0;
  int closed = 0;
  bool accept = true;
  std::vector<std::string> offered;
  std::vector<std::string> dropped;
};

// Each test gets a fresh form. The tests make their controls with new, hand them this form and
// never delete them, so a control must not be used once the form is gone.
class ControlsTest : public ::testing::Test {
 protected:
  // Shown, as the user meets the controls.
  ControlsTest() { form_.Show(); }

  RecordingForm form_;
};

TEST_F(ControlsTest, TextsGoInAndComeOutAsUtf8) {
  // The literal is cut in two before the "e" because a hex escape takes as many hex digits as
  // follow it: "\x9fe" would be read as one escape, too large for a char.
  const std::string text =
      "Gr\xc3\xb6\xc3\x9f"
      "e \xe2\x9c\x93 \xf0\x9f\x98\x80";  // Größe ✓ 😀
  auto* label = new TLabel(&form_, text);
  auto* edit = new TEdit(&form_, text);
  auto* button = new TButton(&form_, text);
  auto* box = new TCheckBox(&form_, text);
  form_.SetCaption(text);
  EXPECT_EQ(label->Caption(), text);
  EXPECT_EQ(edit->Text(), text);
  EXPECT_EQ(button->Caption(), text);
  EXPECT_EQ(box->Caption(), text);
  EXPECT_EQ(form_.Caption(), text);
  // Reads the window's text as the system holds it. Two wrong conversions that undo each other
  // would pass the checks above, but not this one. The emoji takes two wchar_t here, as UTF-16
  // needs a surrogate pair for it.
  wchar_t shown[64] = {};
  GetWindowTextW(WindowOf(*label), shown, 64);
  EXPECT_EQ(std::wstring(shown), L"Gr\u00f6\u00dfe \u2713 \U0001F600");
  label->SetCaption("X Offset in 1/1000s");
  EXPECT_EQ(label->Caption(), "X Offset in 1/1000s");
}

TEST_F(ControlsTest, PlacesAndStatesAreTheControlsOwn) {
  auto* edit = new TEdit(&form_, "0");
  edit->SetBounds(48, 192, 57, 21);
  EXPECT_EQ(edit->BoundsRect(), (TRect{48, 192, 57, 21}));
  EXPECT_TRUE(edit->Visible());
  edit->SetVisible(false);
  EXPECT_FALSE(edit->Visible());
  // The system is asked as well as the component, since a flag kept only in the component would
  // satisfy the check above without hiding anything.
  EXPECT_FALSE(IsWindowVisible(WindowOf(*edit)));
  edit->SetVisible(true);
  EXPECT_TRUE(edit->Enabled());
  edit->SetEnabled(false);
  EXPECT_FALSE(edit->Enabled());
  EXPECT_FALSE(IsWindowEnabled(WindowOf(*edit)));
  edit->SetHint("how the field reads");
  EXPECT_EQ(edit->Hint(), "how the field reads");
}

TEST_F(ControlsTest, PreferredSizeGrowsWithTheText) {
  auto* label = new TLabel(&form_, "X");
  const TSize one = label->PreferredSize();
  label->SetCaption("X Offset in 1/1000s");
  const TSize long_text = label->PreferredSize();
  EXPECT_GT(one.width, 0);
  // The second text has 19 characters against one. Asking for only five times the width leaves
  // room for narrow letters and for any fixed margin in the size.
  EXPECT_GT(long_text.width, 5 * one.width);
  // Both texts are one line in the same font, so only the width may differ.
  EXPECT_EQ(long_text.height, one.height);
  // The font is set on the form, not on the label: a label must measure itself with the font its
  // form has now, so the height grows with the caption unchanged.
  form_.SetFont("MS Sans Serif", 16);
  EXPECT_GT(label->PreferredSize().height, long_text.height);
}

TEST_F(ControlsTest, EditTellsOfEveryChangeByProgramOrUser) {
  auto* edit = new TEdit(&form_, "90");
  int changes = 0;
  // Set after the edit was made with "90", so that first text is not counted.
  edit->OnChange = [&] { ++changes; };
  edit->SetText("45");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Text(), "45");
  edit->SetFocus();
  // Puts the caret behind the "45" with nothing selected. Otherwise the typed characters could
  // land elsewhere or replace the text, and the result would not be "45.5".
  SendMessageW(WindowOf(*edit), EM_SETSEL, 2, 2);
  app_win32_test::Type(WindowOf(*edit), L".5");
  // One change from SetText and one for each of the two typed characters: 1 + 2 = 3.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(edit->Text(), "45.5");
}

TEST_F(ControlsTest, ButtonClickRunsItsHandler) {
  auto* button = new TButton(&form_, "Rotate");
  button->SetBounds(48, 144, 75, 25);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  app_win32_test::Click(WindowOf(*button));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, FailureInAHandlerShowsTheErrorBoxAndTheToolGoesOn) {
  auto* button = new TButton(&form_, "Rotate");
  button->SetBounds(48, 144, 75, 25);
  button->OnClick = [] { throw std::runtime_error("C:\\board.pcb: I/O error 32"); };
  // The answer has to stand ready before the click: the error box is modal, and the test could not
  // go on to press its OK button while the box is up.
  app_win32_test::ModalAnswer answer([](HWND box) { app_win32_test::PressButton(box, IDOK); });
  app_win32_test::Click(WindowOf(*button));
  const app_win32_test::BoxSeen& seen = answer.Seen();
  EXPECT_EQ(seen.caption, L"app_win32_tests");
  // The box shows the exception's text as UTF-16 and ends it with a full stop, which the thrown
  // message does not have.
  EXPECT_EQ(seen.text, L"C:\\board.pcb: I/O error 32.");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
}

TEST_F(ControlsTest, CheckBoxTellsOfUserAndProgramChanges) {
  auto* box = new TCheckBox(&form_, "Whole board");
  box->SetBounds(48, 360, 97, 17);
  int clicks = 0;
  box->OnClick = [&] { ++clicks; };
  EXPECT_FALSE(box->Checked());
  // A change made by the program gives the same OnClick as the user's click, so a handler that
  // sets the box itself will be called again.
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  box->SetChecked(true);  // no change, no event
  EXPECT_EQ(clicks, 1);
  app_win32_test::Click(WindowOf(*box));
  EXPECT_FALSE(box->Checked());
  // One event from the first SetChecked and one from the click, which turned the box off again.
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ProgressBarKeepsMaxAndPosition) {
  auto* bar = new TProgressBar(&form_);
  // The maximum goes first. A system progress bar starts with a range of 0 to 100 and holds a
  // position within its range, so 250 set before the maximum could end up as 100.
  bar->SetMax(1000);
  bar->SetPosition(250);
  EXPECT_EQ(bar->Max(), 1000);
  EXPECT_EQ(bar->Position(), 250);
}

TEST_F(ControlsTest, FormPlacesItsFrameAndTellsOfResizes) {
  form_.SetBounds(192, 114, 696, 510);
  RECT outer{};
  GetWindowRect(WindowOf(form_), &outer);
  EXPECT_EQ(outer.left, 192);
  EXPECT_EQ(outer.top, 114);
  EXPECT_EQ(form_.OuterSize(), (TSize{696, 510}));
  // The outer size counts the frame and the caption, the client size does not, so the client area
  // must be smaller both ways.
  EXPECT_LT(form_.ClientSize().width, 696);
  EXPECT_LT(form_.ClientSize().height, 510);
  // Showing and placing the form may already have given resizes, so only the growth from here on
  // counts.
  const int before = form_.resized;
  form_.SetOuterSize({1160, 510});
  EXPECT_GT(form_.resized, before);
  EXPECT_EQ(form_.OuterSize(), (TSize{1160, 510}));
  EXPECT_EQ(outer.left, 192);
}

TEST_F(ControlsTest, FormTellsItsPlaceWithItsFrameAndTheWorkAreaOfItsScreen) {
  form_.SetBounds(40, 30, 500, 400);
  EXPECT_EQ(form_.OuterBounds(), (TRect{40, 30, 500, 400}));
  form_.SetOuterSize({620, 410});
  // A new size leaves the corner where it was: 40, 30 stays and only the width and height change.
  EXPECT_EQ(form_.OuterBounds(), (TRect{40, 30, 620, 410}));
  // The display's one screen, at 96 dots per inch: layout and screen
  // pixels are one.
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // The system gives the work area by its four edges, while TRect holds a corner with a width and
  // height, hence the subtractions.
  EXPECT_EQ(form_.WorkArea(),
            (TRect{work.left, work.top, work.right - work.left, work.bottom - work.top}));
}

TEST_F(ControlsTest, FormKeepsItsMinimumSize) {
  form_.SetOuterSize({300, 200});
  form_.SetMinimumSize({400, 320});
  // A smaller window grows to it at once.
  EXPECT_EQ(form_.OuterSize(), (TSize{400, 320}));
  form_.SetOuterSize({350, 500});
  // Each side is held to its minimum on its own: the width 350 is raised to 400, while the height
  // 500 is above 320 and stays.
  EXPECT_EQ(form_.OuterSize(), (TSize{400, 500}));
  form_.SetOuterSize({700, 500});
  EXPECT_EQ(form_.OuterSize(), (TSize{700, 500}));
  // A drag of the frame stops there too.
  MINMAXINFO limits{};
  // The structure goes in zeroed and straight to the window, so the 400 and 320 read back can only
  // come from the form's handling of the message.
  SendMessageW(WindowOf(form_), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 400);
  EXPECT_EQ(limits.ptMinTrackSize.y, 320);
}

TEST_F(ControlsTest, ShortcutsRunTheirActionsWhereverTheFocusIs) {
  auto* edit = new TEdit(&form_, "");
  auto* memo = new TMemo(&form_);
  int saved = 0;
  int helped = 0;
  form_.AddShortcut("Ctrl+S", [&] { ++saved; });
  form_.AddShortcut("F1", [&] { ++helped; });
  // One key press and the totals expected after it. The counts run on from row to row, so a row
  // put in the middle changes the numbers of those below it.
  struct Press {
    TControl* control;
    // A virtual key code. For letters it is the capital's character code, which is why 'S' serves
    // here.
    UINT key;
    bool control_held;
    bool shift_held;
    int saved;
    int helped;
  };
  // clang-format off
  const std::vector<Press> presses{
      {edit, 'S',   true,  false, 1, 0},
      {edit, 'S',   false, false, 1, 0},  // S alone is typed
      {edit, 'S',   true,  true,  1, 0},  // Ctrl+Shift+S is another key
      {memo, 'S',   true,  false, 2, 0},
      {memo, VK_F1, false, false, 2, 1},
      {edit, VK_F1, false, false, 2, 2},
  };
  // clang-format on
  for (const Press& press : presses) {
    press.control->SetFocus();
    app_win32_test::PressKey(WindowOf(*press.control), press.key, press.control_held,
                             press.shift_held);
    EXPECT_EQ(saved, press.saved) << "key " << press.key;
    EXPECT_EQ(helped, press.helped) << "key " << press.key;
  }
  // A key name that is not known is refused when the shortcut is added, not passed over until
  // someone presses it.
  EXPECT_THROW(form_.AddShortcut("Ctrl+Banana", [] {}), std::invalid_argument);
}

TEST_F(ControlsTest, FormShowsTheProgramsIconInItsSizes) {
  struct Kind {
    WPARAM which;
    int width;
    int height;
  };
  // The sizes are asked of the system rather than written down, as they depend on the display's
  // settings.
  for (const Kind& kind :
       {Kind{ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)},
        Kind{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)}}) {
    // The handle can be compared with one loaded below because LR_SHARED gives the same handle for
    // the same resource and size. A shared icon is not the caller's to destroy, so the test leaves
    // it alone.
    const auto icon =
        reinterpret_cast<HICON>(SendMessageW(WindowOf(form_), WM_GETICON, kind.which, 0));
    ASSERT_NE(icon, nullptr) << "icon " << kind.which;
    // The program's own, the first of its resources, not the system's.
    EXPECT_EQ(icon, LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                               kind.width, kind.height, LR_SHARED));
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP colour{};
    GetObjectW(parts.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, kind.width);
    EXPECT_EQ(colour.bmHeight, kind.height);
    // GetIconInfo makes new bitmaps for the caller, who has to delete both of them even though the
    // icon itself is shared.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
  }
}

TEST_F(ControlsTest, TabMovesTheFocusInTheFormsTabOrder) {
  auto* first = new TEdit(&form_, "0");
  auto* second = new TEdit(&form_, "0");
  auto* third = new TButton(&form_, "Clear");
  // The order differs from the one the controls were made in, so the test fails if Tab merely
  // follows their creation.
  form_.SetTabOrder({third, first, second});
  third->SetFocus();
  ASSERT_TRUE(third->Focused());
  app_win32_test::PressKey(WindowOf(*third), VK_TAB);
  EXPECT_TRUE(first->Focused());
  app_win32_test::PressKey(WindowOf(*first), VK_TAB);
  EXPECT_TRUE(second->Focused());
  // The last two arguments are Ctrl and Shift: Shift+Tab goes backwards, from the second edit to
  // the first.
  app_win32_test::PressKey(WindowOf(*second), VK_TAB, false, true);
  EXPECT_TRUE(first->Focused());
}

TEST_F(ControlsTest, ClosingTheLastFormEndsRun) {
  TMainThreadCalls calls;
  // Posted and not called, so that the close comes while Run handles the messages, and Run is what
  // has to notice it.
  calls.Post([this] { form_.Close(); });
  EXPECT_EQ(Application::Run(), 0);
  EXPECT_EQ(form_.closed, 1);
  EXPECT_FALSE(IsWindowVisible(WindowOf(form_)));
}

TEST_F(ControlsTest, DroppedFilesReachTheFormAsUtf8) {
  form_.SetAcceptFiles(true);
  EXPECT_NE(GetWindowLongPtrW(WindowOf(form_), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  // A drop as the shell hands it over: DROPFILES and the wide names.
  const std::wstring names = std::wstring(L"C:\\boards\\\u00e9t\u00e9.pcb") + L'\0' + L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset in bytes from the start of the block to the names, which follow the header
  // directly, at `drop + 1`.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
  GlobalUnlock(memory);
  // The block goes over with the message and the test does not free it; by the message's contract
  // that falls to the receiver.
  SendMessageW(WindowOf(form_), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  const std::vector<std::string> expected{"C:\\boards\\\xc3\xa9t\xc3\xa9.pcb"};
  EXPECT_EQ(form_.offered, expected);
  EXPECT_EQ(form_.dropped, expected);
}

TEST_F(ControlsTest, RefusedDropIsNotDropped) {
  form_.accept = false;
  // Each name ends with a null and one more null ends the list. The nulls are added as single
  // characters because a literal would be cut at its first one.
  const std::wstring names = std::wstring(L"C:\\a.pcb") + L'\0' + L"C:\\b.pcb" + L'\0' + L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(drop + 1));
  GlobalUnlock(memory);
  SendMessageW(WindowOf(form_), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  // Both names come in one offer and in their order, even though the form then says no.
  EXPECT_EQ(form_.offered, (std::vector<std::string>{"C:\\a.pcb", "C:\\b.pcb"}));
  EXPECT_TRUE(form_.dropped.empty());
}

TEST_F(ControlsTest, TimerFiresWhileEnabled) {
  TTimer* timer = new TTimer(nullptr);
  // The timer is made without a parent, so this pointer is what deletes it at the end of the test.
  const std::unique_ptr<TTimer> owned(timer);
  int fired = 0;
  timer->OnTimer = [&] {
    // The handler stops its own timer on the third call, so the count cannot run past 3 while the
    // messages are still being handled.
    if (++fired == 3) timer->SetEnabled(false);
  };
  timer->SetInterval(10);
  // Setting an interval does not start the timer; only SetEnabled does.
  EXPECT_FALSE(timer->Enabled());
  timer->SetEnabled(true);
  Application::ProcessMessagesUntil([&] { return fired == 3; });
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(fired, 3);
}

}  // namespace
