// The window's form over the Win32 widget set: its fields as it starts,
// "Rotate" through the save dialog and the boxes as the user answers them,
// the log in the memo, "Whole board", "Show board" and its preview, "Clear",
// and the failures' error boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "form/unit1.h"
#include "support/temp_folder.h"
#include "support/test_boards.h"
#include "win32_widgets/text.h"
#include "window_test_support.h"

namespace {

using app_win32_test::ModalAnswer;
using app_win32_test::PressButton;
using app_win32_test::WindowOf;

// The turn by 90 degrees takes an offset (x, y) from the centre (2000, 2000) to (-y, x). The point
// 3000 3000 has the offset (1000, 1000), which becomes (-1000, 1000) and so 1000 3000. The point
// 3000 2000 has (1000, 0), which becomes (0, 1000) and so 2000 3000. In the log, the first has the
// radius 1414.2 and the angle 45 + 90 = 135.
constexpr char kBoard[] =
    "PCB FILE 4\r\n"
    "FV\r\n"
    "3000 3000 50 25\r\n"
    "FT\r\n"
    "2000 2000 3000 2000 10 1\r\n";
// Turned by 90 degrees about (2000, 2000); the centre point is not logged.
constexpr char kTurnedBoard[] =
    "PCB FILE 4\r\n"
    "FV\r\n"
    "1000 3000 50 25\r\n"
    "FT\r\n"
    "2000 2000 2000 3000 10 1\r\n"
    "\r\n";
// velmaro-cli's log of that run.
const std::vector<std::string> kLog{"Rad = 1414.2135623731 angle = 135 3000 3000",
                                    "Rad = 1000 angle = 90 3000 2000"};

// Read as binary so that the "\r\n" line ends stay as written and outputs can be compared byte for
// byte. A file that cannot be opened gives "(none)", which keeps it apart from an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(none)";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The lines of a log, without their line ends.
std::vector<std::string> LinesOf(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // A line end at the very end of the log adds no empty line: "a\r\n" gives just "a". Empty lines
  // in between are kept.
  while (from < log.size()) {
    std::size_t end = log.find('\n', from);
    // The last line may lack its line end; it then runs to the end of the text, and `end + 1` ends
    // the loop.
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

/// Runs velmaro-cli.exe with `arguments`, its standard output into
/// `log_file`; its exit code.
DWORD RunCli(const std::vector<std::string>& arguments, const std::string& log_file) {
  // The quotes keep a path with spaces in it together as one argument.
  std::wstring command = L"\"" + app_win32_test::BuiltProgram(VELMARO_CLI) + L"\"";
  for (const std::string& argument : arguments) command += L" \"" + win32::Wide(argument) + L"\"";
  // The log's handle has to be inheritable, and CreateProcessW has to be told to pass handles on
  // (its TRUE below). Without both, the program could not write to the file.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE log = CreateFileW(win32::Wide(log_file).c_str(), GENERIC_WRITE, 0, &inherited,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the handles set below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = log;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The command goes in as `command.data()` because CreateProcessW may write to that buffer, so it
  // must not be a constant string.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    CloseHandle(log);
    // The offset keeps a failed start from looking like the exit code 0 that the tests ask for.
    return GetLastError() + 1000;
  }
  // The log is complete only once the program has ended, and the callers read it right after this
  // returns.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(log);
  return code;
}

class FormTest : public ::testing::Test {
 protected:
  // The board is written before the form is made, so a test can hand it over from its first line.
  FormTest() {
    velmaro::testing_support::WriteFile(board_, kBoard);
    form_ = std::make_unique<TForm1>();
    form_->Show();
  }

  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (std::ptrdiff_t i = 0; i < form_->Memo1->LineCount(); ++i) {
      lines.push_back(form_->Memo1->Line(i));
    }
    return lines;
  }

  /// "Rotate" on the dropped board into `output`, the save dialog and the
  /// box after it answered; what the boxes showed.
  std::vector<app_win32_test::BoxSeen> Rotate(const std::string& input, const std::string& output) {
    // Gives the form its input first, so the only dialog before the run is the one for the output.
    form_->TakeInput(input);
    // The answers are used in order, one for each window that comes up: first the save dialog,
    // then the box that tells how the run ended. They are set up before the click, because both
    // windows are modal.
    ModalAnswer answer({[&](HWND dialog) {
                          app_win32_test::TypeFileName(dialog, win32::Wide(output));
                          PressButton(dialog, IDOK);
                        },
                        [](HWND box) { PressButton(box, IDOK); }});
    app_win32_test::Click(WindowOf(*form_->Button4));
    return answer.AllSeen();
  }

  // The order of these members matters. The two paths are built from the folder, so it comes
  // first; the form comes last and is therefore destroyed first, while the folder still exists.
  velmaro::testing_support::TempFolder folder_;
  const std::string board_ = folder_ / "board.pcb";
  const std::string output_ = folder_ / "turned.pcb";
  std::unique_ptr<TForm1> form_;
};

TEST_F(FormTest, StartsWithItsFieldsTextsAndCaption) {
  EXPECT_EQ(form_->Caption(), "Protel Autotrax Velmaro");
  // The 90 and the two 2000s are the turn that kTurnedBoard shows, 90 degrees about (2000, 2000).
  // Other starting texts would break the tests that rotate without filling in a field.
  const std::vector<std::pair<TEdit*, std::string>> fields{{form_->Edit1, "0"},
                                                           {form_->Edit2, "0"},
                                                           {form_->Edit3, "90"},
                                                           {form_->Edit4, "2000"},
                                                           {form_->Edit5, "2000"}};
  for (const auto& [field, text] : fields) EXPECT_EQ(field->Text(), text);
  // The memo starts with a line of its own, which is why the logs expected in other tests begin
  // with "Memo1".
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"Memo1"});
  EXPECT_EQ(form_->Button4->Caption(), "Rotate");
  EXPECT_EQ(form_->Button3->Caption(), "Clear");
  EXPECT_EQ(form_->WholeBoardCheckBox->Caption(), "Whole board");
  EXPECT_EQ(form_->ShowBoardCheckBox->Caption(), "Show board");
  EXPECT_EQ(form_->OuterSize(), (TSize{696, 510}));
  EXPECT_EQ(form_->Edit1->BoundsRect(), (TRect{48, 192, 57, 21}));
  EXPECT_EQ(form_->Memo1->BoundsRect(), (TRect{264, 72, 377, 329}));
}

TEST_F(FormTest, TabMovesThroughTheFormInItsTabOrder) {
  // "Board centre" is greyed until a board has been read: Tab passes it.
  const std::vector<TControl*> order{form_->Memo1,
                                     form_->Edit1,
                                     form_->Edit2,
                                     form_->Edit3,
                                     form_->Edit4,
                                     form_->Edit5,
                                     form_->Button3,
                                     form_->Button4,
                                     form_->WholeBoardCheckBox,
                                     form_->ShowBoardCheckBox,
                                     form_->Memo1};
  // The list ends with the memo it started from, so the last Tab also shows that the order goes
  // round.
  form_->Memo1->SetFocus();
  for (std::size_t i = 1; i < order.size(); ++i) {
    // The key goes to the control that should have the focus by now, so after one failure the
    // later checks can fail too.
    app_win32_test::PressKey(WindowOf(*order[i - 1]), VK_TAB);
    EXPECT_TRUE(order[i]->Focused()) << "after the control " << i - 1;
  }
}

TEST_F(FormTest, RotateLogsEveryTurnedPointAndSaysDoneOnceTheOutputIsComplete) {
  const std::vector<app_win32_test::BoxSeen> seen = Rotate(board_, output_);
  // The first entry is the save dialog, the second the box after the run.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].caption, L"app_win32_tests");
  EXPECT_EQ(seen[1].text, L"done");
  EXPECT_EQ(ReadFile(output_), kTurnedBoard);
  std::vector<std::string> expected{"Memo1"};
  expected.insert(expected.end(), kLog.begin(), kLog.end());
  EXPECT_EQ(MemoLines(), expected);
}

TEST_F(FormTest, TheMemoHoldsVelmaroClisLogAndTheSameOutput) {
  const std::string board = velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB");
  const std::string cli_output = folder_ / "cli.pcb";
  const std::string cli_log = folder_ / "cli.log";
  ASSERT_EQ(RunCli({board, cli_output}, cli_log), 0u);
  const std::vector<std::string> log = LinesOf(ReadFile(cli_log));
  // Guards the comparison below: two nearly empty logs would match without proving much.
  ASSERT_GT(log.size(), 100u);

  // What the boxes showed is not looked at here; the memo and the output tell whether the run went
  // well.
  Rotate(board, output_);
  std::vector<std::string> expected{"Memo1"};
  expected.insert(expected.end(), log.begin(), log.end());
  EXPECT_EQ(MemoLines(), expected);
  EXPECT_EQ(ReadFile(output_), ReadFile(cli_output));
}

TEST_F(FormTest, WholeBoardTurnsTheBoardAsVelmaroClisWholeBoard) {
  const std::string board = velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB");
  const std::string whole = folder_ / "whole.pcb";
  const std::string positions = folder_ / "positions.pcb";
  ASSERT_EQ(RunCli({"-q", "--whole-board", board, whole}, folder_ / "whole.log"), 0u);
  ASSERT_EQ(RunCli({"-q", board, positions}, folder_ / "positions.log"), 0u);
  // If both ways gave the same output, the check at the end would pass even with a check box that
  // does nothing.
  ASSERT_NE(ReadFile(whole), ReadFile(positions));

  // Ticked before the run, and checked, so that a missed click is not mistaken for a wrong turn.
  app_win32_test::Click(WindowOf(*form_->WholeBoardCheckBox));
  ASSERT_TRUE(form_->WholeBoardCheckBox->Checked());
  Rotate(board, output_);
  EXPECT_EQ(ReadFile(output_), ReadFile(whole));
}

TEST_F(FormTest, ShowBoardWidensTheWindowByTheViewThatPreviewsUntilARun) {
  app_win32_test::Click(WindowOf(*form_->ShowBoardCheckBox));
  // The window's 696 plus 448 and 16 more give 1160; the height stays.
  EXPECT_EQ(form_->OuterSize(), (TSize{696 + 448 + 16, 510}));
  EXPECT_TRUE(form_->RunBoardView->Visible());

  // A board read is previewed on a thread of its own, shown when it ends.
  form_->TakeInput(velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB"));
  // At most 1000 rounds of 10 ms, so about ten seconds at the least before giving up. The messages
  // are handled between the waits, or the window could not take in the finished preview. If none
  // comes, the check below fails and the test does not hang.
  for (int wait = 0; wait < 1000 && !form_->RunBoardView->ShowsPreview(); ++wait) {
    app_win32_test::HandleWaitingMessages();
    Sleep(10);
  }
  EXPECT_TRUE(form_->RunBoardView->ShowsPreview());
  // The run's picture takes the preview's place.
  Rotate(board_, output_);
  EXPECT_EQ(ReadFile(output_), kTurnedBoard);
  EXPECT_FALSE(form_->RunBoardView->ShowsPreview());

  app_win32_test::Click(WindowOf(*form_->ShowBoardCheckBox));
  // Unticking gives back exactly the width that ticking added.
  EXPECT_EQ(form_->OuterSize(), (TSize{696, 510}));
  EXPECT_FALSE(form_->RunBoardView->Visible());
}

TEST_F(FormTest, RunsAccumulateTheirLogUntilClear) {
  Rotate(board_, output_);
  Rotate(board_, output_);
  // The memo's first line and two runs of two lines each: 1 + 2 * 2 = 5.
  EXPECT_EQ(MemoLines().size(), 1 + 2 * kLog.size());
  app_win32_test::Click(WindowOf(*form_->Button3));
  // A cleared memo still counts one line, an empty one.
  EXPECT_EQ(MemoLines(), std::vector<std::string>{""});
  Rotate(board_, output_);
  // The next run's log starts on that empty line, so neither a blank line nor "Memo1" comes before
  // it.
  EXPECT_EQ(MemoLines(), kLog);
}

TEST_F(FormTest, ABoardOpenAsInputCannotBeItsOutput) {
  // The same path serves as input and output. The save dialog accepts it, and it is the run that
  // refuses.
  const std::vector<app_win32_test::BoxSeen> seen = Rotate(board_, board_);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].caption, L"app_win32_tests");
  EXPECT_EQ(seen[1].text,
            L"The output " + win32::Wide(board_) + L": it is the board being read: I/O error 32.");
  // The refusal comes before anything is written or logged: the board keeps its bytes and the memo
  // its first line.
  EXPECT_EQ(ReadFile(board_), kBoard);
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"Memo1"});
}

TEST_F(FormTest, AMissingBoardIsNoInputAndARunOnItShowsFileNotFound) {
  const std::string missing = folder_ / "missing.pcb";
  const std::string why = "The board to turn " + missing + ": File not found.";
  form_->TakeInput(missing);
  EXPECT_EQ(form_->Caption(), "Protel Autotrax Velmaro");
  // The form tells the reason on the board's line as soon as the file is offered, in the same
  // words the error box uses later.
  EXPECT_EQ(form_->BoardReadLabel->Caption(), why);
  // No input: "Rotate" asks for one.
  ModalAnswer answer({[&](HWND dialog) {
                        app_win32_test::TypeFileName(dialog, win32::Wide(missing));
                        PressButton(dialog, IDOK);
                      },
                      [&](HWND dialog) {
                        app_win32_test::TypeFileName(dialog, win32::Wide(output_));
                        PressButton(dialog, IDOK);
                      },
                      [](HWND box) { PressButton(box, IDOK); }});
  // Three windows follow this click: one that asks for the board, which gets the missing name
  // again, one for the output, and the error box.
  app_win32_test::Click(WindowOf(*form_->Button4));
  const std::vector<app_win32_test::BoxSeen>& seen = answer.AllSeen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].text, win32::Wide(why));
  // A run that fails on its input leaves no output file behind.
  EXPECT_EQ(ReadFile(output_), "(none)");
}

TEST_F(FormTest, ABoardTakenIsNamedInTheTitleAndOnItsLineWithItsRecordPoints) {
  form_->TakeInput(board_);
  EXPECT_EQ(form_->Caption(), "board.pcb - Protel Autotrax Velmaro");
  // Counted on a thread of the preview's: the line says so until then.
  const std::string counted = "Board: " + board_ + ", 3 record points";
  // Which text stands here depends on how far the counting thread is, so both are right. The 3
  // points are the one of the FV record and the two ends of the FT record.
  EXPECT_TRUE(form_->BoardReadLabel->Caption() == counted ||
              form_->BoardReadLabel->Caption() ==
                  "Board: " + board_ + ", counting its record points...")
      << form_->BoardReadLabel->Caption();
  // Handles messages until the count has come in. The wait has no time limit of its own here.
  Application::ProcessMessagesUntil([&] { return form_->BoardReadLabel->Caption() == counted; });
  EXPECT_EQ(form_->BoardReadLabel->Caption(), counted);
}

TEST_F(FormTest, ShowBoardPreviewsTheBoardTakenAtOnce) {
  form_->TakeInput(velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB"));
  // The board was taken while the view was still hidden, the reverse of the order in the test that
  // ticks the box first.
  app_win32_test::Click(WindowOf(*form_->ShowBoardCheckBox));
  // Drawn on a thread of its own; nothing else is asked of the user.
  Application::ProcessMessagesUntil([&] { return form_->RunBoardView->ShowsPreview(); });
  EXPECT_TRUE(form_->RunBoardView->ShowsPreview());
}

TEST_F(FormTest, TheMemoTakesWhatTheWindowGains) {
  // The places before the change, against which the new ones are worked out.
  const TRect memo = form_->Memo1->BoundsRect();
  const TRect clear = form_->Button3->BoundsRect();
  form_->SetOuterSize({696 + 250, 510 + 180});
  EXPECT_EQ(form_->Memo1->BoundsRect(),
            (TRect{memo.left, memo.top, memo.width + 250, memo.height + 180}));
  // The button moves down by the 180 the window gained and keeps its size, while the edit field
  // below it in this test does not move at all.
  EXPECT_EQ(form_->Button3->BoundsRect(),
            (TRect{clear.left, clear.top + 180, clear.width, clear.height}));
  EXPECT_EQ(form_->Edit1->BoundsRect(), (TRect{48, 192, 57, 21}));
  // Never smaller than as it was made.
  form_->SetOuterSize({300, 200});
  // The smallest size is the starting one, so asking for 300 x 200 gives 696 x 510, and the memo
  // is back at its first place.
  EXPECT_EQ(form_->OuterSize(), (TSize{696, 510}));
  EXPECT_EQ(form_->Memo1->BoundsRect(), memo);
}

TEST_F(FormTest, ShowBoardKeepsTheWindowWithinTheWorkArea) {
  // Near the right edge of the screen, where the view's room would pass it.
  const TRect work = form_->WorkArea();
  // The window's left edge is 700 from the right end of the work area and the window is 696 wide,
  // which leaves 4. The view needs 448 + 16 = 464 more, so the form has to move or take less.
  form_->SetBounds(work.left + work.width - 700, work.top + 20, 696, 510);
  app_win32_test::Click(WindowOf(*form_->ShowBoardCheckBox));
  ASSERT_TRUE(form_->RunBoardView->Visible());
  const TRect outer = form_->OuterBounds();
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.left + outer.width, work.left + work.width);
  EXPECT_LE(outer.top + outer.height, work.top + work.height);
}

TEST_F(FormTest, CtrlSAndTheMemosMenuSaveTheLog) {
  const auto save_as = [&](HWND dialog) {
    // The name has no extension, so that the one added by the dialog is tested too.
    app_win32_test::TypeFileName(dialog, win32::Wide(folder_ / "log"));
    PressButton(dialog, IDOK);
  };
  {
    // The block ends this answer's life before the next one is made further down.
    ModalAnswer answer(save_as);
    form_->Edit3->SetFocus();
    // Ctrl+S is pressed in an edit field, not in the memo, as the shortcut has to work from there
    // too.
    app_win32_test::PressKey(WindowOf(*form_->Edit3), 'S', true);
    ASSERT_EQ(answer.AllSeen().size(), 1u);
  }
  // The name as the dialog confirmed it, with the extension it gives.
  const std::string log = form_->SaveDialog1->FileName;
  EXPECT_EQ(ReadFile(log), "Memo1\r\n");
  // The file is removed so that the second save finds the name free and needs no question about
  // replacing it. It also means that the text read at the end must come from the second save.
  std::remove(log.c_str());
  form_->Memo1->SetText("from the menu");
  ModalAnswer answer(save_as);
  // Names the entry to choose, and has to be in place before the message below opens the menu.
  app_win32_test::MenuAnswer menu(L"&Save log...\tCtrl+S");
  // The position -1, -1 is how Windows marks a context menu called up from the keyboard, without a
  // mouse position.
  SendMessageW(WindowOf(*form_->Memo1), WM_CONTEXTMENU,
               reinterpret_cast<WPARAM>(WindowOf(*form_->Memo1)), MAKELPARAM(-1, -1));
  // Before Help and About.
  EXPECT_EQ(menu.Entries().end()[-3], L"&Save log...\tCtrl+S");
  // The menu's entry opens the same single dialog as the shortcut.
  ASSERT_EQ(answer.AllSeen().size(), 1u);
  EXPECT_EQ(ReadFile(log), "from the menu\r\n");
}

/// The screen's dots per inch for the programs started while it lives, as
/// Windows keeps the setting; the setting before it is restored.
class ScreenDpi {
 public:
  explicit ScreenDpi(DWORD dpi) {
    DWORD bytes = sizeof before_;
    // Remembers whether there was a value at all, as well as the value itself, because the two
    // cases are undone differently.
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &before_,
                        &bytes) == ERROR_SUCCESS;
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ~ScreenDpi() {
    // A value that was not there before is deleted again; writing back the 0 in `before_` would
    // leave a setting the user never had.
    if (had_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &before_, sizeof before_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }
  // A copy would restore the setting a second time, and perhaps too early.
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;

 private:
  static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
  DWORD before_ = 0;
  bool had_ = false;
};

// Called for one child window after another. FALSE ends the search at the first match, whose
// handle goes out through `found`; without a match the caller's handle stays null.
BOOL CALLBACK FindShowBoard(HWND child, LPARAM found) {
  wchar_t text[32] = {};
  GetWindowTextW(child, text, 32);
  if (std::wstring(text) == L"Show board") {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

TEST(ProgramAt144DpiTest, ShowBoardKeepsTheWindowWithinTheWorkArea) {
  // Declared outside the block, so the program runs on after the setting has been restored.
  std::optional<app_win32_test::Program> velmaro;
  HWND window = nullptr;
  {
    // Read by the program as it starts.
    const ScreenDpi dpi(144);
    velmaro.emplace(VELMARO_EXE, std::vector<std::wstring>{win32::Wide(
                                     velmaro::testing_support::TestBoardPath("kicad_DEMO.PCB"))});
    // Waiting inside the block keeps the setting in place until the program has its window, by
    // which time it has read it.
    window = velmaro->WaitForWindow(L"VelmaroForm");
  }
  ASSERT_NE(window, nullptr) << "velmaro.exe showed no window";
  RECT outer{};
  GetWindowRect(window, &outer);
  // Its layout of 696 x 510 at 96 dots per inch, half as big again.
  ASSERT_EQ(outer.right - outer.left, 1044);
  // 510 * 144 / 96 = 765, and in the same way 696 becomes 1044. These stop the test early if the
  // program did not take up the setting.
  ASSERT_EQ(outer.bottom - outer.top, 765);
  HWND show_board = nullptr;
  EnumChildWindows(window, FindShowBoard, reinterpret_cast<LPARAM>(&show_board));
  ASSERT_NE(show_board, nullptr);
  app_win32_test::Click(show_board);
  // The check box belongs to another process, so its state is asked by a message and not through a
  // component.
  ASSERT_EQ(SendMessageW(show_board, BM_GETCHECK, 0, 0), BST_CHECKED);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // Read again, because the click may have moved and resized the window.
  GetWindowRect(window, &outer);
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
  // The view came, where there is room for it.
  const HWND view = FindWindowExW(window, nullptr, L"VelmaroBoardView", nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(IsWindowVisible(view));
  // Posted, so the test does not wait inside the close; the next line waits for the program and
  // asks for the exit code 0.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(velmaro->Wait(), 0u);
}

TEST_F(FormTest, ClosingDuringARunStopsItAndKeepsTheOldOutput) {
  // A board big enough that the run is still going when the close comes.
  std::string big = "PCB FILE 4\r\n";
  // The records all hold the same point, away from the centre, so a full run would log 200000
  // lines.
  for (int i = 0; i < 200000; ++i) big += "FV\r\n3000 3000 50 25\r\n";
  velmaro::testing_support::WriteFile(board_, big);
  velmaro::testing_support::WriteFile(output_, "old");
  form_->TakeInput(board_);
  // Kept for the answer below, which has to reach the form's window while the dialog is up.
  const HWND window = WindowOf(*form_);
  ModalAnswer answer([&](HWND dialog) {
    app_win32_test::TypeFileName(dialog, win32::Wide(output_));
    PressButton(dialog, IDOK);
    // Posted behind the dialog's OK, so the close waits in the queue until the form next takes its
    // messages, instead of being handled right here.
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  app_win32_test::Click(WindowOf(*form_->Button4));
  // No box: there is no one to tell.
  EXPECT_EQ(answer.AllSeen().size(), 1u);
  EXPECT_FALSE(IsWindowVisible(window));
  // The old content has to survive whole: a stopped run may neither replace the file nor leave
  // part of a new one in it.
  EXPECT_EQ(ReadFile(output_), "old");
  EXPECT_TRUE(folder_.LeftoverTemporaries().empty());
  // A complete run would give the memo's first line and 200000 more, 200001 in all. Fewer lines
  // show that the run was really stopped.
  EXPECT_LT(form_->Memo1->LineCount(), 200001);
}

}  // namespace
