// Help and About over the Win32 widget set: F1 and the memo's "Help" open
// the user guide through the shell, whose ShellExecuteW the test catches; the
// places of the guide from the program's folder; the box naming them when
// none exists; the shell's failure; the About box.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "form/program_files.h"
#include "form/unit1.h"
#include "support/temp_folder.h"
#include "win32_widgets/open_document.h"
#include "win32_widgets/text.h"
#include "window_test_support.h"

namespace {

using app_win32_test::ModalAnswer;
using app_win32_test::PressButton;
using app_win32_test::WindowOf;

/// A call of the shell's, as the test caught it.
struct ShellCall {
  std::wstring verb;
  std::wstring file;
  friend bool operator==(const ShellCall&, const ShellCall&) = default;
};

void PrintTo(const ShellCall& call, std::ostream* out) {
  *out << win32::Utf8(call.verb) << " \"" << win32::Utf8(call.file) << '"';
}

std::vector<ShellCall> shell_calls;
INT_PTR shell_result = 0;  // above 32 is success, as ShellExecuteW has it

HINSTANCE WINAPI CatchShellExecute(HWND /*owner*/, LPCWSTR verb, LPCWSTR file,
                                   LPCWSTR /*parameters*/, LPCWSTR /*folder*/, INT /*show*/) {
  shell_calls.push_back({verb != nullptr ? verb : L"(none)", file});
  return reinterpret_cast<HINSTANCE>(shell_result);
}

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    win32::shell_execute = CatchShellExecute;
    shell_calls.clear();
    shell_result = 42;
    std::filesystem::create_directories(std::filesystem::u8path(program_folder_));
    form_ = std::make_unique<TForm1>();
    form_->ProgramFolder = program_folder_;
    form_->Show();
  }
  ~HelpTest() override { win32::shell_execute = ShellExecuteW; }

  /// Asks for the guide: F1 in `control`, or "Help" in the memo's menu when
  /// it is none.
  void AskForHelp(TControl* control) {
    if (control != nullptr) {
      control->SetFocus();
      app_win32_test::PressKey(WindowOf(*control), VK_F1);
      return;
    }
    ChooseInMemoMenu(L"&Help\tF1");
  }

  /// Opens the memo's context menu and chooses the entry `choice`; the
  /// menu's entries.
  std::vector<std::wstring> ChooseInMemoMenu(const std::wstring& choice) {
    app_win32_test::MenuAnswer menu(choice);
    SendMessageW(WindowOf(*form_->Memo1), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(WindowOf(*form_->Memo1)), MAKELPARAM(-1, -1));
    return menu.Entries();
  }

  /// `relative` in the test's folder, as Windows writes a place.
  std::string Place(const char* relative) const {
    return (folder_.path() / relative).make_preferred().string();
  }

  velmaro::testing_support::TempFolder folder_;
  // The program as in its build: the guide is installed beside it, and
  // built one folder above it.
  const std::string program_folder_ = Place("build/app");
  const std::string installed_ = Place("build/app/Velmaro Guide.html");
  const std::string built_ = Place("build/docs/guide.html");
  std::unique_ptr<TForm1> form_;
};

TEST(GuidePlacesTest, TheGuideIsLookedForBesideTheProgramThenInTheBuild) {
  struct Case {
    std::string program_folder;
    std::vector<std::string> places;
    std::string copyright;
  };
  // clang-format off
  const std::vector<Case> cases{
      {"C:\\Users\\ann\\AppData\\Local\\Programs\\Velmaro",
       {"C:\\Users\\ann\\AppData\\Local\\Programs\\Velmaro\\Velmaro Guide.html",
        "C:\\Users\\ann\\AppData\\Local\\Programs\\docs\\guide.html"},
       "C:\\Users\\ann\\AppData\\Local\\Programs\\Velmaro\\copyright.txt"},
      {"D:\\Velmaro\\",
       {"D:\\Velmaro\\Velmaro Guide.html", "D:\\docs\\guide.html"},
       "D:\\Velmaro\\copyright.txt"},
      {"Z:\\home\\ann\\velmaro\\build\\app",
       {"Z:\\home\\ann\\velmaro\\build\\app\\Velmaro Guide.html",
        "Z:\\home\\ann\\velmaro\\build\\docs\\guide.html"},
       "Z:\\home\\ann\\velmaro\\build\\app\\copyright.txt"},
      {"C:\\Z\xc3\xb6\x65\\Velmaro",
       {"C:\\Z\xc3\xb6\x65\\Velmaro\\Velmaro Guide.html", "C:\\Z\xc3\xb6\x65\\docs\\guide.html"},
       "C:\\Z\xc3\xb6\x65\\Velmaro\\copyright.txt"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(GuidePlaces(c.program_folder), c.places) << c.program_folder;
    EXPECT_EQ(CopyrightFile(c.program_folder), c.copyright) << c.program_folder;
  }
}

TEST_F(HelpTest, TheFormLooksFromTheRunningProgramsFolder) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  EXPECT_EQ(TForm1().ProgramFolder + "\\app_win32_tests.exe", win32::Utf8(program));
}

TEST_F(HelpTest, HelpOpensTheFirstGuideThatExistsThroughTheShell) {
  struct Case {
    const char* how;
    TControl* control;  // where F1 is pressed; none for the memo's menu
    bool installed;
    bool built;
    std::string opened;
  };
  // clang-format off
  const std::vector<Case> cases{
      {"F1 in the memo, installed", form_->Memo1,   true,  false, installed_},
      {"F1 in a field, built",      form_->Edit3,   false, true,  built_},
      {"F1 on Rotate, both",        form_->Button4, true,  true,  installed_},
      {"the memo's menu, both",     nullptr,        true,  true,  installed_},
      {"the memo's menu, built",    nullptr,        false, true,  built_},
  };
  // clang-format on
  std::filesystem::create_directories(std::filesystem::u8path(Place("build/docs")));
  for (const Case& c : cases) {
    std::filesystem::remove(std::filesystem::u8path(installed_));
    std::filesystem::remove(std::filesystem::u8path(built_));
    if (c.installed) velmaro::testing_support::WriteFile(installed_, "<html></html>\n");
    if (c.built) velmaro::testing_support::WriteFile(built_, "<html></html>\n");
    shell_calls.clear();
    AskForHelp(c.control);
    EXPECT_EQ(shell_calls, (std::vector<ShellCall>{{L"open", win32::Wide(c.opened)}})) << c.how;
    EXPECT_EQ(form_->Edit3->Text(), "90") << c.how;  // no key typed into it
  }
}

TEST_F(HelpTest, WithoutAGuideABoxNamesThePlacesLookedIn) {
  for (TControl* control : std::vector<TControl*>{form_->Edit3, nullptr}) {
    ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
    AskForHelp(control);
    const std::vector<app_win32_test::BoxSeen>& seen = answer.AllSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"app_win32_tests");
    EXPECT_EQ(seen[0].text, win32::Wide("The user guide is in none of the places looked in:\n" +
                                        installed_ + "\n" + built_));
    EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK});
  }
  EXPECT_EQ(shell_calls, std::vector<ShellCall>());
}

TEST_F(HelpTest, AGuideTheShellCannotOpenShowsTheErrorBox) {
  velmaro::testing_support::WriteFile(installed_, "<html></html>\n");
  shell_result = SE_ERR_NOASSOC;
  ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
  AskForHelp(form_->Memo1);
  const std::vector<app_win32_test::BoxSeen>& seen = answer.AllSeen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, L"app_win32_tests");
  EXPECT_EQ(seen[0].text, win32::Wide("The user guide " + installed_ +
                                      ": the system has no program to open it."));
  EXPECT_EQ(shell_calls.size(), 1u);
}

TEST_F(HelpTest, TheMemosMenuOffersHelpAndAboutAfterSaveLog) {
  ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
  const std::vector<std::wstring> entries = ChooseInMemoMenu(L"&About Velmaro");
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(std::vector<std::wstring>(entries.end() - 3, entries.end()),
            (std::vector<std::wstring>{L"&Save log...\tCtrl+S", L"&Help\tF1", L"&About Velmaro"}));
  EXPECT_EQ(answer.AllSeen().size(), 1u);
}

TEST_F(HelpTest, AboutShowsTheVersionTheLicenceAndWhereTheSourceIsDescribed) {
  ModalAnswer answer([](HWND box) { PressButton(box, IDOK); });
  ChooseInMemoMenu(L"&About Velmaro");
  const std::vector<app_win32_test::BoxSeen>& seen = answer.AllSeen();
  ASSERT_EQ(seen.size(), 1u);
  // Titled as the program's boxes are, with one OK.
  EXPECT_EQ(seen[0].caption, L"app_win32_tests");
  EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK});
  const std::string text = win32::Utf8(seen[0].text);
  EXPECT_TRUE(text.starts_with("velmaro " PROJECT_VERSION "\n")) << text;
  EXPECT_NE(text.find("No licence granted"), std::string::npos) << text;
  EXPECT_NE(text.find("all rights are reserved"), std::string::npos) << text;
  // No public address is named: the copyright file beside this copy is.
  EXPECT_EQ(text.find("http"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n" + program_folder_ + "\\copyright.txt")) << text;
}

}  // namespace
