// What the widget set takes from the system: calls handed over from other
// threads, the locale's decimal separator, the program's name, the message
// boxes, the file dialogs and the folders kept in the registry.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/temp_folder.h"
#include "widgets/forms.h"
#include "widgets/widget_set.h"
#include "window_test_support.h"

namespace {

using app_win32_test::HandleWaitingMessages;
using app_win32_test::ModalAnswer;
using app_win32_test::PressButton;

TEST(MainThreadCallsTest, CallsFromOtherThreadsRunOnTheWindowsThreadInOrder) {
  TMainThreadCalls calls;
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> order;
  bool all_on_window_thread = true;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      calls.Post([&, i] {
        order.push_back(i);
        all_on_window_thread = all_on_window_thread && GetCurrentThreadId() == window_thread;
      });
    }
  });
  // With the poster ended before the loop starts, all 100 calls are waiting and order is touched
  // by one thread at a time, so it needs no lock.
  poster.join();
  int asked = 0;
  // Each call is a message of its own: the loop asks after each.
  Application::ProcessMessagesUntil([&] {
    ++asked;
    return order.size() == 100;
  });
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(all_on_window_thread);
  EXPECT_GE(asked, 100);
}

// The count of 11 is kept itself and one copy in each of the ten waiting calls. Back at 1, it
// shows that the calls were destroyed and not merely left unrun.
TEST(MainThreadCallsTest, CallsStillWaitingAreDroppedWithTheObject) {
  int ran = 0;
  auto kept = std::make_shared<int>(0);
  {
    TMainThreadCalls calls;
    std::thread poster([&] {
      for (int i = 0; i < 10; ++i) calls.Post([&ran, kept] { ++ran; });
    });
    poster.join();
    EXPECT_EQ(kept.use_count(), 11);
  }
  // Messages posted for the calls may still be in the queue; handling them after the object is
  // gone must run nothing.
  HandleWaitingMessages();
  EXPECT_EQ(ran, 0);
  // The dropped calls are gone, with what they held.
  EXPECT_EQ(kept.use_count(), 1);
}

// The exception must not leave the message loop: the second call still has to run, as it is what
// ends the loop. The box shows the exception's text with a full stop added.
TEST(MainThreadCallsTest, AFailingCallShowsTheErrorBox) {
  TMainThreadCalls calls;
  bool after = false;
  calls.Post([] { throw std::runtime_error("Picture: GdipCreateBitmapFromScan0 failed"); });
  calls.Post([&] { after = true; });
  // Made before the loop runs, since the box holds this thread until another one answers it.
  ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
  Application::ProcessMessagesUntil([&] { return after; });
  EXPECT_EQ(answer.Seen().text, L"Picture: GdipCreateBitmapFromScan0 failed.");
}

// The tests change the user's real setting. TearDown puts it back even when an ASSERT ends the
// test early.
class DecimalSeparatorTest : public ::testing::Test {
 protected:
  void SetUp() override { GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before_, 8); }
  void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before_); }

  wchar_t before_[8] = {};
};

TEST_F(DecimalSeparatorTest, IsTheUsersAndIsReadAgainWhenTheSettingsChange) {
  TForm form;
  EXPECT_EQ(form.DecimalSeparator(), static_cast<char>(before_[0]));
  // With two values in turn, the second is a change whatever the user's own separator was.
  for (const wchar_t* separator : {L",", L"."}) {
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator));
    // The form reads it again when Windows tells of the change.
    SendMessageW(app_win32_test::WindowOf(form), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(form.DecimalSeparator(), static_cast<char>(separator[0]));
  }
}

TEST(ProgramTest, TitleIsTheExecutablesNameCutAndLowered) {
  EXPECT_EQ(widget_set::ExecutableName(), "app_win32_tests.exe");
  EXPECT_EQ(Application::Title(), "app_win32_tests");
}

// Runs the program as a process of its own, because the title comes from the executable's name and
// this one is named otherwise.
TEST(ProgramTest, VelmaroExesBoxesAreTitledAsItsProductIsSpelled) {
  // velmaro.exe is named as its product apart from case: "Velmaro".
  app_win32_test::Program velmaro(VELMARO_EXE, {L"--version"});
  const HWND box = velmaro.WaitForWindow(L"#32770");
  ASSERT_NE(box, nullptr) << "velmaro.exe --version showed no box";
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Velmaro");
  // The box has to be closed before Wait, which has no time limit.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(velmaro.Wait(), 0u);
}

TEST(ProgramTest, FailureTextIsUtf8WithInvalidBytesReplaced) {
  EXPECT_EQ(widget_set::FailureText("C:\\\xc3\xa9t\xc3\xa9.pcb: File not found."),
            "C:\\\xc3\xa9t\xc3\xa9.pcb: File not found.");
  // 0xFF can stand nowhere in UTF-8 and becomes EF BF BD, the replacement character U+FFFD; the
  // valid C3 A9 pairs above pass unchanged.
  EXPECT_EQ(widget_set::FailureText("bad \xff byte"), "bad \xef\xbf\xbd byte");
}

TEST(RememberedFolderTest, IsKeptInTheRegistryWhileTheFolderExists) {
  // Declared outside the block, as the name is needed for the comparison while the folder itself
  // goes with the block.
  std::string kept_folder;
  {
    const velmaro::testing_support::TempFolder folder;
    kept_folder = folder.path().string();
    widget_set::RememberFolder("test-open", kept_folder);
    EXPECT_EQ(widget_set::RememberedFolder("test-open"), kept_folder);
    wchar_t stored[MAX_PATH] = {};
    // RegGetValueW takes the room in bytes, not in characters.
    DWORD bytes = sizeof stored;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmaro", L"test-open", RRF_RT_REG_SZ,
                           nullptr, stored, &bytes),
              ERROR_SUCCESS);
  }
  // Gone: no folder to start in.
  EXPECT_EQ(widget_set::RememberedFolder("test-open"), "");
  EXPECT_EQ(widget_set::RememberedFolder("never-kept"), "");
  // Leaves no test value behind in the user's registry.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmaro", L"test-open");
}

// One box to show, the answer given and what must come of it; pressed and default_button are
// Windows button ids.
struct BoxCase {
  std::initializer_list<TMsgDlgBtn> buttons;
  int pressed;  // 0: closed from the title bar
  TModalResult result;
  int default_button;
};

TEST(MessageDlgTest, AnswersAndDefaultButtons) {
  using enum TMsgDlgBtn;
  // The first button listed is the default, so {mbNo, mbYes} expects IDNO where {mbYes, mbNo}
  // expects IDYES. Closing from the title bar counts as Cancel.
  const BoxCase cases[] = {
      {{mbYes, mbNo}, IDYES, TModalResult::mrYes, IDYES},
      {{mbYes, mbNo}, IDNO, TModalResult::mrNo, IDYES},
      {{mbNo, mbYes}, IDYES, TModalResult::mrYes, IDNO},
      {{mbOK}, IDOK, TModalResult::mrOk, IDOK},
      {{mbOK, mbCancel}, IDCANCEL, TModalResult::mrCancel, IDOK},
      {{mbYes, mbNo, mbCancel}, 0, TModalResult::mrCancel, IDYES},
  };
  for (const BoxCase& box_case : cases) {
    // A new answer for each case, as each waits for exactly one box; it must be waiting before
    // MessageDlg blocks this thread.
    ModalAnswer answer([&](HWND box) {
      if (box_case.pressed == 0) {
        PostMessageW(box, WM_CLOSE, 0, 0);
      } else {
        PressButton(box, box_case.pressed);
      }
    });
    const TModalResult result = MessageDlg("Confirm", "File exists, Replace?",
                                           TMsgDlgType::mtConfirmation, box_case.buttons);
    EXPECT_EQ(result, box_case.result) << box_case.pressed;
    const app_win32_test::BoxSeen& seen = answer.Seen();
    EXPECT_EQ(seen.caption, L"Confirm");
    // Searched for rather than compared, as Seen joins the text of all the box's static controls.
    EXPECT_NE(seen.text.find(L"File exists, Replace?"), std::wstring::npos);
    EXPECT_EQ(seen.default_button, box_case.default_button) << box_case.pressed;
  }
}

TEST(MessageDlgTest, ShowMessageHasTheApplicationTitleAndOneOk) {
  ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
  ShowMessage("done");
  const app_win32_test::BoxSeen& seen = answer.Seen();
  EXPECT_EQ(seen.caption, L"app_win32_tests");
  EXPECT_EQ(seen.text, L"done");
  EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
}

}  // namespace

namespace {

TEST(FileDialogTest, AConfirmedNameAndItsFolderAreKept) {
  const velmaro::testing_support::TempFolder folder;
  TForm form;
  form.Show();
  auto* dialog = new TSaveDialog(&form);
  // Pairs of label and pattern, parted by bars. FilterIndex counts the pairs from 1, so 1 below is
  // "*.pcb".
  dialog->Filter = "pcb files|*.pcb|all files|*.*";
  dialog->DefaultExt = ".pcb";
  dialog->FolderKey = "test-save";
  dialog->FileNameLabel = "Turned board:";
  const std::string chosen = folder / "turned.pcb";
  ModalAnswer answer([&](HWND box) {
    // Runs on the answering thread while Execute blocks this one. The name is set before OK is
    // posted, so the dialog confirms the full path; widening it char by char needs an ASCII path.
    app_win32_test::TypeFileName(box, std::wstring(chosen.begin(), chosen.end()));
    PressButton(box, IDOK);
  });
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, chosen);
  EXPECT_EQ(dialog->FilterIndex, 1);
  EXPECT_EQ(widget_set::RememberedFolder("test-save"), folder.path().string());
  // The label stands before the file name field in place of "File name:".
  EXPECT_NE(answer.Seen().text.find(L"Turned board:"), std::wstring::npos) << answer.Seen().text;
  // A cancel keeps what was confirmed.
  ModalAnswer cancel([](HWND box) { PressButton(box, IDCANCEL); });
  // The second run is cancelled: Execute answers false and FileName still holds the first run's
  // choice.
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, chosen);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velmaro", L"test-save");
}

}  // namespace
