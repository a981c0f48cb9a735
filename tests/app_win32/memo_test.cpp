// The log memo: its lines, wrapping at its width, the caret following the
// newest line, editing by keys, the clipboard, and a million lines kept
// small.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heap_bytes.h"
#include "widgets/forms.h"
#include "window_test_support.h"

namespace {

using app_win32_test::PressKey;
using app_win32_test::WindowOf;

// Font, bounds and focus are set the same for each test, as the wrapping and double-click tests
// measure text in pixels and the key tests type into the focused memo.
class MemoTest : public ::testing::Test {
 protected:
  MemoTest() : memo_(new TMemo(&form_)) {
    form_.SetFont("MS Sans Serif", 8);
    memo_->SetBounds(264, 72, 377, 329);
    form_.Show();
    memo_->SetFocus();
  }

  void Add(const std::vector<std::string>& lines) {
    memo_->BeginLines();
    for (const std::string& line : lines) memo_->AddLine(line);
    memo_->EndLines();
  }

  // One entry for each piece as wrapped, so a long line gives several; the pieces are copied and
  // outlive later changes to the memo.
  std::vector<std::string> DisplayLines() const {
    std::vector<std::string> shown;
    memo_->ForEachDisplayLine([&](std::string_view line) { shown.emplace_back(line); });
    return shown;
  }

  // Each UTF-16 unit is cut to one char, which is exact for the ASCII these tests copy. A
  // clipboard that cannot be opened gives "(no clipboard)", so the comparison fails with its
  // reason; one without Unicode text gives "".
  std::string ClipboardText() const {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(no clipboard)";
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
      const auto* wide = static_cast<const wchar_t*>(GlobalLock(memory));
      for (const wchar_t* c = wide; *c != 0; ++c) text += static_cast<char>(*c);
      GlobalUnlock(memory);
    }
    // Left open, the clipboard would refuse the memo's next copy or paste.
    CloseClipboard();
    return text;
  }

  // Measures in the font the memo itself reports, so the result can be held against its wrapping.
  // The text is widened char by char and must be ASCII.
  int TextWidth(std::string_view text) const {
    HWND window = WindowOf(*memo_);
    HDC dc = GetDC(window);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    const std::wstring wide(text.begin(), text.end());
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
  }

  TForm form_;
  TMemo* memo_;
};

// The text counts as one empty line, yet no display line is reported for it.
TEST_F(MemoTest, AnEmptyMemoHasOneEmptyLine) {
  EXPECT_EQ(memo_->LineCount(), 1);
  EXPECT_EQ(memo_->Line(0), "");
  EXPECT_EQ(memo_->Text(), "");
  EXPECT_TRUE(DisplayLines().empty());
}

// "a\n" is the lines "a" and "", so "b" fills the second and "c" opens a third: "a\nb\nc", without
// a blank line between.
TEST_F(MemoTest, AddedLinesFollowTheLastLine) {
  memo_->SetText("Memo1");
  Add({"X= 2000 Y= 1000 -> X= 3000 Y= 2000"});
  EXPECT_EQ(memo_->LineCount(), 2);
  EXPECT_EQ(memo_->Line(0), "Memo1");
  // An empty last line takes the first new line.
  memo_->SetText("a\n");
  Add({"b", "c"});
  EXPECT_EQ(memo_->Text(), "a\nb\nc");
  memo_->Clear();
  Add({"first"});
  EXPECT_EQ(memo_->LineCount(), 1);
  EXPECT_EQ(memo_->Line(0), "first");
}

// The 7 bytes added come back as 9: 0xE9 becomes C3 A9 and 0xB5 becomes C2 B5.
TEST_F(MemoTest, LinesAreLatin1AndComeBackAsUtf8) {
  Add({"caf\xe9 \xb5m"});
  EXPECT_EQ(memo_->Line(0), "caf\xc3\xa9 \xc2\xb5m");
}

TEST_F(MemoTest, ClearLeavesOneEmptyLine) {
  Add({"1", "2", "3"});
  memo_->Clear();
  EXPECT_EQ(memo_->LineCount(), 1);
  EXPECT_EQ(memo_->Line(0), "");
}

TEST_F(MemoTest, LongLinesWrapAtTheWidthOnWordsAndPiecesJoinToTheLine) {
  std::string line;
  // Each round adds 8 characters, "X= 1000 " and so on, making 320 in all with a space at the end.
  for (int i = 0; i < 40; ++i) line += "X= " + std::to_string(1000 + i) + " ";
  const std::string unbroken(300, 'W');
  Add({line, unbroken, "short"});
  const std::vector<std::string> shown = DisplayLines();
  // 377 - 4 - 8 leaves 365 pixels for the text.
  const int width = memo_->Width() - 4 /*frame*/ - 2 * 4 /*margins*/;
  std::string joined;
  std::size_t i = 0;
  // Takes pieces until they add up to the first line's length; i then stands at the first piece of
  // the unbroken line.
  for (; i < shown.size() && joined.size() < line.size(); ++i) {
    joined += shown[i];
    const std::string_view piece = shown[i];
    // Trailing spaces at a wrap may overhang.
    EXPECT_LE(TextWidth(piece.substr(0, piece.find_last_not_of(' ') + 1)), width) << piece;
    // The line's last piece ends with the line and not at a wrap, so it is left out of this check.
    if (joined.size() < line.size()) {
      EXPECT_EQ(piece.back(), ' ') << "wrapped within a word";
    }
  }
  EXPECT_EQ(joined, line);
  EXPECT_GT(i, 2u);
  std::string rest;
  // Stops before the last piece, which has to be "short"; everything between belongs to the 300
  // W's, which have no space to wrap at.
  for (; i + 1 < shown.size(); ++i) {
    EXPECT_LE(TextWidth(shown[i]), width);
    rest += shown[i];
  }
  EXPECT_EQ(rest, unbroken);
  EXPECT_EQ(shown.back(), "short");
  // Wider, fewer pieces.
  memo_->SetBounds(0, 0, 2000, 300);
  EXPECT_LT(DisplayLines().size(), shown.size());
}

TEST_F(MemoTest, ACaretAtTheEndFollowsTheNewLines) {
  memo_->SetText("Memo1");
  memo_->MoveCaretToEnd();
  Add({"one", "two"});
  app_win32_test::Type(WindowOf(*memo_), L"!");
  EXPECT_EQ(memo_->Line(2), "two!");
}

TEST_F(MemoTest, ACaretElsewhereStaysWhereItIs) {
  memo_->SetText("Memo1");
  // Ctrl+Home puts the caret before "Memo1", away from the end.
  PressKey(WindowOf(*memo_), VK_HOME, true);
  Add({"one", "two"});
  app_win32_test::Type(WindowOf(*memo_), L">");
  EXPECT_EQ(memo_->Line(0), ">Memo1");
  EXPECT_EQ(memo_->Line(2), "two");
}

// Backspace after "de" leaves "abc\nd"; Left and Backspace then join the lines to "abcd". Home and
// Delete take the "a", and Shift+End selects "bcd" for "Z" to replace. One undo brings back "bcd",
// so replacing a selection is a single step; the next brings back the "a", and redo removes it
// again.
TEST_F(MemoTest, KeysEditTheText) {
  HWND memo = WindowOf(*memo_);
  app_win32_test::Type(memo, L"abc");
  PressKey(memo, VK_RETURN);
  app_win32_test::Type(memo, L"de");
  EXPECT_EQ(memo_->Text(), "abc\nde");
  PressKey(memo, VK_BACK);
  PressKey(memo, VK_LEFT);
  PressKey(memo, VK_BACK);  // the line break
  EXPECT_EQ(memo_->Text(), "abcd");
  PressKey(memo, VK_HOME);
  PressKey(memo, VK_DELETE);
  PressKey(memo, VK_END, false, true);
  app_win32_test::Type(memo, L"Z");
  EXPECT_EQ(memo_->Text(), "Z");
  PressKey(memo, 'Z', true);
  EXPECT_EQ(memo_->Text(), "bcd");
  PressKey(memo, 'Z', true);
  EXPECT_EQ(memo_->Text(), "abcd");
  PressKey(memo, 'Y', true);
  EXPECT_EQ(memo_->Text(), "bcd");
}

TEST_F(MemoTest, CopyAndPasteGoThroughTheClipboardWithWindowsLineEnds) {
  Add({"X= 1", "Y= 2"});
  HWND memo = WindowOf(*memo_);
  PressKey(memo, 'A', true);
  PressKey(memo, 'C', true);
  EXPECT_EQ(ClipboardText(), "X= 1\r\nY= 2");
  // Ctrl+End drops the selection, which the paste would otherwise replace; the pasted "X= 1"
  // therefore joins on to "Y= 2".
  PressKey(memo, VK_END, true);
  PressKey(memo, 'V', true);
  EXPECT_EQ(memo_->Text(), "X= 1\nY= 2X= 1\nY= 2");
  PressKey(memo, 'A', true);
  PressKey(memo, 'X', true);
  EXPECT_EQ(memo_->Text(), "");
  EXPECT_EQ(ClipboardText(), "X= 1\r\nY= 2X= 1\r\nY= 2");
}

// The space after "2000" survives the typing, so the selection ends with the word.
TEST_F(MemoTest, DoubleClickSelectsAWord) {
  memo_->SetText("X= 2000 Y= 1000");
  HWND memo = WindowOf(*memo_);
  // The middle of "2000": after "X= 2" in the memo's font, 4 pixels in.
  const int x = 4 + TextWidth("X= 2");
  SendMessageW(memo, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, 8));
  app_win32_test::Type(memo, L"5");
  EXPECT_EQ(memo_->Text(), "X= 5 Y= 1000");
}

TEST_F(MemoTest, TheMenuOffersTheFormsEntriesAfterItsOwnWithTheirShortcuts) {
  int saved = 0;
  int cleared = 0;
  memo_->AddMenuItem("Save log...", "Ctrl+S", [&] { ++saved; });
  memo_->AddMenuItem("Clear log", "", [&] { ++cleared; });
  app_win32_test::MenuAnswer answer(L"Save log...\tCtrl+S");
  // WM_CONTEXTMENU carries screen coordinates, hence the conversion from the memo's own.
  POINT at{20, 20};
  ClientToScreen(WindowOf(*memo_), &at);
  SendMessageW(WindowOf(*memo_), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowOf(*memo_)),
               MAKELPARAM(at.x, at.y));
  const std::vector<std::wstring>& entries = answer.Entries();
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries.front(), L"&Undo\tCtrl+Z");
  // After Select All, apart from it.
  const std::vector<std::wstring> last(entries.end() - 4, entries.end());
  // The empty text is the separator.
  EXPECT_EQ(last, (std::vector<std::wstring>{L"Select &All\tCtrl+A", L"", L"Save log...\tCtrl+S",
                                             L"Clear log"}));
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(cleared, 0);
}

TEST_F(MemoTest, TabMovesTheFocusOn) {
  auto* edit = new TEdit(&form_, "0");
  form_.SetTabOrder({memo_, edit});
  // The key goes through the form's dialog handling first, which is what moves the focus; the
  // empty text below shows that no tab character was typed.
  memo_->SetFocus();
  PressKey(WindowOf(*memo_), VK_TAB);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(memo_->Text(), "");
}

// The line has 46 characters, so growth must lie between 46 and 62 million bytes. Two bytes a
// character would already take 92 million and fail.
TEST_F(MemoTest, AMillionLinesCostLittleMoreThanTheirCharacters) {
  const long long before = HeapBytes();
  constexpr int kLines = 1'000'000;
  const std::string line = "X= 1234567 Y= 7654321 -> X= 2345678 Y= 8765432";
  memo_->BeginLines();
  for (int i = 0; i < kLines; ++i) memo_->AddLine(line);
  memo_->EndLines();
  // Paints now, so that what painting allocates and keeps is in the count.
  UpdateWindow(WindowOf(*memo_));
  const long long grown = HeapBytes() - before;
  RecordProperty("grown_bytes", std::to_string(grown));
  EXPECT_EQ(memo_->LineCount(), kLines);
  EXPECT_EQ(memo_->Line(kLines - 1), line);
  const double characters = static_cast<double>(kLines) * line.size();
  // One byte a character and a few bytes a line beside them.
  EXPECT_GT(grown, characters);
  EXPECT_LT(grown, characters + 16.0 * kLines) << grown / (1 << 20) << " MB";
}

}  // namespace
