// The memo's editing apart from any toolkit: typing and replacing, undo and
// redo with their steps, the selection and the clipboard's text, the lines a
// run adds, and the caret's moves over characters and words the widget set
// defines.

#include "widgets/memo_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stand in the namespace of TextPosition and not in the unnamed one below.
void PrintTo(const TextPosition& position, std::ostream* out) {
  *out << "{" << position.line << ", " << position.column << "}";
}

namespace {

/// Boundaries unlike a code unit each: a '^' belongs to the character
/// before it, as a combining mark does; words are runs of anything but
/// spaces; a double click's word is letters and digits.
class FakeBoundaries final : public TextBoundaries {
 public:
  // Takes one step without looking at the length, so the column must lie before the line's end;
  // from the end it would give one past it. Then it runs over any marks: in "ae^b", column 1 goes
  // to 2, where the '^' stands, and on to 3.
  std::ptrdiff_t NextCharacter(std::u16string_view line, std::ptrdiff_t column) const override {
    ++column;
    while (column < Size(line) && line[Index(column)] == u'^') ++column;
    return column;
  }
  // Needs a column above 0, as the first step back is taken unchecked. It then backs over marks to
  // the character they belong to: in "ae^b", column 3 goes to 2 and on to 1.
  std::ptrdiff_t PreviousCharacter(std::u16string_view line, std::ptrdiff_t column) const override {
    --column;
    while (column > 0 && line[Index(column)] == u'^') --column;
    return column;
  }
  // Finishes the word under the column before it passes the spaces, so it lands on the start of
  // the following word or, without one, at the line's end. In "ae^b cd", column 0 runs to the
  // space at 4 and ends at 5, while column 6 runs to 7.
  std::ptrdiff_t NextWord(std::u16string_view line, std::ptrdiff_t column) const override {
    while (column < Size(line) && line[Index(column)] != u' ') ++column;
    while (column < Size(line) && line[Index(column)] == u' ') ++column;
    return column;
  }
  // Looks at the character before the column, and takes spaces first and the word second, the
  // reverse of NextWord. In "ae^b cd", column 5 passes the space to 4 and then the word to 0;
  // column 7 has no spaces to pass and stops at 5.
  std::ptrdiff_t PreviousWord(std::u16string_view line, std::ptrdiff_t column) const override {
    while (column > 0 && line[Index(column - 1)] == u' ') --column;
    while (column > 0 && line[Index(column - 1)] != u' ') --column;
    return column;
  }
  // Narrower than what the word moves use: '=' ends a double click's word, though NextWord and
  // PreviousWord run over it like a letter.
  bool InWord(char16_t c) const override {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  }

 private:
  static std::ptrdiff_t Size(std::u16string_view line) {
    return static_cast<std::ptrdiff_t>(line.size());
  }
  static std::size_t Index(std::ptrdiff_t column) { return static_cast<std::size_t>(column); }
};

const FakeBoundaries kBoundaries;

// Reads by position rather than by SelectAll, and through a const reference, so the caret and
// selection the steps left can still be checked afterwards.
std::u16string Text(const MemoModel& memo) {
  return memo.TextBetween({}, memo.End());
}

// What the user and a run do to the memo, as the widget sets map keys and
// menus to it.
using Step = std::function<void(MemoModel&)>;

// The step owns its text, because the tables of cases are built first and their steps run later.
// The change Type returns is dropped here.
Step Typed(std::u16string text) {
  return [text = std::move(text)](MemoModel& memo) { memo.Type(text); };
}
Step CaretTo(TextPosition position) {
  return [=](MemoModel& memo) { memo.MoveCaret(position, false); };
}
// The first move drops any selection and sets the anchor, the second extends from there. The
// anchor may come after the caret, which is how the cases make a selection backwards.
Step Selected(TextPosition anchor, TextPosition caret) {
  return [=](MemoModel& memo) {
    memo.MoveCaret(anchor, false);
    memo.MoveCaret(caret, true);
  };
}
Step Pasted(std::u16string clipboard) {
  return [clipboard = std::move(clipboard)](MemoModel& memo) { memo.Paste(clipboard); };
}
Step LinesAdded(std::vector<std::string> lines) {
  return [lines = std::move(lines)](MemoModel& memo) {
    memo.BeginLines();
    for (const std::string& line : lines) memo.AddLine(line);
    memo.EndLines();
  };
}
Step TextSet(std::u16string text) {
  return [text = std::move(text)](MemoModel& memo) { memo.SetText(text); };
}
// DeleteTo gets the place one character back, but with a selection it removes the selection alone
// and that place doesn't matter: with {1, 0} to {1, 2} selected in "def", "f" remains. At the
// start of the memo Previous returns the caret's own position, so nothing is deleted.
const Step kBackspace = [](MemoModel& memo) { memo.DeleteTo(memo.Previous(memo.Caret())); };
const Step kDelete = [](MemoModel& memo) { memo.DeleteTo(memo.Next(memo.Caret())); };
const Step kSelectAll = [](MemoModel& memo) { memo.SelectAll(); };
const Step kUndo = [](MemoModel& memo) { memo.Undo(); };
const Step kRedo = [](MemoModel& memo) { memo.Redo(); };

struct EditCase {
  const char* name;
  std::u16string text;  // before the steps
  std::vector<Step> steps;
  std::u16string expected;
  TextPosition caret;
};

// Runs each case on a memo of its own, so no history carries over. SetText leaves the caret at {0,
// 0} and nothing to undo, which cases without a CaretTo rely on. Since the last check wants no
// selection, a case has to end with a step that leaves none.
void ExpectEdits(const std::vector<EditCase>& cases) {
  for (const EditCase& edit : cases) {
    SCOPED_TRACE(edit.name);
    MemoModel memo(kBoundaries);
    memo.SetText(edit.text);
    for (const Step& step : edit.steps) step(memo);
    EXPECT_EQ(Text(memo), edit.expected);
    EXPECT_EQ(memo.Caret(), edit.caret);
    EXPECT_FALSE(memo.HasSelection());
  }
}

// Inserted text leaves the caret at its end: "1\n2\n3" typed at {1, 3} has two breaks, so the
// caret goes down two lines to 3, and its column is 1, the length of what follows the last break.
// Pasted text keeps to the same rule, counted after its line ends are converted.
TEST(MemoModelTest, TypingReplacesTheSelectionAndPutsTheCaretAfterIt) {
  const std::u16string abc = u"abc\ndef\nghi";
  ExpectEdits({
      {"typing at the start", abc, {Typed(u"xy")}, u"xyabc\ndef\nghi", {0, 2}},
      {"typing over a selection",
       abc,
       {Selected({0, 1}, {0, 3}), Typed(u"Q")},
       u"aQ\ndef\nghi",
       {0, 2}},
      {"a selection made backwards",
       abc,
       {Selected({0, 3}, {0, 1}), Typed(u"Q")},
       u"aQ\ndef\nghi",
       {0, 2}},
      {"a line break splits the line",
       abc,
       {CaretTo({1, 1}), Typed(u"\n")},
       u"abc\nd\nef\nghi",
       {2, 0}},
      {"a selection across lines joins them",
       abc,
       {Selected({0, 2}, {2, 1}), Typed(u"-")},
       u"ab-hi",
       {0, 3}},
      {"text of several lines",
       abc,
       {CaretTo({1, 3}), Typed(u"1\n2\n3")},
       u"abc\ndef1\n2\n3\nghi",
       {3, 1}},
      {"typing nothing deletes the selection",
       abc,
       {Selected({1, 0}, {2, 0}), Typed(u"")},
       u"abc\nghi",
       {1, 0}},
      {"typing nothing without a selection", abc, {CaretTo({1, 1}), Typed(u"")}, abc, {1, 1}},
      {"select all, then type", abc, {kSelectAll, Typed(u"z")}, u"z", {0, 1}},
      {"backspace joins a line to the one before",
       abc,
       {CaretTo({1, 0}), kBackspace},
       u"abcdef\nghi",
       {0, 3}},
      {"delete joins the next line", abc, {CaretTo({0, 3}), kDelete}, u"abcdef\nghi", {0, 3}},
      {"delete at the end", abc, {CaretTo({2, 3}), kDelete}, abc, {2, 3}},
      {"backspace at the start", abc, {kBackspace}, abc, {0, 0}},
      {"backspace takes the selection alone",
       abc,
       {Selected({1, 0}, {1, 2}), kBackspace},
       u"abc\nf\nghi",
       {1, 0}},
      {"backspace takes a whole character", u"xe^", {CaretTo({0, 3}), kBackspace}, u"x", {0, 1}},
      {"delete takes a whole character", u"e^x", {kDelete}, u"x", {0, 0}},
      {"pasted line ends become line feeds",
       abc,
       {CaretTo({0, 3}), Pasted(u"1\r\n2\r3\u20294\n5")},
       u"abc1\n2\n3\n4\n5\ndef\nghi",
       {4, 1}},
      {"pasting nothing deletes the selection",
       abc,
       {Selected({0, 0}, {0, 3}), Pasted(u"")},
       u"\ndef\nghi",
       {0, 0}},
      {"pasting nothing without a selection", abc, {CaretTo({0, 1}), Pasted(u"")}, abc, {0, 1}},
  });
}

// A step grows only while single characters are inserted straight after one another; a line break,
// a caret move, a replaced selection or a longer paste starts a new one, as does each deletion.
// Undo leaves the caret after the text it put back, and redo after the text it put in again: with
// "bc\nde" replaced by "X\nY" from {0, 1}, undo ends at {1, 2} and redo at {1, 1}.
TEST(MemoModelTest, UndoAndRedoGoByTheUsersSteps) {
  ExpectEdits({
      {"characters typed one after another are one step",
       u"",
       {Typed(u"a"), Typed(u"b"), Typed(u"c"), kUndo},
       u"",
       {0, 0}},
      {"a line break is a step of its own",
       u"",
       {Typed(u"a"), Typed(u"\n"), Typed(u"b"), kUndo},
       u"a\n",
       {1, 0}},
      {"and so the typing before it",
       u"",
       {Typed(u"a"), Typed(u"\n"), Typed(u"b"), kUndo, kUndo},
       u"a",
       {0, 1}},
      {"a caret move ends the step, even to where it stood",
       u"",
       {Typed(u"a"), CaretTo({0, 1}), Typed(u"b"), kUndo},
       u"a",
       {0, 1}},
      {"replacing a selection is a step, the typing after it another",
       u"abc",
       {Selected({0, 0}, {0, 3}), Typed(u"x"), Typed(u"y"), kUndo},
       u"x",
       {0, 1}},
      {"undoing the replacement puts the selection's text back",
       u"abc",
       {Selected({0, 0}, {0, 3}), Typed(u"x"), Typed(u"y"), kUndo, kUndo},
       u"abc",
       {0, 3}},
      {"a pasted character joins the typing", u"", {Typed(u"a"), Pasted(u"b"), kUndo}, u"", {0, 0}},
      {"pasted text is a step of its own", u"", {Typed(u"a"), Pasted(u"bc"), kUndo}, u"a", {0, 1}},
      {"each deletion is a step",
       u"abc",
       {CaretTo({0, 3}), kBackspace, kBackspace, kUndo},
       u"ab",
       {0, 2}},
      {"undo across lines",
       u"abc\ndef",
       {Selected({0, 1}, {1, 2}), Typed(u"X\nY"), kUndo},
       u"abc\ndef",
       {1, 2}},
      {"redo across lines",
       u"abc\ndef",
       {Selected({0, 1}, {1, 2}), Typed(u"X\nY"), kUndo, kRedo},
       u"aX\nYf",
       {1, 1}},
      {"redo of typing gives all it typed",
       u"",
       {Typed(u"a"), Typed(u"b"), kUndo, kRedo},
       u"ab",
       {0, 2}},
      {"undo, redo and undo again",
       u"",
       {Typed(u"a"), Typed(u"\n"), kUndo, kRedo, kUndo},
       u"a",
       {0, 1}},
      {"an edit after an undo ends what redo had",
       u"",
       {Typed(u"a"), kUndo, Typed(u"b"), kRedo},
       u"b",
       {0, 1}},
      {"nothing to undo", u"abc", {kUndo}, u"abc", {0, 0}},
      {"nothing to redo", u"abc", {Typed(u"x"), kRedo}, u"xabc", {0, 1}},
      {"added lines end the history",
       u"",
       {Typed(u"a"), LinesAdded({"x"}), kUndo},
       u"a\nx",
       {1, 1}},
      {"added lines end what redo had",
       u"",
       {Typed(u"a"), kUndo, LinesAdded({"x"}), kRedo},
       u"x",
       {0, 1}},
      {"typing after added lines is a step of its own",
       u"",
       {Typed(u"a"), LinesAdded({"x"}), Typed(u"b"), kUndo},
       u"a\nx",
       {1, 1}},
      {"a new text ends the history", u"", {Typed(u"a"), TextSet(u"new"), kUndo}, u"new", {0, 0}},
  });
}

// Undo and redo pass a step back and forth, so with one typed character exactly one of the two
// answers is true. Moving the caret closes the step to further typing but doesn't discard it.
TEST(MemoModelTest, TheHistoryTellsWhetherThereIsAnythingToUndoOrRedo) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool can_undo;
    bool can_redo;
  } cases[] = {
      {"a new memo", {}, false, false},
      {"after typing", {Typed(u"a")}, true, false},
      {"after undoing it", {Typed(u"a"), kUndo}, false, true},
      {"after redoing it", {Typed(u"a"), kUndo, kRedo}, true, false},
      {"after lines added", {Typed(u"a"), kUndo, LinesAdded({"x"})}, false, false},
      {"after a new text", {Typed(u"a"), kUndo, TextSet(u"b")}, false, false},
      {"after a caret move", {Typed(u"a"), CaretTo({0, 0})}, true, false},
  };
  for (const auto& history : cases) {
    SCOPED_TRACE(history.name);
    MemoModel memo(kBoundaries);
    for (const Step& step : history.steps) step(memo);
    EXPECT_EQ(memo.CanUndo(), history.can_undo);
    EXPECT_EQ(memo.CanRedo(), history.can_redo);
  }
}

// The change each edit reports, which the widget set hands on (to the screen
// reader on Linux) as it happened.
TEST(MemoModelTest, AnEditReportsWhatItRemovedAndInserted) {
  using Edit = std::function<std::optional<TextChange>(MemoModel&)>;
  // These aren't Steps because a Step returns nothing, and the returned change is what gets
  // checked here.
  const Edit type_x = [](MemoModel& memo) { return memo.Type(u"X"); };
  const Edit undo = [](MemoModel& memo) { return memo.Undo(); };
  const Edit redo = [](MemoModel& memo) { return memo.Redo(); };
  const struct {
    const char* name;
    std::u16string text;
    std::vector<Step> before;
    Edit edit;
    // Position, text removed, text inserted; nullopt where the edit changed nothing. The position
    // is the earlier end even for a selection made backwards: {1, 1} to {0, 2} reports {0, 2} with
    // "c\nd" removed. Undo reports the two texts swapped, and for joined typing the whole step,
    // "ab" at {0, 0}.
    std::optional<std::tuple<TextPosition, std::u16string, std::u16string>> change;
  } cases[] = {
      {"typing", u"ab", {CaretTo({0, 1})}, type_x, {{{0, 1}, u"", u"X"}}},
      {"typing that joins the step before",
       u"",
       {Typed(u"a"), Typed(u"b")},
       type_x,
       {{{0, 2}, u"", u"X"}}},
      {"replacing a selection",
       u"abc\ndef",
       {Selected({1, 1}, {0, 2})},
       type_x,
       {{{0, 2}, u"c\nd", u"X"}}},
      {"undo",
       u"abc\ndef",
       {Selected({1, 1}, {0, 2}), Typed(u"X")},
       undo,
       {{{0, 2}, u"X", u"c\nd"}}},
      {"undo of typing joined", u"", {Typed(u"a"), Typed(u"b")}, undo, {{{0, 0}, u"ab", u""}}},
      {"redo",
       u"abc\ndef",
       {Selected({1, 1}, {0, 2}), Typed(u"X"), kUndo},
       redo,
       {{{0, 2}, u"c\nd", u"X"}}},
      {"nothing to undo", u"abc", {}, undo, std::nullopt},
      {"nothing to redo", u"abc", {Typed(u"a")}, redo, std::nullopt},
      {"typing nothing", u"abc", {}, [](MemoModel& memo) { return memo.Type(u""); }, std::nullopt},
      {"delete at the end",
       u"abc",
       {CaretTo({0, 3})},
       [](MemoModel& memo) { return memo.DeleteTo(memo.Next(memo.Caret())); },
       std::nullopt},
      {"paste",
       u"abc",
       {CaretTo({0, 3})},
       [](MemoModel& memo) { return memo.Paste(u"1\r\n2"); },
       {{{0, 3}, u"", u"1\n2"}}},
  };
  for (const auto& edit : cases) {
    SCOPED_TRACE(edit.name);
    MemoModel memo(kBoundaries);
    memo.SetText(edit.text);
    for (const Step& step : edit.before) step(memo);
    const std::optional<TextChange> change = edit.edit(memo);
    // Has to be an ASSERT: the lines below dereference both optionals, and after a mismatch one of
    // them would be empty. Where both are empty there is nothing more to compare.
    ASSERT_EQ(change.has_value(), edit.change.has_value());
    if (!change) continue;
    EXPECT_EQ(change->at, std::get<0>(*edit.change));
    EXPECT_EQ(std::u16string(change->removed), std::get<1>(*edit.change));
    EXPECT_EQ(std::u16string(change->inserted), std::get<2>(*edit.change));
  }
}

// A selection that ends at {1, 0} includes the break before that line, so {0, 1} to {1, 0} gives
// "bc\n". The direction it was made in doesn't change the text.
TEST(MemoModelTest, TheSelectedTextIsWhatCopyAndCutTake) {
  const struct {
    const char* name;
    Step select;
    std::u16string expected;
  } cases[] = {
      {"no selection", CaretTo({1, 1}), u""},
      {"within a line", Selected({0, 1}, {0, 2}), u"b"},
      {"across lines", Selected({0, 2}, {2, 1}), u"c\ndef\ng"},
      {"made backwards", Selected({2, 1}, {0, 2}), u"c\ndef\ng"},
      {"up to a line's start", Selected({0, 1}, {1, 0}), u"bc\n"},
      {"all", kSelectAll, u"abc\ndef\nghi"},
  };
  for (const auto& selection : cases) {
    SCOPED_TRACE(selection.name);
    MemoModel memo(kBoundaries);
    memo.SetText(u"abc\ndef\nghi");
    selection.select(memo);
    EXPECT_EQ(memo.SelectedText(), selection.expected);
  }
}

// A "\r\n" pair counts as one end, yet "\n\r" is two, as is "\r\r\n", where the first "\r" stands
// alone. U+2029, the paragraph separator, becomes a line feed, but U+2028, the line separator, is
// kept as a character.
TEST(MemoModelTest, ClipboardLineEndsBecomeLineFeeds) {
  const struct {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"a\r\nb", u"a\nb"},   {u"a\rb", u"a\nb"},         {u"a\r\r\nb", u"a\n\nb"},
      {u"a\u2029b", u"a\nb"}, {u"\n\r", u"\n\n"},         {u"\r\n\r\n", u"\n\n"},
      {u"plain", u"plain"},   {u"a\u2028b", u"a\u2028b"}, {u"", u""},
  };
  for (const auto& pasted : cases) {
    EXPECT_EQ(WithLineFeeds(pasted.text), pasted.expected);
  }
}

// The range grows both ways from the position, so touching a word on either side is enough: {0, 7}
// lies between "2000" and a space and still gives {0, 3} to {0, 7}. With no letter or digit on
// either side the range is empty.
TEST(MemoModelTest, ADoubleClicksWordIsTheLettersAndDigitsAroundIt) {
  const struct {
    TextPosition at;
    TextPosition from;
    TextPosition to;
  } cases[] = {
      {{0, 5}, {0, 3}, {0, 7}},     // within "2000"
      {{0, 3}, {0, 3}, {0, 7}},     // at its start
      {{0, 7}, {0, 3}, {0, 7}},     // at its end
      {{0, 0}, {0, 0}, {0, 1}},     // "X" at the line's start
      {{0, 2}, {0, 2}, {0, 2}},     // between "=" and " ": no word
      {{0, 14}, {0, 10}, {0, 14}},  // "1000" at the line's end
      {{1, 0}, {1, 0}, {1, 0}},     // an empty line
  };
  MemoModel memo(kBoundaries);
  memo.SetText(u"X= 2000 Y=1000\n");
  for (const auto& word : cases) {
    const TextRange range = memo.WordAt(word.at);
    EXPECT_EQ(range.from, word.from) << word.at.column;
    EXPECT_EQ(range.to, word.to) << word.at.column;
  }
}

// The first added line fills the last line if that is empty and otherwise goes below it: "a\n"
// with "one" becomes "a\none", not "a\n\none". The caret follows only if it stood at the end with
// nothing selected; a selection reaching the end keeps both of its ends.
TEST(MemoModelTest, AddedLinesFollowTheLastLineAndACaretAtTheEndFollowsThem) {
  const struct {
    const char* name;
    std::u16string text;
    TextPosition anchor;
    TextPosition caret;
    std::vector<std::string> lines;
    std::u16string expected;
    TextPosition expected_anchor;
    TextPosition expected_caret;
    // Where the memo ended before the batch, and whether the caret went along. With no lines, a
    // caret at the end still counts as having followed.
    AddedLines added;
  } cases[] = {
      {"a caret at the end follows",
       u"Memo1",
       {0, 5},
       {0, 5},
       {"one", "two"},
       u"Memo1\none\ntwo",
       {2, 3},
       {2, 3},
       {{0, 5}, true}},
      {"a caret elsewhere stays",
       u"Memo1",
       {0, 0},
       {0, 0},
       {"one", "two"},
       u"Memo1\none\ntwo",
       {0, 0},
       {0, 0},
       {{0, 5}, false}},
      {"a selection up to the end stays",
       u"Memo1",
       {0, 1},
       {0, 5},
       {"one"},
       u"Memo1\none",
       {0, 1},
       {0, 5},
       {{0, 5}, false}},
      {"an empty memo's line takes the first line",
       u"",
       {0, 0},
       {0, 0},
       {"one", "two"},
       u"one\ntwo",
       {1, 3},
       {1, 3},
       {{0, 0}, true}},
      {"an empty last line takes the first line",
       u"a\n",
       {0, 0},
       {0, 0},
       {"one", "two"},
       u"a\none\ntwo",
       {0, 0},
       {0, 0},
       {{1, 0}, false}},
      {"an empty line before the last is kept",
       u"\na",
       {1, 1},
       {1, 1},
       {"one"},
       u"\na\none",
       {2, 3},
       {2, 3},
       {{1, 1}, true}},
      {"Latin-1 bytes are characters of their own",
       u"",
       {0, 0},
       {0, 0},
       {"caf\xe9", "\xb5m"},
       u"caf\u00e9\n\u00b5m",
       {1, 2},
       {1, 2},
       {{0, 0}, true}},
      {"no lines", u"ab", {0, 2}, {0, 2}, {}, u"ab", {0, 2}, {0, 2}, {{0, 2}, true}},
  };
  for (const auto& batch : cases) {
    SCOPED_TRACE(batch.name);
    MemoModel memo(kBoundaries);
    memo.SetText(batch.text);
    memo.MoveCaret(batch.anchor, false);
    memo.MoveCaret(batch.caret, true);
    memo.BeginLines();
    for (const std::string& line : batch.lines) memo.AddLine(line);
    const AddedLines added = memo.EndLines();
    EXPECT_EQ(Text(memo), batch.expected);
    EXPECT_EQ(memo.SelectionStart(), std::min(batch.expected_anchor, batch.expected_caret));
    EXPECT_EQ(memo.Caret(), batch.expected_caret);
    EXPECT_EQ(added.from, batch.added.from);
    EXPECT_EQ(added.caret_followed, batch.added.caret_followed);
  }
}

// The boundaries see a single line, so crossing to another is the model's work, and a word move
// goes no further in that step: from {1, 0} PreviousWord stops at {0, 7} and not at the word's
// start at 5. At either end of the memo the position comes back unchanged.
TEST(MemoModelTest, TheCaretMovesOverCharactersAndWordsAsTheBoundariesSay) {
  using Move = TextPosition (MemoModel::*)(TextPosition) const;
  const Move next = &MemoModel::Next;
  const Move previous = &MemoModel::Previous;
  const Move next_word = &MemoModel::NextWord;
  const Move previous_word = &MemoModel::PreviousWord;
  const struct {
    const char* name;
    Move move;
    TextPosition from;
    TextPosition expected;
  } cases[] = {
      {"next character", next, {0, 0}, {0, 1}},
      {"next over a mark", next, {0, 1}, {0, 3}},
      {"next at a line's end", next, {0, 7}, {1, 0}},
      {"next over an empty line", next, {1, 0}, {2, 0}},
      {"next at the end", next, {2, 2}, {2, 2}},
      {"previous over a mark", previous, {0, 3}, {0, 1}},
      {"previous at a line's start", previous, {2, 0}, {1, 0}},
      {"previous to a line's end", previous, {1, 0}, {0, 7}},
      {"previous at the start", previous, {0, 0}, {0, 0}},
      {"previous over the last mark", previous, {2, 2}, {2, 0}},
      {"next word", next_word, {0, 0}, {0, 5}},
      {"next word from within one", next_word, {0, 6}, {0, 7}},
      {"next word at a line's end", next_word, {0, 7}, {1, 0}},
      {"next word at the end", next_word, {2, 2}, {2, 2}},
      {"previous word", previous_word, {0, 7}, {0, 5}},
      {"previous word over spaces", previous_word, {0, 5}, {0, 0}},
      {"previous word at a line's start", previous_word, {1, 0}, {0, 7}},
      {"previous word at the start", previous_word, {0, 0}, {0, 0}},
  };
  MemoModel memo(kBoundaries);
  memo.SetText(u"ae^b cd\n\nx^");
  EXPECT_EQ(memo.End(), (TextPosition{2, 2}));
  for (const auto& move : cases) {
    SCOPED_TRACE(move.name);
    EXPECT_EQ((memo.*move.move)(move.from), move.expected);
  }
}

// Start and end are given in text order, while the anchor stays where the last move without
// selecting put it: after {0, 2} to {1, 0}, extending to {1, 3} gives {0, 2} to {1, 3}, not a
// range from {1, 0}.
TEST(MemoModelTest, MovingTheCaretSelectsFromTheAnchor) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    TextPosition start;
    TextPosition end;
  } cases[] = {
      {"a move without selecting", {CaretTo({1, 1})}, {1, 1}, {1, 1}},
      {"selecting forward", {Selected({0, 1}, {1, 2})}, {0, 1}, {1, 2}},
      {"selecting backward", {Selected({1, 2}, {0, 1})}, {0, 1}, {1, 2}},
      {"a selection grown twice keeps its anchor",
       {Selected({0, 2}, {1, 0}),
        [](MemoModel& memo) {
          memo.MoveCaret({1, 3}, true);
        }},
       {0, 2},
       {1, 3}},
      {"a move without selecting ends the selection",
       {Selected({0, 2}, {1, 0}), CaretTo({0, 0})},
       {0, 0},
       {0, 0}},
      {"select all", {CaretTo({1, 1}), kSelectAll}, {0, 0}, {1, 3}},
  };
  for (const auto& selection : cases) {
    SCOPED_TRACE(selection.name);
    MemoModel memo(kBoundaries);
    memo.SetText(u"abc\ndef");
    for (const Step& step : selection.steps) step(memo);
    EXPECT_EQ(memo.SelectionStart(), selection.start);
    EXPECT_EQ(memo.SelectionEnd(), selection.end);
    EXPECT_EQ(memo.HasSelection(), selection.start != selection.end);
  }
}

}  // namespace
